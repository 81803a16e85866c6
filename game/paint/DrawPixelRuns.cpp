#include "game/paint/DrawPixelRuns.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace drawpixel {

// Not under ThreadSanitizer: the clones' resolver runs while the program is relocated, before
// the sanitizer's runtime is up, and its instrumented entry crashes the program at start.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
// Built for AVX-512 (x86-64-v4: sixteen pixels a step), for AVX2 and for the baseline (eight),
// the one the processor has picked at start. -ffp-contract=off keeps every build from fusing
// the multiply and add, so the products and the sum are rounded as in cover().
#define AMBER_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#define AMBER_AVX512 1
#else
#define AMBER_WIDE_CLONES
#endif

namespace {

template <int N>
struct Lanes {
    typedef uint32_t U __attribute__((vector_size(4 * N)));
    typedef int32_t I __attribute__((vector_size(4 * N)));
    typedef float F __attribute__((vector_size(4 * N)));
};

template <int N>
struct LaneConstants {
    typename Lanes<N>::I index, evens, odds;
    LaneConstants() {
        for (int k = 0; k < N; ++k) index[k] = k, evens[k] = 2 * k, odds[k] = 2 * k + 1;
    }
};

// Cover one group of N pixels at a time: each channel of the N in one vector, so one weight
// vector serves all four. With w and 1 − w from coverWeight both products are at least 0 and
// their rounded sum stays below 256 (255 · (1 + 2⁻²⁴)³ at most), so truncation alone gives the
// bytes of the saturating packs and no channel spills into the next. Only the first `left`
// lanes (and, with a mask, those whose alpha is not zero) are written; the others keep their
// bytes. Accumulates the written lanes in `opened`.
template <int N>
__attribute__((always_inline)) inline void coverGroup(uint8_t* canvas, const uint8_t* draw, const float* weights,
                                                      const uint8_t* mask, int left, const LaneConstants<N>& k,
                                                      typename Lanes<N>::I& opened) {
    using U = typename Lanes<N>::U;
    using I = typename Lanes<N>::I;
    using F = typename Lanes<N>::F;
    U c, d;
    F lo, hi;
    std::memcpy(&c, canvas, 4 * N);
    std::memcpy(&d, draw, 4 * N);
    std::memcpy(&lo, weights, 4 * N);
    std::memcpy(&hi, weights + N, 4 * N);
#if defined(__clang__)
    static_assert(N == 8, "clang builds the eight-wide loop only");
    (void)k;
    const F w = __builtin_shufflevector(lo, hi, 0, 2, 4, 6, 8, 10, 12, 14);
    const F keep = __builtin_shufflevector(lo, hi, 1, 3, 5, 7, 9, 11, 13, 15);
#else
    const F w = __builtin_shuffle(lo, hi, k.evens), keep = __builtin_shuffle(lo, hi, k.odds);
#endif
    U out = {};
#pragma GCC unroll 4
    for (int shift = 0; shift < 32; shift += 8) {
        const F cf = __builtin_convertvector(I((c >> shift) & 255u), F);
        const F df = __builtin_convertvector(I((d >> shift) & 255u), F);
        const F kept = cf * keep;
        const F added = df * w;
        const F sum = kept + added;
        out |= U(__builtin_convertvector(sum, I)) << shift;
    }
    // All ones on the lanes to write, in shifts and masks: GCC 12 takes sixteen-lane
    // comparisons apart into scalar code.
    I open = (k.index - left) >> 31;  // the lanes before the run's end
    if (mask) {
        U m;
        std::memcpy(&m, mask, 4 * N);
        open &= -I(((m >> 24) + 255u) >> 8);  // alpha ≥ 1
    }
    out = (out & U(open)) | (c & ~U(open));
    opened |= open;
    std::memcpy(canvas, &out, 4 * N);
}

// Whether any lane of `opened` is set: one test of the whole vector rather than a lane
// extraction each.
template <int N>
__attribute__((always_inline)) inline bool anyLane(const typename Lanes<N>::I& opened) {
    uint64_t words[N / 2];
    std::memcpy(words, &opened, 4 * N);
    uint64_t all = 0;
    for (uint64_t word : words) all |= word;
    return all != 0;
}

// Cover N pixels at a time along one run. A last group of fewer than N is done when
// `readable` holds it (its weights must be there too), the pixels past the run keeping their
// bytes. Returns how many pixels were done; `any`, whether one was open.
template <int N>
__attribute__((always_inline)) inline int coverLanes(uint8_t* canvas, const uint8_t* draw,
                                                     const float* weights, const uint8_t* mask, int pixels,
                                                     size_t readable, bool& any) {
    static_assert(N == 8 || N == 16);
    const LaneConstants<N> k;
    typename Lanes<N>::I opened = {};
    int i = 0;
    for (; i < pixels; i += N) {
        const bool whole = i + N <= pixels;
        if (!whole && readable < size_t(4 * (i + N))) break;
        coverGroup<N>(canvas + 4 * i, draw + 4 * i, weights + 2 * i, mask ? mask + 4 * i : nullptr, pixels - i,
                      k, opened);
    }
    any |= anyLane<N>(opened);
    return std::min(i, pixels);
}

bool coverRest(uint8_t* canvas, const uint8_t* draw, const CoverWeight* weights, const uint8_t* mask,
               int pixels, size_t readable);

// The rows of one footprint, each in the same number of groups of N (the widest row's), so
// that the loop's branches go the same way on every row; a row without the bytes for them is
// done as a run.
template <int N>
__attribute__((always_inline)) inline bool coverRowsLanes(uint8_t* canvas, const uint8_t* draw,
                                                          const uint8_t* mask, const CoverRow* rows, int count) {
    const LaneConstants<N> k;
    int widest = 0;
    for (int j = 0; j < count; ++j) widest = std::max(widest, rows[j].pixels);
    const int groups = (widest + N - 1) / N;
    const size_t span = size_t(4 * N * groups);
    typename Lanes<N>::I opened = {};
    bool any = false;
    for (int j = 0; j < count; ++j) {
        const CoverRow& row = rows[j];
        const float* weights = &row.weights[0].w;
        if (row.readable < span) {
            const int done = coverLanes<N>(canvas + row.offset, draw + row.offset, weights,
                                           mask ? mask + row.offset : nullptr, row.pixels, row.readable, any);
            if (done < row.pixels)
                any |= coverRest(canvas + row.offset + 4 * size_t(done), draw + row.offset + 4 * size_t(done),
                                 row.weights + done, mask ? mask + row.offset + 4 * size_t(done) : nullptr,
                                 row.pixels - done, row.readable - 4 * size_t(done));
            continue;
        }
        for (int g = 0; g < groups; ++g)
            coverGroup<N>(canvas + row.offset + 4 * N * g, draw + row.offset + 4 * N * g, weights + 2 * N * g,
                          mask ? mask + row.offset + 4 * N * g : nullptr, row.pixels - N * g, k, opened);
    }
    return any | anyLane<N>(opened);
}

AMBER_WIDE_CLONES bool coverRowsEights(uint8_t* canvas, const uint8_t* draw, const uint8_t* mask,
                                       const CoverRow* rows, int count) {
    return coverRowsLanes<8>(canvas, draw, mask, rows, count);
}

AMBER_WIDE_CLONES int coverEights(uint8_t* canvas, const uint8_t* draw, const float* weights,
                                  const uint8_t* mask, int pixels, size_t readable, bool& any) {
    return coverLanes<8>(canvas, draw, weights, mask, pixels, readable, any);
}

#if defined(AMBER_AVX512)
__attribute__((target("arch=x86-64-v4"))) int coverSixteens(uint8_t* canvas, const uint8_t* draw,
                                                            const float* weights, const uint8_t* mask,
                                                            int pixels, size_t readable, bool& any) {
    return coverLanes<16>(canvas, draw, weights, mask, pixels, readable, any);
}

__attribute__((target("arch=x86-64-v4"))) bool coverRowsSixteens(uint8_t* canvas, const uint8_t* draw,
                                                                const uint8_t* mask, const CoverRow* rows,
                                                                int count) {
    return coverRowsLanes<16>(canvas, draw, mask, rows, count);
}

const bool kHasAvx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
                        __builtin_cpu_supports("avx512cd");
#endif
bool g_widest = true;

bool wideLanes() {
#if defined(AMBER_AVX512)
    return g_widest && kHasAvx512;
#else
    return false;
#endif
}

}  // namespace

#if defined(__SSE2__)
namespace {

inline __m128i load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store(uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
// Where `take` is set, a; elsewhere b.
inline __m128i pick(__m128i take, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(take, a), _mm_andnot_si128(take, b));
}
// The lanes of pixels whose mask alpha is not zero.
inline __m128i openLanes(const uint8_t* mask) {
    return _mm_xor_si128(_mm_cmpeq_epi32(_mm_srli_epi32(load(mask), 24), _mm_setzero_si128()),
                         _mm_set1_epi32(-1));
}

// Runs group(i, lanes) over the run four pixels at a time and returns whether any group
// reported a pixel. The last group is partial when the run's length is not a multiple of four
// and enough bytes are readable, with `lanes` marking the pixels of the run (null for a whole
// group); otherwise the remaining pixels go to single(i).
template <class Group, class Single>
bool eachGroup(int pixels, size_t readable, Group group, Single single) {
    alignas(16) static const uint8_t kLanes[32] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                                   0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    bool any = false;
    int i = 0;
    for (; i + 4 <= pixels; i += 4) any |= group(i, nullptr);
    if (i < pixels && readable >= size_t(4 * i + 16)) {
        const __m128i lanes = load(kLanes + 16 - 4 * (pixels - i));
        return any | group(i, &lanes);
    }
    for (; i < pixels; ++i) any |= single(i);
    return any;
}

}  // namespace
#endif

bool useWidestLanes(bool widest) {
    g_widest = widest;
    return wideLanes();
}

// (3c + 2d) / 5 in integers gives exactly the bytes of c · 0.6f + d · 0.4f truncated, for
// every pair of bytes (the tests check all 65,536), and runs eight bytes to a vector.
void clearRun(uint8_t* canvas, const uint8_t* draw, int pixels, size_t readable) {
    auto single = [&](int i) {
        for (int b = 4 * i; b < 4 * i + 4; ++b) canvas[b] = uint8_t((3 * canvas[b] + 2 * draw[b]) / 5);
        return true;
    };
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), fifth = _mm_set1_epi16(13108);  // x · 13108 >> 16 = x / 5
    auto blend = [&](__m128i c, __m128i d) {
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(c, _mm_add_epi16(c, c)), _mm_add_epi16(d, d));
        return _mm_mulhi_epu16(sum, fifth);
    };
    auto group = [&](int i, const __m128i* lanes) {
        const __m128i c = load(canvas + 4 * i), d = load(draw + 4 * i);
        const __m128i lo = blend(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = blend(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(d, zero));
        const __m128i out = _mm_packus_epi16(lo, hi);
        store(canvas + 4 * i, lanes ? pick(*lanes, out, c) : out);
        return true;
    };
    eachGroup(pixels, readable, group, single);
#else
    (void)readable;
    for (int i = 0; i < pixels; ++i) single(i);
#endif
}

bool coverRows(uint8_t* canvas, const uint8_t* draw, const uint8_t* mask, const CoverRow* rows, int count) {
#if defined(AMBER_AVX512)
    if (wideLanes()) return coverRowsSixteens(canvas, draw, mask, rows, count);
#endif
    return coverRowsEights(canvas, draw, mask, rows, count);
}

bool coverRun(uint8_t* canvas, const uint8_t* draw, const CoverWeight* weights, const uint8_t* mask,
              int pixels, size_t readable) {
    static_assert(sizeof(CoverWeight) == 2 * sizeof(float));
    bool wideAny = false;
#if defined(AMBER_AVX512)
    const int done = wideLanes() ? coverSixteens(canvas, draw, &weights[0].w, mask, pixels, readable, wideAny)
                                 : coverEights(canvas, draw, &weights[0].w, mask, pixels, readable, wideAny);
#else
    const int done = coverEights(canvas, draw, &weights[0].w, mask, pixels, readable, wideAny);
#endif
    if (done == pixels) return wideAny;
    canvas += 4 * done;
    draw += 4 * done;
    weights += done;
    if (mask) mask += 4 * done;
    pixels -= done;
    readable -= 4 * size_t(done);
    return wideAny | coverRest(canvas, draw, weights, mask, pixels, readable);
}

namespace {
// The run's last pixels, fewer than eight.
bool coverRest(uint8_t* canvas, const uint8_t* draw, const CoverWeight* weights, const uint8_t* mask,
               int pixels, size_t readable) {
    auto single = [&](int i) {
        if (mask && mask[4 * i + 3] == 0) return false;
        cover(canvas + 4 * i, draw + 4 * i, weights[i]);
        return true;
    };
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // Pixels 2k and 2k + 1 of a group: their lanes as floats, weighted, truncated to int32.
    auto pair = [&](__m128i c16, __m128i d16, __m128 wk) {
        const __m128 w0 = _mm_shuffle_ps(wk, wk, 0x00), k0 = _mm_shuffle_ps(wk, wk, 0x55);
        const __m128 w1 = _mm_shuffle_ps(wk, wk, 0xaa), k1 = _mm_shuffle_ps(wk, wk, 0xff);
        const __m128 c0 = _mm_cvtepi32_ps(_mm_unpacklo_epi16(c16, zero));
        const __m128 c1 = _mm_cvtepi32_ps(_mm_unpackhi_epi16(c16, zero));
        const __m128 d0 = _mm_cvtepi32_ps(_mm_unpacklo_epi16(d16, zero));
        const __m128 d1 = _mm_cvtepi32_ps(_mm_unpackhi_epi16(d16, zero));
        const __m128i p0 = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(c0, k0), _mm_mul_ps(d0, w0)));
        const __m128i p1 = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(c1, k1), _mm_mul_ps(d1, w1)));
        return _mm_packs_epi32(p0, p1);
    };
    auto group = [&](int i, const __m128i* lanes) {
        const CoverWeight* w = weights + i;  // a partial group reads past the run: see the header
        const __m128i c = load(canvas + 4 * i), d = load(draw + 4 * i);
        const __m128i lo =
            pair(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero), _mm_loadu_ps(&w[0].w));
        const __m128i hi =
            pair(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(d, zero), _mm_loadu_ps(&w[2].w));
        const __m128i out = _mm_packus_epi16(lo, hi);
        if (!mask && !lanes) {
            store(canvas + 4 * i, out);
            return true;
        }
        __m128i open = mask ? openLanes(mask + 4 * i) : *lanes;
        if (mask && lanes) open = _mm_and_si128(open, *lanes);
        store(canvas + 4 * i, pick(open, out, c));
        return _mm_movemask_epi8(open) != 0;
    };
    return eachGroup(pixels, readable, group, single);
#else
    (void)readable;
    bool any = false;
    for (int i = 0; i < pixels; ++i) any |= single(i);
    return any;
#endif
}

}  // namespace

bool copyMaskedRun(uint8_t* canvas, const uint8_t* draw, const uint8_t* mask, int pixels, size_t readable) {
    auto single = [&](int i) {
        if (mask[4 * i + 3] == 0) return false;
        copy(canvas + 4 * i, draw + 4 * i);
        return true;
    };
#if defined(__SSE2__)
    auto group = [&](int i, const __m128i* lanes) {
        __m128i open = openLanes(mask + 4 * i);
        if (lanes) open = _mm_and_si128(open, *lanes);
        const __m128i c = load(canvas + 4 * i);
        store(canvas + 4 * i, pick(open, load(draw + 4 * i), c));
        return _mm_movemask_epi8(open) != 0;
    };
    return eachGroup(pixels, readable, group, single);
#else
    (void)readable;
    bool any = false;
    for (int i = 0; i < pixels; ++i) any |= single(i);
    return any;
#endif
}

}  // namespace drawpixel
