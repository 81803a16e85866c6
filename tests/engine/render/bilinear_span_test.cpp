// Our bilinear OVER span loop against pixman itself: the same target bytes for turned,
// scaled, mirrored and shifted pictures, with and without a solid opacity, over random
// targets, through the widest loop this processor has and through the baseline, for pictures
// of scattered texels and for pictures with transparent holes (which the wide loop skips).
// Any drift in stepping, weights or rounding shows up as a differing byte.
#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/BilinearSpan.h"

namespace {

using engine::BilinearOverSpan;

uint32_t randomPremultiplied(std::mt19937& rng) {
    std::uniform_int_distribution<int> byte(0, 255), kind(0, 9);
    int k = kind(rng);
    uint32_t a = k < 2 ? 0 : k < 6 ? 255 : uint32_t(byte(rng));
    auto c = [&] { return a == 0 ? 0u : uint32_t(byte(rng)) * a / 255; };
    return (a << 24) | (c() << 16) | (c() << 8) | c();
}

struct Case {
    double angle, scaleX, scaleY, shiftX, shiftY;
    int opacity;
};

// A random picture and target, and the 16.16 map of target pixels to texels for a case.
struct Scene {
    static constexpr int sw = 37, sh = 23, tw = 96, th = 80;
    static constexpr int bx = 5, by = 3, bw = tw - 9, bh = th - 7;  // a box smaller than the target
    std::vector<uint32_t> source, target;
    pixman_transform_t transform{};

    Scene(const Case& k, bool holes) : source(size_t(sw) * sh), target(size_t(tw) * th) {
        std::mt19937 rng(uint32_t(k.angle * 1000 + k.scaleX * 77 + k.opacity));
        for (uint32_t& p : source) p = randomPremultiplied(rng);
        if (holes)  // blocks of 8 × 6 texels left transparent, one in three
            for (int y = 0; y < sh; ++y)
                for (int x = 0; x < sw; ++x)
                    if ((x / 8 + y / 6 * 2) % 3 == 0) source[size_t(y * sw + x)] = 0;
        for (uint32_t& p : target) p = randomPremultiplied(rng);
        // Picture → target: scale, turn about the picture's centre, place in the target.
        const double c = std::cos(k.angle), s = std::sin(k.angle);
        const double a = c * k.scaleX, b = s * k.scaleX, cc = -s * k.scaleY, d = c * k.scaleY;
        const double tx = tw / 2.0 + k.shiftX - (a * sw / 2 + cc * sh / 2),
                     ty = th / 2.0 + k.shiftY - (b * sw / 2 + d * sh / 2);
        const double det = a * d - b * cc;
        pixman_f_transform ft{};
        ft.m[0][0] = d / det, ft.m[0][1] = -cc / det, ft.m[0][2] = (cc * ty - d * tx) / det;
        ft.m[1][0] = -b / det, ft.m[1][1] = a / det, ft.m[1][2] = (b * tx - a * ty) / det;
        ft.m[2][2] = 1;
        EXPECT_TRUE(pixman_transform_from_pixman_f_transform(&transform, &ft));
    }

    // The source as pixman samples it: bilinear through `transform`.
    pixman_image_t* pixmanSource(pixman_repeat_t repeat) {
        pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh, source.data(), sw * 4);
        pixman_image_set_transform(src, &transform);
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(src, repeat);
        return src;
    }

    // The solid mask of a draw's opacity; null when opaque.
    static pixman_image_t* opacityMask(int opacity) {
        if (opacity >= 255) return nullptr;
        pixman_color_t colour{0, 0, 0, uint16_t(opacity * 257)};
        return pixman_image_create_solid_fill(&colour);
    }

    // The target after pixman's own composite over the box.
    std::vector<uint32_t> pixman(pixman_op_t op, pixman_repeat_t repeat, int opacity) {
        std::vector<uint32_t> out = target;
        pixman_image_t* src = pixmanSource(repeat);
        pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, tw, th, out.data(), tw * 4);
        pixman_image_t* mask = opacityMask(opacity);
        pixman_image_composite32(op, src, mask, dst, bx, by, 0, 0, bx, by, bw, bh);
        if (mask) pixman_image_unref(mask);
        pixman_image_unref(dst);
        pixman_image_unref(src);
        return out;
    }

    // A stencil (some pixels already set) after pixman's samples over the box: 255 where their
    // alpha is above `threshold`, as the renderer folds a clipping node's stencil.
    std::vector<uint8_t> pixmanStencil(pixman_repeat_t repeat, int opacity, int threshold) {
        std::vector<uint8_t> alpha(size_t(tw) * th), out = startingStencil();
        pixman_image_t* src = pixmanSource(repeat);
        pixman_image_t* dst =
            pixman_image_create_bits(PIXMAN_a8, tw, th, reinterpret_cast<uint32_t*>(alpha.data()), tw);
        pixman_image_t* mask = opacityMask(opacity);
        pixman_image_composite32(PIXMAN_OP_SRC, src, mask, dst, bx, by, 0, 0, bx, by, bw, bh);
        for (int y = by; y < by + bh; ++y)
            for (int x = bx; x < bx + bw; ++x)
                if (alpha[size_t(y * tw + x)] > threshold) out[size_t(y * tw + x)] = 255;
        if (mask) pixman_image_unref(mask);
        pixman_image_unref(dst);
        pixman_image_unref(src);
        return out;
    }

    static std::vector<uint8_t> startingStencil() {
        std::vector<uint8_t> stencil(size_t(tw) * th);
        for (size_t i = 0; i < stencil.size(); ++i) stencil[i] = i % 7 == 0 ? 255 : 0;
        return stencil;
    }

    // Our span over the box, drawing into `out` (a copy of the target).
    BilinearOverSpan span(std::vector<uint32_t>& out, int opacity) {
        out = target;
        BilinearOverSpan span;
        span.source = source.data(), span.sourceStride = sw, span.sourceWidth = sw, span.sourceHeight = sh;
        span.transform = transform, span.sourceX = bx, span.sourceY = by;
        span.target = out.data(), span.targetStride = tw;
        span.x = bx, span.y = by, span.width = bw, span.height = bh;
        span.opacity = uint8_t(opacity);
        return span;
    }
};

template <typename Pixel>
int differing(const std::vector<Pixel>& ours, const std::vector<Pixel>& theirs) {
    int n = 0;
    for (size_t i = 0; i < ours.size(); ++i) n += ours[i] != theirs[i];
    return n;
}

class BilinearSpan : public ::testing::TestWithParam<Case> {};

TEST_P(BilinearSpan, MatchesPixmanToTheByte) {
    const Case& k = GetParam();
    for (bool holes : {false, true})
        for (engine::SpanLoop loop : {engine::SpanLoop::Best, engine::SpanLoop::Baseline}) {
            SCOPED_TRACE(testing::Message() << (holes ? "holes" : "scattered") << ", "
                                            << (loop == engine::SpanLoop::Best ? "best" : "baseline"));
            Scene scene(k, holes);
            const std::vector<uint32_t> theirs = scene.pixman(PIXMAN_OP_OVER, PIXMAN_REPEAT_NONE, k.opacity);
            std::vector<uint32_t> ours;
            engine::compositeBilinearOver(scene.span(ours, k.opacity), loop);
            EXPECT_EQ(differing(ours, theirs), 0) << "pixels differing from pixman";
        }
}

INSTANTIATE_TEST_SUITE_P(Transforms, BilinearSpan,
                         ::testing::Values(Case{0.0174533, 1, 1, 0.3, -0.2, 255},  // a degree
                                           Case{0.7853982, 1, 1, 0, 0, 255},       // 45°
                                           Case{1.5707963, 1.3, 0.8, 2.5, 1.25, 255},
                                           Case{2.61799, 0.45, 0.6, -7.3, 4.1, 255},  // shrunk
                                           Case{-0.4, 2.7, 1.9, 0.01, -0.49, 255},    // magnified
                                           Case{3.14159265, -1, 1, 0, 0, 255},        // mirrored
                                           Case{0.2, 1, 1, 40, 30, 255},              // half outside
                                           Case{0.9, 1.1, 1.1, 0.5, 0.5, 128}, Case{-2.2, 0.9, 1.4, -3, 2, 1},
                                           Case{0, 1.5, 1.5, 0.37, 0.11, 200}));  // scaled only

// Upright pictures through the row-blending loop: with no repeat OVER the target, and with the
// edge repeated OVER it or replacing it, as the renderer draws magnified backgrounds.
class BilinearScaled : public ::testing::TestWithParam<Case> {};

TEST_P(BilinearScaled, MatchesPixmanToTheByte) {
    const Case& k = GetParam();
    const struct {
        const char* name;
        pixman_op_t op;
        pixman_repeat_t repeat;
    } modes[] = {{"over", PIXMAN_OP_OVER, PIXMAN_REPEAT_NONE},
                 {"over, edge repeated", PIXMAN_OP_OVER, PIXMAN_REPEAT_PAD},
                 {"replacing, edge repeated", PIXMAN_OP_SRC, PIXMAN_REPEAT_PAD}};
    for (bool holes : {false, true})
        for (const auto& mode : modes) {
            SCOPED_TRACE(testing::Message() << (holes ? "holes" : "scattered") << ", " << mode.name);
            Scene scene(k, holes);
            std::vector<uint32_t> ours;
            BilinearOverSpan span = scene.span(ours, k.opacity);
            span.padEdges = mode.repeat == PIXMAN_REPEAT_PAD;
            span.replace = mode.op == PIXMAN_OP_SRC;
            if (span.replace && k.opacity < 255) continue;  // the renderer replaces only at full opacity
            if (!engine::scaledSpanSupported(span)) GTEST_SKIP() << "no AVX2 here, or not upright";
            engine::compositeBilinearScaled(span);
            EXPECT_EQ(differing(ours, scene.pixman(mode.op, mode.repeat, k.opacity)), 0)
                << "pixels differing from pixman";
        }
}

// The same samples folded into a clipping node's stencil: marked where their alpha is above
// the threshold, at thresholds from nothing to nearly opaque.
TEST_P(BilinearScaled, MarksTheStencilAsPixmansSamplesWould) {
    const Case& k = GetParam();
    for (bool holes : {false, true})
        for (pixman_repeat_t repeat : {PIXMAN_REPEAT_NONE, PIXMAN_REPEAT_PAD})
            for (int threshold : {0, 127, 254}) {
                SCOPED_TRACE(testing::Message() << (holes ? "holes" : "scattered") << ", repeat " << repeat
                                                << ", threshold " << threshold);
                Scene scene(k, holes);
                std::vector<uint32_t> colour;
                std::vector<uint8_t> ours = Scene::startingStencil();
                BilinearOverSpan span = scene.span(colour, k.opacity);
                span.padEdges = repeat == PIXMAN_REPEAT_PAD;
                span.stencil = ours.data(), span.stencilStride = Scene::tw, span.threshold = threshold;
                if (!engine::scaledSpanSupported(span)) GTEST_SKIP() << "no AVX2 here, or not upright";
                engine::compositeBilinearScaled(span);
                EXPECT_EQ(differing(ours, scene.pixmanStencil(repeat, k.opacity, threshold)), 0)
                    << "stencil pixels differing from pixman's samples";
                EXPECT_EQ(differing(colour, scene.target), 0) << "the colour target was touched";
            }
}

INSTANTIATE_TEST_SUITE_P(Transforms, BilinearScaled,
                         ::testing::Values(Case{0, 1.5, 1.5, 0.37, 0.11, 255},     // magnified
                                           Case{0, 2.6, 0.7, -1.3, 2.49, 255},     // stretched
                                           Case{0, 0.55, 0.8, 3.1, -0.6, 255},     // shrunk
                                           Case{0, 1, 1, 0.5, 0.25, 255},          // half a pixel off
                                           Case{3.14159265, 1.2, 1.7, 0, 0, 255},  // turned over
                                           Case{0, -1.3, 1.1, 0.2, 0.2, 255},      // mirrored
                                           Case{0, 1.4, 1.9, 45, 35, 255},         // half outside
                                           Case{0, 3.5, 3.5, 0.1, 0.3, 255},       // magnified a lot
                                           Case{0, 1.8, 1.2, 0.7, -0.3, 130}));    // faded

}  // namespace
