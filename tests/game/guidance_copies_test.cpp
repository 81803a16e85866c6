// Copies of sprites for icons and drag pictures, with their children and energy bars, and
// pictures drawn from a sprite.
#include "engine/render/Image.h"
#include "engine/scene/LoadingBar.h"
#include "tests/game/lists_support.h"

using namespace engine;
using lists_test::ListsTest;

namespace {

// The three pictures differ in size, so the size of a copy also tells which picture it shows. The
// tests share item() as their source, and its properties are set away from the defaults so that
// one left out of a copy is noticed.
class CopiesTest : public ListsTest {
protected:
    CopiesTest() {
        pack.picture("item.png", 8, 6);
        pack.picture("bar.png", 30, 4);
        pack.picture("ribbon.png", 5, 5);
    }
    // An item with an energy bar, a hidden tinted ribbon holding a bow holding a dot.
    Sprite* item() {
        Sprite* s = Sprite::create("item.png");
        s->setRotation(30);
        s->setFlippedX(true);
        s->setScale(2, 3);
        s->setAnchorPoint(Vec2(0.2f, 0.3f));
        s->setName("privatehat1");
        s->setOpacity(200);
        // Filled to 70, so that a copied bar standing at 0 has clearly been emptied and not just
        // carried over.
        LoadingBar* bar = LoadingBar::create("bar.png", 70);
        bar->setName("nengliangtiao");
        bar->setPosition(Vec2(3, 4));
        s->addChild(bar);
        Sprite* ribbon = Sprite::create("ribbon.png");
        ribbon->setTag(7);
        ribbon->setName("ribbon");
        ribbon->setRotation(10);
        ribbon->setPosition(Vec2(1, 2));
        ribbon->setAnchorPoint(Vec2(0, 1));
        ribbon->setScale(0.5f, 0.6f);
        ribbon->setColor(Color3B(10, 20, 30));
        ribbon->setOpacity(90);
        ribbon->setVisible(false);
        ribbon->setUserString("xframe");
        s->addChild(ribbon);
        // The bow is the second level below the item and the dot the third. The dot is there to
        // show where copying stops.
        Sprite* bow = Sprite::create("ribbon.png");
        bow->setTag(8);
        bow->setFlippedX(true);
        ribbon->addChild(bow);
        Sprite* dot = Sprite::create("ribbon.png");
        dot->setTag(9);
        bow->addChild(dot);
        return s;
    }
};

}  // namespace

TEST_F(CopiesTest, CloneSpriteCopiesTwoLevelsAndEmptiesTheEnergyBar) {
    Sprite* source = item();
    Sprite* copy = GameOther::cloneSprite(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTexture(), source->getTexture());
    EXPECT_EQ(copy->getRotation(), 30);
    EXPECT_TRUE(copy->isFlippedX());
    EXPECT_EQ(copy->getScaleX(), 2);
    EXPECT_EQ(copy->getScaleY(), 3);
    EXPECT_EQ(copy->getAnchorPoint(), Vec2(0.2f, 0.3f));
    EXPECT_EQ(copy->getName(), "privatehat1");
    // The content size stays that of the picture, 8 × 6; the scale of 2 and 3 is copied separately
    // and does not enter it.
    EXPECT_EQ(copy->getContentSize(), Size(8, 6));
    EXPECT_EQ(copy->getOpacity(), 200);
    // The bar and the ribbon. The ribbon is hidden, yet cloneSprite copies it along with its
    // visibility, unlike cloneSpriteFrame.
    ASSERT_EQ(copy->getChildrenCount(), 2u);

    // The cast checks that the child is a real bar and not a plain sprite that has the right name.
    auto* bar = dynamic_cast<LoadingBar*>(copy->getChildByName("nengliangtiao"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 0);
    EXPECT_EQ(bar->getTextureFile(), "bar.png");
    EXPECT_EQ(bar->getPosition(), Vec2(3, 4));

    auto* ribbon = dynamic_cast<Sprite*>(copy->getChildByTag(7));
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(ribbon->getName(), "ribbon");
    EXPECT_EQ(ribbon->getRotation(), 10);
    EXPECT_EQ(ribbon->getPosition(), Vec2(1, 2));
    EXPECT_EQ(ribbon->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(ribbon->getScaleY(), 0.6f);
    EXPECT_EQ(ribbon->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(ribbon->getOpacity(), 90);
    EXPECT_FALSE(ribbon->isVisible());
    Node* bow = ribbon->getChildByTag(8);
    ASSERT_NE(bow, nullptr);
    EXPECT_EQ(bow->getChildrenCount(), 0u);  // no deeper than two levels

    EXPECT_EQ(GameOther::cloneSprite(nullptr), nullptr);
}

// The child's name decides, not its type: a plain sprite called "nengliangtiao" is replaced in the
// copy by a LoadingBar that uses the sprite's picture.
TEST_F(CopiesTest, EnergyBarMadeOfAPlainSpriteBecomesABarToo) {
    Sprite* source = Sprite::create("item.png");
    Sprite* picture = Sprite::create("bar.png");
    picture->setName("nengliangtiao");
    source->addChild(picture);
    auto* bar = dynamic_cast<LoadingBar*>(GameOther::cloneSprite(source)->getChildByName("nengliangtiao"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getTextureFile(), "bar.png");
    EXPECT_EQ(bar->getPercent(), 0);
}

// Three copies are made from one source, with the ribbon hidden, then shown, then shown with its
// bow hidden. A copy reflects the visibility at the moment of the call, so the source is changed
// between calls.
TEST_F(CopiesTest, CloneSpriteFrameCopiesOnlyVisibleChildren) {
    Sprite* source = item();
    Sprite* copy = GameOther::cloneSpriteFrame(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getUserString(), "frame");
    EXPECT_EQ(copy->getScaleX(), 2);
    EXPECT_EQ(copy->getScaleY(), 2);             // uniform: the x scale
    EXPECT_EQ(copy->getChildByTag(7), nullptr);  // the hidden ribbon stays behind
    EXPECT_NE(copy->getChildByName("nengliangtiao"), nullptr);

    Node* ribbon = source->getChildByTag(7);
    ribbon->setVisible(true);
    copy = GameOther::cloneSpriteFrame(source);
    auto* shown = dynamic_cast<Sprite*>(copy->getChildByTag(7));
    ASSERT_NE(shown, nullptr);
    // The ribbon's own user string was "xframe". The frame copy overwrites it with "frame" on the
    // children as well as on the top sprite.
    EXPECT_EQ(shown->getUserString(), "frame");
    EXPECT_EQ(shown->getColor(), Color3B(10, 20, 30));
    auto* bow = dynamic_cast<Sprite*>(shown->getChildByTag(8));
    ASSERT_NE(bow, nullptr);
    EXPECT_TRUE(bow->isFlippedX());
    // The dot is visible, so its absence comes from the limit of two levels and not from the
    // visibility rule.
    EXPECT_EQ(bow->getChildrenCount(), 0u);

    // Visibility counts on the second level too: the ribbon is copied, but without its hidden bow.
    ribbon->getChildByTag(8)->setVisible(false);
    EXPECT_EQ(GameOther::cloneSpriteFrame(source)->getChildByTag(7)->getChildrenCount(), 0u);
}

TEST_F(CopiesTest, ImageFromSpriteIsUpright) {
    Sprite* source = Sprite::create("item.png");
    source->setScale(3);  // the picture is drawn at its own size
    Image* image = GameOther::createImageFromSprite(source);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 8);
    EXPECT_EQ(image->getHeight(), 6);
    // Rows run from the top, four bytes to a pixel. The last of the 6 rows starts after 5 × 8
    // pixels, at byte 160; byte 3 of a pixel is its alpha. An upside-down image would swap the
    // opaque corner with the clear one.
    const uint8_t* bottomLeft = image->getData() + size_t(5 * 8) * 4;
    EXPECT_EQ(bottomLeft[0], 255);
    EXPECT_EQ(bottomLeft[3], 255);
    EXPECT_EQ(image->getData()[3], 0);  // top left is clear
    // The image comes with a reference that belongs to the caller, who has to release it.
    image->release();

    testing_support::QuietLog quiet;
    EXPECT_EQ(GameOther::createImageFromSprite(nullptr), nullptr);
    // A sprite without a picture has nothing to draw and gives null, just like a null sprite.
    EXPECT_EQ(GameOther::createImageFromSprite(Sprite::create()), nullptr);
}
