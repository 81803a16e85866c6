// Clipping nodes: which stencil pixels count at a threshold, inversion, nesting, and the
// stencil following the clipping node's transform.
#include <gtest/gtest.h>

#include "engine/scene/ClippingNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/render_support.h"
#include "tests/support/Harness.h"

using namespace engine;
using render_test::drawFrame;
using render_test::hex;
using render_test::worldPixel;
using testing_support::Harness;

namespace {

// kBlack is what a pixel reads where the clip lets no red through, so each expectation below is
// one of these two colours.
const Color4B kRed(255, 0, 0, 255), kBlack(0, 0, 0, 255);

// 32 × 32 white, the left half opaque, the right half at alpha 64 (a quarter).
Sprite* halfFadedStencil() {
    // Alpha 64 is 64/255, about 0.251. It passes a threshold of 0.2 and fails one of 0.5, which is
    // what lets the cases tell the two halves apart.
    Sprite* s = Sprite::createWithTexture(render_test::makeTexture(
        32, 32, [](int x, int) { return Color4B(255, 255, 255, x < 16 ? 255 : 64); }));
    s->setPosition(32, 32);  // covers 16 … 48 in the clipping node's space
    return s;
}

// The content fills the whole 64 × 64 frame, so where red shows depends on the stencil alone. The
// stencil may be null, as in the case without clipping.
ClippingNode* redClip(Node* stencil) {
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->addChild(LayerColor::create(kRed, 64, 64));
    return clip;
}

}  // namespace

TEST(RenderClipping, ThresholdAndInversionChooseWhatShows) {
    // Hidden is the same sprite with visibility off and None is a null stencil. They must stay
    // apart: the first counts as an empty shape, the second turns clipping off.
    enum Stencil { Faded, Hidden, None };
    struct Case {
        const char* name;
        Stencil stencil;
        float threshold;
        bool inverted;
        bool opaqueHalf, fadedHalf, outside;  // red shows there
    };
    // Inverted at 0.5, for example: only the opaque half counts as stencil, so it is cut away,
    // while the faded half joins the outside and shows red.
    const Case cases[] = {
        {"threshold 1 counts the whole drawn shape", Faded, 1, false, true, true, false},
        {"threshold 0.5 keeps the opaque half", Faded, 0.5f, false, true, false, false},
        {"threshold 0.2 keeps both halves", Faded, 0.2f, false, true, true, false},
        {"threshold 0 counts any alpha", Faded, 0, false, true, true, false},
        {"inverted shape", Faded, 1, true, false, false, true},
        {"inverted at 0.5", Faded, 0.5f, true, false, true, true},
        {"hidden stencil hides everything", Hidden, 1, false, false, false, false},
        {"hidden stencil inverted shows everything", Hidden, 1, true, true, true, true},
        {"no stencil, no clipping", None, 1, false, true, true, true},
    };
    // Each case gets its own Harness and scene, so no clip from an earlier row can colour the
    // pixels probed here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(Size(64, 64));
        Sprite* stencil = c.stencil == None ? nullptr : halfFadedStencil();
        if (stencil) stencil->setVisible(c.stencil != Hidden);
        ClippingNode* clip = redClip(stencil);
        clip->setAlphaThreshold(c.threshold);
        clip->setInverted(c.inverted);
        h.scene()->addChild(clip);
        auto frame = drawFrame();
        // The stencil spans 16 to 48. World x 20 is its column 4, in the opaque half; x 44 is
        // column 28, in the faded half; (5, 5) lies outside it.
        EXPECT_EQ(hex(worldPixel(*frame, 20, 32)), hex(c.opaqueHalf ? kRed : kBlack));
        EXPECT_EQ(hex(worldPixel(*frame, 44, 32)), hex(c.fadedHalf ? kRed : kBlack));
        EXPECT_EQ(hex(worldPixel(*frame, 5, 5)), hex(c.outside ? kRed : kBlack));
    }
}

TEST(RenderClipping, NestedClipsIntersectAndStencilsMoveWithTheNode) {
    Harness h(Size(64, 64));
    ClippingNode* outer = ClippingNode::create(LayerColor::create(kRed, 40, 64));  // x 0 … 40
    outer->setPosition(4, 0);                                                      // x 4 … 44
    h.scene()->addChild(outer);
    LayerColor* innerStencil = LayerColor::create(kRed, 40, 64);
    // The inner clip sits at 0 in the outer one, so the stencil's left edge is 4 + 20 = 24. Both
    // stencils together leave x 24 to 44.
    innerStencil->setPosition(20, 0);  // x 24 … 64 in world space
    ClippingNode* inner = redClip(innerStencil);
    outer->addChild(inner);
    auto frame = drawFrame();
    EXPECT_EQ(hex(worldPixel(*frame, 10, 32)), hex(kBlack));
    // Columns 23 and 24 straddle the inner stencil's left edge, 43 and 44 the outer one's right
    // edge, so an error of one pixel fails. Columns 10 and 60 each lie in just one stencil and
    // must stay black.
    EXPECT_EQ(hex(worldPixel(*frame, 23, 32)), hex(kBlack));
    EXPECT_EQ(hex(worldPixel(*frame, 24, 32)), hex(kRed));
    EXPECT_EQ(hex(worldPixel(*frame, 43, 32)), hex(kRed));
    EXPECT_EQ(hex(worldPixel(*frame, 44, 32)), hex(kBlack));
    EXPECT_EQ(hex(worldPixel(*frame, 60, 32)), hex(kBlack));
}

TEST(RenderClipping, ContentKeepsItsBlendingThroughTheMask) {
    Harness h(Size(64, 64));
    h.scene()->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 64, 64));
    ClippingNode* clip = ClippingNode::create(LayerColor::create(kRed, 32, 64));
    clip->addChild(LayerColor::create(Color4B(255, 0, 0, 128), 64, 64));
    h.scene()->addChild(clip);
    auto frame = drawFrame();
    // Alpha 128/255 over blue gives red 128 and blue 255 - 128 = 127. The stencil is opaque red,
    // so a stencil that leaked into the picture would leave no blue here.
    EXPECT_EQ(hex(worldPixel(*frame, 10, 10)), hex(Color4B(128, 0, 127, 255)));
    EXPECT_EQ(hex(worldPixel(*frame, 40, 10)), hex(Color4B(0, 0, 255, 255)));
}

// The stencil is passed to create and never added as a child, so the clipping node itself has to
// pass entering and leaving on to it.
TEST(RenderClipping, StencilOutsideTheTreeEntersWithTheClip) {
    Harness h(Size(64, 64));
    Node* stencil = Node::create();
    ClippingNode* clip = ClippingNode::create(stencil);
    EXPECT_FALSE(stencil->isRunning());
    h.scene()->addChild(clip);
    EXPECT_TRUE(stencil->isRunning());
    clip->removeFromParent();
    EXPECT_FALSE(stencil->isRunning());
}

TEST(RenderClipping, ThresholdIsClampedAndNaNRefused) {
    Harness h;
    testing_support::QuietLog quiet;
    ClippingNode* clip = ClippingNode::create();
    // A value other than the limits goes in first, so a refused NaN can be told from one that was
    // clamped or stored.
    clip->setAlphaThreshold(0.3f);
    clip->setAlphaThreshold(std::nanf(""));
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.3f);
    clip->setAlphaThreshold(7);
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 1);
}
