// Sprites, colour layers and textured triangles in the frame: where texels land under
// transforms, and the exact arithmetic of tint, opacity and blending.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Renderer.h"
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

// Builds small scenes in a 64 by 64 window, draws a single frame of each and compares chosen
// pixels with colours worked out by hand. The path is the same throughout: a Harness supplies the
// running scene, nodes are added to it, drawFrame renders it to an image, and worldPixel reads
// that image with y pointing up. Nodes have to be in the scene before drawFrame, because the
// returned image is what gets checked. Colours are compared through hex, so a failure prints
// readable channel values. There is no tolerance, and a rounding change in the blending by a
// single unit fails a test.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255),
    kBlack(0, 0, 0, 255);

// Draws textured triangles from its own vertex lists.
struct TriangleNode : Node {
    // Takes the three lists by value and moves them into the node, so callers can pass braced
    // temporaries. It does not check that the lists fit together, which lets a test hand malformed
    // geometry straight to the renderer.
    static TriangleNode* create(Texture2D* texture, std::vector<float> positions, std::vector<float> uvs,
                                std::vector<uint16_t> indices, Color4B rgba = kWhite, bool additive = false) {
        auto* node = createObject<TriangleNode>();
        node->texture = texture;
        node->positions = std::move(positions);
        node->uvs = std::move(uvs);
        node->indices = std::move(indices);
        node->rgba = rgba;
        node->additive = additive;
        return node;
    }
    void draw(Renderer& renderer, const AffineTransform& world) override {
        // Two floats make a vertex, so 8 position values are passed as 4 vertices, while the index
        // count is passed as it is. The uvs carry no count of their own and must hold a pair for
        // each vertex.
        renderer.drawTexturedTriangles(texture.get(), positions.data(), uvs.data(), positions.size() / 2,
                                       indices.data(), indices.size(), world, rgba, additive);
    }
    // The reference keeps the texture alive until the node is drawn, which happens well after
    // create has returned.
    RefPtr<Texture2D> texture;
    // Both lists are flat x, y (or u, v) pairs in the same vertex order; indices refer to
    // vertices, not to floats.
    std::vector<float> positions, uvs;
    std::vector<uint16_t> indices;
    Color4B rgba;
    bool additive = false;
};

LayerColor* background(Color4B c) {
    // The size equals that of the test window, so each pixel has a known colour underneath before
    // anything is blended on it.
    return LayerColor::create(c, 64, 64);
}

}  // namespace

TEST(RenderSprite, QuadrantsLandWhereTransformsSendThem) {
    // The last four colours are what should be seen at each corner of the drawn sprite, not where
    // the texels sit in the texture.
    struct Case {
        const char* name;
        bool flipX, flipY;
        float scaleX, scaleY, rotation;
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    };
    // Positive rotation is clockwise: at 90 the bottom-left blue moves to the top left and the
    // top-left red to the top right. A flip and a negative scale on the same axis cancel out,
    // hence the row that looks upright again.
    const Case cases[] = {
        {"upright", false, false, 1, 1, 0, kRed, kGreen, kBlue, kWhite},
        {"flipX", true, false, 1, 1, 0, kGreen, kRed, kWhite, kBlue},
        {"flipY", false, true, 1, 1, 0, kBlue, kWhite, kRed, kGreen},
        {"flipXY", true, true, 1, 1, 0, kWhite, kBlue, kGreen, kRed},
        {"negative scaleX", false, false, -1, 1, 0, kGreen, kRed, kWhite, kBlue},
        {"negative scaleY", false, false, 1, -1, 0, kBlue, kWhite, kRed, kGreen},
        {"negative scaleX undoes flipX", true, false, -1, 1, 0, kRed, kGreen, kBlue, kWhite},
        {"rotation 90 clockwise", false, false, 1, 1, 90, kBlue, kRed, kWhite, kGreen},
        {"rotation 180", false, false, 1, 1, 180, kWhite, kBlue, kGreen, kRed},
        {"rotation -90", false, false, 1, 1, -90, kGreen, kWhite, kRed, kBlue},
        {"scaled up 2", false, false, 2, 2, 0, kRed, kGreen, kBlue, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so that the sprite of an earlier case does not show up in this
        // frame.
        Harness h(Size(64, 64));
        Sprite* sprite = Sprite::createWithTexture(render_test::quadrantTexture(16));
        // The 16-texel sprite is centred here, so unscaled it covers world pixels 24 to 39 and its
        // quadrants meet between 31 and 32.
        sprite->setPosition(32, 32);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        sprite->setScale(c.scaleX, c.scaleY);
        sprite->setRotation(c.rotation);
        h.scene()->addChild(sprite);
        auto frame = drawFrame();
        // At scale 1 this is 4, giving columns 28 and 35; at scale 2 it is 8, giving 24 and 39.
        // The absolute value is needed because a mirrored sprite covers the same area as an
        // upright one.
        const int d = int(4 * std::abs(c.scaleX));  // centre of a quadrant from the sprite's centre
        // The offsets start from 32 on one side and 31 on the other because a pixel is named by
        // its lower-left corner; 28 and 35 are then equally far from the centre line at 32.
        EXPECT_EQ(hex(worldPixel(*frame, 32 - d, 31 + d)), hex(c.topLeft));
        EXPECT_EQ(hex(worldPixel(*frame, 31 + d, 31 + d)), hex(c.topRight));
        EXPECT_EQ(hex(worldPixel(*frame, 32 - d, 32 - d)), hex(c.bottomLeft));
        EXPECT_EQ(hex(worldPixel(*frame, 31 + d, 32 - d)), hex(c.bottomRight));
        // Even the doubled sprite starts at pixel 16, so this one must keep the frame's clear
        // colour.
        EXPECT_EQ(hex(worldPixel(*frame, 2, 2)), hex(kBlack));
    }
}

TEST(RenderSprite, UprightSpriteAtWholePixelsIsAnExactCopy) {
    Harness h(Size(64, 64));
    Texture2D* texture = render_test::makeTexture(8, 8, [](int x, int y) {
        // Red alone identifies the column and green the row, so a texel shifted or swapped by one
        // is noticed. The largest values are 210, 210 and 147, which fit in a byte.
        return Color4B(uint8_t(x * 30), uint8_t(y * 30), uint8_t(x * y * 3), 255);
    });
    Sprite* sprite = Sprite::createWithTexture(texture);
    // With the anchor in the bottom-left corner the sprite covers x 10 to 17 and y 20 to 27, its
    // edges exactly on pixel borders, so no texel needs to be mixed with another.
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(10, 20);
    h.scene()->addChild(sprite);
    auto frame = drawFrame();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Texture row y (from the top) is world row 27 - y.
            Color4B want(uint8_t(x * 30), uint8_t(y * 30), uint8_t(x * y * 3), 255);
            // ASSERT rather than EXPECT, so a wrong picture reports its first bad texel instead of
            // up to 64 of them.
            ASSERT_EQ(hex(worldPixel(*frame, 10 + x, 27 - y)), hex(want)) << x << "," << y;
        }
    // One pixel beyond the left, bottom and right edges, to catch a sprite drawn a pixel too
    // large.
    EXPECT_EQ(hex(worldPixel(*frame, 9, 20)), hex(kBlack));
    EXPECT_EQ(hex(worldPixel(*frame, 10, 19)), hex(kBlack));
    EXPECT_EQ(hex(worldPixel(*frame, 18, 20)), hex(kBlack));
}

TEST(RenderSprite, SubRectangleDrawsOnlyItsTexels) {
    Harness h(Size(64, 64));
    // The rectangle counts from the top left of the texture, so x 8, y 0 picks the top-right
    // quadrant, with red to its left and white below it.
    Sprite* sprite = Sprite::createWithTexture(render_test::quadrantTexture(16), Rect(8, 0, 8, 8));  // green
    sprite->setPosition(32, 32);
    sprite->setScale(3);  // magnified: the neighbouring red texels must not bleed in
    h.scene()->addChild(sprite);
    auto frame = drawFrame();
    // Eight texels at scale 3 are 24 pixels, 20 to 43 around the centre. The loop leaves out the
    // outermost pixel on each side, and 19 below is the first one outside.
    for (int x = 21; x < 43; ++x) EXPECT_EQ(hex(worldPixel(*frame, x, 32)), hex(kGreen)) << x;
    EXPECT_EQ(hex(worldPixel(*frame, 19, 32)), hex(kBlack));
}

TEST(RenderSprite, TintOpacityAndBlendingAreExact) {
    // The final colour combines the texel, both tints and both opacities, and is then laid over
    // the background.
    struct Case {
        const char* name;
        Color4B background;
        Color4B texel;  // straight
        Color3B parentColor, spriteColor;
        uint8_t parentOpacity, spriteOpacity;
        Color4B expected;
    };
    const Color3B white = Color3B::WHITE, gray = Color3B::GRAY;
    // Products are divided by 255 and rounded. Cascaded opacity gives 128 * 128 / 255 = 64. The
    // half-transparent red texel over blue gives red 255 * 128 / 255 = 128 and leaves blue 255 *
    // 127 / 255 = 127.
    const Case cases[] = {
        // Colour multiplies the texels: an opaque grey sprite hides the blue completely.
        {"grey tint over blue", kBlue, kWhite, white, gray, 255, 255, Color4B(166, 166, 166, 255)},
        {"grey from the parent", kBlue, kWhite, gray, white, 255, 255, Color4B(166, 166, 166, 255)},
        {"tints multiply", kBlack, kWhite, Color3B(128, 255, 255), Color3B(255, 128, 0), 255, 255,
         Color4B(128, 128, 0, 255)},
        {"half opacity", kBlack, kWhite, white, white, 255, 128, Color4B(128, 128, 128, 255)},
        {"opacity cascades", kBlack, kWhite, white, white, 128, 128, Color4B(64, 64, 64, 255)},
        {"premultiplied texel over blue", kBlue, Color4B(255, 0, 0, 128), white, white, 255, 255,
         Color4B(128, 0, 127, 255)},
        {"transparent texel", kBlue, Color4B(255, 0, 0, 0), white, white, 255, 255, kBlue},
        {"tinted half-transparent texel", kBlack, Color4B(255, 255, 255, 128), white, Color3B(255, 0, 0), 255,
         255, Color4B(128, 0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(Size(64, 64));
        // Added before the sprite's parent so that it is drawn first and lies underneath.
        h.scene()->addChild(background(c.background));
        // A bare node draws nothing itself; it only passes its colour and opacity down, so any
        // change in the pixel comes through the sprite.
        Node* parent = Node::create();
        parent->setColor(c.parentColor);
        parent->setOpacity(c.parentOpacity);
        h.scene()->addChild(parent);
        Sprite* sprite = Sprite::createWithTexture(render_test::solidTexture(8, 8, c.texel));
        sprite->setPosition(32, 32);
        sprite->setColor(c.spriteColor);
        sprite->setOpacity(c.spriteOpacity);
        // The parent stays at the origin, so the sprite's own position is also its world position
        // and pixel 32, 32 falls inside its 8 by 8 area.
        parent->addChild(sprite);
        auto frame = drawFrame();
        EXPECT_EQ(hex(worldPixel(*frame, 32, 32)), hex(c.expected));
    }
}

TEST(RenderSprite, ColourLayersFillTheirRectangle) {
    Harness h(Size(64, 64));
    LayerColor* layer = LayerColor::create(Color4B(0, 255, 0, 255), 20, 10);
    // The layer grows right and up from its position, covering x 5 to 24 and y 6 to 15. The checks
    // below take its first and last pixels and then the ones just beyond.
    layer->setPosition(5, 6);
    h.scene()->addChild(layer);
    // Only rows 0 to 2 are covered, so the veil does not touch the green layer that starts at row
    // 6.
    LayerColor* veil = LayerColor::create(Color4B(255, 0, 0, 128), 64, 3);
    h.scene()->addChild(veil);
    auto frame = drawFrame();
    EXPECT_EQ(hex(worldPixel(*frame, 5, 6)), hex(kGreen));
    EXPECT_EQ(hex(worldPixel(*frame, 24, 15)), hex(kGreen));
    EXPECT_EQ(hex(worldPixel(*frame, 4, 6)), hex(kBlack));
    EXPECT_EQ(hex(worldPixel(*frame, 25, 6)), hex(kBlack));
    EXPECT_EQ(hex(worldPixel(*frame, 5, 16)), hex(kBlack));
    // Here the veil lies on the black clear colour: 255 * 128 / 255 = 128 red, while the frame
    // itself stays opaque.
    EXPECT_EQ(hex(worldPixel(*frame, 40, 1)), hex(Color4B(128, 0, 0, 255)));
}

TEST(RenderSprite, WalkDrawsNegativeZBehindAndSkipsHiddenSubtrees) {
    Harness h(Size(64, 64));
    Sprite* parent = Sprite::createWithTexture(render_test::solidTexture(20, 20, kRed));
    parent->setAnchorPoint(Vec2(0, 0));
    // The parent covers 10 to 29 on both axes; the children's positions are relative to its
    // corner.
    parent->setPosition(10, 10);
    h.scene()->addChild(parent);
    Sprite* behind = Sprite::createWithTexture(render_test::solidTexture(20, 20, kGreen));
    behind->setAnchorPoint(Vec2(0, 0));
    behind->setPosition(10, 0);  // overlaps the parent's right half
    // The negative z makes this child draw before its own parent. In world terms it covers x 20 to
    // 39, y 10 to 29.
    parent->addChild(behind, -1);
    Sprite* front = Sprite::createWithTexture(render_test::solidTexture(20, 20, kBlue));
    front->setAnchorPoint(Vec2(0, 0));
    front->setPosition(0, 10);  // overlaps the parent's top half
    // A positive z draws after the parent; this child covers x 10 to 29, y 20 to 39.
    parent->addChild(front, 1);
    Node* hidden = Node::create();
    hidden->setVisible(false);
    // Z 5 places this subtree above everything else, so its window-sized white layer would cover
    // all four checked pixels if it were drawn.
    h.scene()->addChild(hidden, 5);
    LayerColor* underHidden = LayerColor::create(kWhite, 64, 64);
    // The layer's own visible flag is left alone; it has to disappear because of its parent.
    hidden->addChild(underHidden);

    auto frame = drawFrame();
    // Row 12 lies below the front child, so only the parent and the child behind compete for this
    // pixel.
    EXPECT_EQ(hex(worldPixel(*frame, 25, 12)), hex(kRed));    // parent covers the child behind
    EXPECT_EQ(hex(worldPixel(*frame, 35, 12)), hex(kGreen));  // the child behind, outside the parent
    EXPECT_EQ(hex(worldPixel(*frame, 15, 25)), hex(kBlue));   // the child in front covers the parent
    EXPECT_EQ(hex(worldPixel(*frame, 5, 50)), hex(kBlack));   // nothing of the hidden layer
}

TEST(RenderSprite, TexturedTrianglesTintBlendAndJoinWithoutSeams) {
    // A quad as two triangles covering the whole texture, and the same quad with texture
    // coordinates that are not one affine map (two pieces meeting along the diagonal).
    const std::vector<float> square = {8, 8, 56, 8, 56, 56, 8, 56};
    // V runs down the texture while world y runs up, so the two bottom vertices have v 1 and the
    // picture stands upright.
    const std::vector<float> wholeUv = {0, 1, 1, 1, 1, 0, 0, 0};
    // One affine map through the first three corners would give the fourth as (0, 1) + (0.7, 0.2)
    // - (1, 1) = (-0.3, 0.2), not the (0, 0) listed, so each triangle needs a map of its own.
    const std::vector<float> warpedUv = {0, 1, 1, 1, 0.7f, 0.2f, 0, 0};
    // Both triangles use vertices 0 and 2, so their common edge runs from (8, 8) to (56, 56).
    const std::vector<uint16_t> quad = {0, 1, 2, 0, 2, 3};
    struct Case {
        const char* name;
        Color4B background, texel;
        std::vector<float> uvs;
        Color4B rgba;
        bool additive;
        Color4B expected;
    };
    // Additive rows add the tinted texel to the background and stop at 255: 50 + 100 = 150, but 50
    // + 255 becomes 255. The half alpha row also exposes overlap, since a diagonal pixel blended
    // twice would come out near 192 instead of 128.
    const Case cases[] = {
        {"plain", kBlack, kWhite, wholeUv, kWhite, false, kWhite},
        {"tinted over blue", kBlue, kWhite, wholeUv, Color4B(166, 166, 166, 255), false,
         Color4B(166, 166, 166, 255)},
        {"half alpha", kBlack, kWhite, wholeUv, Color4B(255, 255, 255, 128), false,
         Color4B(128, 128, 128, 255)},
        {"additive", Color4B(50, 50, 50, 255), Color4B(100, 100, 100, 255), wholeUv, kWhite, true,
         Color4B(150, 150, 150, 255)},
        {"additive tinted", Color4B(50, 50, 50, 255), kWhite, wholeUv, Color4B(100, 0, 255, 255), true,
         Color4B(150, 50, 255, 255)},
        {"warped pieces", kBlack, kWhite, warpedUv, kWhite, false, kWhite},
        {"warped tinted", kBlue, kWhite, warpedUv, Color4B(166, 166, 166, 255), false,
         Color4B(166, 166, 166, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(Size(64, 64));
        h.scene()->addChild(background(c.background));
        // A single-coloured texture makes the result independent of the uvs, so a wrong pixel
        // points to coverage, tint or blending.
        h.scene()->addChild(TriangleNode::create(render_test::solidTexture(8, 8, c.texel), square, c.uvs,
                                                 quad, c.rgba, c.additive));
        auto frame = drawFrame();
        // Along the diagonal where the two triangles meet, and at both ends of the square.
        for (int i = 8; i < 56; ++i) ASSERT_EQ(hex(worldPixel(*frame, i, i)), hex(c.expected)) << i;
        // This pixel is near vertex 3, inside the second triangle and away from the shared edge.
        EXPECT_EQ(hex(worldPixel(*frame, 9, 54)), hex(c.expected));
        EXPECT_EQ(hex(worldPixel(*frame, 4, 4)), hex(c.background));
    }
}

TEST(RenderSprite, TrianglesWithBadIndicesOrDegenerateUvsDrawNothing) {
    Harness h(Size(64, 64));
    Texture2D* texture = render_test::solidTexture(4, 4, kWhite);
    std::vector<float> positions = {8, 8, 56, 8, 56, 56};
    // Index 7 points past the three vertices, so the triangle must be dropped without reading
    // beyond the lists.
    h.scene()->addChild(TriangleNode::create(texture, positions, {0, 0, 1, 0, 1, 1}, {0, 1, 7}));
    // The three uv points lie on one line, so they span no area and no map from position to
    // texture can be derived from them.
    h.scene()->addChild(TriangleNode::create(texture, positions, {0, 0, 0.5f, 0.5f, 1, 1}, {0, 1, 2}));
    // Two indices do not complete a triangle.
    h.scene()->addChild(TriangleNode::create(texture, positions, {0, 0, 1, 0, 1, 1}, {0, 1}));
    auto frame = drawFrame();
    for (int i = 0; i < 64; ++i) ASSERT_EQ(hex(worldPixel(*frame, i, i)), hex(kBlack)) << i;
}
