/*
 * Starts either the real game or the demo scene and hands back the same three hooks for both, so
 * the caller can drive them alike. The demo's hooks act on the director and the audio engine
 * directly, while the game's forward to its application object.
 */
#include "runner/Launch.h"

#include "engine/audio/AudioEngine.h"
#include "engine/runtime/Director.h"
#include "game/app/GameApp.h"
#include "runner/DemoScene.h"
#include "runner/GameDump.h"

namespace runner {

namespace {

GameHooks startTestScene() {
    engine::Director::getInstance()->runWithScene(DemoScene::create());
    GameHooks hooks;
    hooks.didEnterBackground = [] {
        engine::Director::getInstance()->stopAnimation();
        engine::AudioEngine::getInstance()->pauseBackgroundMusic();
        engine::AudioEngine::getInstance()->pauseAllEffects();
    };
    hooks.willEnterForeground = [] {
        engine::Director::getInstance()->startAnimation();
        engine::AudioEngine::getInstance()->resumeBackgroundMusic();
        engine::AudioEngine::getInstance()->resumeAllEffects();
    };
    hooks.dumpGame = [] { return DemoScene::dumpState(); };
    return hooks;
}

}  // namespace

// The hooks can use `app` without capturing it because it is static. A second call for the game
// reuses that object but goes through the launch calls again.
GameHooks startGame(Start start) {
    if (start == Start::TestScene) return startTestScene();
    // One application object per process, as on the phone; it lives until the process ends.
    static GameApp* app = new GameApp();
    app->setHasView(true);
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
    GameHooks hooks;
    hooks.didEnterBackground = [] { app->applicationDidEnterBackground(); };
    hooks.willEnterForeground = [] { app->applicationWillEnterForeground(); };
    addGameDescribers();
    hooks.dumpGame = [] { return dumpGameState(); };
    return hooks;
}

}  // namespace runner
