#include "engine/io/PixelRows.h"

#include <sys/mman.h>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Below this, the heap serves (and reuses) the block. Under AddressSanitizer every block comes
// from the heap, so that it stays checked.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kMappedFrom = ~size_t(0);
#else
constexpr size_t kMappedFrom = size_t(1) << 20;
#endif
constexpr size_t kHugeFrom = size_t(2) << 20;

inline uint32_t premultiplyPixel(const uint8_t* p) {
    const uint32_t a = p[3];
    const uint32_t r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, b = (p[2] * a + 127) / 255;
    return a << 24 | r << 16 | g << 8 | b;
}

}  // namespace

void* allocatePixelMemory(size_t bytes) {
    if (bytes < kMappedFrom) return ::operator new(bytes);
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    // Faulted in 2 MiB at a time where the system allows it: a picture's first write then costs
    // a few faults instead of one for every 4 KiB (they were a quarter of a room's build).
    if (bytes >= kHugeFrom) madvise(p, bytes, MADV_HUGEPAGE);
    return p;
}

void freePixelMemory(void* p, size_t bytes) noexcept {
    if (!p) return;
    if (bytes < kMappedFrom) {
        ::operator delete(p);
        return;
    }
    munmap(p, bytes);
}

void premultiplyRgbaRow(const uint8_t* rgba, uint32_t* out, size_t pixels) {
    size_t i = 0;
#if defined(__SSE2__)
    // Four pixels a step in 16-bit lanes. (x + 128 + ((x + 128) >> 8)) >> 8 is (x + 127) / 255
    // for every x = c·a ≤ 255·255; the alpha lane is multiplied by 255, which gives a back.
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    auto twoPixels = [&](__m128i v) {
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        a = _mm_or_si128(_mm_and_si128(a, colourLanes), alphaLane);
        __m128i x = _mm_add_epi16(_mm_mullo_epi16(v, a), half);
        x = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
        // R G B A lanes to the word's byte order B G R A.
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
    };
    // Four opaque pixels only change byte order, four clear ones are zero: both common in
    // pictures, and both what the products would give.
    const __m128i alphaBytes = _mm_set1_epi32(int(0xff000000u));
    for (; i + 4 <= pixels; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + i * 4));
        const int alphas = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, alphaBytes), alphaBytes)) & 0x8888;
        const int clear = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, alphaBytes), zero)) & 0x8888;
        __m128i result;
        if (clear == 0x8888) {
            result = zero;
        } else if (alphas == 0x8888) {
            const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
            auto swap = [](__m128i x) {
                return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
            };
            result = _mm_packus_epi16(swap(lo), swap(hi));
        } else {
            result = _mm_packus_epi16(twoPixels(_mm_unpacklo_epi8(v, zero)), twoPixels(_mm_unpackhi_epi8(v, zero)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), result);
    }
#endif
    for (; i < pixels; ++i) out[i] = premultiplyPixel(rgba + i * 4);
}

void opaqueRgbRow(const uint8_t* rgb, uint32_t* out, size_t pixels) {
    size_t i = 0;
    // Four bytes read a pixel (little-endian R, G, B, next), but the last pixel reads only its own.
    for (; i + 1 < pixels; ++i, rgb += 3) {
        uint32_t v;
        std::memcpy(&v, rgb, 4);
        out[i] = 0xff000000u | (v & 0xff) << 16 | (v & 0xff00) | (v >> 16 & 0xff);
    }
    for (; i < pixels; ++i, rgb += 3)
        out[i] = 0xff000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
}

void rgbToRgbaRow(const uint8_t* rgb, uint8_t* out, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i, rgb += 3, out += 4) {
        out[0] = rgb[0], out[1] = rgb[1], out[2] = rgb[2], out[3] = 255;
    }
}

}  // namespace engine
