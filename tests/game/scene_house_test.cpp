// Building and tearing down houses in the game scene: the per-house table, the loading
// cycle, the back key and the services rooms call back.
#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/app/GameBGLayer.h"
#include "game/app/GameMain.h"
#include "game/app/StartScene.h"
#include "game/interaction/ButtonMediator.h"
#include "tests/game/scene_fixture.h"

using namespace engine;
using testing_support::SceneTest;

namespace {

// The shell children looked up after a build. The room and the story card have tags of their own
// and are checked apart, because either may be absent.
constexpr int kShellTags[] = {GameScene::kTagBackground, GameScene::kTagStage, GameScene::kTagMenu,
                              GameScene::kTagEffects};

// A stand-in room that only remembers it was built.
ButtonMediator* makeRoom() {
    return ButtonMediator::create();
}
Node* makeCard() {
    Node* card = Node::create();
    card->setName("card");
    return card;
}

// The title screen is a child of the running scene, beside or in place of the game scene, so the
// search starts there and not at GameScene::gameScene.
bool hasTitle() {
    Scene* running = Director::getInstance()->getRunningScene();
    if (!running) return false;
    for (Node* child : running->getChildren())
        if (dynamic_cast<StartScene*>(child)) return true;
    return false;
}

int count(const std::vector<std::string>& names, const std::string& name) {
    return int(std::count(names.begin(), names.end(), name));
}

// The base fixture makes every house's room and the story card come out null. A test that needs
// one overrides it again before start(), and the fixture's destructor drops the override.
class SceneHouseTest : public SceneTest {};

// The houses are built one after another in the same game, so each pass also checks that the
// music, the menu flag and the back button follow the new house. The last case, the map, must
// clear the back button the earlier ones had.
TEST_F(SceneHouseTest, EveryHouseBuildsTheShellWithItsMusicAndMenuFlags) {
    struct Case {
        int house;
        const char* music;
        bool withBack;
    } cases[] = {{1, "bg_huanzhuang.mp3", true}, {2, "bg_huazhuang.mp3", true}, {3, "bg_kongque.mp3", true},
                 {4, "bg_zhengli.mp3", true},    {5, "bg_zhiliao.mp3", true},   {6, "bg_yeying.mp3", true},
                 {7, "bg_tuteng.mp3", true},     {14, "bg_select.mp3", false}};
    for (const Case& c : cases) {
        GameScene* scene = start(c.house);
        ASSERT_NE(scene, nullptr) << c.house;
        for (int tag : kShellTags) EXPECT_NE(scene->getChildByTag(tag), nullptr) << c.house << " tag " << tag;
        EXPECT_EQ(scene->getChildByTag(GameScene::kTagMenu)->getLocalZOrder(), 10);
        EXPECT_EQ(scene->getChildByTag(GameScene::kTagEffects)->getLocalZOrder(), 11);
        EXPECT_EQ(scene->getChildByTag(GameScene::kTagEffects), GameEffectLayer::_s_instance);
        // Rooms that have not landed are absent, not a crash.
        EXPECT_EQ(scene->getChildByTag(GameScene::kTagContent), nullptr) << c.house;
        EXPECT_EQ(game().audio().music(), c.music) << c.house;
        EXPECT_EQ(scene->getMenuFlag(), c.withBack) << c.house;
        EXPECT_EQ(MenuLayer::_backMenuSprite != nullptr, c.withBack) << c.house;
        EXPECT_EQ(GameMain::gameMainInstance->getHouse(), c.house);
    }
}

// The game scene node itself still exists, as the sole child of the running scene, but stays
// empty. It is reached through the running scene, so the check does not depend on what start()
// returns.
TEST_F(SceneHouseTest, HouseFifteenAndUnknownHousesBuildNothing) {
    for (int house : {15, 0, 9}) {
        start(house);
        Scene* running = Director::getInstance()->getRunningScene();
        ASSERT_EQ(running->getChildren().size(), 1u);
        auto* scene = dynamic_cast<GameScene*>(running->getChildren().front());
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(scene->getChildren().empty()) << house;
    }
}

TEST_F(SceneHouseTest, ARoomPlugsInWithItsTagStageRootAndPageCount) {
    for (int house : {1, 2}) GameSceneHouses::overrideContentForTesting(house, &makeRoom);
    for (auto [house, pages] : {std::pair{1, 1}, std::pair{2, 10}}) {
        GameScene* scene = start(house);
        auto* room = dynamic_cast<ButtonMediator*>(scene->getChildByTag(GameScene::kTagContent));
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->getPageMaxNum(), pages);
        EXPECT_EQ(room->getReaderUINode(), GameMain::gameMainInstance->getStageNode(0));
        // Added after the stage, so drawn above it; the menu and effects stay on top.
        const auto& kids = scene->getChildren();
        // Position in the child list, which decides the drawing order among children of equal
        // z-order. A missing child would give the list's size, so the room is asserted to exist
        // first.
        auto pos = [&](int tag) {
            return std::find(kids.begin(), kids.end(), scene->getChildByTag(tag)) - kids.begin();
        };
        EXPECT_GT(pos(GameScene::kTagContent), pos(GameScene::kTagStage));
    }
}

TEST_F(SceneHouseTest, TheStoryCardOpensExactlyRoomsOneToSix) {
    GameSceneHouses::overrideStoryCardForTesting(&makeCard);
    for (int house : {1, 2, 3, 4, 5, 6, 7, 14}) {
        GameScene* scene = start(house);
        bool card = scene->getChildByTag(GameScene::kTagStoryCard) != nullptr;
        EXPECT_EQ(card, house <= 6) << house;
    }
}

// Time is sampled at 0.9 s and 1.1 s on either side of the one-second mark. Both interstitial
// methods are summed first, so a call to the wrong one fails as well as a missing or doubled call.
TEST_F(SceneHouseTest, TheInterstitialFollowsOneSecondAfterTheBuild) {
    struct Case {
        int house;
        const char* method;  // null: none
    } cases[] = {{1, "showChartBoostJNI"}, {2, nullptr},
                 {3, "showChartBoostJNI"}, {4, nullptr},
                 {5, "showChartBoostJNI"}, {6, "showAdmobInterstitialAdJNI"},
                 {7, "showChartBoostJNI"}, {14, nullptr}};
    for (const Case& c : cases) {
        start(c.house);
        EXPECT_EQ(count(game().host().methodNames(), "showAdmobJNI"), 1) << c.house;
        harness().seconds(0.9f);
        auto names = game().host().methodNames();
        EXPECT_EQ(count(names, "showChartBoostJNI") + count(names, "showAdmobInterstitialAdJNI"), 0)
            << c.house;
        harness().seconds(0.2f);
        names = game().host().methodNames();
        int expected = c.method ? 1 : 0;
        EXPECT_EQ(count(names, "showChartBoostJNI") + count(names, "showAdmobInterstitialAdJNI"), expected)
            << c.house;
        if (c.method) {
            EXPECT_EQ(count(names, c.method), 1) << c.house;
        }
        // Drops the recorded calls so the next house counts from zero; otherwise showAdmobJNI
        // would already stand at 2 for the second house.
        game().host().clear();
    }
}

// The first press comes at 1.8 s and must be ignored, not kept for later: half a second on, both
// the scene's and the background's house are still 3. The second press comes at about 2.8 s and is
// taken.
TEST_F(SceneHouseTest, TheBackKeyWaitsTwoSecondsThenLeadsToTheMap) {
    start(3);
    harness().seconds(1.8f);
    harness().key(EventKeyboard::KeyCode::KEY_BACK);
    harness().seconds(0.5f);
    EXPECT_EQ(GameScene::_houseIndex, 3);
    EXPECT_EQ(GameBGLayer::_houseIndex, 3);

    harness().seconds(0.5f);
    harness().key(EventKeyboard::KeyCode::KEY_BACK);
    harness().seconds(0.5f);
    EXPECT_EQ(GameScene::_houseIndex, 14);
    EXPECT_EQ(GameBGLayer::_houseIndex, 14);
    // The map has just been built, so its own two-second wait has begun and the key is off again.
    EXPECT_FALSE(GameScene::gameScene->isBackKeyEnabled());

    // On the map, after its own 2 s, the back key leaves for the title screen.
    harness().seconds(2.1f);
    harness().key(EventKeyboard::KeyCode::KEY_BACK);
    harness().frames(2);
    EXPECT_EQ(GameScene::_houseIndex, 15);
    EXPECT_TRUE(hasTitle());
}

TEST_F(SceneHouseTest, OtherKeysAndThePhotoScreenDoNotLeave) {
    GameScene* scene = start(1);
    // Past the two-second wait, so a press that does nothing is due to the key or the photo and
    // not to the wait.
    harness().seconds(2.1f);
    harness().key(EventKeyboard::KeyCode::KEY_MENU);
    harness().seconds(0.5f);
    EXPECT_EQ(GameBGLayer::_houseIndex, 1);

    Node* photo = Node::create();
    // The photo screen is recognised by its tag on the running scene, so it is added there and not
    // to the game scene.
    Director::getInstance()->getRunningScene()->addChild(photo, 0, GameScene::kTagPhoto);
    harness().key(EventKeyboard::KeyCode::KEY_BACK);
    harness().seconds(0.5f);
    EXPECT_EQ(GameBGLayer::_houseIndex, 1);
    // The blocked press must not use up the back key: once the photo is gone, the same press leads
    // to the map.
    EXPECT_TRUE(scene->isBackKeyEnabled());

    photo->removeFromParent();
    harness().key(EventKeyboard::KeyCode::KEY_BACK);
    harness().seconds(0.5f);
    EXPECT_EQ(GameBGLayer::_houseIndex, 14);
}

TEST_F(SceneHouseTest, TheLoadingPictureCoversTheOldRoomForAFifthOfASecond) {
    GameSceneHouses::overrideContentForTesting(1, &makeRoom);
    GameScene* scene = start(1);
    Node* oldRoom = scene->getChildByTag(GameScene::kTagContent);
    scene->setLoading(scene, 3, 0);
    harness().frames(2);
    Node* loading = scene->getChildByName("setloading");
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(scene->getChildByTag(GameScene::kTagContent), oldRoom);
    // Above the old room: the last child drawn at z-order 0 and above every room child.
    EXPECT_GT(std::find(scene->getChildren().begin(), scene->getChildren().end(), loading),
              std::find(scene->getChildren().begin(), scene->getChildren().end(), oldRoom));
    EXPECT_FALSE(MenuLayer::XMenuSprite->isVisible());
    EXPECT_EQ(game().host().methodNames().back(), "hideAdmobJNI");

    // Together with the two frames above this is still under 0.2 s, so the old house stands. The
    // next 0.15 s passes the mark, and the swap happens inside the same game scene object.
    harness().seconds(0.1f);
    EXPECT_EQ(GameBGLayer::_houseIndex, 1);
    harness().seconds(0.15f);
    EXPECT_EQ(scene->getChildByName("setloading"), nullptr);
    EXPECT_EQ(GameBGLayer::_houseIndex, 3);
    EXPECT_EQ(scene->getChildByTag(GameScene::kTagContent), nullptr);
    EXPECT_EQ(GameScene::gameScene, scene);
}

// Both requests carry a two-second delay and the second must replace the first. At 1.9 s the map
// is still up; by 2.4 s, with room for the loading picture's fifth of a second, house 4 is built
// and not house 1.
TEST_F(SceneHouseTest, TheLastRequestedHouseIsBuiltAndTheMapWaitsItsDelay) {
    GameScene* scene = start(14);
    scene->setLoading(scene, 1, 2.0f);
    scene->setLoading(scene, 4, 2.0f);
    harness().seconds(1.9f);
    EXPECT_EQ(GameBGLayer::_houseIndex, 14);
    harness().seconds(0.5f);
    EXPECT_EQ(GameBGLayer::_houseIndex, 4);
}

TEST_F(SceneHouseTest, StageRootsAreScaledPerHouse) {
    // An empty scene takes the stage before the window size changes, so the houses below are built
    // wholly at the new size.
    harness().runScene(Scene::create());
    Director::getInstance()->setWinSize(Size(1080, 1920));
    start(1);
    Node* dress = GameMain::gameMainInstance->getStageNode(0);
    // The window is 1080/768 = 1.40625 times the design width and 1920/1024 = 1.875 times its
    // height. House 1 takes the larger factor on its stage root, house 2 the smaller.
    EXPECT_FLOAT_EQ(dress->getScaleX(), 1.875f);
    EXPECT_EQ(dress->getPosition(), Vec2(540, 960));
    start(2);
    EXPECT_FLOAT_EQ(GameMain::gameMainInstance->getStageNode(0)->getScaleX(), 1.40625f);

    start(6);
    GameMain* stage = GameMain::gameMainInstance;
    for (int slot : {0, 1, 2}) EXPECT_NE(stage->getStageNode(slot), nullptr);
    EXPECT_EQ(stage->getStageNode(3), nullptr);
    // Slot 1 of house 6 is stretched on each axis by its own factor, 1.40625 across and 1.875 up,
    // so it fills the window without keeping its proportions.
    EXPECT_FLOAT_EQ(stage->getStageNode(1)->getScaleX(), 1080.0f / 768);
    EXPECT_FLOAT_EQ(stage->getStageNode(1)->getScaleY(), 1920.0f / 1024);
    // Slot order is draw order.
    EXPECT_EQ(stage->getChildren().at(1), stage->getStageNode(1));
}

TEST_F(SceneHouseTest, TheTidyUpBackdropIsPosedBeforeTheFirstFrame) {
    // Runs the scene directly because start() would let a frame pass, and the pose has to be there
    // before any frame.
    harness().runScene(GameScene::createScene(4, false));
    SkeletonNode* skeleton = GameBGLayer::gameBGLayer->getBgSkeleton();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->getAnimationName(0), "animation");
    EXPECT_EQ(skeleton->getPosition(), Vec2(384, 512));
    EXPECT_EQ(skeleton->getParent(), GameBGLayer::gameBGLayer->getBackgroundRoot());
    for (int house : {1, 7, 14}) {
        start(house);
        EXPECT_EQ(GameBGLayer::gameBGLayer->getBgSkeleton(), nullptr);
    }
}

TEST_F(SceneHouseTest, TheDimmingLayerFadesInAndOutAndHidesTheMenuButton) {
    GameScene* scene = start(1);
    Node* card = Node::create();
    scene->addChild(card);
    scene->setBlackBgLayer(card);
    Node* black = card->getChildByName("noclick");
    ASSERT_NE(black, nullptr);
    // Below the card's children at z-order 0, so the layer dims what lies behind the card and not
    // its content.
    EXPECT_EQ(black->getLocalZOrder(), -1);
    // Twice the 768 x 1024 design frame and shifted back by half a frame on each axis, which
    // leaves a margin around the frame on all sides.
    EXPECT_EQ(black->getPosition(), Vec2(-384, -512));
    EXPECT_EQ(black->getContentSize(), Size(1536, 2048));
    EXPECT_FALSE(MenuLayer::XMenuSprite->isVisible());
    harness().seconds(0.6f);
    EXPECT_EQ(black->getOpacity(), 200);

    // The menu button comes back at once, while the layer itself needs its fade-out before it
    // leaves the card.
    scene->removeBlackBgLayer();
    EXPECT_TRUE(MenuLayer::XMenuSprite->isVisible());
    harness().seconds(0.6f);
    EXPECT_EQ(card->getChildByName("noclick"), nullptr);

    // The card may be gone before it asks for the layer to go.
    scene->setBlackBgLayer(card);
    // The layer goes away with its parent here, so the removal that follows must cope with a layer
    // that is no longer on stage. Nothing is asserted: the test passes if the call and the 0.6 s
    // after it run through.
    card->removeFromParent();
    harness().frames(1);
    scene->removeBlackBgLayer();
    harness().seconds(0.6f);
}

// The fixture leaves house 5 without a room, so the way out must depend on the shell alone. The
// 1.1 s wait lets the menu open before its home button is looked up and tapped.
TEST_F(SceneHouseTest, AHouseWithoutItsRoomStillLeadsOutThroughTheMenu) {
    start(5);
    harness().tap(at(MenuLayer::XMenuSprite));
    harness().seconds(1.1f);
    ASSERT_NE(MenuLayer::homeMenuSprite, nullptr);
    harness().tap(at(MenuLayer::homeMenuSprite));
    harness().seconds(0.5f);
    EXPECT_EQ(GameBGLayer::_houseIndex, 14);
}

}  // namespace
