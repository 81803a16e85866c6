// The treatment room's crutch: the list on the side panel, a crutch given by a tap or pulled
// onto the boy, chest locks and video badges, and the flash of the new crutch.
#include <cstdio>

#include "engine/action/Actions.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/app/GameScene.h"
#include "game/interaction/GameListIconMediator.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/ListIconMediator.h"
#include "game/interaction/RoomSidePanel.h"
#include "game/interaction/SpineNode.h"
#include "game/rooms/UI_zhiliao.h"
#include "game/rooms/UI_zhiliaoPieces.h"
#include "game/state/GameData.h"

using namespace engine;
using namespace zhiliao;

namespace {

// The list index is zero-based while the picture names count from one, so index 0 gives
// "guaigun1_boy.png". The 32-byte buffer holds the name for any int, since the fixed text is 15
// characters long.
std::string crutchFrame(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "guaigun%d_boy.png", index + 1);
    return name;
}

}  // namespace

void UI_zhiliao::onTouchListBegan(Sprite* sprite, Touch*, int) {
    if (!sprite) return;
    // The running press action is stopped by its tag first, so that two scalings never compete for
    // the same sprite.
    sprite->stopActionByTag(GameListIconMediator::kPressActionTag);
    sprite->runAction(ScaleTo::create(0.2f, sprite->getScale() + 0.2f))
        ->setTag(GameListIconMediator::kPressActionTag);
}

void UI_zhiliao::onBeginTouch(Sprite*, Touch* touch, int index) {
    if (DropMediator::_curListType != kCrutchList || !touch) return;
    Sprite* crutch = Sprite::createWithSpriteFrameName(crutchFrame(index));
    crutch->setUserString("frame");
    addDropIconSprite(crutch, touch->getLocation());
}

void UI_zhiliao::onMoveTouch(Touch* touch, Sprite*, int index) {
    // Pulls on locked or badged crutches, and moves after the gift, come without an icon.
    Sprite* icon = getDropIcon();
    // The drag icon may be missing while the finger is still moving, so it is tested before it is
    // used.
    if (!icon || !touch) return;
    icon->setPosition(touch->getLocation());
    if (DropMediator::_curListType != kCrutchList) return;
    int widen = int(icon->getContentSize().width);
    if (!GameOther::getIsRectSlotNode(patient, patient->findSlot(kCrutchSlot), touch->getLocation(), widen))
        return;
    // The icon belongs to the drag, which ends a few lines below, so a copy on the room takes over
    // the flight. A null copy is allowed, because giveCrutch then skips the flight.
    Sprite* flying = GameOther::cloneSpriteFrame(icon);
    if (flying) {
        addChild(flying, 2);
        flying->setScale(icon->getScaleX(), icon->getScaleY());
        flying->setPosition(icon->getParent()->convertToWorldSpace(icon->getPosition()));
    }
    giveCrutch(index, flying);
    onEndCallBackManural();
}

void UI_zhiliao::onEndTouch(Touch*, Sprite*, int) {
    if (Sprite* icon = getDropIcon()) {
        icon->removeFromParent();
        setDropIcon(nullptr);
    }
}

void UI_zhiliao::onListClick(Sprite* sprite, int index) {
    Node* icon = sprite ? sprite->getParent() : nullptr;
    if (!icon) return;
    if (icon->getChildByTag(ListIconMediator::kLockTag)) {
        // Only the sixth entry selects a value of its own before the alert. The other locked
        // entries leave tutengIndex as it was.
        if (index == 5) GameData::getInstance()->tutengIndex = 8;
        if (GameScene::gameScene) GameScene::gameScene->tutengAlert();
        return;
    }
    // A true result uses up the tap, so no crutch is given by it.
    if (panel->unlockReward(icon, index)) return;
    GameSoundManager::getInstance()->playEffect("liftbutton.mp3");
    Sprite* flying = Sprite::createWithSpriteFrameName(crutchFrame(index));
    addChild(flying, 2);
    flying->setScale(GameOther::getWindowBigScale());
    flying->setPosition(sprite->getParent()->convertToWorldSpace(sprite->getPosition()));
    giveCrutch(index, flying);
    GameOther::changeGRAYNodeToWhite(sprite);
}

// Both ways of choosing a crutch, the tap and the pull, end here. The sprite in flying must
// already be on the room, in place and scaled, because the landing point is worked out from its
// scale.
void UI_zhiliao::giveCrutch(int index, Sprite* flying) {
    // The flag is set before the flight rather than on landing, so it stands even if the room goes
    // away in the meantime.
    GameData::setFlagAt(GameData::getInstance()->guankaDoneVector, 3, true, "guankaDoneVector");
    Slot* slot = patient->findSlot(kCrutchSlot);
    // This counts from one like crutchFrame, so index 2 pairs picture guaigun3 with skin huanfu3.
    std::string skin = "huanfu" + std::to_string(index + 1);
    std::weak_ptr<int> weak = alive;
    auto land = [this, weak, slot, skin] {
        // The room may be gone when the action fires, so the token is tested before any member is
        // touched.
        if (weak.expired()) return;
        cheer();
        setAlpha(slot, 1);
        GameOther::replacementParts(patient, skin, crutchSlots);
        flash.start(kCrutchList);
    };
    if (!flying || !slot) {
        land();
        return;
    }
    // The sprite aims below the bone by 183 of its own units. At scale 0.5 that is 91.5 lower.
    Vec2 target = slotBoneWorld(slot) - Vec2(0, 183 * flying->getScaleY());
    // land runs before RemoveSelf, so the crutch on the boy is shown before the flying one
    // disappears.
    flying->runAction(
        Sequence::create(MoveTo::create(0.2f, target), CallFunc::create(land), RemoveSelf::create()));
}
