// The drag mediator: the icon chosen by the item's name, the tilt rules in order, the drag's
// life from pick-up to the fly-back or a manual end, the makeup ghost, the menu nudge and
// the two particle bursts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudio.h"
#include "engine/scene/ParticleSystem.h"
#include "game/interaction/DropIconRules.h"
#include "game/interaction/DropMediator.h"
#include "game/interaction/GameOther.h"
#include "tests/game/GameFixture.h"
#include "tests/game/interaction_support.h"

using namespace engine;
using interaction_test::makeTouch;
using testing_support::GameFixture;

namespace {

// Records which of the three drop hooks DropMediator calls, and in what order, so a test can
// compare the whole list after a drag. The hooks run inside onDropBegin, onDropMove and onDropEnd,
// and a test feeds those with made touches on a scene built by DropScene. A missing entry matters
// as much as a present one: it proves that the mediator swallowed the call. Work that takes time,
// such as tilting or flying home, advances only when the test steps the harness.
class ProbeDrop : public DropMediator {
public:
    static ProbeDrop* create() { return createObject<ProbeDrop>(); }
    void onVirtualDropBegin(Touch*) override { hooks.push_back("begin"); }
    void onVirtualDropMove(Touch*) override { hooks.push_back("move"); }
    void onVirtualDropEnd(Touch*) override {
        hooks.push_back("end");
        // Ends the drag from inside the end hook, as a room does when it uses up the item. "end"
        // is already recorded by then, so the hook list shows it in both modes.
        if (consumeOnDrop) onEndCallBackManural();
    }
    std::vector<std::string> hooks;
    bool consumeOnDrop = false;
};

// A drop mediator over a shelf (at (100, 200), scale 2) holding one item sprite.
struct DropScene {
    // Both names are inputs to the mediator's choices: the item's name picks the icon and its
    // tilt, while the shelf's name decides whether a makeup page ghost can appear. The fixture
    // must come first because the nodes are added to its scene.
    explicit DropScene(GameFixture& game, const std::string& itemName = "lipstick1",
                       const std::string& shelfName = "shelf") {
        texture = interaction_test::registerPicture("item.png", 30, 40);
        shelf = Node::create();
        shelf->setName(shelfName);
        shelf->setPosition(100, 200);
        shelf->setScale(2);
        game.harness().scene()->addChild(shelf);
        item = Sprite::create("item.png");
        item->setName(itemName);
        item->setPosition(50, 20);
        // Rotation 20 and the off-centre anchor differ from a fresh sprite's values, so an icon
        // that failed to copy them would be noticed.
        item->setRotation(20);
        item->setAnchorPoint(Vec2(0.25f, 0.75f));
        shelf->addChild(item);
        mediator = ProbeDrop::create();
        game.harness().scene()->addChild(mediator);
        // The drag needs this target. Once a drag has finished and the mediator has cleared it, a
        // further begin does nothing.
        mediator->setDropTargetNode(item);
    }
    // Mediator children that are sprites (the icon, and the ghost while it flies).
    size_t sprites() const {
        size_t n = 0;
        // The comparison adds 1 for a sprite and 0 for any other child, so helper nodes under the
        // mediator don't disturb the count.
        for (Node* child : mediator->getChildren()) n += dynamic_cast<Sprite*>(child) != nullptr;
        return n;
    }

    Texture2D* texture;
    Node* shelf;
    Sprite* item;
    ProbeDrop* mediator;
};

}  // namespace

TEST(DropIcon, LookByExactName) {
    using drop_icon::Source;
    struct Case {
        const char* name;
        Source source;
        const char* picture;
    } cases[] = {
        {"shower2_mask", Source::Picture, "_shower2_mask.png"},
        {"lemon1_mask", Source::Picture, "lemon1_mask.png"},
        {"lemon2_mask", Source::Picture, "lemon2_mask.png"},
        {"yanmo1_mask", Source::Picture, "pouch5_mask.png"},
        {"yanmo2_mask", Source::Picture, "pouch_5_mask.png"},
        {"_juanfajuan_guanka4", Source::Picture, "juanfajuan_guanka4.png"},
        {"dingxingshui_1_guanka4", Source::Clone, nullptr},
        {"_3bangtui_guanka5", Source::Picture, "3bangtui_guanka5.png"},
        {"shower2_mask1", Source::OwnTexture, nullptr},  // exact names only
        {"lipstick1", Source::OwnTexture, nullptr},
    };
    for (const Case& c : cases) {
        drop_icon::Look look = drop_icon::lookFor(c.name);
        EXPECT_EQ(look.source, c.source) << c.name;
        // Clone and OwnTexture looks carry no picture name, so for those rows only the source is
        // compared.
        if (c.picture) {
            EXPECT_STREQ(look.picture, c.picture) << c.name;
        }
    }
}

TEST(DropIcon, TiltRulesFirstMatchWins) {
    // The makeup flag selects which rule list is read: eye_shadow_brush2 gives -45 with it and
    // nothing without it. A tilt of 0 is a real answer that turns the icon upright, while nullopt
    // means that no rule matched and the item's own rotation stays.
    struct Case {
        const char* name;
        bool makeup;
        std::optional<float> tilt;
    } cases[] = {
        {"eyebrowpencil1", true, -45},
        {"eyeliner_pencil2", true, -40},
        {"browbrush1", true, -35},
        {"yinni_brush2", true, -30},
        {"lipstick3", true, -30},
        {"eye_shadow_brush2", true, -45},
        {"eye_shadow_brush2", false, std::nullopt},
        {"browbrush_eyebrowpencil", true, -45},  // listed first, so it wins
        {"lipstick_eyeliner_pencil", true, -40},
        {"brush6_mask", true, std::nullopt},  // not a makeup rule
        {"niezi_3_mask.png1", false, 45},
        {"acne_needle3_mask", false, 45},
        {"mianqian3_mask_b", false, 45},
        {"brush6_mask_acne_needle3_mask", false, 45},
        {"brush6_mask2", false, 0},
        {"shuzi_guanka4", false, 0},
        {"shuzi_guanka4_b", false, std::nullopt},  // "is" means equal
        {"2yaogao_2_guanka5", false, -30},
        {"4zhen_guanka5", false, 29},
        {"x4zhen_guanka5", false, std::nullopt},
        {"eyebrowpencil1", false, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(drop_icon::tiltFor(c.name, c.makeup), c.tilt) << c.name;

    EXPECT_TRUE(drop_icon::usesMakeupTilts(2, "anything"));
    // A name containing a_spone2_mask takes the makeup list even in house 5, whereas house 2 takes
    // it for any name.
    EXPECT_TRUE(drop_icon::usesMakeupTilts(5, "a_spone2_mask"));
    EXPECT_FALSE(drop_icon::usesMakeupTilts(5, "lipstick"));
}

TEST(DropMediator, IconTakesPlaceScaleAnchorAndTiltOfItsItem) {
    // The rows join house, name and tilt. brush6_mask1 turns from 20 to 0 because its rule says 0,
    // while lipstick1 in house 1 has no rule and stays at 20. The sponge name reaches the makeup
    // list outside house 2 and then matches lipstick, giving -30. In the last row eyebrowpencil is
    // listed before browbrush, so the result is -45 and not -35.
    struct Case {
        int house;
        const char* name;
        float rotationAfter;
    } cases[] = {
        {1, "lipstick1", 20},  // no tilt: the item's own rotation
        {1, "brush6_mask1", 0},
        {1, "a_spone2_mask_lipstick", -30},
        {2, "browbrush_eyebrowpencil3", -45},
    };
    for (const Case& c : cases) {
        GameFixture game(Size(1536, 1536));  // big scale 2, small 1.5
        GameScene::_houseIndex = c.house;
        DropScene s(game, c.name);
        // The temporary touch lives only until the end of this statement, so the mediator can use
        // it during the call but must not keep the pointer.
        s.mediator->onDropBegin(makeTouch(Vec2(50, 60)).get());
        Sprite* icon = s.mediator->getDropIcon();
        ASSERT_TRUE(icon) << c.name;
        EXPECT_FALSE(s.item->isVisible());
        EXPECT_EQ(icon->getParent(), s.mediator);
        EXPECT_EQ(icon->getLocalZOrder(), 1);
        EXPECT_EQ(icon->getPosition(), Vec2(50, 60));
        EXPECT_FLOAT_EQ(icon->getScale(), 2);
        EXPECT_EQ(icon->getAnchorPoint(), Vec2(0.25f, 0.75f));
        EXPECT_EQ(icon->getTexture(), s.texture);
        // The icon starts at the item's rotation and turns to its tilt over time, so the final
        // angle is read only after a quarter of a second.
        EXPECT_EQ(icon->getRotation(), 20);
        game.harness().seconds(0.25f);
        EXPECT_NEAR(icon->getRotation(), c.rotationAfter, 1e-3) << c.name;
        EXPECT_EQ(s.mediator->hooks, std::vector<std::string>{"begin"});
        EXPECT_EQ(game.audio().played(), std::vector<std::string>{"naqiwupin.mp3"});
    }
}

TEST(DropMediator, NamedItemsGetTheirOwnPictureOrACopy) {
    GameFixture game;
    testing_support::QuietLog quiet;  // the named pictures are not in the test pack
    {
        DropScene s(game, "yanmo2_mask");
        s.mediator->onDropBegin(makeTouch(Vec2(5, 5)).get());
        EXPECT_EQ(s.mediator->getDropIcon()->getPictureName(), "pouch_5_mask.png");
    }
    {
        DropScene s(game, "dingxingshui_1_guanka4");
        // Flipping the item tells a true copy from a new sprite that merely shares the texture:
        // the name and the flip must both carry over.
        s.item->setFlippedX(true);
        s.mediator->onDropBegin(makeTouch(Vec2(5, 5)).get());
        Sprite* copy = s.mediator->getDropIcon();
        EXPECT_EQ(copy->getTexture(), s.texture);
        EXPECT_EQ(copy->getName(), "dingxingshui_1_guanka4");
        EXPECT_TRUE(copy->isFlippedX());
    }
}

TEST(DropMediator, DragFollowsTheFingerAndFliesHome) {
    GameFixture game;
    DropScene s(game);
    s.mediator->onDropBegin(makeTouch(Vec2(50, 60)).get());
    s.mediator->onDropMove(makeTouch(Vec2(300, 400)).get());
    Sprite* icon = s.mediator->getDropIcon();
    EXPECT_EQ(icon->getPosition(), Vec2(300, 400));
    s.item->setVisible(false);  // a room may hide the item meanwhile; it still comes back
    s.mediator->onDropEnd(makeTouch(Vec2(300, 400)).get());
    EXPECT_EQ(s.mediator->hooks, (std::vector<std::string>{"begin", "move", "end"}));
    EXPECT_EQ(s.mediator->getDropTargetNode(), s.item);  // still set while the icon flies
    // The mediator drops the icon when it lands, so this reference keeps the sprite alive for the
    // checks on its final place and rotation.
    RefPtr<Sprite> flying(icon);
    game.harness().seconds(0.15f);
    EXPECT_TRUE(s.mediator->getDropIcon());
    EXPECT_FALSE(s.item->isVisible());
    // Halfway home, x must lie between the finger's 300 and the item's 200, which shows a gradual
    // flight and not a jump.
    EXPECT_GT(icon->getPositionX(), 200);
    EXPECT_LT(icon->getPositionX(), 300);
    game.harness().seconds(0.2f);
    EXPECT_EQ(s.mediator->getDropIcon(), nullptr);
    // It landed on the item's place in the world: (100, 200) + 2 × (50, 20), turned like it.
    EXPECT_EQ(flying->getPosition(), Vec2(200, 240));
    EXPECT_EQ(flying->getRotation(), 20);
    EXPECT_EQ(s.sprites(), 0u);
    EXPECT_TRUE(s.item->isVisible());
    EXPECT_EQ(s.mediator->getDropTargetNode(), nullptr);
}

TEST(DropMediator, ManualEndLeavesTheItemToTheRoomAndSilencesTheRest) {
    GameFixture game;
    DropScene s(game);
    s.mediator->consumeOnDrop = true;
    s.mediator->onDropBegin(makeTouch(Vec2(50, 60)).get());
    s.mediator->onDropEnd(makeTouch(Vec2(50, 60)).get());
    EXPECT_EQ(s.mediator->getDropIcon(), nullptr);
    EXPECT_EQ(s.mediator->getDropTargetNode(), nullptr);
    // Begin hid the item and the manual end doesn't show it again. Whoever ends the drag this way
    // decides what becomes of it.
    EXPECT_FALSE(s.item->isVisible());
    // Nothing left to end: no hook, no fly-back.
    s.mediator->onDropEnd(makeTouch(Vec2(50, 60)).get());
    s.mediator->onDropMove(makeTouch(Vec2(70, 60)).get());
    s.mediator->onDropBegin(makeTouch(Vec2(70, 60)).get());
    // Longer than the 0.35 seconds in which the ordinary fly-back test sees the item return, so a
    // flight started by mistake would have finished and shown the item.
    game.harness().seconds(0.4f);
    EXPECT_EQ(s.mediator->hooks, (std::vector<std::string>{"begin", "end"}));
    EXPECT_FALSE(s.item->isVisible());
}

TEST(DropMediator, ASecondBeginReplacesTheIcon) {
    GameFixture game;
    DropScene s(game);
    s.mediator->onDropBegin(makeTouch(Vec2(50, 60)).get());
    Sprite* first = s.mediator->getDropIcon();
    // Holding the first icon keeps its address in use, so the new icon can't be allocated there
    // and the pointer comparison stays meaningful.
    RefPtr<Sprite> keep(first);
    s.mediator->onDropBegin(makeTouch(Vec2(80, 60)).get());
    EXPECT_NE(s.mediator->getDropIcon(), first);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(s.sprites(), 1u);
}

// House 2 together with a shelf named page3 brings up the ghost. The real icon waits hidden at the
// finger while a second sprite starts from the item's place; then the ghost goes, the icon appears
// and grows from 0.5 to 1.
TEST(DropMediator, MakeupPageItemsJumpToTheFingerAsAGhost) {
    GameFixture game;
    GameScene::_houseIndex = 2;
    DropScene s(game, "lipstick1", "page3");
    s.item->setScale(0.5f);
    s.mediator->onDropBegin(makeTouch(Vec2(400, 500)).get());
    Sprite* icon = s.mediator->getDropIcon();
    EXPECT_FALSE(icon->isVisible());
    EXPECT_FLOAT_EQ(icon->getScale(), 0.5f);  // the item's scale × the small scale
    ASSERT_EQ(s.sprites(), 2u);
    Sprite* ghost = nullptr;
    for (Node* child : s.mediator->getChildren())
        if (child != icon) ghost = dynamic_cast<Sprite*>(child);
    ASSERT_TRUE(ghost);
    EXPECT_EQ(ghost->getPosition(), Vec2(200, 240));  // the item's place in the world
    EXPECT_EQ(ghost->getRotation(), 20);
    // The hook list at the end holds a single "move", from the later call at x = 420. This one,
    // made while the icon is hidden, must leave no entry.
    s.mediator->onDropMove(makeTouch(Vec2(410, 500)).get());  // unreported while hidden
    game.harness().seconds(0.1f);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(s.sprites(), 1u);
    game.harness().seconds(0.15f);
    EXPECT_FLOAT_EQ(icon->getScale(), 1);
    s.mediator->onDropMove(makeTouch(Vec2(420, 500)).get());
    EXPECT_EQ(s.mediator->hooks, (std::vector<std::string>{"begin", "move"}));
}

// Keeps the page3 shelf and changes only the house, so the room alone switches the ghost off and
// the icon is visible at once.
TEST(DropMediator, OutsideTheMakeupRoomNoGhost) {
    GameFixture game;
    GameScene::_houseIndex = 1;
    DropScene s(game, "lipstick1", "page3");
    s.mediator->onDropBegin(makeTouch(Vec2(400, 500)).get());
    EXPECT_TRUE(s.mediator->getDropIcon()->isVisible());
    EXPECT_EQ(s.sprites(), 1u);
}

TEST(DropMediator, MenuNudgeClosesTheMenuAndAlwaysAnswersTrue) {
    GameFixture game;
    // Stands in for the menu and records each offer it gets, so it has to exist before
    // MenuLayer::current() is asked for.
    interaction_test::MenuStandIn menu;
    DropMediator* mediator = DropMediator::create();
    EXPECT_TRUE(mediator->setMenuLayerTouch(MenuLayer::current(), makeTouch(Vec2(1, 1)).get()));
    ASSERT_EQ(menu.offers.size(), 1u);
    EXPECT_TRUE(menu.offers[0].closeFirst && menu.offers[0].withBack && menu.offers[0].spare);
    testing_support::QuietLog quiet;
    EXPECT_TRUE(mediator->setMenuLayerTouch(nullptr, makeTouch(Vec2(1, 1)).get()));
    // The count stays at 1: with no menu the call still answers true but makes no offer.
    EXPECT_EQ(menu.offers.size(), 1u);
}

TEST(DropMediator, ParticleBurstsOnTopWithTheirSound) {
    GameFixture game(Size(1536, 2048));  // small scale 2
    testing_support::QuietLog quiet;     // the particle files name no picture
    interaction_test::TempPack pack;
    pack.writeParticles("cloth_stars.plist", 10, 2);
    pack.writeParticles("bigstar_android.plist", 10, 2);
    DropMediator* mediator = DropMediator::create();
    Node* stage = Node::create();
    game.harness().scene()->addChild(stage);
    mediator->yanhuaParticleEffect(stage, Vec2(10, 20));
    mediator->circleParticleEffect(stage, Vec2(30, 40), 0.7f);
    ASSERT_EQ(stage->getChildrenCount(), 2u);
    // The first burst takes the small scale, 2 on this screen, while the second takes the 0.7
    // passed by the caller. Rows follow the order of the calls, since both bursts share z-order
    // 100 and are read by child index.
    struct Expect {
        Vec2 position;
        float scale;
    } expected[] = {{{10, 20}, 2}, {{30, 40}, 0.7f}};
    for (size_t i = 0; i < 2; ++i) {
        auto* burst = dynamic_cast<ParticleSystem*>(stage->getChildren()[i]);
        ASSERT_TRUE(burst);
        EXPECT_EQ(burst->getLocalZOrder(), 100);
        EXPECT_EQ(burst->getPosition(), expected[i].position);
        EXPECT_FLOAT_EQ(burst->getScale(), expected[i].scale);
    }
    // Checked before the failing calls below, so this list covers only the two bursts that were
    // really added.
    EXPECT_EQ(game.audio().played(), (std::vector<std::string>{"buttonclothes.mp3", "buttonclothes.mp3"}));

    // Overwrites the file with text that can't be parsed. Neither a broken file nor a null parent
    // may add a child, so the stage keeps its two bursts.
    pack.write("cloth_stars.plist", "not a property list");
    mediator->yanhuaParticleEffect(stage, Vec2(10, 20));
    mediator->yanhuaParticleEffect(nullptr, Vec2(10, 20));
    EXPECT_EQ(stage->getChildrenCount(), 2u);
}
