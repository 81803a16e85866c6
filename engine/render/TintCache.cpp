/*
 * Builds tinted copies of texture rectangles on demand and keeps them in a list ordered by use. A
 * hit moves to the front; a miss makes a new copy there and pushes out old ones from the back.
 * Since the texture's version is part of the match, copies of changed pixels are no longer found
 * and age out.
 */
#include "engine/render/TintCache.h"

#include <iterator>

#include "engine/render/Texture2D.h"

namespace engine {

namespace {

uint32_t tintPixel(uint32_t px, uint32_t r, uint32_t g, uint32_t b) {
    // Adding 127 rounds to nearest: 255 × 128 gives 32767 / 255 = 128, and a factor of 255 leaves
    // the channel unchanged.
    auto scale = [](uint32_t channel, uint32_t factor) { return (channel * factor + 127) / 255; };
    return (px & 0xff000000u) | (scale((px >> 16) & 255, r) << 16) | (scale((px >> 8) & 255, g) << 8) |
           scale(px & 255, b);
}

}  // namespace

pixman_image_t* TintCache::get(const Texture2D& texture, int x, int y, int w, int h, Color3B colour) {
    if (w <= 0 || h <= 0) return nullptr;
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->textureId == texture.getUniqueId() && it->version == texture.getVersion() && it->x == x &&
            it->y == y && it->w == w && it->h == h && it->colour == colour) {
            _entries.splice(_entries.begin(), _entries, it);
            return _entries.front().image.get();
        }
    }
    Entry entry{texture.getUniqueId(), texture.getVersion(), x, y, w, h, colour, {}, {}};
    entry.pixels.resize(size_t(w) * size_t(h));
    const uint32_t* src = texture.getPixels();
    const size_t stride = size_t(texture.getPixelsWide());
    for (int row = 0; row < h; ++row) {
        const uint32_t* in = src + size_t(y + row) * stride + size_t(x);
        uint32_t* out = entry.pixels.data() + size_t(row) * size_t(w);
        for (int col = 0; col < w; ++col) out[col] = tintPixel(in[col], colour.r, colour.g, colour.b);
    }
    // The pixman image uses the entry's buffer without copying it. Moving the entry into the list
    // keeps the vector's storage at the same address, so the image stays valid.
    entry.image.reset(pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, entry.pixels.data(), w * 4));
    if (!entry.image) return nullptr;
    _bytes += entry.pixels.size() * 4;
    _entries.push_front(std::move(entry));
    // Evict from the old end, never the entry just made.
    while (_entries.size() > 1 && (_bytes > _byteBudget || _entries.size() > _maxEntries)) {
        _bytes -= _entries.back().pixels.size() * 4;
        _evicted.remove(_entries, std::prev(_entries.end()));
    }
    return _entries.front().image.get();
}

void TintCache::clear() {
    _evicted.removeAll(_entries);
    _bytes = 0;
}

}  // namespace engine
