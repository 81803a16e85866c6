// Our OVER copy against pixman's: the same target bytes for pictures of scattered texels, of
// transparent and opaque runs (which the loop skips or stores whole), at widths that leave a
// last group of every size, with and without a solid opacity.
#include <gtest/gtest.h>
#include <pixman.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/CopySpan.h"

namespace {

// Scattered picks a new kind for each texel; Runs holds one kind over several neighbours.
enum class Texels { Scattered, Runs };

struct Case {
    int width;
    Texels texels;
    int opacity;
};

// Kinds 0 and 1 are transparent, 2 to 5 opaque, and the rest take a random alpha. Colours are
// scaled by alpha so that none exceeds it, as premultiplied pixels require: a byte of 200 at alpha
// 128 becomes 100.
uint32_t randomPremultiplied(std::mt19937& rng, int kind) {
    std::uniform_int_distribution<int> byte(0, 255);
    const uint32_t a = kind < 2 ? 0 : kind < 6 ? 255 : uint32_t(byte(rng));
    auto c = [&] { return a == 0 ? 0u : uint32_t(byte(rng)) * a / 255; };
    return (a << 24) | (c() << 16) | (c() << 8) | c();
}

class CopySpan : public ::testing::TestWithParam<Case> {};

TEST_P(CopySpan, MatchesPixmanToTheByte) {
    const Case& k = GetParam();
    if (!engine::copySpanSupported()) GTEST_SKIP() << "no AVX2 here";
    // Seeded from the case, so a failing case repeats with the same pixels.
    std::mt19937 rng(uint32_t(k.width * 31 + k.opacity));
    std::uniform_int_distribution<int> kind(0, 9);
    const int sw = k.width + 5, sh = 10, tw = k.width + 11, th = 12;
    std::vector<uint32_t> source(size_t(sw) * sh), ours(size_t(tw) * th);
    for (size_t i = 0; i < source.size();) {
        // Runs: a kind held for 1–24 texels, so whole groups of eight come out transparent or opaque.
        const int run = k.texels == Texels::Runs ? std::uniform_int_distribution<int>(1, 24)(rng) : 1;
        const int held = kind(rng);
        // Only the kind is held; colours still vary within a run. Runs carry on across row ends,
        // and the size check cuts the last one short.
        for (int r = 0; r < run && i < source.size(); ++r, ++i) source[i] = randomPremultiplied(rng, held);
    }
    for (uint32_t& p : ours) p = randomPremultiplied(rng, kind(rng));
    std::vector<uint32_t> theirs = ours;

    // The box leaves a margin on every side of both pictures. The margins hold random pixels and
    // the whole target is compared, so a write outside the box counts as a difference too.
    const int sx = 3, sy = 2, x = 6, y = 1, w = k.width, h = 8;
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh, source.data(), sw * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, tw, th, theirs.data(), tw * 4);
    pixman_image_t* mask = nullptr;
    if (k.opacity < 255) {
        // Multiplying by 257 widens 8 bits to 16 exactly: 128 becomes 32896, or 0x8080.
        pixman_color_t colour{0, 0, 0, uint16_t(k.opacity * 257)};
        mask = pixman_image_create_solid_fill(&colour);
    }
    pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, sx, sy, 0, 0, x, y, w, h);

    engine::CopyOverSpan span;
    // The span takes pointers to the box's first pixel and strides in pixels, where pixman takes
    // coordinates and strides in bytes. At width 8, sw is 13 and the source starts at 2 * 13 + 3 =
    // 29.
    span.source = source.data() + sy * sw + sx, span.sourceStride = sw;
    span.target = ours.data() + y * tw + x, span.targetStride = tw;
    span.width = w, span.height = h, span.opacity = uint8_t(k.opacity);
    engine::compositeCopyOver(span);

    int differing = 0;
    for (size_t i = 0; i < ours.size(); ++i) differing += ours[i] != theirs[i];
    EXPECT_EQ(differing, 0) << "pixels differing from pixman";
    if (mask) pixman_image_unref(mask);
    pixman_image_unref(dst);
    pixman_image_unref(src);
}

// Widths 8, 40 and 64 divide into whole groups of eight, 1 and 7 never fill one, and 13, 29 and 61
// leave five over.
INSTANTIATE_TEST_SUITE_P(Copies, CopySpan,
                         ::testing::Values(Case{1, Texels::Scattered, 255}, Case{7, Texels::Scattered, 255},
                                           Case{8, Texels::Runs, 255}, Case{13, Texels::Scattered, 255},
                                           Case{64, Texels::Runs, 255}, Case{61, Texels::Runs, 255},
                                           Case{64, Texels::Runs, 128}, Case{29, Texels::Scattered, 1},
                                           Case{40, Texels::Runs, 254}));

}  // namespace
