#include "tests/game/GameFixture.h"

#include "engine/io/Settings.h"
#include "game/app/GameScene.h"
#include "game/app/GameSoundManager.h"
#include "game/app/StartScene.h"
#include "game/host/ADManager.h"
#include "game/host/HostBridge.h"
#include "game/interaction/GameOther.h"
#include "game/state/GameData.h"

using namespace engine;

namespace testing_support {

void resetGameState() {
    GameData::resetForTesting();
    GameSoundManager::getInstance()->resetForTesting();
    ADManager::_isRewardCacheDone = false;
    ADManager::rewardCount = 0;
    GameScene::_houseIndex = 0;
    GameScene::gameScene = nullptr;
    GameScene::menuOffY = 0;
    StartScene::isSound = true;
    // Effects and list presses left by one test must not carry into the next.
    GameOther::clearEffect();
    GameOther::arrowRemoveFunc();
    GameOther::forgetListPress();
    GameOther::isLightCircleShow = false;
    GameOther::grayDressupVector.clear();
    GameOther::_babyExpAddValue = 0;
}

GameFixture::GameFixture(Size window) {
    Settings::getInstance().setDirectory(_data.path());
    auto audio = std::make_unique<RecordingAudio>();
    _audio = audio.get();
    AudioEngine::setInstance(std::move(audio));
    NativeBridge::getInstance().reset();
    _host = std::make_unique<RecordingHost>();
    resetGameState();
    _harness = std::make_unique<Harness>(window);
}

GameFixture::~GameFixture() {
    _harness.reset();
    resetGameState();
    _host.reset();
    NativeBridge::getInstance().reset();
    AudioEngine::setInstance(std::make_unique<RecordingAudio>());
}

void GameFixture::offerAdMethods() {
    for (const char* m : {"showAdmobJNI", "hideAdmobJNI", "showChartBoostJNI", "showAdmobInterstitialAdJNI",
                          "showCBRewardJNI", "showMessage"})
        _host->addMethod(HostBridge::kActivityClass, m, "()V");
}

}  // namespace testing_support
