/*
 * Turns touches on an icon of an item list into reports to the room and restores the icon's
 * picture afterwards. The press is recorded in static members of GameOther shared by all list
 * icons: the pressed picture and the sprite frame it had. onTouchBegan fills this record; a
 * release, a click, a scroll or the icon leaving the stage settles it. A saved frame holds one
 * reference, which must be released by whoever takes it out of the map.
 */
#include "game/interaction/GameListIconMediator.h"

#include "engine/core/Log.h"
#include "game/interaction/ButtonMediator.h"
#include "game/interaction/GameOther.h"

using namespace engine;

Sprite* GameOther::listTouchingNode = nullptr;
// The picture keys are not retained, so an entry must be gone before its picture is destroyed; the
// frames are retained in onTouchBegan.
std::unordered_map<Node*, SpriteFrame*> GameOther::listSpriteFrameMap;

// Drops the record without touching any picture. Code that wants the old frame back must take it
// out with takeSavedFrame before calling this.
void GameOther::forgetListPress() {
    for (auto& [picture, frame] : listSpriteFrameMap)
        if (frame) frame->release();
    listSpriteFrameMap.clear();
    listTouchingNode = nullptr;
}

namespace {

// Takes the pressed picture's saved frame out of the map; the caller owns the reference.
SpriteFrame* takeSavedFrame(Node* picture) {
    auto it = GameOther::listSpriteFrameMap.find(picture);
    if (it == GameOther::listSpriteFrameMap.end()) return nullptr;
    SpriteFrame* frame = it->second;
    GameOther::listSpriteFrameMap.erase(it);
    return frame;
}

void showReleased(Sprite* picture) {
    // Stopped before the look is reset, so that a press action still running cannot change it
    // afterwards.
    picture->stopActionByTag(GameListIconMediator::kPressActionTag);
    picture->setUserInt(GameListIconMediator::kReleased);
    picture->setVisible(true);
    picture->setScale(1.0f);
}

}  // namespace

GameListIconMediator* GameListIconMediator::initSprite(int num, Sprite* sprite, const std::string& badge,
                                                       const std::string& underImage,
                                                       const std::string& plate) {
    if (!sprite) {
        log("ListIcon", "initSprite %d without an item sprite", num);
        return nullptr;
    }
    GameListIconMediator* icon = create();
    if (!icon) return nullptr;
    icon->addFileName(sprite, badge, underImage, plate);
    icon->setnum(num);
    return icon;
}

GameListIconMediator::~GameListIconMediator() {
    // Nothing is restored here, as the picture is about to go; the shared record is cleared so
    // that it keeps no pointer to it.
    forgetPressIfMine(false);
}

void GameListIconMediator::onExit() {
    // Leaving the stage in the middle of a press gets no normal release, so the picture is put
    // back here.
    forgetPressIfMine(true);
    ListIconMediator::onExit();
}

void GameListIconMediator::forgetPressIfMine(bool restore) {
    Sprite* picture = getPicture();
    // A press that belongs to another icon is left alone. Either half of the record is enough,
    // since a picture without a sprite frame is noted in listTouchingNode but not in the map.
    if (!picture || (GameOther::listTouchingNode != picture && !GameOther::listSpriteFrameMap.count(picture)))
        return;
    if (restore) {
        if (SpriteFrame* frame = takeSavedFrame(picture)) {
            picture->setSpriteFrame(frame);
            frame->release();
        }
        showReleased(picture);
    }
    GameOther::forgetListPress();
}

// Null when the parent is not a ButtonMediator; the press is then still tracked but not reported.
ButtonMediator* GameListIconMediator::room() const {
    return dynamic_cast<ButtonMediator*>(_parentNode);
}

void GameListIconMediator::onTouchBegan(Touch* touch) {
    Sprite* picture = getPicture();
    // A saved frame means a press is still open, so a second finger on any list icon is ignored
    // until it is settled.
    if (!picture || !GameOther::listSpriteFrameMap.empty()) return;
    if (picture->getUserInt() == kPressed) return;
    picture->setUserInt(kPressed);
    GameOther::listTouchingNode = picture;
    if (SpriteFrame* frame = picture->getSpriteFrame()) {
        // The extra reference keeps the frame alive if the picture is given another one during the
        // press.
        frame->retain();
        GameOther::listSpriteFrameMap[picture] = frame;
    }
    if (!isLocked())
        if (ButtonMediator* r = room()) r->onTouchListBegan(picture, touch, _num);
}

void GameListIconMediator::onBeginTouch(Touch* touch) {
    Sprite* picture = getPicture();
    if (!picture || isLocked()) return;
    // The item now appears to be in the hand; showReleased makes the picture visible again.
    picture->setVisible(false);
    if (ButtonMediator* r = room()) r->onBeginTouch(picture, touch, _num);
}

void GameListIconMediator::onMoveTouch(Touch* touch) {
    Sprite* picture = getPicture();
    if (!picture) return;
    if (ButtonMediator* r = room()) r->onMoveTouch(touch, picture, _num);
}

void GameListIconMediator::onEndTouch(Touch* touch) {
    Sprite* picture = getPicture();
    if (!picture) return;
    if (!isLocked()) {
        // Restored before the report, so the room sees the picture visible, at scale 1 and with
        // its own frame.
        setSpriteRecoverTexture(picture);
        if (ButtonMediator* r = room()) r->onEndTouch(touch, picture, _num);
    }
    // After a successful restore listTouchingNode is already null. This line serves a locked icon,
    // or a picture that had no frame to save.
    if (GameOther::listTouchingNode) GameOther::listTouchingNode->setUserInt(kReleased);
    GameOther::forgetListPress();
}

void GameListIconMediator::onClick(bool dragOutEnabled, bool scrolled) {
    Sprite* picture = getPicture();
    if (!picture) return;
    if (!dragOutEnabled) {
        if (ButtonMediator* r = room()) r->onListClick(picture, _num);
        return;
    }
    // No saved frame means the press is already settled, for instance by onEndTouch, so the click
    // is not reported.
    if (!GameOther::listSpriteFrameMap.count(picture)) return;
    if (scrolled) {
        // The press became a scroll: no click, and the picture looks as before the press.
        SpriteFrame* frame = takeSavedFrame(picture);
        if (frame) {
            picture->setSpriteFrame(frame);
            frame->release();
        }
        // The frame was taken out above; clearing the record first would have released it before
        // it could be put back.
        GameOther::forgetListPress();
        showReleased(picture);
        return;
    }
    if (ButtonMediator* r = room()) r->onListClick(picture, _num);
    if (isLocked())
        GameOther::forgetListPress();
    else
        setSpriteRecoverTexture(picture);
}

void GameListIconMediator::setSpriteRecoverTexture(Sprite* picture) {
    log("ListIcon", "70:%s", picture ? picture->getName().c_str() : "");
    Sprite* pressed = GameOther::listTouchingNode;
    // The open press decides which picture is restored, even if another one was passed in. The
    // argument is used when no press is open, and then its look is reset without changing its
    // frame.
    if (pressed && pressed->getUserInt() != kReleased) {
        SpriteFrame* frame = takeSavedFrame(pressed);
        if (!frame) return;
        showReleased(pressed);
        pressed->setSpriteFrame(frame);
        frame->release();
        GameOther::listTouchingNode = nullptr;
        return;
    }
    if (picture) showReleased(picture);
}
