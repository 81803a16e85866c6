#include "headless/runner/Launch.h"

#include "engine/audio/AudioEngine.h"
#include "engine/runtime/Director.h"
#include "headless/runner/DemoScene.h"

namespace runner {

GameHooks startGame() {
    // --- The switch point. -----------------------------------------------------------------
    // Until the game's launch code is wired in, both programs run the demo scene. To start the
    // game instead: create the GameApp on the heap (it lives until the process ends), call
    // applicationDidFinishLaunching(), and return hooks that forward background and foreground
    // to it and dump the game's state.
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

}  // namespace runner
