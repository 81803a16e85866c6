#pragma once
// What the AVX2 span loops share: four pixels held as sixteen 16-bit channels (each ≤ 255, in
// pixel order), faded by a solid opacity and composited OVER the target or stored, with
// pixman's rounding. Compiled for AVX2 inside functions that carry the same target; callers
// pick them only when the processor has it.
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#define AMBER_SPAN_AVX2 1
#define AMBER_AVX2 __attribute__((target("avx2")))

namespace engine::spanavx2 {

// Whether this processor runs the AVX2 loops (asked once); the callers fall back otherwise.
inline bool processorHasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

// x · a / 255 per 16-bit channel, rounded as pixman rounds: t = x·a + 128, (t + t/256) / 256.
AMBER_AVX2 inline __m256i multiply255(__m256i x, __m256i a) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, a), _mm256_set1_epi16(0x80));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Two 32-bit-lane vectors of channels, pixels (0, 1) and (2, 3), → sixteen 16-bit channels in order.
AMBER_AVX2 inline __m256i packFour(__m256i p01, __m256i p23) {
    return _mm256_permute4x64_epi64(_mm256_packs_epi32(p01, p23), _MM_SHUFFLE(3, 1, 2, 0));
}

// Writes the four pixels `s16` to `out`: as they are when `replace`, else OVER what is there.
// OVER is d·(255 − a)/255 + s with a saturating add; for a = 255 and for s = 0 it gives s and d
// exactly, so no pixel needs a branch.
AMBER_AVX2 inline void storeFour(__m256i s16, uint32_t* out, bool replace) {
    __m256i result = s16;
    if (!replace) {
        const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xff), 0xff);
        const __m256i d16 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out)));
        result = _mm256_add_epi16(multiply255(d16, _mm256_xor_si256(alpha, _mm256_set1_epi16(0xff))), s16);
    }
    // Packing saturates as the bytewise add does.
    const __m256i packed =
        _mm256_permute4x64_epi64(_mm256_packus_epi16(result, result), _MM_SHUFFLE(3, 1, 2, 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
}

// Asks for `bytes` from `p` on into the cache. Rows of pictures and of the frame lie far apart,
// so the loops ask for the row after next while they work on this one.
inline void prefetch(const void* p, size_t bytes) {
    const char* c = static_cast<const char*>(p);
    for (size_t b = 0; b < bytes; b += 64) _mm_prefetch(c + b, _MM_HINT_T0);
}

}  // namespace engine::spanavx2
#endif
