// The peacock room played through touches: tail, pattern and collar taps, drags onto the
// feather areas, the colour wheel's recolouring, glitter, totem locks, rewards and completion.
#include <algorithm>

#include "engine/scene/LoadingBar.h"
#include "game/host/ADManager.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/SlotFlash.h"
#include "game/rooms/UI_alert.h"
#include "game/rooms/ZPMediator.h"
#include "game/state/GameData.h"
#include "tests/game/peacock_support.h"

using namespace engine;
using peacock_test::PeacockTest;

namespace {

int count(const std::vector<std::string>& names, const std::string& name) {
    return int(std::count(names.begin(), names.end(), name));
}

bool done() {
    return GameData::flagAt(GameData::getInstance()->guankaDoneVector, 1, "guankaDoneVector");
}

bool alertShown() {
    for (Node* child : GameScene::gameScene->getChildren())
        if (dynamic_cast<UI_alert*>(child)) return true;
    return false;
}

TEST_F(PeacockTest, ElevenTailTapsDressSlotsOneToElevenAndTheTwelfthSlotOneAgain) {
    UI_kongque* room = open();
    ASSERT_NE(room, nullptr);
    openList(UI_kongque::kTail);
    ASSERT_EQ(room->getSidePanel()->getIcons().size(), 6u);
    for (int k = 0; k < UI_kongque::kSlots; ++k) {
        tapItem(k % 3);
        EXPECT_EQ(room->getLastTailSlot(), k);
        EXPECT_EQ(tail(k), tailSkin(UI_kongque::featherSkin(k % 3, 0), k)) << "slot " << k + 1;
        if (k + 1 < UI_kongque::kSlots) {
            EXPECT_EQ(tail(k + 1), initialTail()) << "slot " << k + 2;
        }
    }
    tapItem(4);
    EXPECT_EQ(room->getLastTailSlot(), 0);
    EXPECT_EQ(tail(0), tailSkin(UI_kongque::featherSkin(4, 0), 0));
    EXPECT_EQ(tail(1), tailSkin(UI_kongque::featherSkin(1, 0), 1));
    EXPECT_EQ(count(game().audio().played(), "liftbutton.mp3"), 12);
    // Quick taps join the running flash: every feather is back at full colour.
    harness().seconds(0.5f);
    for (int k = 0; k < UI_kongque::kSlots; ++k)
        EXPECT_FLOAT_EQ(room->getPeacock()->findSlot(UI_kongque::tailSlot(k))->getColor().r, 1.0f) << k;
}

TEST_F(PeacockTest, PatternsTakeTheNextSlotAndTheCollarTakesTheWheelsColour) {
    UI_kongque* room = open();
    openList(UI_kongque::kPattern);
    tapItem(3);
    tapItem(0);
    EXPECT_EQ(pattern(0), patternSkin(4, 0));
    EXPECT_EQ(pattern(1), patternSkin(1, 1));
    EXPECT_EQ(room->getPatternCounter(), 1);
    EXPECT_EQ(room->getPeacock()->getAnimationName(0), "huanmao");
    openList(UI_kongque::kCollar);
    tapItem(2);
    EXPECT_EQ(collar(), collarSkin(UI_kongque::featherSkin(2, 0)));
    // The tap's frame and two more: the collar is still brightening from grey.
    EXPECT_NEAR(room->getPeacock()->findSlot("lingyu4_6_guanka3")->getColor().r,
                (SlotFlash::kStart + 3 * SlotFlash::kStep) / 255.0f, 1e-4);
}

TEST_F(PeacockTest, TheWheelTurnsAQuarterDegreePerUnitOfCombinedTravel) {
    UI_kongque* room = open();
    openList(UI_kongque::kCollar);
    ASSERT_NE(room->getWheel(), nullptr);
    struct Case {
        Vec2 by;
        float degrees;
    } cases[] = {{{40, 0}, 10}, {{0, -40}, -10}, {{10, -10}, 0}, {{-20, 60}, 10}, {{0, 8}, 2}};
    for (const Case& c : cases) {
        float before = palette()->getRotation();
        turnWheel(c.by);
        EXPECT_NEAR(palette()->getRotation() - before, c.degrees, 1e-4) << c.by.x << ", " << c.by.y;
    }
    // A press on the centre button holds the wheel still for that touch.
    float before = palette()->getRotation();
    Node* btn = GameReaderManager::getNodeFromParent(room->getPaletteLayout(), "btn");
    harness().touchDown(at(btn));
    harness().touchMove(at(btn) + Vec2(60, 0));
    harness().touchUp(at(btn) + Vec2(60, 0));
    EXPECT_FLOAT_EQ(palette()->getRotation(), before);
    EXPECT_EQ(count(game().audio().played(), "buttonup.mp3"), 1);
}

TEST_F(PeacockTest, AShortTouchOnTheWheelIsOfferedToTheMenuAndALongerOneIsNot) {
    // The room open on the collar list, its wheel laid under the menu button (as on a window
    // where they meet) with its centre at `centre` from the button; answers the button.
    auto openWithWheelAt = [this](Vec2 centre) {
        UI_kongque* room = open();
        openList(UI_kongque::kCollar);
        Node* layout = room->getPaletteLayout();
        layout->stopAllActions();
        Vec2 menu = at(MenuLayer::XMenuSprite);
        Node* stage = layout->getParent();
        layout->setPosition(layout->getPosition() + stage->convertToNodeSpace(menu + centre) -
                            stage->convertToNodeSpace(at(palette())));
        return menu;
    };
    auto touch = [this](Vec2 from, Vec2 to) {
        ASSERT_TRUE(GameOther::getIsClickNode(palette(), from, false)) << from.x << ", " << from.y;
        harness().touchDown(from);
        harness().touchMove(to);
        harness().touchUp(to);
        harness().seconds(1.2f);
    };
    // Released on the menu button: a touch that stayed under 50 in x and in y is a tap the
    // menu takes; one that went 50 or more either way turned the wheel only.
    struct Case {
        Vec2 by;
        bool opens;
    } cases[] = {{{0, 0}, true},   {{49, -49}, true}, {{-49, 20}, true},
                 {{50, 0}, false}, {{0, 50}, false},  {{-50, -10}, false}};
    for (const Case& c : cases) {
        Vec2 menu = openWithWheelAt(Vec2(-60, -60));
        ASSERT_EQ(MenuLayer::homeMenuSprite, nullptr);
        touch(menu - c.by, menu);
        EXPECT_EQ(MenuLayer::homeMenuSprite != nullptr, c.opens) << c.by.x << ", " << c.by.y;
        // The room tucks its buttons away while the menu is open.
        EXPECT_EQ(button(UI_kongque::kTail)->isVisible(), !c.opens) << c.by.x << ", " << c.by.y;
    }
    // A touch that began on the wheel's centre button is no tap, even released near where the
    // touch before it began.
    Vec2 menu = openWithWheelAt(Vec2(-30, 0));
    touch(menu + Vec2(-20, -40), menu + Vec2(-20, -100));
    touch(menu + Vec2(-30, 0), menu);
    EXPECT_EQ(MenuLayer::homeMenuSprite, nullptr);
}

TEST_F(PeacockTest, TurningIntoAnotherSixthRecoloursTheLastTailSlotOrTheCollar) {
    UI_kongque* room = open();
    openList(UI_kongque::kCollar);
    turnWheel({120, 0});  // 30°: a new sixth, but no collar was chosen: nothing to recolour
    EXPECT_EQ(room->getColour(), 1);
    EXPECT_EQ(collar(), inSkin("chushi", "lingyu4_6_guanka3"));
    turnWheel({-120, 0});
    openList(UI_kongque::kTail);
    tapItem(1);
    turnWheel({40, 0});  // 10°: the same sixth
    EXPECT_EQ(room->getColour(), 0);
    EXPECT_EQ(tail(0), tailSkin(UI_kongque::featherSkin(1, 0), 0));
    turnWheel({80, 0});  // 30°: the second sixth
    EXPECT_EQ(room->getColour(), 1);
    EXPECT_EQ(room->getTailColours()[0], 1);
    EXPECT_EQ(tail(0), tailSkin(UI_kongque::featherSkin(1, 1), 0));

    openList(UI_kongque::kCollar);
    tapItem(3);
    EXPECT_EQ(collar(), collarSkin(UI_kongque::featherSkin(3, 1)));
    turnWheel({240, 0});  // 95°: the third sixth, with the collar list open
    EXPECT_EQ(room->getColour(), 2);
    EXPECT_EQ(collar(), collarSkin(UI_kongque::featherSkin(3, 2)));
    EXPECT_EQ(tail(0), tailSkin(UI_kongque::featherSkin(1, 1), 0));
    turnWheel({-480, 0});  // -30°: back to the first sixth
    EXPECT_EQ(room->getColour(), 0);
    EXPECT_EQ(collar(), collarSkin(UI_kongque::featherSkin(3, 0)));
}

TEST_F(PeacockTest, DraggedFeathersPreviewOnTheCoveredSlotAndDressItWhereDropped) {
    UI_kongque* room = open();
    openList(UI_kongque::kTail);
    // Released outside every feather area: nothing changes, nothing plays.
    dragItem(3, Vec2(400, 60));
    for (int k = 0; k < UI_kongque::kSlots; ++k) EXPECT_EQ(tail(k), initialTail()) << k;
    EXPECT_NE(room->getPeacock()->getAnimationName(0), "huanmao");
    EXPECT_FALSE(room->getToolsUsed()[UI_kongque::kToolTail]);
    EXPECT_EQ(room->getDropIcon(), nullptr);

    // Over area 6 the slot previews the item; away from it the slot is back.
    Vec2 from = pullOut(3);
    ASSERT_NE(room->getDropIcon(), nullptr);
    Vec2 over = at(area(5));
    moveFinger(from, over);
    EXPECT_EQ(tail(5), tailSkin(UI_kongque::featherSkin(3, 0), 5));
    float bone = room->getPeacock()->findBone(UI_kongque::tailSlot(5))->getRotation();
    EXPECT_NEAR(room->getDropIcon()->getRotation(), 92.5f - bone, 1e-3);
    moveFinger(over, at(area(2)));
    EXPECT_EQ(tail(5), initialTail());
    EXPECT_EQ(tail(2), tailSkin(UI_kongque::featherSkin(3, 0), 2));
    harness().touchUp(at(area(2)));
    harness().frames(1);
    EXPECT_EQ(tail(2), tailSkin(UI_kongque::featherSkin(3, 0), 2));
    EXPECT_EQ(room->getLastTailSlot(), 2);
    EXPECT_EQ(room->getPeacock()->getAnimationName(0), "huanmao");
    EXPECT_FALSE(room->isInputEnabled());
    EXPECT_EQ(room->getDropIcon(), nullptr);

    // While the peacock changes its feathers a drop does nothing.
    dragItem(3, at(area(8)));
    EXPECT_EQ(tail(8), initialTail());
    harness().seconds(1.3f);
    EXPECT_TRUE(room->isInputEnabled());

    openList(UI_kongque::kPattern);
    dragItem(6, at(area(8)));
    EXPECT_EQ(pattern(8), patternSkin(7, 8));
    EXPECT_EQ(room->getPatterns()[8], 7);
}

TEST_F(PeacockTest, GlitterFillsTheBarInTwoHundredMovesAndAnEarlyReleaseStartsAgain) {
    UI_kongque* room = open();
    openList(UI_kongque::kGlitter);
    LoadingBar* bar = room->getLoadingBar();
    ASSERT_NE(bar, nullptr);
    Vec2 p = pullOut(1);
    for (int i = 0; i < 50; ++i) harness().touchMove(p + Vec2(0, float(i % 2)));
    EXPECT_FLOAT_EQ(bar->getPercent(), 25.0f);
    harness().touchUp(p);
    harness().seconds(0.6f);
    EXPECT_GT(bar->getPositionX(), 768.0f);  // slid out again

    p = pullOut(1);
    EXPECT_FLOAT_EQ(bar->getPercent(), 0.0f);
    for (int i = 0; i < 199; ++i) harness().touchMove(p + Vec2(0, float(i % 2)));
    EXPECT_FLOAT_EQ(bar->getPercent(), 99.5f);
    EXPECT_FALSE(room->getToolsUsed()[UI_kongque::kToolGlitter]);
    EXPECT_EQ(room->getPeacock()->getAnimationName(0), "daiji");
    harness().touchMove(p);
    EXPECT_FLOAT_EQ(bar->getPercent(), 100.0f);
    EXPECT_TRUE(room->getToolsUsed()[UI_kongque::kToolGlitter]);
    EXPECT_EQ(room->getPeacock()->getAnimationName(0), "dongtai2");
    EXPECT_EQ(count(game().audio().played(), "buttonclothes.mp3"), 1);
    harness().touchMove(p);  // the full bar fires once
    EXPECT_EQ(count(game().audio().played(), "buttonclothes.mp3"), 1);
    harness().touchUp(p);
    // A glitter tap dresses nothing.
    tapItem(0);
    EXPECT_EQ(count(game().audio().played(), "liftbutton.mp3"), 0);
}

TEST_F(PeacockTest, LockedItemsAskForTheirTotemPieceAndDressNothing) {
    struct Case {
        int list, piece;
    } cases[] = {{UI_kongque::kCollar, 5}, {UI_kongque::kTail, 6}};
    for (const Case& c : cases) {
        UI_kongque* room = open();
        GameData::getInstance()->tutengIndex = -1;
        openList(c.list);
        tapItem(5);
        EXPECT_EQ(GameData::getInstance()->tutengIndex, c.piece) << c.list;
        EXPECT_TRUE(alertShown()) << c.list;
        EXPECT_EQ(collar(), inSkin("chushi", "lingyu4_6_guanka3"));
        EXPECT_EQ(tail(0), initialTail());
        EXPECT_EQ(room->getTailCounter(), -1);
        EXPECT_EQ(count(game().audio().played(), "liftbutton.mp3"), 0);
    }
    // With the piece collected the item is free.
    GameData::setFlagAt(GameData::getInstance()->tutengVector, 6, true, "tutengVector");
    UI_kongque* room = open();
    openList(UI_kongque::kTail);
    tapItem(5);
    EXPECT_EQ(tail(0), tailSkin(UI_kongque::featherSkin(5, 0), 0));
    EXPECT_EQ(room->getTailCounter(), 0);
}

TEST_F(PeacockTest, ABadgedItemIsUnlockedByTheVideoAndDressesOnTheNextTap) {
    ADManager::_isRewardCacheDone = true;
    ADManager::rewardCount = 1;
    UI_kongque* room = open();
    openList(UI_kongque::kPattern);
    GameData* d = GameData::getInstance();
    ASSERT_EQ(d->listRewardBadges.size(), 3u);
    tapItem(5);
    EXPECT_TRUE(d->listRewardBadges.empty());  // the last video: every badge goes
    EXPECT_TRUE(GameData::flagAt(d->tuanADVector, 1, "tuanADVector"));
    EXPECT_FALSE(GameData::flagAt(d->tuanADVector, 0, "tuanADVector"));
    EXPECT_EQ(count(game().host().methodNames(), "showCBRewardJNI"), 1);
    EXPECT_EQ(pattern(0), inSkin("chushi", UI_kongque::patternSlot(0)));
    EXPECT_EQ(room->getPatternCounter(), -1);
    tapItem(5);
    EXPECT_EQ(pattern(0), patternSkin(6, 0));

    // With more videos cached only the tapped pot's badge goes.
    ADManager::rewardCount = 3;
    openList(UI_kongque::kGlitter);
    ASSERT_EQ(d->listRewardBadges.size(), 2u);
    tapItem(3);
    EXPECT_EQ(d->listRewardBadges.size(), 1u);
    EXPECT_TRUE(GameData::flagAt(d->dounongADVector, 1, "dounongADVector"));
    // A video becoming ready badges the open list once.
    ADManager::cacheRewardDone(true, 2);
    EXPECT_EQ(d->listRewardBadges.size(), 1u);
}

TEST_F(PeacockTest, TheRoomIsDoneOnlyOnceTailCollarPatternAndGlitterWereUsed) {
    open();
    openList(UI_kongque::kCollar);
    tapItem(0);
    openList(UI_kongque::kPattern);
    tapItem(0);
    openList(UI_kongque::kGlitter);
    Vec2 p = pullOut(0);
    for (int i = 0; i < 200; ++i) harness().touchMove(p);
    harness().touchUp(p);
    EXPECT_FALSE(done());
    openList(UI_kongque::kTail);
    dragItem(2, at(area(4)));
    EXPECT_TRUE(done());
}

TEST_F(PeacockTest, TheMenuTucksTheButtonsAwayAndTheStoryCardBringsThemIn) {
    GameSceneHouses::overrideStoryCardForTesting(nullptr);
    start(kHousePeacock);
    UI_kongque* room = UI_kongque::kongqueInstance;
    ASSERT_NE(room, nullptr);
    EXPECT_FALSE(room->getUILayout()->isVisible());
    EXPECT_LT(room->getPaletteLayout()->getPositionY(), 0.0f);
    harness().seconds(10.0f);  // fly-in, illustration, wait, fly-out
    ASSERT_TRUE(room->getUILayout()->isVisible());
    ASSERT_NE(room->getPeacock(), nullptr);
    EXPECT_EQ(room->getPeacock()->getSkinName(), "chushi");
    harness().seconds(3.0f);
    openList(UI_kongque::kTail);
    EXPECT_TRUE(room->getSidePanel()->isPanelIn());
    EXPECT_NEAR(room->getPaletteLayout()->getPositionY(), 512.0f, 1e-3);  // the wheel came in
    openList(UI_kongque::kGlitter);
    EXPECT_LT(room->getPaletteLayout()->getPositionY(), 0.0f);
    // A touch beside the panel sends it and the wheel away.
    harness().tap(Vec2(400, 900));
    harness().seconds(0.8f);
    EXPECT_FALSE(room->getSidePanel()->isPanelIn());
    EXPECT_FALSE(room->getPanelLayout()->isVisible());
    harness().tap(at(MenuLayer::XMenuSprite));
    harness().seconds(0.5f);
    EXPECT_FALSE(button(UI_kongque::kTail)->isVisible());
    harness().tap(at(MenuLayer::_XMenuSprite));
    harness().seconds(0.5f);
    EXPECT_TRUE(button(UI_kongque::kTail)->isVisible());
}

}  // namespace
