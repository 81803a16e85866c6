// Whole frames compared with reference pictures: the cases where filtering and edge
// coverage matter more than any single pixel (rotation, skew, scaling, clip edges).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/RenderTexture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LoadingBar.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/render_support.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// A picture with an asymmetric mark, so that any wrong turn or mirror shows.
Texture2D* markedTexture() {
    // The order of the tests decides the overlaps: the top left corner satisfies the first two and
    // takes the bar's red. The diagonal pixels have alpha 160, so the background shows through
    // them and blending is compared too.
    return render_test::makeTexture(16, 12, [](int x, int y) {
        if (y < 3 && x < 10) return Color4B(230, 60, 60, 255);  // a bar along the top left
        if (x < 3) return Color4B(60, 200, 80, 255);            // the left edge
        if ((x + y) % 5 == 0) return Color4B(250, 250, 250, 160);
        return Color4B(70, 110, 230, 255);
    });
}

// Alpha falls in a straight line from the centre to nothing at the rim, so a clipping threshold
// picks a radius: at threshold t the circle reaches (1 - t) × r.
Texture2D* disc(int side) {
    return render_test::makeTexture(side, side, [side](int x, int y) {
        // The half pixel measures from pixel centres and keeps the disc symmetric. With side 20,
        // pixel (10, 10) is 0.71 from the centre and gets alpha 236.
        float r = side / 2.0f, dx = x + 0.5f - r, dy = y + 0.5f - r;
        float d = std::sqrt(dx * dx + dy * dy);
        // The corners lie beyond the radius, where r - d is negative. The clamp has to come before
        // the cast, because converting a negative float to uint8_t is undefined.
        return Color4B(255, 255, 255, uint8_t(std::clamp((r - d) / r, 0.0f, 1.0f) * 255));
    });
}

Sprite* marked(float x, float y) {
    Sprite* s = Sprite::createWithTexture(markedTexture());
    s->setPosition(x, y);
    return s;
}

// Eight columns of 8 units fill the 64-unit frame at full height, so this serves both as a
// background and as clipped content.
Node* stripes() {
    Node* n = Node::create();
    for (int i = 0; i < 8; ++i) {
        LayerColor* l =
            LayerColor::create(i % 2 ? Color4B(250, 200, 40, 255) : Color4B(40, 160, 220, 255), 8, 64);
        l->setPosition(float(i * 8), 0);
        n->addChild(l);
    }
    return n;
}

// The first sprites carry one kind of change each, rotation, skew, mirrored scaling or an anchor
// with a flip, so a mismatch points at its cause. The last ones combine several.
void transforms(Scene* scene) {
    scene->addChild(LayerColor::create(Color4B(40, 40, 48, 255)));
    Sprite* rotated = marked(12, 52);
    rotated->setRotation(30);
    scene->addChild(rotated);
    Sprite* skewed = marked(36, 52);
    skewed->setSkewX(25);
    scene->addChild(skewed);
    Sprite* squashed = marked(54, 52);
    // The negative x scale mirrors the sprite as well as narrowing it: 16 × 12 becomes 12 wide and
    // 15 high.
    squashed->setScale(-0.75f, 1.25f);
    scene->addChild(squashed);
    Sprite* anchored = marked(4, 22);
    anchored->setAnchorPoint(Vec2(0, 0));
    anchored->setFlippedY(true);
    scene->addChild(anchored);
    // A rotated, scaled parent carrying a flipped child: the transforms compose.
    Node* parent = Node::create();
    parent->setPosition(40, 22);
    parent->setRotation(-20);
    parent->setScale(1.5f);
    scene->addChild(parent);
    // The offset is in the parent's space: 6 units become 9 after the parent's 1.5 scale, and are
    // then turned with it. The child's own flip and rotation apply before that.
    Sprite* child = marked(6, 0);
    child->setFlippedX(true);
    child->setRotation(90);
    parent->addChild(child);
    // Just a 6 × 4 part of the texture is drawn, enlarged to 18 × 8, so filtering at the edges of
    // a part is compared as well as filtering inside it.
    Sprite* magnified = Sprite::createWithTexture(markedTexture(), Rect(0, 0, 6, 4));
    magnified->setPosition(16, 6);
    magnified->setScale(3, 2);
    magnified->setRotation(8);
    scene->addChild(magnified);
}

void colourAndOpacity(Scene* scene) {
    scene->addChild(stripes());
    Node* faded = Node::create();
    // The parent draws nothing itself. It carries half opacity and a pink tint so that the
    // reference fixes what its children take from it.
    faded->setOpacity(128);
    faded->setColor(Color3B(255, 200, 200));
    scene->addChild(faded);
    for (int i = 0; i < 3; ++i) {
        // The sprites stand at x 12, 32 and 52 with opacity 255, 175 and 95, each with a different
        // tint. The last is white and so shows opacity without a tint of its own.
        Sprite* s = marked(12.0f + i * 20, 48);
        s->setColor(i == 0 ? Color3B::GRAY : i == 1 ? Color3B(255, 120, 0) : Color3B::WHITE);
        s->setOpacity(uint8_t(255 - i * 80));
        faded->addChild(s);
    }
    // A translucent layer turned by 15 degrees: its edge coverage has to combine with its alpha of
    // 110 over the stripes.
    LayerColor* veil = LayerColor::create(Color4B(255, 0, 120, 110), 40, 14);
    veil->setPosition(12, 8);
    veil->setRotation(15);
    scene->addChild(veil);
    Sprite* soft = Sprite::createWithTexture(disc(20));
    soft->setPosition(48, 22);
    soft->setColor(Color3B(90, 255, 90));
    scene->addChild(soft);
}

void clipping(Scene* scene) {
    scene->addChild(LayerColor::create(Color4B(30, 30, 30, 255)));
    // A soft disc at half threshold: a hard-edged circle of stripes.
    Sprite* stencil = Sprite::createWithTexture(disc(28));
    stencil->setPosition(16, 48);
    ClippingNode* round = ClippingNode::create(stencil);
    // The disc has radius 14 and its alpha reaches one half at distance 7, so the visible circle
    // is about half as wide as the sprite.
    round->setAlphaThreshold(0.5f);
    round->addChild(stripes());
    scene->addChild(round);
    // The same disc inverted, at threshold 1: stripes everywhere but the disc's square.
    Sprite* square = Sprite::createWithTexture(disc(20));
    square->setPosition(48, 48);
    square->setRotation(20);
    ClippingNode* inverted = ClippingNode::create(square);
    inverted->setInverted(true);
    // The patch covers 32 to 64 both ways. The turned 20-unit square reaches about 12.8 from (48,
    // 48), so the hole lies wholly inside the patch and all of its edges show.
    LayerColor* patch = LayerColor::create(Color4B(200, 80, 200, 255), 32, 32);
    patch->setPosition(32, 32);
    inverted->addChild(patch);
    scene->addChild(inverted);
    // Nested: a rotated band inside a disc.
    Sprite* outerStencil = Sprite::createWithTexture(disc(30));
    outerStencil->setPosition(32, 16);
    ClippingNode* outer = ClippingNode::create(outerStencil);
    // With radius 15 this threshold keeps pixels up to about 13.5 from the centre, a wider circle
    // than the one at one half.
    outer->setAlphaThreshold(0.1f);
    LayerColor* band = LayerColor::create(Color4B(255, 255, 255, 255), 64, 8);
    // Anchor and position both aim at the disc's centre, so the band turns about that point and
    // crosses the disc through its middle.
    band->setAnchorPoint(Vec2(0.5f, 0.5f));
    band->setPosition(32, 16);
    band->setRotation(-25);
    ClippingNode* inner = ClippingNode::create(band);
    inner->addChild(stripes());
    outer->addChild(inner);
    scene->addChild(outer);
}

// The render texture is shown twice, as a node and through a plain sprite using its texture, so
// the reference holds both ways of drawing it, each with a transform of its own.
void renderTextureAndBar(Scene* scene) {
    scene->addChild(LayerColor::create(Color4B(60, 50, 40, 255)));
    RenderTexture* rt = RenderTexture::create(24, 20);
    rt->beginWithClear(0.2f, 0.3f, 0.9f, 1);
    Sprite* inside = marked(12, 10);
    inside->setRotation(-35);
    // The sprite is never added to a scene; this visit between begin and end is its one drawing.
    // The texture is used further down, after end.
    rt->visit(inside);
    rt->end();
    rt->setPosition(18, 44);
    rt->setRotation(10);
    scene->addChild(rt);
    Sprite* fromTexture = Sprite::createWithTexture(rt->getTexture());
    fromTexture->setPosition(48, 44);
    fromTexture->setScale(0.75f);
    fromTexture->setColor(Color3B(255, 200, 120));
    scene->addChild(fromTexture);
    // Red rises from 80 to 236 along the bar, so the picture shows which part of the texture a
    // partly filled bar displays and not just its length.
    auto barTexture = render_test::makeTexture(40, 6, [](int x, int y) {
        return y == 0 || y == 5 ? Color4B(20, 20, 20, 255) : Color4B(uint8_t(80 + x * 4), 220, 90, 255);
    });
    // The bars look their picture up by name, so it has to be in the cache before the first one is
    // created; no file of that name is written here.
    TextureCache::getInstance().addImage(render_test::adopt(barTexture->newImage()).get(), "golden_bar.png");
    const float percents[] = {25, 60, 100};
    for (int i = 0; i < 3; ++i) {
        LoadingBar* bar = LoadingBar::create("golden_bar.png", percents[i]);
        // At 25 per cent 10 of the 40 units show from the left; at 60 per cent 24 show from the
        // right. The last bar is full.
        bar->setDirection(i == 1 ? LoadingBar::Direction::RIGHT : LoadingBar::Direction::LEFT);
        bar->setPosition(32, 24.0f - i * 8);
        scene->addChild(bar);
    }
}

// The first label is coloured through its text colour and the others through the node's colour.
// The last adds a line break, an accented letter and a rotation about its lower left corner.
void labels(Scene* scene) {
    scene->addChild(LayerColor::create(Color4B(250, 250, 245, 255)));
    Label* title = Label::createWithSystemFont("Amber 42!", "Arial", 8);
    title->setTextColor(Color4B(200, 40, 40, 255));
    title->setPosition(32, 54);
    scene->addChild(title);
    Label* big = Label::create("Go?", 16);
    big->setColor(Color3B(30, 90, 200));
    big->setPosition(32, 34);
    scene->addChild(big);
    Label* lines = Label::create("left\nx\u00e9", 8);
    lines->setAnchorPoint(Vec2(0, 0));
    lines->setPosition(2, 2);
    lines->setRotation(-10);
    lines->setColor(Color3B(20, 120, 60));
    scene->addChild(lines);
}

}  // namespace

TEST(RenderGolden, ScenesMatchTheirReferences) {
    struct Case {
        const char* name;
        // Each function only fills the scene; the loop below does the drawing and comparing.
        std::function<void(Scene*)> build;
    };
    // Each name is both the trace label and the key of the reference picture, so renaming one
    // means renaming its reference.
    const Case cases[] = {
        {"render_transforms", transforms}, {"render_colour_opacity", colourAndOpacity},
        {"render_clipping", clipping},     {"render_texture_and_bar", renderTextureAndBar},
        {"render_labels", labels},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Harness per case starts each picture from an empty scene.
        Harness h(Size(64, 64));
        c.build(h.scene());
        // The third frame draws still sprites from the draw cache: it must look the same.
        for (int frame = 1; frame <= 3; ++frame)
            EXPECT_TRUE(render_test::matchesGolden(*render_test::drawFrame(), c.name, 2, 4))
                << "frame " << frame;
    }
}
