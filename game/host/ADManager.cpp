/*
 * Passes advertisement requests to the host by method name and takes in its two answers. One
 * answer moves the menu layer for the banner, the other stores the reward video state and, when a
 * video is ready, has the built room redraw its badges. The state is static, so it outlives any
 * scene, and both answers cope with there being no game scene.
 */
#include "game/host/ADManager.h"

#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "game/app/GameScene.h"
#include "game/app/GameSceneHouses.h"
#include "game/app/RoomHooks.h"
#include "game/host/HostBridge.h"

using engine::log;

bool ADManager::_isRewardCacheDone = false;
int ADManager::rewardCount = 0;

void ADManager::showBanner() {
    log("ADManager", "ADManager:showBanner");
    if (!HostBridge::hasMethod("showAdmobJNI")) return;
    log("ADManager", "ADManager:showBanner 29");
    HostBridge::callVoid("showAdmobJNI");
    log("ADManager", "ADManager:showBanner 30");
}

void ADManager::hideBanner() {
    log("ADManager", "ADManager:hideBanner");
    HostBridge::callVoid("hideAdmobJNI");
}

void ADManager::showCBInterstial() {
    HostBridge::callVoid("showChartBoostJNI");
}
void ADManager::showAmobInterstial() {
    HostBridge::callVoid("showAdmobInterstitialAdJNI");
}
void ADManager::showRewardInterstial() {
    HostBridge::callVoid("showCBRewardJNI");
}
void ADManager::showAlert() {
    HostBridge::callVoid("showMessage");
}

void ADManager::bannerCallBack() {
    // The offset scales with the window: a height of 1024 gives -120 and a height of 2048 gives
    // -240.
    float offset = engine::Director::getInstance()->getWinSize().height * -120.0f / 1024.0f;
    GameScene* scene = GameScene::gameScene;
    if (scene && scene->getMenuLayer()) {
        scene->getMenuLayer()->setPositionY(offset);
        log("ADManager", "callback if");
    } else {
        log("ADManager", "callback else");
    }
    // Stored on both paths, so the offset is kept even when there was no menu layer to move.
    GameScene::menuOffY = offset;
}

void ADManager::cacheRewardDone(bool ready, int count) {
    // Stored before the readiness test, so a "not ready" report replaces the count too.
    // ButtonMediator reads it to decide how many lock markers to remove.
    rewardCount = count;
    if (!ready) {
        log("ADManager", "_isRewardCacheDone = false");
        _isRewardCacheDone = false;
        return;
    }
    log("ADManager", "_isRewardCacheDone = true :%d", count);
    _isRewardCacheDone = true;
    refreshRewardBadges();
}

void ADManager::refreshRewardBadges() {
    // Scene badges of every ranked room first, then their open lists, each walk by rank; only
    // the room built now answers.
    GameScene* scene = GameScene::gameScene;
    if (!scene) return;
    const std::vector<const HouseRow*> ranked = GameSceneHouses::byRewardRank();
    for (const HouseRow* row : ranked)
        if (row->house == scene->getBuiltHouse())
            if (auto* room = scene->roomHooks<RewardRoomHooks>()) room->addRewardIcon();
    for (const HouseRow* row : ranked)
        if (row->house == scene->getBuiltHouse())
            if (auto* room = scene->roomHooks<RewardRoomHooks>()) room->listRewardIconRefresh();
}
