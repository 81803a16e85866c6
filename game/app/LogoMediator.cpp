/*
 * Shows the logo picture and hands over to the title scene after a fixed delay. Creating the layer
 * is enough to start it: init lays out the picture and starts the timer, whose end replaces the
 * running scene.
 */
#include "game/app/LogoMediator.h"

#include "engine/action/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "game/app/StartScene.h"
#include "game/host/ADManager.h"

using namespace engine;

Scene* LogoMediator::createScene() {
    LogoMediator* layer = LogoMediator::create();
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

bool LogoMediator::init() {
    if (!Layer::init()) return false;
    // Laid out at creation, not on entering the stage.
    onRun();
    return true;
}

void LogoMediator::onRun() {
    ADManager::hideBanner();
    Size win = Director::getInstance()->getWinSize();
    Sprite* logo = Sprite::create("Default.png");
    logo->setPosition(win.width * 0.5f, win.height * 0.5f);
    addChild(logo);
    float widthRatio = win.width / 640, heightRatio = win.height / 960;
    // The larger ratio wins, so a 640 by 960 picture leaves no gap and overflows on the other
    // axis: a 768 by 1024 window gives 1.2 and 1.07, and 1.2 is used.
    logo->setScale(widthRatio > heightRatio ? widthRatio : heightRatio);
    runAction(Sequence::create(DelayTime::create(1.5f), CallFunc::create([this] { endCallBack(); })));
}

void LogoMediator::endCallBack() { Director::getInstance()->replaceScene(StartScene::createScene(false)); }
