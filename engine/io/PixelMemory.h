#pragma once
// Memory for pictures. Thread-safe: the picture worker decodes into it.
//
// Big blocks are mapped from the system and given back whole, so that pictures of every size
// coming and going between screens leave no holes in the heap that the process keeps. The last
// few big blocks returned are kept (at most kPixelCacheBlocks and kPixelCacheBytes, the oldest
// given back first) and handed out again for a request of the same size class: a canvas
// refreshed into a new texture at every stroke, or a screen's pictures replaced by the next
// screen's, then cost no page faults. A block holds whatever its last user wrote: nothing is
// zeroed, so whoever reads a byte it did not write clears it first.
#include <cstddef>

namespace engine {

void* allocatePixelMemory(size_t bytes);  // throws std::bad_alloc
void freePixelMemory(void* p, size_t bytes) noexcept;

constexpr size_t kPixelCacheBlocks = 4;
constexpr size_t kPixelCacheBytes = size_t(12) << 20;

struct PixelMemoryKept {
    size_t blocks = 0, bytes = 0;
};
// What the cache of returned blocks holds now.
PixelMemoryKept keptPixelMemory();
// Gives every kept block back to the system.
void releaseKeptPixelMemory() noexcept;

}  // namespace engine
