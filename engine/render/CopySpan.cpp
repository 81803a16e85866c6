/*
 * Composites a block of premultiplied pixels OVER a target, row by row and in groups of eight, in
 * builds that have the AVX2 loop. When the build or the processor lacks it, compositeCopyOver
 * returns without drawing, so callers ask copySpanSupported first and otherwise draw another way.
 * Both functions exist in either build, which keeps callers free of conditional code.
 */
#include "engine/render/CopySpan.h"

#include <algorithm>

#include "engine/render/SpanAvx2.h"

namespace engine {

#if defined(AMBER_SPAN_AVX2)
namespace {

// Eight texels at `in` OVER the eight pixels at `out`.
AMBER_AVX2 inline void overEight(const uint32_t* in, uint32_t* out, bool faded, __m256i opacity) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    if (_mm256_testz_si256(v, v)) return;  // all transparent: the target stays
    const __m256i alpha = _mm256_set1_epi32(int(0xff000000u));
    // Fading rules out the plain store: even opaque texels must then be scaled by the opacity and
    // blended.
    if (!faded && _mm256_testc_si256(v, alpha)) {  // all opaque: they replace it
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
        return;
    }
    __m256i first = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v));
    __m256i second = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1));
    if (faded) {
        first = spanavx2::multiply255(first, opacity);
        second = spanavx2::multiply255(second, opacity);
    }
    spanavx2::storeFour(first, out, false);
    spanavx2::storeFour(second, out + 4, false);
}

AMBER_AVX2 void copyOver(const CopyOverSpan& s) {
    const bool faded = s.opacity != 255;
    // Sixteen-bit lanes, to match the channels once overEight has widened them from bytes.
    const __m256i opacity = _mm256_set1_epi16(short(s.opacity));
    for (int row = 0; row < s.height; ++row) {
        const uint32_t* in = s.source + size_t(row) * size_t(s.sourceStride);
        uint32_t* out = s.target + size_t(row) * size_t(s.targetStride);
        if (row + 2 < s.height) {
            spanavx2::prefetch(in + 2 * size_t(s.sourceStride), size_t(s.width) * 4);
            spanavx2::prefetch(out + 2 * size_t(s.targetStride), size_t(s.width) * 4);
        }
        int i = 0;
        for (; i + 8 <= s.width; i += 8) overEight(in + i, out + i, faded, opacity);
        if (i < s.width) {
            // The last few through copies, so that the group stays within both rows.
            uint32_t texels[8] = {}, pixels[8] = {};
            // A width of 19 takes two full groups and leaves a count of 3. The five spare texels
            // stay zero, and only three pixels are copied back.
            const int count = s.width - i;
            std::copy(in + i, in + i + count, texels);
            std::copy(out + i, out + i + count, pixels);
            overEight(texels, pixels, faded, opacity);
            std::copy(pixels, pixels + count, out + i);
        }
    }
}

}  // namespace

bool copySpanSupported() {
    return spanavx2::processorHasAvx2();
}

void compositeCopyOver(const CopyOverSpan& s) {
    if (spanavx2::processorHasAvx2()) copyOver(s);
}

#else

bool copySpanSupported() {
    return false;
}

void compositeCopyOver(const CopyOverSpan&) {}

#endif

}  // namespace engine
