#pragma once
// Tinted copies of texture rectangles: every texel's colour channels multiplied by a colour,
// alpha kept, so that a tinted sprite composites exactly as colour × texel. Kept per texture,
// texture version, rectangle and colour, least recently used first out, within a byte budget.
// Internal to the renderer. Main thread only.
#include <pixman.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/EvictedEntries.h"
#include "engine/render/PixmanHandle.h"

namespace engine {

class Texture2D;

class TintCache {
public:
    // 32 MiB: the dress-up room's tinted pictures take 24 MiB at 1080 × 1920.
    explicit TintCache(size_t byteBudget = size_t(32) << 20, size_t maxEntries = 256)
        : _byteBudget(byteBudget), _maxEntries(maxEntries) {}
    TintCache(const TintCache&) = delete;
    TintCache& operator=(const TintCache&) = delete;

    // The tinted copy of `texture`'s pixels in [x, x + w) × [y, y + h) (inside the texture),
    // valid until the next call; null for an empty rectangle.
    pixman_image_t* get(const Texture2D& texture, int x, int y, int w, int h, Color3B colour);
    // While kept, entries pushed out stay allocated until dropEvicted (draws recorded earlier
    // in the frame, composited later, still read them).
    void keepEvicted(bool keep) { _evicted.hold(keep); }
    void dropEvicted() { _evicted.drop(); }
    size_t size() const { return _entries.size(); }
    size_t bytes() const { return _bytes; }
    void clear();

private:
    struct Entry {
        uint64_t textureId;
        uint32_t version;
        int x, y, w, h;
        Color3B colour;
        std::vector<uint32_t> pixels;
        PixmanImage image;
    };
    std::list<Entry> _entries;  // most recently used first
    EvictedEntries<Entry> _evicted;
    size_t _bytes = 0;
    size_t _byteBudget, _maxEntries;
};

}  // namespace engine
