#pragma once
// The painting engine's plain records: the brush mode, one brush footprint and one entry of a
// picture cache. Main thread only.
#include <cstdint>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"

// The brush mode. Copy: hard brush revealing the draw image inside the mask. Cover: soft
// brush blending toward the draw image, strongest at the centre, inside the mask. Clear:
// blends 40 % toward the draw image everywhere under the brush.
enum DRAWTYPE : int32_t {
    DRAW_COPY = 0,
    DRAW_COVER = 1,
    DRAW_CLEAR = 2,
};

// One brush footprint in canvas coordinates (pixels, origin bottom left, y up), bounds inclusive.
struct DrawRect {
    int32_t minX = 0;
    int32_t maxX = 0;
    int32_t minY = 0;
    int32_t maxY = 0;
    int32_t centerX = 0;
    int32_t centerY = 0;
    // Only points strictly inside the brush circle around the centre are painted.
    bool isCircle = false;

    bool operator==(const DrawRect&) const = default;
};

// A cached picture: the file it was loaded from (also the cache key) and the image, which the
// entry holds one reference to.
struct DrawImageIcon {
    std::string name;
    engine::RefPtr<engine::Image> image;
};
