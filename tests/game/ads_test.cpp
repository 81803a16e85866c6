/*
 * Checks the path between the game and its host in both directions, and the game state that
 * depends on it. Outgoing ad calls are read back from the recording host and the log. Callbacks
 * are run directly or from a second thread, and their effect is read from static members such as
 * the reward count and the menu offset. Each test builds its own GameFixture first, which puts
 * that shared state back to its launch values.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.h"
#include "engine/native/NativeBridge.h"
#include "engine/runtime/Director.h"
#include "game/app/GameScene.h"
#include "game/host/ADManager.h"
#include "game/host/HostBridge.h"
#include "game/interaction/GameOther.h"
#include "game/state/GameData.h"
#include "tests/game/GameFixture.h"

using namespace engine;
using testing_support::GameFixture;

namespace {

// Matches part of a line and looks through all the recent ones, so an earlier call in the same
// test can satisfy it too.
bool logged(const std::string& text) {
    for (const std::string& line : LogRecord::getInstance().recentLines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(ADManager, HostCallsAndTheirLogLines) {
    GameFixture game;
    testing_support::QuietLog quiet;
    ADManager::showBanner();  // no host method yet: skipped quietly
    // This has to be checked before the host methods are offered, because the later showBanner()
    // writes the same line.
    EXPECT_FALSE(logged("ADManager:showBanner 29"));
    game.offerAdMethods();
    ADManager::showBanner();
    ADManager::hideBanner();
    ADManager::showCBInterstial();
    ADManager::showAmobInterstial();
    ADManager::showRewardInterstial();
    ADManager::showAlert();
    EXPECT_TRUE(logged("ADManager:showBanner 29"));
    EXPECT_TRUE(logged("ADManager:showBanner 30"));
    EXPECT_TRUE(logged("ADManager:hideBanner"));
    std::vector<std::string> found;
    // Calls that met no host method are left out, so the first showBanner() does not count. The
    // comparison below then fixes the order and allows no repeats.
    for (const auto& call : game.host().calls())
        if (call.found) found.push_back(call.method);
    EXPECT_EQ(found, (std::vector<std::string>{"showAdmobJNI", "hideAdmobJNI", "showChartBoostJNI",
                                               "showAdmobInterstitialAdJNI", "showCBRewardJNI", "showMessage"}));
}

TEST(ADManager, RewardCallbackCases) {
    GameFixture game;
    testing_support::QuietLog quiet;
    ADManager::cacheRewardDone(false, 3);
    // The count is stored even when the state is false.
    EXPECT_EQ(ADManager::rewardCount, 3);
    EXPECT_FALSE(ADManager::getCacheRewardState());
    EXPECT_TRUE(logged("_isRewardCacheDone = false"));
    ADManager::cacheRewardDone(true, 1);
    EXPECT_TRUE(ADManager::getCacheRewardState());
    EXPECT_TRUE(logged("_isRewardCacheDone = true :1"));
    ADManager::cacheRewardDone(false, 0);
    EXPECT_FALSE(ADManager::getCacheRewardState());
}

TEST(ADManager, HostCallbacksArriveOnTheMainThreadAtTheNextFrame) {
    GameFixture game;
    testing_support::QuietLog quiet;
    HostBridge::registerNativeCallbacks();
    std::thread host([] {
        NativeBridge::getInstance().callNativeMethod(HostBridge::kActivityClass, "cacheRewardDone", {true, 2});
        NativeBridge::getInstance().callNativeMethod(HostBridge::kBannerClass, "callback", {});
    });
    // Joining first means both callbacks have been made, so the check below shows that they wait
    // for the frame.
    host.join();
    EXPECT_FALSE(ADManager::getCacheRewardState());  // not before the frame
    game.harness().frames(1);
    EXPECT_TRUE(ADManager::getCacheRewardState());
    EXPECT_EQ(ADManager::rewardCount, 2);
    // The default window is 1024 high, so the offset is the full −120. It shows that the banner
    // callback ran in that frame too.
    EXPECT_FLOAT_EQ(GameScene::menuOffY, -120);
}

TEST(ADManager, BannerCallbackMovesTheMenuOrOnlyStoresTheOffset) {
    GameFixture game(Size(540, 960));
    testing_support::QuietLog quiet;
    ADManager::bannerCallBack();
    EXPECT_TRUE(logged("callback else"));
    // The offset scales with the window height: 960 · −120 / 1024 = −112.5.
    EXPECT_FLOAT_EQ(GameScene::menuOffY, 960 * -120.0f / 1024);

    auto* scene = createObject<GameScene>();
    Node* menu = Node::create();
    scene->addChild(menu, 10, 1113);
    // The callback takes no arguments, so the scene has to be set here for it to move the menu as
    // well as store the offset.
    GameScene::gameScene = scene;
    ADManager::bannerCallBack();
    EXPECT_TRUE(logged("callback if"));
    EXPECT_FLOAT_EQ(menu->getPositionY(), -112.5f);
    // The pointer is static, so it is cleared before the fixture's teardown can come across this
    // scene.
    GameScene::gameScene = nullptr;
}

TEST(GameData, RewardLockSpriteOnlyWhileAVideoIsReadyAndOnlyOnce) {
    GameFixture game;
    testing_support::QuietLog quiet;
    GameData* data = GameData::getInstance();
    Node* target = Node::create();
    target->setContentSize(Size(80, 40));
    target->setRotation(30);
    target->setLocalZOrder(4);
    // No video is ready yet, so neither this call nor the one with null may add a badge.
    data->setRewardLockSprite(target);
    data->setRewardLockSprite(nullptr);
    EXPECT_FALSE(GameOther::isRewardLock(target));
    ADManager::cacheRewardDone(true, 1);
    data->setRewardLockSprite(target);
    data->setRewardLockSprite(target);
    ASSERT_EQ(target->getChildrenCount(), 1u);
    Node* badge = target->getChildByName("RewardLock");
    ASSERT_NE(badge, nullptr);
    // −30 cancels the target's own rotation of 30, which leaves the badge upright. Its position is
    // the middle of the 80 × 40 target.
    EXPECT_EQ(badge->getRotation(), -30);
    EXPECT_EQ(badge->getPosition(), Vec2(40, 20));
    EXPECT_EQ(badge->getLocalZOrder(), 4);
    EXPECT_TRUE(GameOther::isRewardLock(target));
    EXPECT_EQ(data->rewardLockSprites.size(), 1u);
    // The list belongs to the GameData singleton, so the target is taken out of it before the test
    // ends.
    data->rewardLockSprites.clear();
}
