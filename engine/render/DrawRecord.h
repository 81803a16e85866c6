#pragma once
// What one primitive put into the frame, for tools that replay a frame by other means (the
// frame benchmarks composite the same list straight with pixman to compare). Draws into
// render textures and stencils are not reported; clip content is, as if unclipped.
#include <cstdint>

#include "engine/core/Color.h"

namespace engine {

struct DrawRecord {
    // A picture: `width`×`height` premultiplied texels from `pixels` (rows `stride` words
    // apart) mapped by (a, b, c, d, tx, ty) onto frame pixels (rows top-down). Null for a solid.
    const uint32_t* pixels = nullptr;
    int stride = 0, width = 0, height = 0;
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    // Of a solid: the four corners in frame pixels.
    double corners[8] = {};
    // rgb multiply the texels (a solid's straight colour), a is the opacity.
    Color4B tint;
    bool additive = false;
    // The frame pixels the draw can touch (triangles may cover less than the whole picture).
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

}  // namespace engine
