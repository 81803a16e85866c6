#pragma once
// Sprites drawn the same way frame after frame, kept ready-transformed: a texture rectangle
// with its tint, resampled through one linear map at one sub-pixel phase. Drawing such a sprite
// again is then a plain copy at a whole-pixel offset (most of a room stands still). An entry is
// made when a way of drawing is asked for in two frames running, so moving sprites and pictures
// shown for one frame only cost nothing extra and take no room.
// Least recently used first out, within a byte budget. A frame builds new entries up to its own
// share of bytes (always at least one): a screen's second frame would otherwise build every entry
// of the screen at once, each a fresh buffer to zero, resample and scan; what does not fit is
// drawn directly and admitted in the frames after. Internal to the renderer. Main thread only.
#include <pixman.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/EvictedEntries.h"
#include "engine/render/PixmanHandle.h"

namespace engine {

class DrawCache {
public:
    struct Key {
        uint64_t texture = 0;
        uint32_t version = 0;
        int x = 0, y = 0, w = 0, h = 0;  // texel rectangle
        Color3B colour;
        double a = 1, b = 0, c = 0, d = 1;  // texel → pixel, linear part
        double phaseX = 0, phaseY = 0;      // fractional part of the translation
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        std::vector<uint32_t> pixels;  // premultiplied, width × height
        PixmanImage image;
        int width = 0, height = 0;
        int originX = 0, originY = 0;  // of the box, relative to the whole-pixel translation
        bool opaque = false;
    };

    // 32 MiB: at 1080 × 1920 the busiest screen keeps 29 MiB of entries it draws again; a screen
    // that would take more (the makeup room's strokes, 48 MiB when given it) only churns.
    explicit DrawCache(size_t byteBudget = size_t(32) << 20, size_t frameBudget = size_t(8) << 20)
        : _byteBudget(byteBudget), _frameBudget(frameBudget) {}
    DrawCache(const DrawCache&) = delete;
    DrawCache& operator=(const DrawCache&) = delete;

    Entry* find(const Key& key);
    // True when `key` was offered in the frame before this one (otherwise it is remembered).
    bool offer(const Key& key);
    // A new frame begins: what was offered in the last one is all that is remembered.
    void nextFrame();
    // A zeroed entry for `key` (null when it would not fit the budget at all, or when this frame
    // has built its share already).
    Entry* insert(const Key& key, int width, int height, int originX, int originY);
    void clear();
    // While kept, entries pushed out stay allocated until dropEvicted (draws recorded earlier
    // in the frame, composited later, still read them).
    void keepEvicted(bool keep) { _evicted.hold(keep); }
    void dropEvicted() { _evicted.drop(); }
    size_t size() const { return _entries.size(); }
    size_t bytes() const { return _bytes; }

private:
    struct Hash {
        size_t operator()(const Key& k) const;
    };
    std::list<Entry> _entries;  // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, Hash> _index;
    std::unordered_map<Key, bool, Hash> _offered, _offeredBefore;  // this frame, the one before
    size_t _bytes = 0, _byteBudget;
    size_t _frameBytes = 0, _frameBudget;  // admitted since the frame began, and the most a frame may
    EvictedEntries<Entry> _evicted;
    void evict(std::list<Entry>::iterator it);
};

}  // namespace engine
