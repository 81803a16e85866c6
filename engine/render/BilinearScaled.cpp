#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/render/BilinearSpan.h"
#include "engine/render/SpanAvx2.h"

namespace engine {

#if defined(AMBER_SPAN_AVX2)
namespace {

constexpr int kWeightBits = 7;  // pixman's bilinear interpolation precision
constexpr int32_t kHalf = 0x8000;
constexpr int32_t kOutside = -2;  // a pixel whose two texels both lie beyond the edge

// One draw's tables, per thread (a frame may be drawn in bands on several).
struct Tables {
    std::vector<int32_t> entry;     // per target pixel: its left texel's entry in `blended`
    std::vector<uint32_t> weights;  // per target pixel: (128 − dx, dx) as 16-bit pairs, four times
    std::vector<uint64_t> blended;  // entries 0 and 1 transparent, then a row's columns lo … hi
};
thread_local Tables tables;

// Four channels of the vertical blend t·(128 − dy) + b·dy, each in 16 bits (≤ 32640).
uint64_t blendTexel(uint32_t t, uint32_t b, int dy) {
    uint64_t v = 0;
    for (int c = 0; c < 4; ++c) {
        const int tc = int(t >> (8 * c)) & 255, bc = int(b >> (8 * c)) & 255;
        v |= uint64_t(tc * ((1 << kWeightBits) - dy) + bc * dy) << (16 * c);
    }
    return v;
}

// Blends source columns [from, to] of rows `top` and `bottom` into `out` (one entry a column).
AMBER_AVX2 void blendRows(const uint32_t* top, const uint32_t* bottom, int from, int to, int dy,
                          uint64_t* out) {
    const __m256i weight = _mm256_set1_epi16(short(dy));
    int c = from;
    for (; c + 3 <= to; c += 4, out += 4) {
        const __m256i t = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + c)));
        const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + c)));
        const __m256i v = _mm256_add_epi16(_mm256_slli_epi16(t, kWeightBits),
                                           _mm256_mullo_epi16(_mm256_sub_epi16(b, t), weight));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
    }
    for (; c <= to; ++c) *out++ = blendTexel(top[c], bottom[c], dy);
}

// Four target pixels from their blended neighbours: (left·(128 − dx) + right·dx) >> 14, the
// turned loop's arithmetic, so the same bytes as pixman's. Into colour: stored or OVER the
// target. Into a stencil: marks where the alpha is above the threshold.
AMBER_AVX2 inline void blendFour(const uint64_t* blended, const int32_t* entry, const uint32_t* weights,
                                 __m256i opacity, bool faded, bool replace, uint32_t* out, uint8_t* mark,
                                 __m256i threshold) {
    // Each entry pair (left, right) regrouped channel by channel: l0 r0 l1 r1 l2 r2 l3 r3.
    const __m256i pairs = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9,
                                           2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    auto at = [&](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(blended + entry[k])); };
    const __m256i ab = _mm256_setr_m128i(at(0), at(1)), cd = _mm256_setr_m128i(at(2), at(3));
    if (!replace) {
        const __m256i any = _mm256_or_si256(ab, cd);
        if (_mm256_testz_si256(any, any)) return;  // all transparent: the target stays
    }
    const __m256i w01 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights));
    const __m256i w23 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 8));
    const __m256i p01 =
        _mm256_srli_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(ab, pairs), w01), 2 * kWeightBits);
    const __m256i p23 =
        _mm256_srli_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(cd, pairs), w23), 2 * kWeightBits);
    __m256i s16 = spanavx2::packFour(p01, p23);
    if (faded) s16 = spanavx2::multiply255(s16, opacity);
    if (mark) {
        // Pixel k's alpha is 16-bit lane 4k + 3, whose high byte gives mask bit 8k + 7.
        const int above = _mm256_movemask_epi8(_mm256_cmpgt_epi16(s16, threshold));
        for (int k = 0; k < 4; ++k)
            if (above & (1 << (8 * k + 7))) mark[k] = 255;
        return;
    }
    spanavx2::storeFour(s16, out, replace);
}

AMBER_AVX2 void compositeScaled(const BilinearOverSpan& s) {
    const int w = s.sourceWidth, h = s.sourceHeight, n = s.width;
    const int64_t vx = (int64_t(s.sourceX) << 16) + kHalf;
    // Upright: the source column of a target column is the same on every row.
    const uint32_t x0 = uint32_t(transformRow(s.transform, 0, vx, 0, pixman_fixed_1));
    const uint32_t ux = uint32_t(s.transform.matrix[0][0]);
    Tables& t = tables;
    const int padded = n + 4;  // a last group of four may start at any pixel
    t.entry.assign(size_t(padded), 0);
    t.weights.assign(size_t(padded) * 4, 0);
    int lo = w, hi = -1, first = n, last = 0;
    for (int i = 0; i < n; ++i) {  // texel columns first, made entries below
        const int32_t px = int32_t(x0 + uint32_t(i) * ux) - kHalf;
        int x1 = px >> 16;
        const uint32_t dx = uint32_t(px >> (16 - kWeightBits)) & ((1u << kWeightBits) - 1);
        if (s.padEdges) {
            x1 = std::clamp(x1, -1,
                            w - 1);  // the pair then holds the edge texel twice, as clamping each would
        } else if (x1 < -1 || x1 >= w) {
            t.entry[size_t(i)] = kOutside;
            continue;
        }
        t.entry[size_t(i)] = x1;
        lo = std::min(lo, x1), hi = std::max(hi, x1 + 1);
        first = std::min(first, i), last = i + 1;
        const uint32_t pair = ((1u << kWeightBits) - dx) | (dx << 16);
        for (int k = 0; k < 4; ++k) t.weights[size_t(i) * 4 + size_t(k)] = pair;
    }
    if (first >= last) return;
    for (int i = 0; i < padded; ++i) {
        int32_t& e = t.entry[size_t(i)];
        e = i >= first && i < last && e != kOutside ? e - lo + 2 : 0;  // 0: the transparent pair
    }
    t.blended.assign(size_t(hi - lo + 3), 0);
    uint64_t* row = t.blended.data() + 2;  // row[c − lo] for source column c
    const int from = std::max(lo, 0), to = std::min(hi, w - 1);
    const __m256i opacity = _mm256_set1_epi16(short(s.opacity));
    const bool faded = s.opacity != 255;
    const __m256i threshold = _mm256_set1_epi16(short(s.threshold));
    for (int r = 0; r < s.height; ++r) {
        const int64_t vy = (int64_t(s.sourceY + r) << 16) + kHalf;
        const int32_t py = int32_t(uint32_t(transformRow(s.transform, 1, 0, vy, pixman_fixed_1))) - kHalf;
        int y1 = py >> 16, y2 = y1 + 1;
        const int dy = (py >> (16 - kWeightBits)) & ((1 << kWeightBits) - 1);
        if (s.padEdges) {
            y1 = std::clamp(y1, 0, h - 1), y2 = std::clamp(y2, 0, h - 1);
        } else if (y2 < 0 || y1 >= h) {
            continue;
        }
        const bool topInside = y1 >= 0 && y1 < h, bottomInside = y2 >= 0 && y2 < h;
        const uint32_t* top = s.source + size_t(topInside ? y1 : 0) * size_t(s.sourceStride);
        const uint32_t* bottom = s.source + size_t(bottomInside ? y2 : 0) * size_t(s.sourceStride);
        if (topInside && bottomInside) {
            if (from <= to) blendRows(top, bottom, from, to, dy, row + (from - lo));
        } else {
            // One row beyond the edge (no repeat): its texels are transparent.
            for (int c = from; c <= to; ++c)
                row[c - lo] = blendTexel(topInside ? top[c] : 0u, bottomInside ? bottom[c] : 0u, dy);
        }
        if (lo < 0) row[0] = s.padEdges ? row[-lo] : 0;               // column −1
        if (hi >= w) row[w - lo] = s.padEdges ? row[w - 1 - lo] : 0;  // column w
        uint32_t* out = nullptr;
        uint8_t* mark = nullptr;
        if (s.stencil) {
            mark = s.stencil + size_t(s.y + r) * size_t(s.stencilStride) + size_t(s.x);
        } else {
            out = s.target + size_t(s.y + r) * size_t(s.targetStride) + size_t(s.x);
            // OVER reads the target: ask for the row after next while this one is drawn.
            if (!s.replace && r + 2 < s.height)
                spanavx2::prefetch(out + 2 * size_t(s.targetStride) + first, size_t(last - first) * 4);
        }
        const uint64_t* blended = t.blended.data();
        int i = first;
        for (; i + 4 <= last; i += 4)
            blendFour(blended, &t.entry[size_t(i)], &t.weights[size_t(i) * 4], opacity, faded, s.replace,
                      out ? out + i : nullptr, mark ? mark + i : nullptr, threshold);
        if (i < last) {
            // The last few pixels through a copy, so that the group stays within the row.
            uint32_t part[4] = {};
            uint8_t marks[4] = {};
            const int count = last - i;
            if (out) std::copy(out + i, out + i + count, part);
            blendFour(blended, &t.entry[size_t(i)], &t.weights[size_t(i) * 4], opacity, faded, s.replace,
                      part, mark ? marks : nullptr, threshold);
            if (out) std::copy(part, part + count, out + i);
            for (int k = 0; mark && k < count; ++k)
                if (marks[k]) mark[i + k] = 255;
        }
    }
}

}  // namespace

bool scaledSpanSupported(const BilinearOverSpan& s) {
    const pixman_transform_t& m = s.transform;
    return spanavx2::processorHasAvx2() && isAffine(m) && m.matrix[0][1] == 0 && m.matrix[1][0] == 0 &&
           std::abs(int64_t(m.matrix[0][0])) <= 2 * pixman_fixed_1 && (s.padEdges || !s.replace) &&
           (!s.stencil || (!s.replace && s.threshold >= 0 && s.threshold < 255)) && s.sourceWidth > 0 &&
           s.sourceHeight > 0;
}

void compositeBilinearScaled(const BilinearOverSpan& s) {
    if (scaledSpanSupported(s)) compositeScaled(s);
}

#else

bool scaledSpanSupported(const BilinearOverSpan&) {
    return false;
}

void compositeBilinearScaled(const BilinearOverSpan&) {}

#endif

}  // namespace engine
