// The title screen: the opening, the start button's pop-up, pulse and one-time start, the
// banner rule and the back key.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/app/LogoMediator.h"
#include "game/app/StartScene.h"
#include "game/interaction/GameOther.h"
#include "tests/game/scene_fixture.h"

using namespace engine;
using testing_support::SceneTest;

namespace {

int count(const std::vector<std::string>& names, const std::string& name) {
    return int(std::count(names.begin(), names.end(), name));
}

// StartScene is a child of the running Scene rather than the scene itself, so the helpers look for
// the current screen by type among the scene's direct children. They return null when no scene
// runs or another screen is up, and the tests use that to tell whether the screen has changed.
class TitleScreenTest : public SceneTest {
protected:
    // Runs a fresh title screen and lets one frame pass.
    StartScene* open(bool fromGame) {
        harness().runScene(StartScene::createScene(fromGame));
        harness().frames(1);
        return running();
    }
    static StartScene* running() {
        Scene* scene = Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        for (Node* child : scene->getChildren())
            if (auto* title = dynamic_cast<StartScene*>(child)) return title;
        return nullptr;
    }
    // The same lookup for the game; null here also means that the map has not opened yet.
    static GameScene* runningGame() {
        Scene* scene = Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        for (Node* child : scene->getChildren())
            if (auto* game = dynamic_cast<GameScene*>(child)) return game;
        return nullptr;
    }
    // The button's centre in the window, whatever its scale.
    static Vec2 buttonPoint(const StartScene* title) {
        // The position is converted through the parent, which leaves out the button's own scale,
        // so the point holds while the button is still at scale 0 and while it pulses.
        Node* button = title->getStartButton();
        return button->getParent()->convertToWorldSpace(button->getPosition());
    }
};

TEST_F(TitleScreenTest, BuildsTheOpeningAndPreloadsTheGamesEffects) {
    StartScene* title = open(false);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(game().audio().music(), "bg_kaichang.mp3");
    // The count must be exactly 1, so an effect preloaded twice fails as well as one left out.
    for (const char* effect : StartScene::kPreloadedEffects)
        EXPECT_EQ(count(game().audio().preloaded(), effect), 1) << effect;

    SkeletonNode* peacock = title->getPeacock();
    SkeletonNode* heroine = title->getHeroine();
    ASSERT_NE(peacock, nullptr);
    ASSERT_NE(heroine, nullptr);
    EXPECT_FALSE(peacock->isEmpty());
    EXPECT_FALSE(heroine->isEmpty());
    EXPECT_EQ(peacock->findSlot("yinying")->getColor().a, 0);
    // Both start off the frame on their own side.
    EXPECT_GT(peacock->getPositionX(), 768);
    EXPECT_LT(heroine->getPositionX(), 0);
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildByName("StartScene"), title);

    harness().seconds(1.4f);
    EXPECT_NEAR(peacock->getPositionX(), 329, 0.5);
    EXPECT_NEAR(peacock->getPositionY(), 127, 0.5);
    EXPECT_NEAR(heroine->getPositionX(), 384, 0.5);
    EXPECT_NEAR(heroine->getPositionY(), 512, 0.5);
    EXPECT_FLOAT_EQ(peacock->getScale(), 0.61f);
}

TEST_F(TitleScreenTest, TheTitleDropsFromAboveTheFrameAfterTheOtherParts) {
    open(false);
    Node* ribbon = GameOther::seekNodeByName(Director::getInstance()->getRunningScene(), "title_amber_trail");
    ASSERT_NE(ribbon, nullptr);
    EXPECT_FLOAT_EQ(ribbon->getPositionY(), ribbon->getContentSize().height + 1024);
    harness().seconds(0.7f);
    // Still at its starting height after 0.7 seconds and at 880 after 1.4, so the whole drop has
    // to fall within the second stretch.
    EXPECT_FLOAT_EQ(ribbon->getPositionY(), ribbon->getContentSize().height + 1024);
    harness().seconds(0.7f);
    EXPECT_NEAR(ribbon->getPositionY(), 880, 0.01);
}

TEST_F(TitleScreenTest, ThePeacockWearsOneOfSixSkinsAtRandom) {
    std::set<std::string> skins;
    for (uint64_t seed = 0; seed < 40; ++seed) {
        // Seeding before the screen is built makes the draw repeatable. Forty seeds give each of
        // the six skins room to turn up, and comparing whole sets also fails on a skin outside the
        // six.
        Random::getInstance().seed(seed);
        skins.insert(open(false)->getPeacock()->getSkinName());
    }
    EXPECT_EQ(skins, (std::set<std::string>{"pifu1", "pifu2", "pifu3", "pifu4", "pifu5", "pifu6"}));
}

TEST_F(TitleScreenTest, IdleDrawsKeepPlayingAndAVariationIsFollowedByABreath) {
    StartScene* title = open(false);
    std::vector<std::string> heroine, peacock;
    auto note = [](std::vector<std::string>& seen, const std::string& name) {
        // Records a name only when it changes and skips frames without an animation, so the frames
        // "a", "a", "", "b" give two entries. An animation played twice running counts once.
        if (!name.empty() && (seen.empty() || seen.back() != name)) seen.push_back(name);
    };
    for (int frame = 0; frame < 60 * 40; ++frame) {
        harness().frames(1);
        note(heroine, title->getHeroine()->getAnimationName(0));
        note(peacock, title->getPeacock()->getAnimationName(0));
    }
    std::set<std::string> heroineSet(heroine.begin(), heroine.end());
    EXPECT_GT(heroineSet.size(), 2u) << "the heroine should vary her idle";
    // Repeats are already folded together, so neighbours differ; asking for "daiji" in each pair
    // means that two variations can't follow one another directly.
    for (size_t i = 1; i < heroine.size(); ++i)
        EXPECT_TRUE(heroine[i - 1] == "daiji" || heroine[i] == "daiji")
            << heroine[i - 1] << " then " << heroine[i];
    EXPECT_EQ(std::set<std::string>(peacock.begin(), peacock.end()),
              (std::set<std::string>{"kaichang huxi", "kaichang dongtai"}));
}

TEST_F(TitleScreenTest, TheStartButtonGrowsAfterThreeSecondsAndThenPulses) {
    StartScene* title = open(false);
    Node* glow = title->getStartGlow();
    Node* button = title->getStartButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getScale(), 0);
    EXPECT_EQ(glow->getScale(), 0);
    // Stops just short of the three-second wait. The next 0.55 seconds must cover the rest of the
    // wait and the whole growth, so that the pulse measured below starts from scale 1.
    harness().seconds(2.9f);
    EXPECT_EQ(button->getScale(), 0);
    harness().seconds(0.55f);
    EXPECT_NEAR(button->getScale(), 1, 0.02);
    EXPECT_NEAR(glow->getScale(), 1, 0.02);
    // Up by 0.1 over a second, back over the next.
    harness().seconds(1.0f);
    EXPECT_NEAR(button->getScale(), 1.1, 0.02);
    EXPECT_NEAR(glow->getScale(), 1.1, 0.02);
    harness().seconds(1.0f);
    EXPECT_NEAR(button->getScale(), 1.0, 0.02);
}

TEST_F(TitleScreenTest, ATouchBeforeTheButtonHasGrownDoesNothing) {
    StartScene* title = open(false);
    Vec2 p = buttonPoint(title);
    // The touches land at about 0.5, 1.5 and 2.5 seconds, before the growth begins at three. The
    // extra second further down runs past the growth, so a touch that had been kept for later
    // would show.
    for (float t : {0.5f, 1.0f, 1.0f}) {
        harness().seconds(t);
        harness().tap(p);
    }
    EXPECT_FALSE(title->isStartPressed());
    EXPECT_EQ(count(game().audio().played(), "buttonup.mp3"), 0);
    harness().seconds(1.0f);
    EXPECT_EQ(running(), title);
}

TEST_F(TitleScreenTest, TwoQuickTouchesStartOneGameSceneOnTheMap) {
    StartScene* title = open(false);
    harness().seconds(3.5f);
    Vec2 p = buttonPoint(title);
    harness().tap(p);
    // The second tap comes while the button is still spinning and the title is still up. One
    // sound, and later one game scene, show that it was dropped.
    harness().tap(p);
    EXPECT_TRUE(title->isStartPressed());
    EXPECT_EQ(count(game().audio().played(), "buttonup.mp3"), 1);
    // The button spins once, then the map opens.
    harness().seconds(0.25f);
    // A quarter of a second in, the button is past a quarter turn and the title still runs; by
    // 0.55 seconds the map must have replaced it.
    EXPECT_GT(title->getStartButton()->getRotation(), 90);
    EXPECT_EQ(runningGame(), nullptr);
    harness().seconds(0.3f);
    GameScene* first = runningGame();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GameScene::_houseIndex, 14);
    harness().seconds(1.0f);
    // The pointer comparison catches a second game scene that replaces the first; the log count
    // below catches room content that is built twice.
    EXPECT_EQ(runningGame(), first);
    std::vector<std::string> lines = LogRecord::getInstance().recentLines();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("initRoomContent 87") != std::string::npos; }),
        1);
}

// A pack whose start button picture is gone (or corrupt): the button shows nothing but keeps
// its place and size, so the game can still be started.
TEST_F(TitleScreenTest, TheStartButtonWithoutItsPictureStillStarts) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run side by side out of each other's copy, and the
    // removal clears what an earlier run with the same id may have left.
    fs::path pack = fs::path(AMBER_BINARY_DIR) / ("pack-without-start-button-" + std::to_string(::getpid()));
    fs::remove_all(pack);
    // Hard links avoid copying the data. Removing a link leaves the original pack whole, but
    // writing into a linked file would change the original too, so pictures here may be deleted
    // but not edited in place.
    fs::copy(AMBER_BINARY_DIR "/pack", pack,
             fs::copy_options::recursive | fs::copy_options::create_hard_links);
    fs::remove(pack / "pictures/start_button.png");
    testing_support::QuietLog quiet;
    ASSERT_TRUE(AssetPack::getInstance().setRoot(pack));
    StartScene* title = open(false);
    EXPECT_TRUE(MissingAssets::getInstance().contains("picture", "start_button.png"));
    harness().seconds(3.5f);
    // The offset is within the 100 units that the button reaches from its centre, so the tap lands
    // only if the button kept its size without the picture.
    harness().tap(buttonPoint(title) + Vec2(40, -30));  // well inside the 200 x 200 button
    EXPECT_TRUE(title->isStartPressed());
    harness().seconds(0.6f);
    EXPECT_NE(runningGame(), nullptr);
    fs::remove_all(pack);
}

TEST_F(TitleScreenTest, ATouchBesideTheButtonDoesNotStart) {
    StartScene* title = open(false);
    harness().seconds(3.5f);
    Vec2 p = buttonPoint(title);
    // Both points miss even at the top of the pulse: the half size of 100 grows to 110 at scale
    // 1.1, and the taps are 200 and 150 away.
    harness().tap(p + Vec2(0, 200));
    harness().tap(p + Vec2(150, 0));
    EXPECT_FALSE(title->isStartPressed());
}

TEST_F(TitleScreenTest, TheBannerIsHiddenOnlyWhenEnteredFromTheGame) {
    struct Case {
        bool fromGame;
        int hides;
    } cases[] = {{false, 0}, {true, 1}};
    for (const Case& c : cases) {
        // Clearing the host's record before each opening keeps one case's calls out of the next
        // case's count.
        game().host().clear();
        open(c.fromGame);
        EXPECT_EQ(StartScene::_isNoStart, c.fromGame);
        EXPECT_EQ(count(game().host().methodNames(), "hideAdmobJNI"), c.hides) << c.fromGame;
    }
}

TEST_F(TitleScreenTest, TheBackKeyAsksForTheHostDialogAndStays) {
    StartScene* title = open(false);
    // Cleared after the screen has opened, so the count covers the key press alone.
    game().host().clear();
    harness().key(EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(count(game().host().methodNames(), "showMessage"), 1);
    harness().seconds(0.5f);
    EXPECT_EQ(running(), title);
}

TEST_F(TitleScreenTest, TheLogoHandsOverToTheTitleScreen) {
    harness().runScene(LogoMediator::createScene());
    harness().seconds(1.6f);
    ASSERT_NE(running(), nullptr);
    // The flag holds what createScene was given, as the banner test shows, so false means that the
    // logo does not pass itself off as the game.
    EXPECT_FALSE(StartScene::_isNoStart);
}

}  // namespace
