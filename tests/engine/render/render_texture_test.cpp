// Render textures: drawing trees into them, reading them back upright, showing them, using
// them as sprite textures, and saving during the next frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/render_support.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"

using namespace engine;
using render_test::adopt;
using render_test::drawFrame;
using render_test::hex;
using render_test::worldPixel;
using testing_support::Harness;

namespace {

// Draws nodes into off-screen textures and checks the contents by two routes: reading them back
// with newImage, or showing them in the window's frame. Drawing normally goes between begin and
// end, though visit and clear are also used on their own as complete passes. Images read back have
// their first row at the top and straight alpha, so imagePixel counts rows downwards whereas
// worldPixel counts them upwards. Saving is different from reading back: the request is only
// accepted at the call, and the file appears while the next frame runs.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255);

Color4B imagePixel(const Image& image, int x, int yFromTop) {
    // Four bytes per pixel, rows stored from the top. The coordinates are not checked, so they
    // must lie inside the image.
    const uint8_t* p = image.getData() + (size_t(yFromTop) * size_t(image.getWidth()) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The quadrant picture drawn with its bottom-left corner at the origin.
Sprite* quadrantsAtOrigin(int side) {
    Sprite* s = Sprite::createWithTexture(render_test::quadrantTexture(side));
    // Centred, three quarters of the picture would fall outside a texture of the same size;
    // anchored at its corner it fills the texture exactly.
    s->setAnchorPoint(Vec2(0, 0));
    return s;
}

}  // namespace

TEST(RenderTexture, SizeIsTruncatedAndBadSizesRefused) {
    Harness h;
    testing_support::QuietLog quiet;
    // The fractions are cut off, not rounded: 10.7 becomes 10, not 11.
    RenderTexture* rt = RenderTexture::create(10.7f, 5.2f);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getTexture()->getPixelsWide(), 10);
    EXPECT_EQ(rt->getTexture()->getPixelsHigh(), 5);
    // The height 4 is valid, so the width alone causes the refusal. 0.5 is positive but truncates
    // to zero, and NaN compares false with everything, so a simple test for too small would miss
    // it.
    for (float bad : {0.0f, -3.0f, 0.5f, std::nanf(""), 1e9f})
        EXPECT_EQ(RenderTexture::create(bad, 4), nullptr);
}

TEST(RenderTexture, DrawnTreesReadBackUprightAndShowUpright) {
    Harness h(Size(64, 64));
    RenderTexture* rt = RenderTexture::create(16, 16);
    rt->begin();
    rt->visit(quadrantsAtOrigin(16));
    rt->end();
    auto image = adopt(rt->newImage());
    // The corners are read two pixels in, well inside the 8-pixel quadrants. Red in an upper row
    // shows that the read-back is not upside down.
    EXPECT_EQ(hex(imagePixel(*image, 2, 2)), hex(kRed));  // top left
    EXPECT_EQ(hex(imagePixel(*image, 13, 2)), hex(kGreen));
    EXPECT_EQ(hex(imagePixel(*image, 2, 13)), hex(kBlue));
    EXPECT_EQ(hex(imagePixel(*image, 13, 13)), hex(kWhite));

    // As a node it shows its sprite centred on its position.
    rt->setPosition(32, 32);
    h.scene()->addChild(rt);
    auto frame = drawFrame();
    // Sixteen pixels around 32 cover 24 to 39, so 26 and 37 lie inside and 23 is the first column
    // outside.
    EXPECT_EQ(hex(worldPixel(*frame, 26, 37)), hex(kRed));
    EXPECT_EQ(hex(worldPixel(*frame, 37, 37)), hex(kGreen));
    EXPECT_EQ(hex(worldPixel(*frame, 26, 26)), hex(kBlue));
    EXPECT_EQ(hex(worldPixel(*frame, 37, 26)), hex(kWhite));
    EXPECT_EQ(hex(worldPixel(*frame, 23, 32)), hex(Color4B(0, 0, 0, 255)));
}

TEST(RenderTexture, NodesDrawWithTheirWorldTransform) {
    Harness h(Size(64, 64));
    RenderTexture* rt = RenderTexture::create(32, 32);
    Node* parent = Node::create();
    // The parent is never added to the scene; its offset must still count, giving the sprite a
    // corner at (8 + 2, 4 + 2) = (10, 6).
    parent->setPosition(8, 4);
    Sprite* sprite = quadrantsAtOrigin(8);
    sprite->setPosition(2, 2);
    parent->addChild(sprite);
    rt->visit(sprite);  // outside begin/end: a pass of its own
    auto image = adopt(rt->newImage());
    // World (10, 6) … (18, 14): rows from the top 18 … 25.
    EXPECT_EQ(hex(imagePixel(*image, 10, 18)), hex(kRed));
    EXPECT_EQ(hex(imagePixel(*image, 17, 25)), hex(kWhite));
    // One pixel left of the sprite and one row below it remain transparent, although nothing here
    // cleared the texture explicitly.
    EXPECT_EQ(imagePixel(*image, 9, 18).a, 0);
    EXPECT_EQ(imagePixel(*image, 10, 26).a, 0);
}

TEST(RenderTexture, ClearSetsStraightColour) {
    Harness h;
    RenderTexture* rt = RenderTexture::create(4, 4);
    // Half alpha is stored as 128, and the read-back must return full red 255 with it, not red
    // already multiplied down to 128.
    rt->beginWithClear(1, 0, 0, 0.5f);
    rt->end();
    auto image = adopt(rt->newImage());
    EXPECT_EQ(hex(imagePixel(*image, 3, 3)), hex(Color4B(255, 0, 0, 128)));
    // Called without begin and end, and it replaces the old contents rather than blending
    // transparent black over them.
    rt->clear(0, 0, 0, 0);
    image = adopt(rt->newImage());
    EXPECT_EQ(hex(imagePixel(*image, 0, 0)), "00000000");
}

TEST(RenderTexture, SpritesShowNewContentsEvenWhenTinted) {
    Harness h(Size(64, 64));
    RenderTexture* rt = RenderTexture::create(8, 8);
    rt->beginWithClear(1, 0, 0, 1);
    rt->end();
    // The sprite uses the render texture's own texture, so later passes into it should show
    // without touching the sprite.
    Sprite* sprite = Sprite::createWithTexture(rt->getTexture());
    sprite->setPosition(32, 32);
    sprite->setColor(Color3B::GRAY);
    h.scene()->addChild(sprite);
    EXPECT_EQ(hex(worldPixel(*drawFrame(), 32, 32)), hex(Color4B(166, 0, 0, 255)));
    // The sprite has already been drawn tinted once. A tinted copy kept from that frame would
    // still show red here, so this pass must make any such copy stale.
    rt->beginWithClear(0, 1, 0, 1);
    rt->end();
    EXPECT_EQ(hex(worldPixel(*drawFrame(), 32, 32)), hex(Color4B(0, 166, 0, 255)));
}

TEST(RenderTexture, CapturedSceneEqualsTheFrame) {
    Harness h(Size(48, 40));
    // The opaque layer lies under everything, so the captured alpha matches the frame's, whatever
    // the texture held before.
    h.scene()->addChild(LayerColor::create(Color4B(20, 40, 60, 255)));
    Sprite* sprite = Sprite::createWithTexture(render_test::quadrantTexture(16));
    sprite->setPosition(20, 17);
    // A rotation off the axes forces texels to be sampled between pixels, which makes the byte
    // comparison cover more than plain copying.
    sprite->setRotation(30);
    sprite->setColor(Color3B(200, 100, 50));
    h.scene()->addChild(sprite);
    auto frame = drawFrame();
    // The same size as the window, so world positions fall on the same pixels in both images.
    RenderTexture* rt = RenderTexture::create(48, 40);
    rt->begin();
    rt->visit(h.scene());
    rt->end();
    auto captured = adopt(rt->newImage());
    // Has to stop the test on a mismatch, because memcmp reads the frame's length from both
    // buffers.
    ASSERT_EQ(captured->getDataLen(), frame->getDataLen());
    EXPECT_EQ(0, std::memcmp(captured->getData(), frame->getData(), frame->getDataLen()));
}

TEST(RenderTexture, DrawingIntoItselfOrUnbalancedEndsAreRefused) {
    Harness h;
    testing_support::QuietLog quiet;
    RenderTexture* rt = RenderTexture::create(8, 8);
    rt->beginWithClear(0, 0, 1, 1);
    rt->visit(rt);  // its own sprite
    rt->end();
    // There is no open pass left for this second end; it must change nothing, and the blue from
    // the clear has to survive.
    rt->end();
    auto image = adopt(rt->newImage());
    EXPECT_EQ(hex(imagePixel(*image, 4, 4)), hex(kBlue));

    // Nested passes into two textures.
    RenderTexture* other = RenderTexture::create(8, 8);
    // A plain begin does not clear, so the blue of the earlier pass is still the background for
    // what follows.
    rt->begin();
    // Opened while the first pass is still active: drawing now goes to the inner texture, and its
    // end must make the outer one the target again.
    other->begin();
    other->visit(quadrantsAtOrigin(8));
    other->end();
    // Centred on the origin, the sprite reaches world 0 to 3 on both axes inside the texture,
    // which is columns 0 to 3 and rows 4 to 7 from the top. That is why row 6 is green and row 0
    // still blue.
    rt->visit(Sprite::createWithTexture(render_test::solidTexture(8, 8, kGreen)));
    rt->end();
    EXPECT_EQ(hex(imagePixel(*adopt(other->newImage()), 0, 0)), hex(kRed));
    EXPECT_EQ(hex(imagePixel(*adopt(rt->newImage()), 0, 0)), hex(kBlue));  // the sprite is centred at 0,0
    EXPECT_EQ(hex(imagePixel(*adopt(rt->newImage()), 1, 6)), hex(kGreen));
}

TEST(RenderTexture, SaveHappensDuringTheNextFrame) {
    for (bool drawing : {true, false}) {
        SCOPED_TRACE(drawing ? "frames drawn" : "frames not drawn");
        Harness h(Size(32, 32));
        // The save must be carried out by the frame step even when nothing is being drawn.
        Director::getInstance()->setDrawingEnabled(drawing);
        testing_support::TempDir dir;
        RenderTexture* rt = RenderTexture::create(6, 4);
        rt->beginWithClear(0, 1, 0, 0.5f);
        rt->end();
        std::vector<std::string> saved;
        const std::string path = (dir / "shot.png").string();
        // True only means that the request was accepted. The callback holds a reference to the
        // list, so the list has to live until the frame has run.
        ASSERT_TRUE(
            rt->saveToFile(path, [&saved](RenderTexture*, const std::string& p) { saved.push_back(p); }));
        EXPECT_FALSE(std::filesystem::exists(path));
        h.frames(1);
        // Comparing the whole list checks the path and also that the callback ran exactly once.
        ASSERT_EQ(saved, std::vector<std::string>{path});
        auto back = adopt(new Image());
        ASSERT_TRUE(back->initWithImageFile(path));
        EXPECT_EQ(back->getWidth(), 6);
        // The last pixel of the 6 by 4 picture; full green with alpha 128 shows that straight
        // colour survives the file.
        EXPECT_EQ(hex(imagePixel(*back, 5, 3)), hex(Color4B(0, 255, 0, 128)));
        // A further frame must not repeat the finished request.
        h.frames(1);
        EXPECT_EQ(saved.size(), 1u);
    }
}

TEST(RenderTexture, SaveWithoutAlphaAndRefusals) {
    Harness h(Size(32, 32));
    testing_support::QuietLog quiet;
    testing_support::TempDir dir;
    RenderTexture* rt = RenderTexture::create(2, 2);
    rt->beginWithClear(1, 1, 1, 0.5f);
    rt->end();
    // An empty path is refused at once, through the return value.
    EXPECT_FALSE(rt->saveToFile(""));
    const std::string path = (dir / "opaque.png").string();
    EXPECT_TRUE(rt->saveToFile(path, false));
    h.frames(1);
    auto back = adopt(new Image());
    ASSERT_TRUE(back->initWithImageFile(path));
    // The texture was cleared with half alpha, so 255 here can only come from dropping the alpha
    // on saving.
    EXPECT_EQ(imagePixel(*back, 0, 0).a, 255);
}
