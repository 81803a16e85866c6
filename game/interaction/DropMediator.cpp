/*
 * Carries one drag from pick-up to return. The caller sets the drop target first; onDropBegin then
 * hides it and adds the icon, onDropMove keeps the icon at the finger, and onDropEnd runs the
 * room's hook before the fly-back, which finishes in onDropEndCallBack. The target and icon
 * pointers are the whole state of the drag, and a null one makes the later steps stop or finish
 * early. They are plain pointers and do not keep their nodes alive.
 */
#include "game/interaction/DropMediator.h"

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/scene/ParticleSystem.h"
#include "game/app/GameEffectLayer.h"
#include "game/app/GameScene.h"
#include "game/app/GameSoundManager.h"
#include "game/app/MenuLayer.h"
#include "game/interaction/DropIconRules.h"
#include "game/interaction/GameOther.h"

using namespace engine;

// One value shared by all mediators, so it survives a change of room until it is set again.
int DropMediator::_curListType = 0;

namespace {

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The copy of a dragged sprite; anything else that is dragged shows its own picture.
Sprite* copyOf(Node* target, Texture2D* fallback) {
    Sprite* copy = GameOther::cloneSprite(dynamic_cast<Sprite*>(target));
    return copy ? copy : Sprite::createWithTexture(fallback);
}

}  // namespace

void DropMediator::onEnter() {
    GameMediator::onEnter();
}
void DropMediator::onExit() {
    GameMediator::onExit();
}

void DropMediator::onVirtualDropBegin(Touch*) {}
void DropMediator::onVirtualDropMove(Touch*) {}
void DropMediator::onVirtualDropEnd(Touch*) {}

void DropMediator::onDropBegin(Touch* touch) {
    Node* target = getDropTargetNode();
    if (!target || !touch) return;
    // The target is hidden, not removed: its place in the layout is still needed as the goal of
    // the fly-back.
    target->setVisible(false);
    auto* sprite = dynamic_cast<Sprite*>(target);
    addDropIcon(sprite ? sprite->getTexture() : nullptr, touch->getLocation());
    // Called last, so the room's hook already finds the new icon through getDropIcon.
    onVirtualDropBegin(touch);
}

void DropMediator::addDropIcon(Texture2D* texture, Vec2 position) {
    // The old icon goes before the target is checked, so even a call that fails below leaves no
    // stale icon on screen.
    if (Sprite* old = getDropIcon()) {
        old->removeFromParent();
        setDropIcon(nullptr);
    }
    Node* target = getDropTargetNode();
    if (!target) {
        log("DropMediator", "addDropIcon without a drop target");
        return;
    }
    const std::string name = target->getName();
    drop_icon::Look look = drop_icon::lookFor(name);
    Sprite* icon = look.source == drop_icon::Source::Picture ? Sprite::create(look.picture)
                   : look.source == drop_icon::Source::Clone ? copyOf(target, texture)
                                                             : Sprite::createWithTexture(texture);
    addChild(icon, 1);
    setDropIcon(icon);
    icon->setPosition(position);
    icon->setScale(GameOther::getWindowBigScale());
    icon->setAnchorPoint(target->getAnchorPoint());
    // The icon starts at the item's own angle, and the tilt below is absolute: an "eyebrowpencil"
    // lying at 10 degrees turns from 10 to -45, not to -35.
    icon->setRotation(target->getRotation());

    const int house = GameScene::_houseIndex;
    if (auto tilt = drop_icon::tiltFor(name, drop_icon::usesMakeupTilts(house, name)))
        icon->runAction(RotateTo::create(0.2f, *tilt));
    if (house == kHouseMakeup && target->getParent() && contains(target->getParent()->getName(), "page"))
        addMakeupGhost(icon, target);
    GameSoundManager::getInstance()->playEffect("naqiwupin.mp3");
}

// Unlike addDropIcon, this reads neither the drop target nor the look and tilt tables. A target
// must still be set for onDropMove and onDropEnd to act on the icon.
void DropMediator::addDropIconSprite(Sprite* sprite, Vec2 location) {
    if (Sprite* old = getDropIcon()) {
        old->removeFromParent();
        setDropIcon(nullptr);
    }
    if (!sprite) {
        log("DropMediator", "addDropIconSprite without a sprite");
        return;
    }
    Sprite* icon = GameOther::cloneSpriteFrame(sprite);
    // Outside a game scene (no effects layer on the stage) the icon stays with the mediator.
    GameEffectLayer* effects = GameEffectLayer::_s_instance;
    Node* parent = effects && effects->getParent() ? static_cast<Node*>(effects) : this;
    parent->addChild(icon);
    icon->setScale(GameOther::getWindowBigScale());
    icon->setPosition(location);
    setDropIcon(icon);
}

void DropMediator::addMakeupGhost(Sprite* icon, Node* target) {
    const float small = GameOther::getWindowSmallScale();
    // Replaces the big window scale set by addDropIcon. With an item scale of 0.8 and a small
    // window scale of 0.5, the icon starts at 0.4 and grows to 0.5. The growth runs while the icon
    // is hidden, so it is about a quarter done when the icon appears.
    icon->setScale(target->getScale() * small);
    icon->runAction(ScaleTo::create(0.2f, small));
    icon->setVisible(false);

    Sprite* ghost = Sprite::createWithTexture(icon->getTexture());
    addChild(ghost);
    ghost->setScale(icon->getScaleX(), icon->getScaleY());
    ghost->setAnchorPoint(icon->getAnchorPoint());
    ghost->setRotation(target->getRotation());
    // The item's position is relative to its page, so it is converted to world space, the space
    // touch locations are used in here as well.
    ghost->setPosition(target->getParent()->convertToWorldSpace(target->getPosition()));
    // The ghost is our child, so the callback cannot outlive us.
    ghost->runAction(Sequence::create(Spawn::create(RotateTo::create(0.05f, icon->getRotation()),
                                                    MoveTo::create(0.05f, icon->getPosition())),
                                      CallFunc::create([this] {
                                          // The icon is looked up again at this moment because the
                                          // drag may have ended or changed its icon during the
                                          // flight.
                                          if (Sprite* shown = getDropIcon()) shown->setVisible(true);
                                      }),
                                      RemoveSelf::create()));
}

void DropMediator::onDropMove(Touch* touch) {
    if (!getDropTargetNode() || !touch) return;
    Sprite* icon = getDropIcon();
    if (!icon) return;
    // The position is updated even while the icon is hidden, so that it appears under the finger
    // and not where the press began.
    icon->setPosition(touch->getLocation());
    // While the makeup ghost flies the icon is hidden and moves are not reported.
    if (icon->isVisible()) onVirtualDropMove(touch);
}

void DropMediator::onDropEnd(Touch* touch) {
    if (!getDropTargetNode() || !getDropIcon()) return;
    // The hook runs while target and icon are still set. If it clears the target, for example
    // through onEndCallBackManural, the call below finds none and there is no fly-back.
    onVirtualDropEnd(touch);
    onDropEndBegin();
}

void DropMediator::onDropEndBegin() {
    Node* target = getDropTargetNode();
    if (!target) return;
    Sprite* icon = getDropIcon();
    // With no icon to animate, the drag is finished at once, so the target does not stay hidden.
    if (!icon) {
        onDropEndCallBack();
        return;
    }
    // The icon lives outside the target's layout, so the goal is the target's position in world
    // space. A target without a parent is taken to be in that space already.
    Vec2 home = target->getParent() ? target->getParent()->convertToWorldSpace(target->getPosition())
                                    : target->getPosition();
    icon->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.3f, home), RotateTo::create(0.3f, target->getRotation())),
        CallFunc::create([this] { onDropEndCallBack(); })));
}

void DropMediator::onDropEndCallBack() {
    if (Sprite* icon = getDropIcon()) {
        icon->removeFromParent();
        setDropIcon(nullptr);
    }
    // The target must be shown before the pointer is cleared, as onDropBegin hid it and the
    // pointer is the link back to it.
    if (Node* target = getDropTargetNode()) target->setVisible(true);
    setDropTargetNode(nullptr);
}

// The icon vanishes on the spot. A target hidden by onDropBegin stays hidden, which suits an item
// that was used up or placed elsewhere.
void DropMediator::onEndCallBackManural() {
    if (Sprite* icon = getDropIcon()) {
        icon->removeFromParent();
        setDropIcon(nullptr);
    }
    setDropTargetNode(nullptr);
}

bool DropMediator::setMenuLayerTouch(Node* menuLayer, Touch* touch) {
    MenuLayer::offerTouch(menuLayer, touch, true, true, true);
    return true;
}

void DropMediator::addBurst(Node* node, const std::string& file, Vec2 position, float scale) {
    if (!node) {
        log("DropMediator", "particle burst %s without a parent", file.c_str());
        return;
    }
    // A particle file that fails to load costs just the picture; the sound below still plays.
    // Without a parent node there is neither.
    if (ParticleSystem* burst = ParticleSystem::create(file)) {
        node->addChild(burst, 100);
        burst->setScale(scale);
        burst->setPosition(position);
    }
    GameSoundManager::getInstance()->playEffect("buttonclothes.mp3");
}

void DropMediator::yanhuaParticleEffect(Node* node, Vec2 position) {
    addBurst(node, "cloth_stars.plist", position, GameOther::getWindowSmallScale());
}

void DropMediator::circleParticleEffect(Node* node, Vec2 position, float scale) {
    addBurst(node, GameOther::getPlatformPlist("bigstar"), position, scale);
}
