#pragma once
// The row conversions the picture decoders finish with, and pixel storage that is not zeroed
// before the decoder writes it (zeroing a fresh picture costs as much as a cheap decode).
// Reentrant.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/io/PixelMemory.h"

namespace engine {

// An allocator of pixel memory whose resize leaves new elements uninitialised: for buffers
// written whole right after they are made.
template <class T>
struct UninitialisedAllocator {
    using value_type = T;
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(allocatePixelMemory(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { freePixelMemory(p, n * sizeof(T)); }
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const UninitialisedAllocator<U>&) const noexcept {
        return true;
    }
};

using PixelBytes = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;
using PixelWords = std::vector<uint32_t, UninitialisedAllocator<uint32_t>>;

// Straight RGBA bytes to premultiplied 0xAARRGGBB words, each colour c·a rounded as
// (c·a + 127) / 255. `out` may be the very memory `rgba` points to (converted in place).
void premultiplyRgbaRow(const uint8_t* rgba, uint32_t* out, size_t pixels);
// RGB bytes to opaque 0xFFRRGGBB words. `out` must not overlap `rgb`.
void opaqueRgbRow(const uint8_t* rgb, uint32_t* out, size_t pixels);
// RGB bytes to RGBA bytes with alpha 255. `out` must not overlap `rgb`.
void rgbToRgbaRow(const uint8_t* rgb, uint8_t* out, size_t pixels);

}  // namespace engine
