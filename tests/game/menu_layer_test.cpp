// The corner menu: building, unfolding and folding, each button's action and the back lock.
#include "engine/audio/RecordingAudio.h"
#include "game/app/GameBGLayer.h"
#include "game/app/StartScene.h"
#include "game/interaction/ButtonMediator.h"
#include "game/state/GameData.h"
#include "tests/game/scene_fixture.h"

using namespace engine;
using testing_support::SceneTest;

namespace {

// Looks only at the direct children of the running scene and decides by dynamic type, so a
// StartScene nested deeper would not be found. Without a running scene the answer is false.
bool hasTitle() {
    Scene* running = Director::getInstance()->getRunningScene();
    if (!running) return false;
    for (Node* child : running->getChildren())
        if (dynamic_cast<StartScene*>(child)) return true;
    return false;
}

// A room that records what the menu asked of it.
class HookRoom : public ButtonMediator, public MenuRoomHooks {
public:
    static ButtonMediator* make() { return engine::createObject<HookRoom>(); }
    // Static because the room is made through a factory function and the tests hold no pointer to
    // it. The counts therefore outlive a room, and the fixture has to zero them.
    static inline int unfolds = 0, folds = 0, backs = 0;
    void onMenuUnfold() override { ++unfolds; }
    void onMenuFold() override { ++folds; }
    // Returning true claims the back press for the room, and shrinking the menu first leaves a
    // trace that a test can read from the buttons' scale.
    bool onMenuBack(MenuLayer* menu) override {
        ++backs;
        menu->shrinkForChest();
        return true;
    }
};

class MenuLayerTest : public SceneTest {
protected:
    // GoogleTest constructs a new fixture for each test, so counts left by an earlier test cannot
    // leak into the next one.
    MenuLayerTest() { HookRoom::unfolds = HookRoom::folds = HookRoom::backs = 0; }
    MenuLayer* menu() const { return GameScene::gameScene->getMenu(); }
    // Offers a touch at `p` to the menu, as the rooms do.
    bool offer(Vec2 p) {
        Touch touch(0, p);
        return menu()->menuButton(&touch, false, GameScene::gameScene->getMenuFlag(), true);
    }
    void unfold() {
        // A fatal assertion in a helper returns from the helper only. If the touch is refused the
        // wait is skipped, but the calling test carries on.
        ASSERT_TRUE(offer(at(MenuLayer::XMenuSprite)));
        harness().seconds(1.1f);
    }
};

TEST_F(MenuLayerTest, TheButtonsSitInTheCornersOnEveryWindow) {
    for (Size window : {Size(768, 1024), Size(1080, 1920)}) {
        // On the second pass the first pass's scene is still running. An empty scene takes its
        // place before the window size changes and start builds the house again.
        harness().runScene(Scene::create());
        Director::getInstance()->setWinSize(window);
        start(1);
        // The tighter axis sets the scale: 768 × 1024 gives 1, while 1080 × 1920 gives
        // min(1.40625, 1.875) = 1.40625. The X button is then expected at x = 63.28125 + 10 =
        // 73.28125. The side margin stays 10, but the top margin grows with the height, here to
        // 18.75.
        float s = std::min(window.width / 768, window.height / 1024);
        EXPECT_FLOAT_EQ(MenuLayer::XMenuSprite->getScaleX(), s);
        EXPECT_FLOAT_EQ(MenuLayer::XMenuSprite->getPositionX(), 45 * s + 10);
        EXPECT_FLOAT_EQ(MenuLayer::XMenuSprite->getPositionY(),
                        window.height - 45 * s - window.height * 10 / 1024);
        EXPECT_FLOAT_EQ(MenuLayer::_backMenuSprite->getPositionX(), window.width - 45 * s - 10);
        EXPECT_FALSE(MenuLayer::_XMenuSprite->isVisible());
        EXPECT_FALSE(menu()->isOpen());
    }
}

TEST_F(MenuLayerTest, UnfoldingAndFoldingTakeTheirTimeAndAFoldingMenuStillCountsOpen) {
    // Must come before start, which builds the house with whatever content is registered by then.
    GameSceneHouses::overrideContentForTesting(1, &HookRoom::make);
    start(1);
    unfold();
    EXPECT_EQ(HookRoom::unfolds, 1);
    ASSERT_TRUE(menu()->isOpen());
    // The step between neighbouring buttons is 100: home is expected one step to the right of the
    // X button and photo three steps below it, each within half a unit.
    float d = 90 + 10;
    Vec2 origin = MenuLayer::XMenuSprite->getPosition();
    EXPECT_NEAR(MenuLayer::homeMenuSprite->getPositionX(), origin.x + d, 0.5f);
    EXPECT_NEAR(MenuLayer::photoMenuSprite->getPositionY(), origin.y - 3 * d, 0.5f);
    EXPECT_FALSE(MenuLayer::starMenuSprite->isVisible());
    EXPECT_TRUE(MenuLayer::_XMenuSprite->isVisible());

    // Fold with the open-state picture; a touch 0.1 s into the fold finds the menu open.
    ASSERT_TRUE(offer(at(MenuLayer::_XMenuSprite)));
    EXPECT_EQ(HookRoom::folds, 1);
    harness().seconds(0.1f);
    EXPECT_TRUE(menu()->isOpen());
    Vec2 elsewhere(400, 500);
    Touch touch(0, elsewhere);
    // Folding again restarts the fold.
    EXPECT_TRUE(menu()->menuButton(&touch, true, true, true));
    // This is 0.25 s after the first fold but only 0.15 s after the second, so a menu still open
    // shows that the time began anew. Another 0.1 s completes 0.25 s from the second fold, and by
    // then it must be closed.
    harness().seconds(0.15f);
    EXPECT_TRUE(menu()->isOpen());
    harness().seconds(0.1f);
    EXPECT_FALSE(menu()->isOpen());
    EXPECT_EQ(MenuLayer::starMenuSprite, nullptr);
    // Closed: a touch elsewhere is not the menu's.
    EXPECT_FALSE(offer(elsewhere));
    // The same touch and flags were accepted during the fold, so only the closed state can account
    // for the refusal.
    EXPECT_FALSE(menu()->menuButton(&touch, true, true, true));
}

TEST_F(MenuLayerTest, TheSoundSwitchHoldsAcrossBuildsAndShowsTheQuietPicture) {
    start(3);
    unfold();
    ASSERT_TRUE(offer(at(MenuLayer::soundMenuSprite)));
    EXPECT_FALSE(StartScene::isSound);
    EXPECT_EQ(game().audio().getEffectsVolume(), 0);
    EXPECT_EQ(game().audio().getBackgroundMusicVolume(), 0);
    EXPECT_EQ(MenuLayer::soundMenuSprite->getPictureName(), "anniu6.png");

    // Loading another house builds a new menu, whose sound button must take its picture from the
    // static switch and not from the old button.
    GameScene::gameScene->setLoading(GameScene::gameScene, 14, 0);
    harness().seconds(0.5f);
    unfold();
    EXPECT_EQ(MenuLayer::soundMenuSprite->getPictureName(), "anniu6.png");
    ASSERT_TRUE(offer(at(MenuLayer::soundMenuSprite)));
    EXPECT_TRUE(StartScene::isSound);
    EXPECT_EQ(game().audio().getEffectsVolume(), 1);
    EXPECT_EQ(MenuLayer::soundMenuSprite->getPictureName(), "anniu5.png");
}

TEST_F(MenuLayerTest, ReplayRebuildsTheHouseAndResetsOnlyTheDressUpChoices) {
    struct Case {
        int house;
        bool reset;
    } cases[] = {{1, true}, {3, false}};
    for (const Case& c : cases) {
        start(c.house);
        GameData::getInstance()->setHairIndex(3);
        GameData::getInstance()->setDressIndex(2);
        unfold();
        Node* oldBackground = GameScene::gameScene->getBgLayer();
        // The mark identifies the old background. Comparing pointers would be unreliable, since a
        // new object may be given the freed one's address.
        oldBackground->setUserInt(77);
        ASSERT_TRUE(offer(at(MenuLayer::refreshMenuSprite)));
        // Checked before any time passes, so the choices must be reset while the touch is handled,
        // not when the house is rebuilt.
        EXPECT_EQ(GameData::getInstance()->getHairIndex() == -1, c.reset) << c.house;
        EXPECT_EQ(GameData::getInstance()->getDressIndex() == -1, c.reset) << c.house;
        harness().seconds(0.5f);
        EXPECT_NE(GameScene::gameScene->getBgLayer()->getUserInt(), 77);
        EXPECT_EQ(GameBGLayer::_houseIndex, c.house);
        GameData::resetForTesting();
    }
}

TEST_F(MenuLayerTest, HomeLeadsFromARoomToTheMapAndFromTheMapToTheTitle) {
    start(2);
    unfold();
    ASSERT_TRUE(offer(at(MenuLayer::homeMenuSprite)));
    harness().seconds(0.5f);
    EXPECT_EQ(GameBGLayer::_houseIndex, 14);
    EXPECT_EQ(MenuLayer::_backMenuSprite, nullptr);

    unfold();
    ASSERT_TRUE(offer(at(MenuLayer::homeMenuSprite)));
    harness().frames(2);
    EXPECT_TRUE(hasTitle());
    // The menu went with the scene: no pointer names a freed button.
    EXPECT_EQ(MenuLayer::XMenuSprite, nullptr);
}

TEST_F(MenuLayerTest, TheBackButtonLocksTheMenu) {
    start(4);
    ASSERT_TRUE(offer(at(MenuLayer::_backMenuSprite)));
    // The lock must hold as soon as the touch returns, so that a second press cannot act while the
    // map is still loading. It is gone once the map is up.
    EXPECT_TRUE(menu()->isLocked());
    EXPECT_FALSE(offer(at(MenuLayer::XMenuSprite)));
    harness().seconds(0.5f);
    EXPECT_EQ(GameBGLayer::_houseIndex, 14);
    EXPECT_FALSE(menu()->isLocked());
}

TEST_F(MenuLayerTest, TheTotemRoomAnswersBackItselfAndTheMenuStaysLocked) {
    GameSceneHouses::overrideContentForTesting(7, &HookRoom::make);
    start(7);
    ASSERT_TRUE(offer(at(MenuLayer::_backMenuSprite)));
    EXPECT_EQ(HookRoom::backs, 1);
    // Twice the time the other tests allow for a change of house, so a load started in spite of
    // the room's answer would show.
    harness().seconds(1.0f);
    EXPECT_EQ(GameBGLayer::_houseIndex, 7);
    EXPECT_FLOAT_EQ(MenuLayer::XMenuSprite->getScaleX(), 0);
    EXPECT_FLOAT_EQ(MenuLayer::_backMenuSprite->getScaleX(), 0);
    EXPECT_FALSE(offer(at(MenuLayer::XMenuSprite)));
}

TEST_F(MenuLayerTest, TheStarOnlyClosesAndTheBannerOffsetMovesTheMenu) {
    start(1);
    GameScene::menuOffY = 50;
    menu()->menuButton(nullptr, false, true, true);
    unfold();
    EXPECT_EQ(menu()->getPositionY(), 50);
    // Unfolding leaves the star hidden, so the test shows it by hand before touching it.
    MenuLayer::starMenuSprite->setVisible(true);
    ASSERT_TRUE(offer(at(MenuLayer::starMenuSprite)));
    harness().seconds(0.3f);
    EXPECT_FALSE(menu()->isOpen());
    EXPECT_EQ(GameBGLayer::_houseIndex, 1);
}

TEST_F(MenuLayerTest, ARoomsTouchesReachTheMenuThroughTheTouchRoad) {
    GameSceneHouses::overrideContentForTesting(1, &HookRoom::make);
    start(1);
    // Unlike offer, which calls the menu directly, a tap enters as player input and reaches the
    // menu only if the room passes it on.
    harness().tap(at(MenuLayer::XMenuSprite));
    harness().seconds(1.1f);
    EXPECT_TRUE(menu()->isOpen());
    harness().tap(at(MenuLayer::homeMenuSprite));
    harness().seconds(0.5f);
    EXPECT_EQ(GameBGLayer::_houseIndex, 14);
}

}  // namespace
