#include "game/host/ADManager.h"

#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "game/app/GameScene.h"
#include "game/host/HostBridge.h"
#include "game/interaction/MakeupRoomSeam.h"
#include "game/rooms/DressUpMediator.h"
#include "game/rooms/UI_zhiliao.h"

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

void ADManager::showCBInterstial() { HostBridge::callVoid("showChartBoostJNI"); }
void ADManager::showAmobInterstial() { HostBridge::callVoid("showAdmobInterstitialAdJNI"); }
void ADManager::showRewardInterstial() { HostBridge::callVoid("showCBRewardJNI"); }
void ADManager::showAlert() { HostBridge::callVoid("showMessage"); }

void ADManager::bannerCallBack() {
    float offset = engine::Director::getInstance()->getWinSize().height * -120.0f / 1024.0f;
    GameScene* scene = GameScene::gameScene;
    if (scene && scene->getMenuLayer()) {
        scene->getMenuLayer()->setPositionY(offset);
        log("ADManager", "callback if");
    } else {
        log("ADManager", "callback else");
    }
    GameScene::menuOffY = offset;
}

void ADManager::cacheRewardDone(bool ready, int count) {
    rewardCount = count;
    if (!ready) {
        log("ADManager", "_isRewardCacheDone = false");
        _isRewardCacheDone = false;
        return;
    }
    log("ADManager", "_isRewardCacheDone = true :%d", count);
    _isRewardCacheDone = true;
    // In this order: the makeup room's scene badges, then the open item list of the makeup,
    // dress-up, peacock, treatment and tidy-up rooms (each does nothing when not shown; the
    // rooms not built yet join here as they land).
    if (MakeupRoomSeam::addRewardIcon) MakeupRoomSeam::addRewardIcon();
    DressUpMediator::listRewardIconRefresh();
    UI_zhiliao::listRewardIconRefresh();
}
