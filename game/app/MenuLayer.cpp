/*
 * Runs the corner menu from the touches others offer it: offerTouch finds the layer and its flags,
 * and menuButton builds the buttons on the first call, then folds, unfolds or acts on the button
 * hit. The class-level sprite pointers are the shared state, and a non-null homeMenuSprite is what
 * counts as open. Rooms hear of folding, unfolding and, in the totem room, the back button through
 * their hooks. Pressing back locks the menu, and nothing in the class unlocks it again.
 */
#include "game/app/MenuLayer.h"

#include "engine/action/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "game/app/GameScene.h"
#include "game/app/GameSceneHouses.h"
#include "game/app/GameSoundManager.h"
#include "game/app/StartScene.h"
#include "game/host/PrintScreen.h"
#include "game/interaction/GameOther.h"
#include "game/state/GameData.h"

using namespace engine;

Sprite* MenuLayer::XMenuSprite = nullptr;
Sprite* MenuLayer::_XMenuSprite = nullptr;
Sprite* MenuLayer::homeMenuSprite = nullptr;
Sprite* MenuLayer::soundMenuSprite = nullptr;
Sprite* MenuLayer::refreshMenuSprite = nullptr;
Sprite* MenuLayer::photoMenuSprite = nullptr;
Sprite* MenuLayer::starMenuSprite = nullptr;
Sprite* MenuLayer::_backMenuSprite = nullptr;

namespace {
void playButton() {
    GameSoundManager::getInstance()->playEffect("buttonup.mp3");
}
// A null button counts as a miss, so callers can test buttons that do not exist, such as the back
// button on the map.
bool hit(Sprite* button, Vec2 point) {
    return button && GameOther::getIsClickNode(button, point, false);
}
}  // namespace

// The pointers belong to the class, not the layer, so a new layer clears them; otherwise
// menuButton would find an old XMenuSprite and skip buildMenu.
MenuLayer::MenuLayer() {
    Size win = Director::getInstance()->getWinSize();
    _w = win.width;
    _h = win.height;
    clearPointers();
}

Node* MenuLayer::current() {
    return GameScene::gameScene ? GameScene::gameScene->getMenuLayer() : nullptr;
}

void MenuLayer::showForRoomStart() {
    if (Node* menu = current()) menu->setVisible(true);
    for (Sprite* button : {XMenuSprite, _backMenuSprite}) {
        if (!button) continue;
        // The scale must be read before it is set to 0, since it is the target the button pops
        // back to.
        float s = button->getScale();
        button->setScale(0);
        button->runAction(EaseBackOut::create(ScaleTo::create(0.5f, s)));
    }
}

bool MenuLayer::offerTouch(Node* menuLayer, Touch* touch, bool closeFirst) {
    MenuFlags flags = GameSceneHouses::menuFlags(GameScene::_houseIndex);
    return offerTouch(menuLayer, touch, closeFirst, flags.withBack, flags.spare);
}

// The cast also yields null for a null layer or one of another type; both are logged and leave the
// touch to the caller.
bool MenuLayer::offerTouch(Node* menuLayer, Touch* touch, bool closeFirst, bool withBack, bool spare) {
    auto* menu = dynamic_cast<MenuLayer*>(menuLayer);
    if (!menu) {
        log("MenuLayer", "menuButton: no menu layer");
        return false;
    }
    return menu->menuButton(touch, closeFirst, withBack, spare);
}

// The parent check matters when a new layer was made before the old one dies: the pointers may by
// then name the new layer's buttons and must be kept.
MenuLayer::~MenuLayer() {
    // The buttons die with the layer; pointers left behind would name freed sprites.
    if (XMenuSprite && XMenuSprite->getParent() == this) clearPointers();
}

void MenuLayer::clearPointers() {
    XMenuSprite = _XMenuSprite = homeMenuSprite = soundMenuSprite = nullptr;
    refreshMenuSprite = photoMenuSprite = starMenuSprite = _backMenuSprite = nullptr;
}

// Can be null, so each caller tests the result before using it.
MenuRoomHooks* MenuLayer::roomHooks() const {
    GameScene* scene = GameScene::gameScene;
    return scene ? scene->roomHooks<MenuRoomHooks>() : nullptr;
}

// The order of the checks decides who gets the touch: lock, forced fold, first build, open
// buttons, menu button, back button. False tells the caller that the touch is still free.
bool MenuLayer::menuButton(Touch* touch, bool closeFirst, bool withBack, bool /*spare*/) {
    setPositionY(GameScene::menuOffY);
    if (_menuLocked) return false;
    if (closeFirst && isOpen()) {
        fold(false);
        return true;
    }
    // The first call lays out the buttons and reports the touch as taken, whatever it hit. A later
    // null touch gets past here and returns false below.
    if (!XMenuSprite) {
        buildMenu(withBack);
        return true;
    }
    if (!touch) return false;
    Vec2 point = touch->getLocation();
    if (isOpen() && actOnOpenButtons(point)) return true;
    if (hit(XMenuSprite, point) || hit(_XMenuSprite, point)) {
        if (isOpen())
            fold(true);
        else
            unfold();
        return true;
    }
    // Reached for a closed menu; while the menu is open, actOnOpenButtons has already handled the
    // back button.
    if (hit(_backMenuSprite, point)) {
        _backMenuFunc(_backMenuSprite);
        return true;
    }
    return false;
}

// The first button hit wins. Home and replay do not fold the menu, as they ask for another scene
// or a new load; the others close it through closeMenu, which adds no second button sound.
bool MenuLayer::actOnOpenButtons(Vec2 point) {
    if (hit(homeMenuSprite, point)) {
        goHome();
    } else if (hit(soundMenuSprite, point)) {
        // The switch comes before the fold because it swaps the sprite: the new picture must be in
        // place for the fold to move it home.
        switchSound();
        closeMenu();
    } else if (hit(refreshMenuSprite, point)) {
        replay();
    } else if (hit(photoMenuSprite, point)) {
        takePhoto();
        closeMenu();
    } else if (hit(starMenuSprite, point)) {
        playButton();
        closeMenu();
    } else if (hit(_backMenuSprite, point)) {
        _backMenuFunc(_backMenuSprite);
        closeMenu();
    } else {
        return false;
    }
    return true;
}

void MenuLayer::buildMenu(bool withBack) {
    float s = GameOther::getWindowSmallScale();
    XMenuSprite = Sprite::create("anniu3.png");
    XMenuSprite->setScale(s);
    Size size = XMenuSprite->getContentSize();
    // The picture's centre sits half its scaled height plus a margin below the top edge. With a
    // window height of 1024, a picture 100 high and scale 1, y is 1024 - 50 - 10 = 964. The
    // open-state picture and the back button share this y, so the row lines up.
    float y = _h - size.height * 0.5f * s - _h * 10 / 1024;
    XMenuSprite->setPosition(size.width * 0.5f * s + 10, y);
    addChild(XMenuSprite);

    _XMenuSprite = Sprite::create("anniu4.png");
    _XMenuSprite->setScale(s);
    _XMenuSprite->setPosition(_XMenuSprite->getContentSize().width * 0.5f * s + 10, y);
    _XMenuSprite->setVisible(false);
    addChild(_XMenuSprite);

    if (withBack) {
        _backMenuSprite = Sprite::create("anniu11.png");
        _backMenuSprite->setScale(s);
        _backMenuSprite->setPosition(_w - _backMenuSprite->getContentSize().width * 0.5f * s - 10, y);
        addChild(_backMenuSprite);
    }
}

void MenuLayer::unfold() {
    if (MenuRoomHooks* room = roomHooks()) room->onMenuUnfold();
    playButton();
    float s = GameOther::getWindowSmallScale();
    XMenuSprite->setVisible(false);
    _XMenuSprite->setVisible(true);
    XMenuSprite->runAction(Sequence::create(ScaleBy::create(0.2f, 0.1f), ScaleTo::create(0.2f, -0.1f),
                                            ScaleTo::create(0.2f, s)));

    Vec2 origin = XMenuSprite->getPosition();
    Size size = XMenuSprite->getContentSize();
    // Distance between the buttons of the column, one scaled button height plus 10. A height of
    // 100 at scale 1 gives 110, so sound, replay, photo and star end 110, 220, 330 and 440 below
    // the menu button, while home goes to its right.
    float d = size.height * s + 10;
    // Each button starts on top of the menu button and slides out by a relative offset, sized by
    // the window width: 1 at 768, 2 at 1536.
    auto make = [&](const char* file, Vec2 by) {
        Sprite* button = Sprite::create(file);
        button->setScale(_w / 768);
        button->setPosition(origin);
        addChild(button);
        button->runAction(EaseElasticOut::create(MoveBy::create(kUnfoldTime, by), 0.2f));
        return button;
    };
    // From this assignment on, isOpen is true.
    homeMenuSprite = make("anniu10.png", Vec2(size.width * s + 10, 0));
    soundMenuSprite = make(StartScene::isSound ? "anniu5.png" : "anniu6.png", Vec2(0, -d));
    refreshMenuSprite = make("anniu7.png", Vec2(0, -2 * d));
    photoMenuSprite = make("anniu8.png", Vec2(0, -3 * d));
    starMenuSprite = make("anniu9.png", Vec2(0, -4 * d));
    // Hidden, yet still needed: fold hangs its clean-up on this sprite's move.
    starMenuSprite->setVisible(false);
}

void MenuLayer::closeMenu() {
    fold(false);
}

void MenuLayer::fold(bool withSound) {
    if (!isOpen()) return;
    if (withSound) playButton();
    if (MenuRoomHooks* room = roomHooks()) room->onMenuFold();
    XMenuSprite->setVisible(true);
    _XMenuSprite->setVisible(false);
    Vec2 home = XMenuSprite->getPosition();
    for (Sprite* button : {homeMenuSprite, soundMenuSprite, refreshMenuSprite, photoMenuSprite})
        if (button) {
            // Ends an unfold still under way, whose elastic move would otherwise pull against the
            // way home.
            button->stopAllActions();
            button->runAction(MoveTo::create(kFoldTime, home));
        }
    // No null test is needed, as unfold makes all five buttons together and the clean-up clears
    // them together. Stopping the old actions also drops the clean-up of a fold already running,
    // so a second fold within 0.2 s restarts it.
    starMenuSprite->stopAllActions();
    starMenuSprite->runAction(Sequence::create(
        MoveTo::create(kFoldTime, home), CallFunc::create([this] {
            // The menu counts as open until the star is home.
            for (Sprite** button :
                 {&homeMenuSprite, &soundMenuSprite, &refreshMenuSprite, &photoMenuSprite, &starMenuSprite}) {
                // The loop goes over the addresses of the class-level pointers, so that they
                // themselves are cleared. The parent check keeps this layer from removing a sprite
                // that belongs to another one.
                if (*button && (*button)->getParent() == this) (*button)->removeFromParent();
                *button = nullptr;
            }
        })));
}

// From the map the way leads out to the title scene; from a room it leads to the map, by a load
// inside the game scene.
void MenuLayer::goHome() {
    GameOther::clearEffect();
    playButton();
    if (GameScene::_houseIndex == GameScene::kHouseMap) {
        stopAllActions();
        Director::getInstance()->replaceScene(StartScene::createScene(true));
    } else if (GameScene::gameScene) {
        GameScene::gameScene->setLoading(GameScene::gameScene, GameScene::kHouseMap, 0);
    }
    GameSoundManager::getInstance()->stopAllEffect();
}

// Mutes by volume and not by the pause flag of GameSoundManager, so the music runs on unheard and
// new effects are still started.
void MenuLayer::switchSound() {
    playButton();
    const char* picture;
    if (!StartScene::isSound) {
        AudioEngine::getInstance()->setBackgroundMusicVolume(1.0f);
        AudioEngine::getInstance()->setEffectsVolume(1.0f);
        picture = "anniu5.png";
    } else {
        AudioEngine::getInstance()->setBackgroundMusicVolume(0);
        AudioEngine::getInstance()->setEffectsVolume(0);
        picture = "anniu6.png";
    }
    // Flipped after the branch, which reads the old state: with sound off, the volumes go to 1 and
    // the picture is "anniu5.png".
    StartScene::isSound = !StartScene::isSound;
    Sprite* replacement = Sprite::create(picture);
    replacement->setPosition(soundMenuSprite->getPosition());
    replacement->setScale(GameOther::getWindowSmallScale());
    soundMenuSprite->removeFromParent();
    addChild(replacement);
    soundMenuSprite = replacement;
}

// Loads the current house again. Dress-up and make-up also have their stored choices set up anew;
// other houses have no such step here.
void MenuLayer::replay() {
    GameSoundManager* sound = GameSoundManager::getInstance();
    sound->stopAllEffect();
    playButton();
    GameOther::forgetListPress();
    if (GameScene::gameScene)
        GameScene::gameScene->setLoading(GameScene::gameScene, GameScene::_houseIndex, 0);
    sound->stopAllEffect();
    if (GameScene::_houseIndex == kHouseDressUp) GameData::getInstance()->initDressupData();
    if (GameScene::_houseIndex == kHouseMakeup) GameData::getInstance()->initMakeupData();
}

void MenuLayer::takePhoto() {
    GameSoundManager::getInstance()->playEffect("takephotos.mp3");
    Scene* running = Director::getInstance()->getRunningScene();
    if (!running) return;
    // Added to the running scene and not to the menu, so the photo does not depend on this layer's
    // position or life.
    if (PrintScreen* photo = PrintScreen::create()) running->addChild(photo, 0, GameScene::kTagPhoto);
}

// The buttons are scaled to 0 but stay children of the layer, so the pointers remain valid. The
// back button is gone after 0.7 s, the menu button after 0.5 s.
void MenuLayer::shrinkForChest() {
    if (XMenuSprite) XMenuSprite->runAction(EaseBackIn::create(ScaleTo::create(0.5f, 0)));
    if (_backMenuSprite)
        _backMenuSprite->runAction(
            Sequence::create(DelayTime::create(0.2f), EaseBackIn::create(ScaleTo::create(0.5f, 0))));
}

void MenuLayer::_backMenuFunc(Sprite* button) {
    // Set first, so that further touches are refused while the room is being left or its hook is
    // at work. A fold requested afterwards still runs, because fold does not look at the lock.
    _menuLocked = true;
    float s = GameOther::getWindowSmallScale();
    if (button) button->runAction(ScaleTo::create(0.2f, 0.9f * s));
    playButton();
    if (GameScene::_houseIndex == kHouseTotem) {
        // The totem room decides between its chest and its hint; without it, leave.
        if (MenuRoomHooks* room = roomHooks(); room && room->onMenuBack(this)) return;
    }
    if (GameScene::gameScene) GameScene::gameScene->setLoading(GameScene::gameScene, GameScene::kHouseMap, 0);
}
