/*
 * Connects the platform's application events to the engine: launch prepares the view, the native
 * callbacks and the frame rate before the logo scene runs, and later events pause or resume
 * drawing and sound together. The context attributes have to be set before the view is created,
 * since a GL context takes its format at creation.
 */
#include "game/app/GameApp.h"

#include <cstdlib>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "game/app/GameSoundManager.h"
#include "game/app/LogoMediator.h"
#include "game/host/HostBridge.h"

using namespace engine;

GameApp::GameApp() { log("main", "GameApp created"); }

GameApp::~GameApp() = default;

void GameApp::initGLContextAttrs() {
    // Colour 8/8/8/8, depth 24, stencil 8, in this order.
    GLContextAttrs attrs{8, 8, 8, 8, 24, 8};
    setGLContextAttrs(attrs);
}

bool GameApp::applicationDidFinishLaunching() {
    // A view that already exists is kept; a second one is not created over it.
    if (!hasView()) createView("My Game");
    HostBridge::registerNativeCallbacks();
    // Feeds only the C library's generator; the game draws through the engine's own.
    std::srand(unsigned(std::time(nullptr)));
    Director* director = Director::getInstance();
    director->setDisplayStats(false);
    setAnimationInterval(1.0f / 60);
    director->runWithScene(LogoMediator::createScene());
    return true;
}

void GameApp::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    GameSoundManager::getInstance()->DidEnterBackground();
}

void GameApp::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    GameSoundManager::getInstance()->WillEnterForeground();
}
