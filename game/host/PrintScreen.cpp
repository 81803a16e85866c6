/*
 * Shows the captured photo with its buttons and swaps the advertisements around it: the banner
 * goes on entry and returns on exit. The first entry builds the nodes and takes the capture; later
 * touches are matched against the buttons and passed to PrintScreenManager, which owns the texture
 * and does the saving.
 */
#include "game/host/PrintScreen.h"

#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "game/host/ADManager.h"
#include "game/host/PrintScreenManager.h"
#include "game/interaction/GameOther.h"

using namespace engine;

void PrintScreen::onEnter() {
    ADManager::hideBanner();
    // The close button doubles as the "already built" mark, so entering again neither adds a
    // second set of nodes nor takes a new capture.
    if (!_close) onRun();
    setSwallowTouches(true);
    if (!_keyListener) {
        _keyListener = EventListenerKeyboard::create();
        _keyListener->onKeyReleased = [this](EventKeyboard::KeyCode c, Event* e) { onKeyReleased(c, e); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_keyListener,
                                                                                              this);
    }
    GameMediator::onEnter();
}

void PrintScreen::onExit() {
    ADManager::showBanner();
    ADManager::showCBInterstial();
    GameMediator::onExit();
}

void PrintScreen::onRun() {
    Size win = Director::getInstance()->getWinSize();
    float W = win.width, H = win.height;

    Sprite* bg = Sprite::create("print_bg.png");
    Size bgSize = bg->getContentSize();
    // A backdrop with no width would divide by zero, so the factor falls back to 1. The factors
    // also stretch the margins below: a 768 wide backdrop in a 1536 wide window gives 2, and a
    // margin of 60 becomes 120.
    float sx = bgSize.width > 0 ? W / bgSize.width : 1;
    float sy = bgSize.height > 0 ? H / bgSize.height : 1;
    bg->setAnchorPoint(Vec2(0.5f, 0.5f));
    bg->setScale(sx, sy);
    bg->setPosition(W / 2, H / 2);
    addChild(bg);

    Sprite* white = Sprite::create("print_white.png");
    white->setAnchorPoint(Vec2(0.5f, 0.5f));
    white->setScale(W - 60 * sx, H - 60 * sy);
    white->setPosition(W / 2, H / 2);
    addChild(white);

    // Without a texture the screen still opens with its buttons, and _photo stays null.
    if (RenderTexture* capture = PrintScreenManager::getInstance()->printScreen()) {
        // One texture serves every photo screen; take it from an earlier one still around.
        if (capture->getParent()) capture->removeFromParent();
        capture->setPosition(W / 2, H / 2 + 25 * sy);
        capture->setScale(kPhotoScale);
        addChild(capture);
        _photo = capture;
    }

    _close = Sprite::create("print_close.png");
    _close->setPosition(W - 30 * sx, H - 30 * sy);
    addChild(_close);

    _email = Sprite::create("print_email.png");
    _email->setAnchorPoint(Vec2(0, 0));
    _email->setPosition(60 * sx, 45 * sy);
    addChild(_email);

    _keep = Sprite::create("print_photos.png");
    _keep->setAnchorPoint(Vec2(1, 0));
    _keep->setPosition(W - 60 * sx, 45 * sy);
    addChild(_keep);
}

bool PrintScreen::onTouchBegan(Touch* touch, Event*) {
    Vec2 point = touch->getLocation();
    // Buttons act on touch down, and the first match wins if they overlap.
    if (GameOther::getIsClickNode(_close, point, false))
        close();
    else if (GameOther::getIsClickNode(_keep, point, false))
        PrintScreenManager::getInstance()->savePrintScreen();
    else if (GameOther::getIsClickNode(_email, point, false))
        PrintScreenManager::getInstance()->sendEmailPrintScreen();
    // Claimed even when no button was hit, so the touch goes no further.
    return true;
}

void PrintScreen::onKeyReleased(EventKeyboard::KeyCode code, Event*) {
    if (code == EventKeyboard::KeyCode::KEY_BACK) close();
}

void PrintScreen::close() {
    if (getParent()) removeFromParent();
}
