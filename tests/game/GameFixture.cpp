/*
 * Sets up and takes down the surroundings of a single game test. Settings folder, recording audio
 * and recording host are in place before the game state is reset, and the harness is created last.
 * Teardown drops the harness first, so the state is reset with no stage left.
 */
#include "tests/game/GameFixture.h"

#include "engine/io/Settings.h"
#include "game/app/GameReset.h"
#include "game/host/HostBridge.h"

using namespace engine;

namespace testing_support {

void resetGameState() {
    GameReset::wholeGameForTesting();
}

GameFixture::GameFixture(Size window) {
    Settings::getInstance().setDirectory(_data.path());
    auto audio = std::make_unique<RecordingAudio>();
    // The plain pointer is taken before ownership moves to AudioEngine.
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
