// The peacock room's items: list taps, drags onto the tail, glitter and the slot flash.
#include <algorithm>
#include <cstdlib>

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LoadingBar.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/app/GameScene.h"
#include "game/app/GameSoundManager.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/ListIconMediator.h"
#include "game/interaction/RoomSidePanel.h"
#include "game/interaction/SlotFlash.h"
#include "game/interaction/SpineNode.h"
#include "game/rooms/UI_kongque.h"
#include "game/state/GameData.h"

using namespace engine;

namespace {

constexpr const char* kTag = "UI_kongque";
constexpr int kInputActionTag = 301;
constexpr float kBarSlide = 0.5f;

}  // namespace

// A negative base counts as undressed and gives "chushi". Otherwise the stored colour is added to
// the base, so base 13 with colour 2 gives skinName(15). The sum has to name the same skin that
// dressTail put on through featherSkin, or previewDrag would restore a different look.
std::string UI_kongque::tailLook(int slot) const {
    int base = _tailSkinBases[size_t(slot)];
    return base < 0 ? "chushi" : skinName(base + _tailColours[size_t(slot)]);
}

std::string UI_kongque::patternLook(int slot) const {
    int pattern = _patterns[size_t(slot)];
    return pattern < 0 ? "chushi" : skinName(pattern);
}

// The colour is stored per feather, so changing _colour later does not recolour this one when
// tailLook restores it. The base is stored for colour 0 because tailLook adds the colour itself;
// storing the tinted skin would count it twice.
void UI_kongque::dressTail(int slot, int item) {
    _tailColours[size_t(slot)] = std::abs(_colour);
    replacementParts(_peacock, skinName(featherSkin(item, _tailColours[size_t(slot)])), {tailSlot(slot)});
    _tailSkinBases[size_t(slot)] = featherSkin(item, 0);
}

// Items count from 0 and pattern skins from 1, so item 0 wears skinName(1). The stored number is
// already shifted, which is why patternLook uses it as it is.
void UI_kongque::dressPattern(int slot, int item) {
    replacementParts(_peacock, skinName(item + 1), {patternSlot(slot)});
    _patterns[size_t(slot)] = item + 1;
}

void UI_kongque::dressCollar(int item) {
    _collarItem = item;
    replacementParts(_peacock, skinName(featherSkin(item, _colour)), _collarSlots);
}

void UI_kongque::useTool(Tool tool) {
    _toolsUsed[size_t(tool)] = true;
    checkGongjuState();
}

void UI_kongque::playOnce(const char* animation) {
    if (_peacock) _peacock->setAnimation(0, animation, false);
}

// --- List taps -----------------------------------------------------------------------------

void UI_kongque::onListClick(Sprite* picture, int item) {
    Node* icon = picture ? picture->getParent() : nullptr;
    if (!icon) return;
    int list = DropMediator::_curListType;
    // The lock is tested before the reward badge, so a locked item ends in lockedItem and cannot
    // be unlocked here.
    if (icon->getChildByTag(ListIconMediator::kLockTag)) {
        lockedItem(list, item);
        return;
    }
    // A badged item is unlocked by the video and dressed on a later tap.
    if (_panel->unlockReward(icon, item)) return;
    if (list != kCollar && list != kTail && list != kPattern) return;  // glitter is only rubbed on
    // Only the "daiji" animation is interrupted; a "huanmao" or glitter show already playing is
    // not restarted by quick taps.
    if (_peacock && _peacock->getAnimationName(0) == "daiji") playOnce("huanmao");
    GameSoundManager::getInstance()->playEffect("liftbutton.mp3");
    if (list == kCollar) {
        useTool(kToolCollar);
        dressCollar(item);
        _flash->start(kFlashCollar);
    } else if (list == kTail) {
        useTool(kToolTail);
        // The counter moves on before it is used, so successive taps dress successive feathers. At
        // kSlots - 1 the next value would be past the last slot, so it returns to 0.
        _tailCounter = _tailCounter + 1 > kSlots - 1 ? 0 : _tailCounter + 1;
        _lastTailSlot = _tailCounter;
        dressTail(_tailCounter, item);
        // The flash kind carries the slot as an offset from kFlashTail; flashSlots subtracts the
        // same base to get the slot back.
        _flash->start(kFlashTail + _tailCounter);
    } else {
        useTool(kToolPattern);
        _patternCounter = _patternCounter + 1 > kSlots - 1 ? 0 : _patternCounter + 1;
        dressPattern(_patternCounter, item);
        _flash->start(kFlashPattern + _patternCounter);
    }
    GameOther::changeGRAYNodeToWhite(picture);
}

// Looks up the totem piece that belongs to the locked item and leaves it in tutengIndex before the
// alert opens. An item without an entry leaves tutengIndex unchanged, yet the alert is still
// raised. UI_tuteng::onExit sets the index back to -1.
void UI_kongque::lockedItem(int list, int item) {
    if (list >= 0 && list < kLists)
        for (auto [locked, piece] : lockLists()[size_t(list)])
            if (locked == item) GameData::getInstance()->tutengIndex = piece;
    if (GameScene::gameScene) GameScene::gameScene->tutengAlert();
}

// --- The slot flash ------------------------------------------------------------------------

std::vector<Slot*> UI_kongque::flashSlots(int kind) const {
    std::vector<std::string> names;
    // The order of the tests matters: the collar is matched exactly, then anything from
    // kFlashPattern up is a pattern, and the rest is taken as tail. The tail kinds must therefore
    // stay below kFlashPattern.
    if (kind == kFlashCollar)
        names = _collarSlots;
    else if (kind >= kFlashPattern)
        names = {patternSlot(kind - kFlashPattern)};
    else
        names = {tailSlot(kind - kFlashTail)};
    std::vector<Slot*> slots;
    // Names the skeleton lacks are skipped, so the result may be shorter than the list of names,
    // and it is empty without a peacock.
    for (const std::string& name : names)
        if (Slot* slot = _peacock ? _peacock->findSlot(name) : nullptr) slots.push_back(slot);
    return slots;
}

// --- Drags ---------------------------------------------------------------------------------

void UI_kongque::onBeginTouch(Sprite*, Touch* touch, int item) {
    int list = DropMediator::_curListType;
    std::string frameName = dragFrame(list, item);
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) log(kTag, "no frame \"%s\" for the dragged item", frameName.c_str());
    // A missing frame still yields an empty sprite, so the drag has a drop icon and the move and
    // end handlers run as usual.
    Sprite* sprite = frame ? Sprite::createWithSpriteFrame(frame) : Sprite::create();
    sprite->setUserString("frame");
    addDropIconSprite(sprite, touch->getLocation());
    if (list == kGlitter) loadingBarIn();
}

void UI_kongque::onMoveTouch(Touch* touch, Sprite*, int item) {
    Sprite* icon = getDropIcon();
    if (!_inputEnabled || !icon || !icon->getParent()) return;
    // The touch is in world coordinates, while a position is relative to the parent, hence the
    // conversion.
    icon->setPosition(icon->getParent()->convertToNodeSpace(touch->getLocation()));
    int list = DropMediator::_curListType;
    if (list == kTail || list == kPattern)
        previewDrag(list, item);
    else if (list == kGlitter && _barEnabled)
        rubGlitter(item);
}

// Returns the index of the tail area under the drag icon, or -1 for none. Where areas overlap,
// fromLast decides the winner: with 5 areas it tries 4, 3, 2, 1, 0 and otherwise 0 to 4. The count
// is capped at kSlots so that the result can index the per-slot arrays.
int UI_kongque::coveredArea(bool fromLast) const {
    Sprite* icon = getDropIcon();
    if (!_areas || !icon || !icon->getParent()) return -1;
    Vec2 at = icon->getParent()->convertToWorldSpace(icon->getPosition());
    const auto& areas = _areas->getChildren();
    int count = int(std::min(areas.size(), size_t(kSlots)));
    for (int k = 0; k < count; ++k) {
        int i = fromLast ? count - 1 - k : k;
        if (GameOther::getIsClickRectNode(areas[size_t(i)], at, kCoverSize, false)) return i;
    }
    return -1;
}

// Shows the dragged item on the covered feather without storing it. The other slots are first put
// back to their stored looks, which undoes the preview on a feather the icon has just left.
void UI_kongque::previewDrag(int list, int item) {
    int covered = coveredArea(false);
    for (int k = 0; k < kSlots; ++k) {
        if (k == covered) continue;
        if (list == kTail)
            replacementParts(_peacock, tailLook(k), {tailSlot(k)});
        else
            replacementParts(_peacock, patternLook(k), {patternSlot(k)});
    }
    if (covered < 0) return;
    if (list == kTail)
        replacementParts(_peacock, skinName(featherSkin(item, 0)), {tailSlot(covered)});
    else
        replacementParts(_peacock, skinName(item + 1), {patternSlot(covered)});
    // The bone is looked up by the slot's name, so the two must match in the skeleton. A bone at
    // 30 degrees turns the icon to 62.5.
    if (Bone* bone = _peacock ? _peacock->findBone(tailSlot(covered)) : nullptr)
        getDropIcon()->setRotation(92.5f - bone->getRotation());
}

// Each move adds kBarStep until the bar is full. The move that reaches 100 passes the second test
// and starts the show, and clearing _barEnabled keeps further moves from starting it again before
// onEndTouch sets it.
void UI_kongque::rubGlitter(int item) {
    if (!_bar) return;
    if (_bar->getPercent() < 100) _bar->setPercent(_bar->getPercent() + kBarStep);
    if (_bar->getPercent() < 100) return;
    useTool(kToolGlitter);
    _barEnabled = false;
    std::string show = "dongtai" + std::to_string(item + 1);
    playOnce(show.c_str());
    Size win = Director::getInstance()->getWinSize();
    yanhuaParticleEffect(this, Vec2(win.width / 2, win.height / 2));
}

void UI_kongque::onEndTouch(Touch*, Sprite*, int item) {
    Sprite* icon = getDropIcon();
    if (!icon) return;
    int list = DropMediator::_curListType;
    if (list == kGlitter) {
        // Also while input waits for a drop's animation: the bar must not stay on screen.
        _barEnabled = true;
        loadingBarOut();
    } else if (_inputEnabled && (list == kTail || list == kPattern)) {
        dropOnTail(list, item);
    }
    // The icon is removed last because dropOnTail still reads its position through coveredArea.
    icon->removeFromParent();
    setDropIcon(nullptr);
}

void UI_kongque::dropOnTail(int list, int item) {
    // Undressed slots return to "chushi" before the hit test, so the drag's preview does not stay
    // on them when the drop misses.
    for (int k = 0; k < kSlots; ++k) {
        if (list == kTail && _tailSkinBases[size_t(k)] < 0)
            replacementParts(_peacock, "chushi", {tailSlot(k)});
        if (list == kPattern && _patterns[size_t(k)] < 0)
            replacementParts(_peacock, "chushi", {patternSlot(k)});
    }
    int i = coveredArea(true);
    if (i < 0) return;
    if (list == kTail) {
        useTool(kToolTail);
        dressTail(i, item);
        _lastTailSlot = i;
    } else {
        useTool(kToolPattern);
        dressPattern(i, item);
    }
    playOnce("huanmao");
    suspendInputFor("huanmao");
}

void UI_kongque::suspendInputFor(const char* animation) {
    const SkeletonAnimation* a =
        _peacock ? _peacock->getSkeleton()->getData().findAnimation(animation) : nullptr;
    _inputEnabled = false;
    // An earlier timer is stopped first; left running, it would switch input back on in the middle
    // of the new animation. An animation that is not found counts as zero seconds, so input is not
    // blocked for good.
    stopActionByTag(kInputActionTag);
    runAction(Sequence::create(DelayTime::create(a ? a->getDuration() : 0.0f),
                               CallFunc::create([this] { _inputEnabled = true; })))
        ->setTag(kInputActionTag);
}

// --- The glitter bar -------------------------------------------------------------------------

void UI_kongque::loadingBarIn() {
    if (!_bar || !_barBack) return;
    // Each glitter drag starts from an empty bar; progress is not carried over from the last one.
    _bar->setPercent(0);
    // A slide-out may still be running from the previous release and would pull against the
    // slide-in.
    _barBack->stopAllActions();
    _bar->stopAllActions();
    _barBack->runAction(EaseBackOut::create(MoveTo::create(kBarSlide, _barBackHome)));
    _bar->runAction(EaseBackOut::create(MoveTo::create(kBarSlide, _barHome)));
}

void UI_kongque::loadingBarOut() {
    if (!_bar || !_barBack) return;
    // Both nodes go to this same x and keep their own height. A back plate 400 wide gives 200 +
    // 768 = 968.
    float away = _barBack->getContentSize().width * 0.5f + 768;
    for (Node* node : {static_cast<Node*>(_barBack), static_cast<Node*>(_bar)}) {
        node->stopAllActions();
        node->runAction(EaseBackIn::create(MoveTo::create(kBarSlide, Vec2(away, node->getPositionY()))));
    }
}
