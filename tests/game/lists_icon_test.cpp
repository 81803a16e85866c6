// What a list icon is made of: its size for each kind of item, where badges, plates and
// under-images sit, the reward-badge bookkeeping and the click styles.
#include "engine/scene/LoadingBar.h"
#include "game/interaction/GameListIconMediator.h"
#include "game/state/GameData.h"
#include "tests/game/lists_support.h"

using namespace engine;
using lists_test::ListsTest;

namespace {

// The base class is built first, so the pack already is the asset root when this constructor
// writes its pictures. A fresh fixture per test means every test draws from its own temporary
// folder.
class ListIconTest : public ListsTest {
protected:
    ListIconTest() {
        pack.picture("item.png", 80, 60);
        pack.picture("plate.png", 100, 40);
        pack.picture("under.png", 50, 20);
        pack.picture("suo.png", 20, 10);
        pack.picture("getfree.png", 30, 12);
        pack.picture("star.png", 16, 16);
        pack.picture("dui.png", 14, 14);
    }
    // The item sprite a room hands to the list: the picture, named like the item.
    static Sprite* item(const std::string& name) {
        // All items share one picture, so a difference in size, scale or offset between two cases
        // can come only from the name, the badge, the under-image, the plate or the list category.
        Sprite* s = Sprite::create("item.png");
        s->setName(name);
        return s;
    }
};

}  // namespace

// A plain icon is as wide as its picture and 30 higher, 80 × 90. An under-image halves the width
// as an unlisted badge does: with category 3 that gives 40 + 93 = 133. With a plate the width
// stays 80 even where the picture itself is scaled down to 24 or 20.
TEST_F(ListIconTest, SizeOfEachKindOfIcon) {
    // Pictures are 80 × 60; the plate is 100 × 40. Necklaces show at 0.3, bags and makeup
    // at 0.25.
    struct Case {
        const char* name;
        int listType;
        // An empty string in any of the three name columns means the icon has no such part.
        const char* badge;
        const char* under;
        const char* plate;
        Size size;
    };
    const Case cases[] = {
        {"dress1", 0, "", "", "", Size(80, 90)},
        {"dress1", 3, "", "", "", Size(173, 90)},  // category 3 widens plain icons by 93
        {"dress1", 0, "suo.png", "", "", Size(80, 90)},
        {"dress1", 0, "getfree.png", "", "", Size(80, 90)},
        {"dress1", 3, "getfree.png", "", "", Size(173, 90)},
        {"dress1", 0, "star.png", "", "", Size(40, 90)},  // another badge keeps the half width
        {"dress1", 3, "", "under.png", "", Size(133, 90)},
        {"dress1", 0, "", "", "plate.png", Size(80, 80)},
        {"privatenecklace2", 0, "", "", "plate.png", Size(80, 118)},
        {"privatebag2", 0, "", "", "plate.png", Size(80, 45)},
        {"privateMake2", 0, "", "", "plate.png", Size(80, 65)},
        {"privateMake2", 3, "", "", "plate.png", Size(80, 65)},  // plates ignore the category
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " type " + std::to_string(c.listType) + " badge '" + c.badge +
                     "' under '" + c.under + "' plate '" + c.plate + "'");
        // The category is static state read while the icon is built, so it has to be set before
        // initSprite. The fixture puts it back to 0 after the test.
        DropMediator::_curListType = c.listType;
        GameListIconMediator* icon =
            GameListIconMediator::initSprite(4, item(c.name), c.badge, c.under, c.plate);
        ASSERT_NE(icon, nullptr);
        EXPECT_FLOAT_EQ(icon->getContentSize().width, c.size.width);
        EXPECT_FLOAT_EQ(icon->getContentSize().height, c.size.height);
        EXPECT_EQ(icon->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(icon->getnum(), 4);
        EXPECT_EQ(icon->getFileName(), c.name);
        ASSERT_NE(icon->getPicture(), nullptr);
        // The getfree.png cases add their badge to this shared list; emptying it here keeps
        // entries from piling up from case to case.
        GameData::getInstance()->listRewardBadges.clear();
    }
}

// Positions are relative to a picture centred on (0, 0). The plain plate is centred on the
// picture's bottom edge, 60 / 2 below the middle. The under-image is anchored at its top edge and
// placed at 30, so its 20 pixels cover 10 to 30, just inside the picture's top.
TEST_F(ListIconTest, WherePicturePlateAndUnderImageSit) {
    struct Case {
        const char* name;
        const char* under;
        const char* plate;
        float pictureScale;
        Vec2 picture;
        Vec2 plateAt;  // or the under-image
    };
    const Case cases[] = {
        {"dress1", "", "plate.png", 1, Vec2(0, 0), Vec2(0, -30)},
        {"zhuangshitu3", "", "plate.png", 1, Vec2(0, 10), Vec2(0, -30)},
        {"privatenecklace2", "", "plate.png", 0.3f, Vec2(0, 0), Vec2(0, -49)},
        {"privatebag2", "", "plate.png", 0.25f, Vec2(0, 0), Vec2(0, -25.625f)},
        {"privateMake2", "", "plate.png", 0.25f, Vec2(0, 0), Vec2(0, -28.125f)},
        {"dress1", "under.png", "", 1, Vec2(0, 0), Vec2(0, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* icon = GameListIconMediator::initSprite(0, item(c.name), "", c.under, c.plate);
        Sprite* picture = icon->getPicture();
        EXPECT_FLOAT_EQ(picture->getScale(), c.pictureScale);
        EXPECT_EQ(picture->getPosition(), c.picture);
        EXPECT_EQ(picture->getLocalZOrder(), 3);
        // Each case has exactly one of the two extras, and a non-empty plate name wins. The icon
        // names the child after its picture file, which is how it is found here.
        const std::string extra = *c.plate ? c.plate : c.under;
        Node* node = icon->getChildByName(extra);
        ASSERT_NE(node, nullptr);
        EXPECT_NEAR(node->getPositionX(), c.plateAt.x, 1e-4);
        EXPECT_NEAR(node->getPositionY(), c.plateAt.y, 1e-4);
        // Drawing order from back to front is plate 1, under-image 2, picture 3, so both extras
        // stay behind the item.
        EXPECT_EQ(node->getLocalZOrder(), *c.plate ? 1 : 2);
        EXPECT_EQ(node->getAnchorPoint(), *c.plate ? Vec2(0.5f, 0.5f) : Vec2(0.5f, 1.0f));
    }
}

// Each badge rests on the picture's bottom edge: star.png is 16 high, so its centre is at -30 + 8
// = -22. The lock is also pushed into the right corner, 40 - 20 / 2 = 30, while the other two stay
// centred.
TEST_F(ListIconTest, BadgesLockAndRewardBookkeeping) {
    struct Case {
        const char* badge;
        int tag;
        int z;
        Vec2 at;
        bool listed;
    };
    // Picture 80 × 60: its bottom edge is at -30.
    const Case cases[] = {
        {"suo.png", ListIconMediator::kLockTag, 4, Vec2(30, -25), false},
        {"getfree.png", ListIconMediator::kBadgeTag, 4, Vec2(0, -24), true},
        {"star.png", ListIconMediator::kBadgeTag, 3, Vec2(0, -22), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.badge);
        // A reference to the live list, so what initSprite adds is seen below without fetching the
        // list again.
        auto& badges = GameData::getInstance()->listRewardBadges;
        badges.clear();
        auto* icon = GameListIconMediator::initSprite(1, item("dress1"), c.badge, "", "");
        Node* badge = icon->getChildByName(c.badge);
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->getTag(), c.tag);
        EXPECT_EQ(badge->getLocalZOrder(), c.z);
        EXPECT_EQ(badge->getPosition(), c.at);
        // Any badge makes the icon count as locked, not only the lock picture; the last check of
        // this test shows that only an empty badge name leaves it unlocked.
        EXPECT_TRUE(icon->isLocked());
        // This has to stop the test on a wrong count, because the first entry is read right after
        // it.
        ASSERT_EQ(badges.size(), c.listed ? 1u : 0u);
        if (c.listed) {
            EXPECT_EQ(badges[0].get(), badge);
        }
        badges.clear();
    }
    EXPECT_FALSE(GameListIconMediator::initSprite(1, item("dress1"), "", "", "")->isLocked());
}

TEST_F(ListIconTest, NullItemSpriteBuildsNothing) {
    testing_support::QuietLog quiet;
    EXPECT_EQ(GameListIconMediator::initSprite(0, nullptr, "", "", ""), nullptr);
    auto* icon = GameListIconMediator::create();
    // The badge name is valid here, yet no child may appear: without an item sprite nothing at all
    // is added, not even the parts that could be built.
    icon->addFileName(nullptr, "suo.png", "", "");
    EXPECT_EQ(icon->getChildrenCount(), 0u);
}

TEST_F(ListIconTest, ClickStylesAndCheckMark) {
    auto* icon = GameListIconMediator::initSprite(0, item("dress1"), "", "", "");
    Sprite* picture = icon->getPicture();
    icon->onClickVisi();
    EXPECT_FALSE(picture->isVisible());
    // The two click styles are applied one on top of the other, so the single onNoClick below has
    // to undo both the hiding and the reduced opacity.
    icon->onClickAlpha();
    EXPECT_EQ(picture->getOpacity(), 100);
    icon->onNoClick();
    EXPECT_TRUE(picture->isVisible());
    EXPECT_EQ(picture->getOpacity(), 255);

    icon->addClickIcon();
    // Adding the mark a second time must not stack another one, since the single noClickIcon below
    // has to leave none behind.
    icon->addClickIcon();
    Node* mark = icon->getChildByTag(ListIconMediator::kCheckTag);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getAnchorPoint(), Vec2(1, 0));
    // The mark's bottom-right corner sits at x 80, the icon's full width, so the mark reaches left
    // and up into the icon.
    EXPECT_EQ(mark->getPosition(), Vec2(80, 0));
    EXPECT_EQ(mark->getLocalZOrder(), 100);
    icon->noClickIcon();
    EXPECT_EQ(icon->getChildByTag(ListIconMediator::kCheckTag), nullptr);  // one mark at most
}

// Here the first picture sets the size, 100 × 40, and both pictures are centred at half of it,
// (50, 20), unlike the game icons, whose picture sits at (0, 0).
TEST_F(ListIconTest, FadeIconTakesItsPictureSize) {
    auto* icon = ListIconMediator::create();
    icon->addFadeFileNmae("plate.png", "star.png");
    EXPECT_EQ(icon->getContentSize(), Size(100, 40));
    EXPECT_EQ(icon->getPicture()->getPosition(), Vec2(50, 20));
    EXPECT_EQ(icon->getChildByName("star.png")->getPosition(), Vec2(50, 20));
}
