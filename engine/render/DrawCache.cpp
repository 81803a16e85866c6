/*
 * Keeps ready-made pixel buffers in a list ordered by last use, with a hash index from key to list
 * position. A caller tries find, then offer, and calls insert once offer reports the key from the
 * frame before; nextFrame rotates the two offer tables and resets the frame's byte count. The
 * index and the byte total must change together with the list.
 */
#include "engine/render/DrawCache.h"

#include <functional>
#include <iterator>
#include <utility>

namespace engine {

namespace {
constexpr size_t kMaxOffered = 4096;
}

size_t DrawCache::Hash::operator()(const Key& k) const {
    size_t h = std::hash<uint64_t>()(k.texture);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(k.version);
    mix(size_t(k.x) * 73856093u ^ size_t(k.y) * 19349663u ^ size_t(k.w) * 83492791u ^ size_t(k.h));
    mix(size_t(k.colour.r) << 16 | size_t(k.colour.g) << 8 | k.colour.b);
    for (double v : {k.a, k.b, k.c, k.d, k.phaseX, k.phaseY}) mix(std::hash<double>()(v));
    return h;
}

DrawCache::Entry* DrawCache::find(const Key& key) {
    auto it = _index.find(key);
    if (it == _index.end()) return nullptr;
    _entries.splice(_entries.begin(), _entries, it->second);
    return &_entries.front();
}

bool DrawCache::offer(const Key& key) {
    // At the cap new keys are no longer remembered, but those from the frame before are still
    // recognised.
    if (_offered.size() < kMaxOffered) _offered.emplace(key, true);
    return _offeredBefore.count(key) > 0;
}

void DrawCache::nextFrame() {
    std::swap(_offered, _offeredBefore);
    _offered.clear();
    _frameBytes = 0;
}

DrawCache::Entry* DrawCache::insert(const Key& key, int width, int height, int originX, int originY) {
    const size_t bytes = size_t(width) * size_t(height) * 4;
    // With the default 32 MiB budget, an entry above 16 MiB is refused, so one picture can't push
    // out nearly everything else.
    if (width <= 0 || height <= 0 || bytes > _byteBudget / 2) return nullptr;
    if (_frameBytes > 0 && _frameBytes + bytes > _frameBudget) return nullptr;
    // An entry already held under this key goes first; otherwise the emplace below would keep the
    // old index position.
    if (auto it = _index.find(key); it != _index.end()) evict(it->second);
    while (!_entries.empty() && _bytes + bytes > _byteBudget) evict(std::prev(_entries.end()));
    _entries.emplace_front();
    Entry& e = _entries.front();
    e.key = key;
    e.pixels.assign(size_t(width) * size_t(height), 0);
    // The image reads e.pixels in place, so that vector must not be resized while the image lives.
    // List nodes don't move, so splicing is harmless.
    e.image.reset(pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, e.pixels.data(), width * 4));
    e.width = width, e.height = height, e.originX = originX, e.originY = originY;
    if (!e.image) {
        _entries.pop_front();
        return nullptr;
    }
    _bytes += bytes;
    _frameBytes += bytes;
    _index.emplace(key, _entries.begin());
    _offered.erase(key);
    _offeredBefore.erase(key);
    return &e;
}

void DrawCache::evict(std::list<Entry>::iterator it) {
    _bytes -= it->pixels.size() * 4;
    // The key lives inside the entry, so the index is cleared before the entry can be freed.
    _index.erase(it->key);
    _evicted.remove(_entries, it);
}

void DrawCache::clear() {
    _index.clear();
    _evicted.removeAll(_entries);
    _offered.clear();
    _offeredBefore.clear();
    _bytes = 0;
}

}  // namespace engine
