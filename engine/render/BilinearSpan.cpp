#include "engine/render/BilinearSpan.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/SpanAvx2.h"

namespace engine {
namespace {

constexpr int kWeightBits = 7;  // pixman's bilinear interpolation precision
constexpr int32_t kHalf = 0x8000;

}  // namespace

int64_t transformRow(const pixman_transform_t& t, int row, int64_t x, int64_t y, int64_t w) {
    int64_t whole = int64_t(t.matrix[row][0]) * (x >> 16) + int64_t(t.matrix[row][1]) * (y >> 16) +
                    int64_t(t.matrix[row][2]) * (w >> 16);
    int64_t fraction = int64_t(t.matrix[row][0]) * (x & 0xFFFF) + int64_t(t.matrix[row][1]) * (y & 0xFFFF) +
                       int64_t(t.matrix[row][2]) * (w & 0xFFFF);
    return whole + ((fraction + 0x8000) >> 16);
}

namespace {

// Σ texel × weight, two channels at a time in 64 bits, then >> 16 (weights sum to 65536). This
// and `over` are the path without SSE2; kept compiled everywhere so that it cannot rot.
[[maybe_unused]] inline uint32_t interpolate(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, int distx,
                                             int disty) {
    distx <<= (8 - kWeightBits);
    disty <<= (8 - kWeightBits);
    const uint64_t wxy = uint64_t(distx * disty), wxiy = uint64_t(distx * (256 - disty)),
                   wixy = uint64_t((256 - distx) * disty), wixiy = uint64_t((256 - distx) * (256 - disty));
    uint64_t f = (tl & 0xff0000ffull) * wixiy + (tr & 0xff0000ffull) * wxiy + (bl & 0xff0000ffull) * wixy +
                 (br & 0xff0000ffull) * wxy;
    uint64_t r = f & 0x0000ff0000ff0000ull;
    auto spread = [](uint32_t p) {
        return ((uint64_t(p) << 16) & 0x000000ff00000000ull) | (p & 0x0000ff00ull);
    };
    f = spread(tl) * wixiy + spread(tr) * wxiy + spread(bl) * wixy + spread(br) * wxy;
    r |= ((f >> 16) & 0x000000ff00000000ull) | (f & 0xff000000ull);
    return uint32_t(r >> 16);
}

// x × a / 255 on two channels at once (bits 0–7 and 16–23), rounded as pixman rounds.
inline uint32_t multiplyPair(uint32_t x, uint32_t a) {
    uint32_t t = (x & 0x00ff00ffu) * a + 0x00800080u;
    t = (t + ((t >> 8) & 0x00ff00ffu)) >> 8;
    return t & 0x00ff00ffu;
}

inline uint32_t multiply(uint32_t x, uint32_t a) {
    return multiplyPair(x, a) | (multiplyPair(x >> 8, a) << 8);
}

// Per-channel saturating add.
inline uint32_t addSaturated(uint32_t x, uint32_t y) {
    auto pair = [](uint32_t a, uint32_t b) {
        uint32_t t = (a & 0x00ff00ffu) + (b & 0x00ff00ffu);
        t |= 0x01000100u - ((t >> 8) & 0x00ff00ffu);
        return t & 0x00ff00ffu;
    };
    return pair(x, y) | (pair(x >> 8, y >> 8) << 8);
}

[[maybe_unused]] inline uint32_t over(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 0xff) return s;
    if (!s) return d;
    return addSaturated(multiply(d, a ^ 0xff), s);
}

#if defined(__SSE2__)
// The same interpolation and OVER, four channels at once in 16-bit lanes. Summing
// left·(256 − dx) + right·dx of the vertically blended texels gives exactly pixman's
// Σ texel × weight, so the bytes agree.
inline uint32_t interpolateOverSse2(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, int distx, int disty,
                                    uint32_t d, unsigned opacity) {
    const __m128i zero = _mm_setzero_si128();
    distx <<= (8 - kWeightBits);
    disty <<= (8 - kWeightBits);
    __m128i top = _mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(uint64_t(tr) << 32 | tl)), zero);
    __m128i bottom = _mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(uint64_t(br) << 32 | bl)), zero);
    __m128i vertical = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - disty))),
                                     _mm_mullo_epi16(bottom, _mm_set1_epi16(short(disty))));
    const __m128i wx =
        _mm_set_epi16(short(distx), short(distx), short(distx), short(distx), short(256 - distx),
                      short(256 - distx), short(256 - distx), short(256 - distx));
    __m128i lo = _mm_mullo_epi16(vertical, wx), hi = _mm_mulhi_epu16(vertical, wx);
    __m128i left = _mm_unpacklo_epi16(lo, hi), right = _mm_unpackhi_epi16(lo, hi);
    __m128i sum = _mm_srli_epi32(_mm_add_epi32(left, right), 16);
    __m128i s16 = _mm_packs_epi32(sum, zero);  // four channels, each ≤ 255
    if (opacity != 255) {
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(s16, _mm_set1_epi16(short(opacity))), _mm_set1_epi16(0x80));
        s16 = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    }
    const uint32_t s = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(s16, zero)));
    const uint32_t a = s >> 24;
    if (a == 0xff) return s;
    if (!s) return d;
    __m128i d16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(d)), zero);
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(d16, _mm_set1_epi16(short(a ^ 0xff))), _mm_set1_epi16(0x80));
    d16 = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    __m128i out = _mm_adds_epu8(_mm_packus_epi16(d16, zero), _mm_cvtsi32_si128(int(s)));
    return uint32_t(_mm_cvtsi128_si32(out));
}
#endif

// The first and one-past-last i in [0, n) for which lo <= start + i·step < hi may hold,
// widened by a pixel on each side so rounding never drops a pixel.
void limitRange(double start, double step, double lo, double hi, int n, int& first, int& last) {
    if (step == 0) {
        if (start < lo || start >= hi) first = last = 0;
        return;
    }
    double a = (lo - start) / step, b = (hi - start) / step;
    if (a > b) std::swap(a, b);
    double f = std::floor(a) - 1, l = std::ceil(b) + 2;
    if (f > first) first = int(std::min(f, double(n)));
    if (l < last) last = int(std::max(l, 0.0));
}

}  // namespace

bool isAffine(const pixman_transform_t& t) {
    return t.matrix[2][0] == 0 && t.matrix[2][1] == 0 && t.matrix[2][2] == pixman_fixed_1;
}

namespace {

// One pixel: its four texels, fetched with edge checks when `checked`.
template <bool checked>
inline void blendPixel(const BilinearOverSpan& s, uint32_t fx, uint32_t fy, uint32_t* out) {
    const int32_t px = int32_t(fx) - kHalf, py = int32_t(fy) - kHalf;
    const int distx = (px >> (16 - kWeightBits)) & ((1 << kWeightBits) - 1);
    const int disty = (py >> (16 - kWeightBits)) & ((1 << kWeightBits) - 1);
    const int x1 = px >> 16, y1 = py >> 16, x2 = x1 + 1, y2 = y1 + 1;
    const int w = s.sourceWidth, h = s.sourceHeight;
    uint32_t tl = 0, tr = 0, bl = 0, br = 0;
    if constexpr (checked) {
        if (y1 >= 0 && y1 < h) {
            const uint32_t* r = s.source + size_t(y1) * size_t(s.sourceStride);
            if (x1 >= 0 && x1 < w) tl = r[x1];
            if (x2 >= 0 && x2 < w) tr = r[x2];
        }
        if (y2 >= 0 && y2 < h) {
            const uint32_t* r = s.source + size_t(y2) * size_t(s.sourceStride);
            if (x1 >= 0 && x1 < w) bl = r[x1];
            if (x2 >= 0 && x2 < w) br = r[x2];
        }
    } else {
        const uint32_t* r = s.source + size_t(y1) * size_t(s.sourceStride) + x1;
        tl = r[0], tr = r[1];
        r += s.sourceStride;
        bl = r[0], br = r[1];
    }
    if ((tl | tr | bl | br) == 0) return;
#if defined(__SSE2__)
    *out = interpolateOverSse2(tl, tr, bl, br, distx, disty, *out, s.opacity);
#else
    uint32_t c = interpolate(tl, tr, bl, br, distx, disty);
    if (s.opacity != 255) {
        if (!c) return;
        c = multiply(c, s.opacity);
    }
    *out = over(c, *out);
#endif
}

// Whether all four texels of the pixel at 16.16 (fx, fy) lie inside the picture.
inline bool footprintInside(const BilinearOverSpan& s, uint32_t fx, uint32_t fy) {
    const int32_t px = int32_t(fx) - kHalf, py = int32_t(fy) - kHalf;
    return px >= 0 && (px >> 16) + 1 < s.sourceWidth && py >= 0 && (py >> 16) + 1 < s.sourceHeight;
}

// A run of `n` pixels whose footprints lie wholly inside the picture, starting at 16.16 (fx, fy).
using InteriorRun = void (*)(const BilinearOverSpan& s, uint32_t fx, uint32_t fy, uint32_t* out, int n);

void interiorBaseline(const BilinearOverSpan& s, uint32_t fx, uint32_t fy, uint32_t* out, int n) {
    const uint32_t ux = uint32_t(s.transform.matrix[0][0]), uy = uint32_t(s.transform.matrix[1][0]);
    for (int i = 0; i < n; ++i, fx += ux, fy += uy) blendPixel<false>(s, fx, fy, out + i);
}

#if defined(AMBER_SPAN_AVX2)
// Two pixels' texel pairs (channels regrouped l0 r0 l1 r1 …, top and bottom row) → their eight
// channels in 32-bit lanes, with the weights of the two pixels `which` picks from wx and wy.
AMBER_AVX2 inline __m256i blendTwo(__m128i top8, __m128i bottom8, __m256i wx, __m256i wy, __m256i which) {
    const __m256i t16 = _mm256_cvtepu8_epi16(top8), b16 = _mm256_cvtepu8_epi16(bottom8);
    const __m256i vertical = _mm256_add_epi16(
        _mm256_slli_epi16(t16, kWeightBits),
        _mm256_mullo_epi16(_mm256_sub_epi16(b16, t16), _mm256_permutevar8x32_epi32(wy, which)));
    return _mm256_srli_epi32(_mm256_madd_epi16(vertical, _mm256_permutevar8x32_epi32(wx, which)),
                             2 * kWeightBits);
}

// Two texels at p and two at q in one vector.
AMBER_AVX2 inline __m128i pairOf(const uint32_t* p, const uint32_t* q) {
    const __m128d low = _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    return _mm_castpd_si128(_mm_loadh_pd(low, reinterpret_cast<const double*>(q)));
}

// Four pixels at a time. The arithmetic is the one-pixel form's in 7-bit weights: the vertical
// blend t·(128 − dy) + b·dy (written t·128 + (b − t)·dy, every value within 16 bits), then
// left·(128 − dx) + right·dx in one multiply-add, >> 14. That is the one-pixel form's
// Σ texel × (2·weight) >> 16 divided through by four, so the bytes agree. A group whose sixteen
// texels are all transparent leaves the target as it is, as the formula would.
AMBER_AVX2 void interiorAvx2(const BilinearOverSpan& s, uint32_t fx, uint32_t fy, uint32_t* out, int n) {
    const uint32_t ux = uint32_t(s.transform.matrix[0][0]), uy = uint32_t(s.transform.matrix[1][0]);
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
    __m128i vx = _mm_add_epi32(_mm_set1_epi32(int(fx)), _mm_mullo_epi32(lanes, _mm_set1_epi32(int(ux))));
    __m128i vy = _mm_add_epi32(_mm_set1_epi32(int(fy)), _mm_mullo_epi32(lanes, _mm_set1_epi32(int(uy))));
    const __m128i stepX = _mm_set1_epi32(int(ux * 4u)), stepY = _mm_set1_epi32(int(uy * 4u));
    const __m128i half = _mm_set1_epi32(kHalf), stride = _mm_set1_epi32(s.sourceStride);
    const __m128i fraction = _mm_set1_epi32((1 << kWeightBits) - 1), whole = _mm_set1_epi32(1 << kWeightBits);
    // Each texel pair (left, right) regrouped channel by channel: l0 r0 l1 r1 l2 r2 l3 r3.
    const __m256i pairs = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5,
                                           2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m256i firstTwo = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const __m256i lastTwo = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
    const __m256i opacity = _mm256_set1_epi16(short(s.opacity));
    const bool faded = s.opacity != 255;
    int i = 0;
    for (; i + 4 <= n; i += 4, vx = _mm_add_epi32(vx, stepX), vy = _mm_add_epi32(vy, stepY)) {
        const __m128i px = _mm_sub_epi32(vx, half), py = _mm_sub_epi32(vy, half);
        const __m128i at =
            _mm_add_epi32(_mm_mullo_epi32(_mm_srai_epi32(py, 16), stride), _mm_srai_epi32(px, 16));
        // Plain loads of each pixel's two texel pairs: cheaper here than gathers.
        const uint32_t* p0 = s.source + _mm_cvtsi128_si32(at);
        const uint32_t* p1 = s.source + _mm_extract_epi32(at, 1);
        const uint32_t* p2 = s.source + _mm_extract_epi32(at, 2);
        const uint32_t* p3 = s.source + _mm_extract_epi32(at, 3);
        __m256i t = _mm256_setr_m128i(pairOf(p0, p1), pairOf(p2, p3));
        __m256i b = _mm256_setr_m128i(pairOf(p0 + s.sourceStride, p1 + s.sourceStride),
                                      pairOf(p2 + s.sourceStride, p3 + s.sourceStride));
        const __m256i any = _mm256_or_si256(t, b);
        if (_mm256_testz_si256(any, any)) continue;
        const __m128i dx = _mm_and_si128(_mm_srli_epi32(px, 16 - kWeightBits), fraction);
        const __m128i dy = _mm_and_si128(_mm_srli_epi32(py, 16 - kWeightBits), fraction);
        // Per pixel, in each 32-bit lane: (128 − dx, dx) and (dy, dy) as 16-bit pairs.
        const __m256i wx =
            _mm256_broadcastsi128_si256(_mm_or_si128(_mm_sub_epi32(whole, dx), _mm_slli_epi32(dx, 16)));
        const __m256i wy = _mm256_broadcastsi128_si256(_mm_or_si128(dy, _mm_slli_epi32(dy, 16)));
        t = _mm256_shuffle_epi8(t, pairs);
        b = _mm256_shuffle_epi8(b, pairs);
        const __m256i p01 = blendTwo(_mm256_castsi256_si128(t), _mm256_castsi256_si128(b), wx, wy, firstTwo);
        const __m256i p23 =
            blendTwo(_mm256_extracti128_si256(t, 1), _mm256_extracti128_si256(b, 1), wx, wy, lastTwo);
        __m256i s16 = spanavx2::packFour(p01, p23);
        if (faded) s16 = spanavx2::multiply255(s16, opacity);
        spanavx2::storeFour(s16, out + i, false);
    }
    fx += uint32_t(i) * ux, fy += uint32_t(i) * uy;
    for (; i < n; ++i, fx += ux, fy += uy) blendPixel<false>(s, fx, fy, out + i);
}
#endif

InteriorRun pickInterior() {
#if defined(AMBER_SPAN_AVX2)
    if (spanavx2::processorHasAvx2()) return interiorAvx2;
#endif
    return interiorBaseline;
}

const InteriorRun kBestInterior = pickInterior();

}  // namespace

bool spanLoopIsWide() {
    return kBestInterior != interiorBaseline;
}

void compositeBilinearOver(const BilinearOverSpan& s, SpanLoop loop) {
    const InteriorRun interior = loop == SpanLoop::Best ? kBestInterior : interiorBaseline;
    const int32_t ux = s.transform.matrix[0][0], uy = s.transform.matrix[1][0];
    const int w = s.sourceWidth, h = s.sourceHeight;
    for (int row = 0; row < s.height; ++row) {
        const int64_t vx = (int64_t(s.sourceX) << 16) + kHalf, vy = (int64_t(s.sourceY + row) << 16) + kHalf;
        const int32_t x0 = int32_t(transformRow(s.transform, 0, vx, vy, pixman_fixed_1));
        const int32_t y0 = int32_t(transformRow(s.transform, 1, vx, vy, pixman_fixed_1));
        // Only pixels whose 2 × 2 footprint reaches the picture can change the target.
        int first = 0, last = s.width;
        limitRange(double(x0) - kHalf, double(ux), -65536.0, double(w) * 65536.0, s.width, first, last);
        limitRange(double(y0) - kHalf, double(uy), -65536.0, double(h) * 65536.0, s.width, first, last);
        if (first >= last) continue;
        // Those whose footprint lies wholly inside need no edge checks: a run in the middle,
        // found roughly and then made exact at both ends (the footprint moves in a line).
        int inFirst = first, inLast = last;
        limitRange(double(x0) - kHalf, double(ux), 0.0, double(w - 1) * 65536.0, s.width, inFirst, inLast);
        limitRange(double(y0) - kHalf, double(uy), 0.0, double(h - 1) * 65536.0, s.width, inFirst, inLast);
        auto at = [&](int i, int32_t start, int32_t step) {
            return uint32_t(start) + uint32_t(i) * uint32_t(step);
        };
        while (inFirst < inLast && !footprintInside(s, at(inFirst, x0, ux), at(inFirst, y0, uy))) ++inFirst;
        while (inLast > inFirst && !footprintInside(s, at(inLast - 1, x0, ux), at(inLast - 1, y0, uy)))
            --inLast;
        if (inFirst >= inLast) inFirst = inLast = last;

        uint32_t* out = s.target + size_t(s.y + row) * size_t(s.targetStride) + size_t(s.x);
        // Stepped as pixman steps: 16.16 additions that wrap like its int32 ones.
        uint32_t fx = at(first, x0, ux), fy = at(first, y0, uy);
        int i = first;
        for (; i < inFirst; ++i, fx += uint32_t(ux), fy += uint32_t(uy)) blendPixel<true>(s, fx, fy, out + i);
        if (i < inLast) {
            interior(s, fx, fy, out + i, inLast - i);
            fx = at(inLast, x0, ux), fy = at(inLast, y0, uy), i = inLast;
        }
        for (; i < last; ++i, fx += uint32_t(ux), fy += uint32_t(uy)) blendPixel<true>(s, fx, fy, out + i);
    }
}

}  // namespace engine
