// The tidy-up room's tools: tweezers and leaves, gloves and crown, the dress, and the comb
// that hands the girl to the hair salon.
#include <cmath>
#include <memory>

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/skeleton/Skeleton.h"
#include "game/app/GameSoundManager.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/SpineNode.h"
#include "game/rooms/SalonHandOff.h"
#include "game/rooms/UI_zhengli.h"

using namespace engine;

namespace {

// The drag callbacks call in here on each move, and the state kept between calls decides what a
// move means. The tweezers go from an empty hand to a carried copy of a leaf and back, while the
// crown goes from the girl through flying and held to put away. The dress is judged only on
// release, and the comb opens the salon as soon as it reaches the head. Tools that finish their
// work early end the drag themselves, after cloning or showing again what the player should still
// see.
constexpr const char* kTag = "UI_zhengli";
constexpr const char* kCrownName = "huangguan_guanka4";
constexpr const char* kCushion = "ruandian_huangguan";
constexpr const char* kTray = "tuopan_guanka5";

// A node's position is in its parent's space, so the parent converts it. Without a parent the
// position is returned as it is.
Vec2 worldOf(Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
}

void playEffect(const char* name) {
    GameSoundManager::getInstance()->playEffect(name);
}

}  // namespace

// Names with a leading "_" belong to companions and are passed over. Gives null when no leaf is
// left, which pointAt accepts.
Node* UI_zhengli::findKuye() const {
    // A leaf still on her: the guide never points at one already in the tray.
    for (const auto& leaf : leaves)
        if (!leaf->getName().empty() && leaf->getName()[0] != '_' && leaf->isVisible()) return leaf.get();
    return nullptr;
}

// --- Tweezers and leaves ---------------------------------------------------------------

Vec2 UI_zhengli::tweezersTip(Vec2 p) const {
    Sprite* icon = getDropIcon();
    if (!icon) return p;
    Size size = icon->getContentSize();
    Vec2 anchor = icon->getAnchorPoint();
    Vec2 scale = GameOther::getNodeToParentScale(icon);
    // The tip lies up and to the left of the finger. An icon of 200 x 100 with its anchor in the
    // middle and scale 1 gives x - 200 * 0.8 * 0.5 = x - 80 and y + 100 * 0.3 = y + 30.
    return Vec2(p.x - size.width * 0.8f * std::fabs(anchor.x) * scale.x,
                p.y + size.height * std::fabs(1 - anchor.y - 0.2f) * scale.y);
}

void UI_zhengli::toolsFuncNiezi(Touch* touch) {
    Vec2 t = tweezersTip(touch->getLocation());
    Node* tray = layoutNode(kTray);
    // Leaves are picked and dropped only while the tray stands still. After a drop the tray is
    // busy for about 1.5 seconds, and until then no new leaf can be taken.
    bool trayIdle = tray && tray->getNumberOfRunningActions() == 0;
    if (!carriedLeaf) {
        Node* kuye = layoutNode("kuye");
        if (!kuye) return;
        for (Node* child : kuye->getChildren()) {
            // rfind with position 0 looks only at the start of the name, so this skips the
            // companions. The loop ends at the first leaf taken, as the tweezers hold one at a
            // time.
            if (handEmpty && trayIdle && child->getName().rfind('_', 0) != 0 && getDropIcon() &&
                GameOther::getIsClickRectNode(child, t, 10, false)) {
                pickLeaf(child, t);
                break;
            }
        }
        return;
    }
    if (carriedLeaf->getOpacity() == 255) carriedLeaf->setPosition(convertToNodeSpace(t));
    if (!handEmpty && trayIdle && GameOther::getIsClickRectNode(tray, t, 10, false)) {
        dropLeafInTray();
        log(kTag, "vec.x %f, %f", t.x, t.y);
    }
}

void UI_zhengli::pickLeaf(Node* leaf, Vec2 tip) {
    auto* leafSprite = dynamic_cast<Sprite*>(leaf);
    Node* stage = getReaderUINode();
    // Returns before any state changes, so a node that is not a sprite leaves the hand empty.
    if (!leafSprite || !stage) return;
    if (Node* arrow = stage->getChildByTag(9988)) {
        arrow->stopAllActions();
        arrow->setVisible(false);
    }
    playEffect("naqiwupin.mp3");
    handEmpty = false;
    if (Node* companion = leaf->getParent()->getChildByName("_" + leaf->getName()))
        companion->setVisible(false);
    GameOther::removeArrowGuide(stage);

    // The player carries a copy that belongs to the room. The leaf itself stays hidden in its
    // place, so that putLeafBack can simply show it again.
    Sprite* copy = GameOther::cloneSprite(leafSprite);
    addChild(copy, 2);
    copy->setScale(getDropIcon()->getScaleX(), getDropIcon()->getScaleY());
    copy->setPosition(convertToNodeSpace(tip));
    leaf->setVisible(false);
    pickedLeaf = leaf;
    carriedLeaf = copy;
    if (Animation* closing = GameOther::createAnimation(0))
        getDropIcon()->runAction(Animate::create(closing));

    Node* tray = layoutNode(kTray);
    float half = tray->getContentSize().width * 0.5f;
    // The tray starts half its width left of zero, at x = -150 for a width of 300, and slides to
    // its saved place. Until it arrives toolsFuncNiezi accepts no drop.
    tray->setPosition(-half, trayStartPos.y);
    tray->setVisible(true);
    tray->runAction(EaseBackOut::create(MoveTo::create(0.5f, trayStartPos)));
}

void UI_zhengli::dropLeafInTray() {
    Node* tray = layoutNode(kTray);
    Node* stage = getReaderUINode();
    // Counted before the comparison, so the seventh leaf finishes the task, and the equality holds
    // just once.
    if (++leavesInTray == kLeafCount) {
        playThanks();
        taskDone[kLeaves] = true;
        checkGongjuState();
    }
    Sprite* copy = carriedLeaf;
    // At 254 the copy no longer counts as held: toolsFuncNiezi and onVirtualDropEnd act only on a
    // leaf at 255.
    copy->setOpacity(254);
    playEffect("tiedongxi.mp3");
    float half = tray->getContentSize().width * 0.5f;
    // The copy is a child of the room and the tray is not, so the tray's position is converted
    // before the jump.
    Vec2 trayAt = convertToNodeSpace(worldOf(tray));
    Vec2 away(-half * GameOther::getWindowSmallScale(), trayAt.y);
    // The jump and the wait take 0.2 + 0.8 = 1.0 second, the same as the tray's delay below. Both
    // then leave over 0.5 seconds, so the leaf seems to lie in the tray; change these times
    // together.
    copy->runAction(Sequence::create(JumpTo::create(0.2f, trayAt, 80 * stage->getScale(), 1),
                                     DelayTime::create(0.8f), EaseBackIn::create(MoveTo::create(0.5f, away)),
                                     RemoveSelf::create()));
    handEmpty = true;
    if (Animation* closing = GameOther::createAnimation(0))
        if (Sprite* icon = getDropIcon())
            if (FiniteTimeAction* opening = Animate::create(closing)->reverse()) icon->runAction(opening);
    tray->runAction(Sequence::create(
        DelayTime::create(1.0f), EaseBackIn::create(MoveTo::create(0.5f, Vec2(-half, tray->getPositionY()))),
        Hide::create()));
    // Forgotten at once: the copy is on its way and no longer the tweezers'.
    carriedLeaf = nullptr;
}

void UI_zhengli::putLeafBack() {
    handEmpty = true;
    Sprite* copy = carriedLeaf;
    // The reference is captured by the callback and keeps the leaf alive until the copy has flown
    // back, although pickedLeaf is cleared at once.
    RefPtr<Node> leaf = pickedLeaf;
    copy->runAction(Sequence::create(
        MoveTo::create(0.3f, convertToNodeSpace(worldOf(leaf.get()))), CallFunc::create([leaf] {
            leaf->setVisible(true);
            // Its companion comes back with it.
            if (Node* companion = leaf->getParent()->getChildByName("_" + leaf->getName()))
                companion->setVisible(true);
        }),
        RemoveSelf::create()));
    carriedLeaf = nullptr;
    pickedLeaf = nullptr;
    if (Node* tray = layoutNode(kTray)) {
        float half = tray->getContentSize().width * 0.5f;
        tray->runAction(Sequence::create(
            EaseBackIn::create(MoveTo::create(0.5f, Vec2(-half, trayStartPos.y))), Hide::create()));
    }
}

// --- Gloves and crown --------------------------------------------------------------------

Vec2 UI_zhengli::holdPoint(Vec2 p) const {
    // Keeps the crown 30 units left of and above the finger. update aims at the same offset from
    // the drop icon.
    return getReaderUINode()->convertToNodeSpace(p) + Vec2(-30, 30);
}

// The first contact only sets the crown flying, and update moves it until it is held; from then on
// it follows the finger here. The gloves' width is the reach used for both the crown and the
// cushion.
void UI_zhengli::crownMove(Touch* touch) {
    Vec2 p = touch->getLocation();
    Node* crown = layoutNode(kCrownName);
    Node* cushion = layoutNode(kCushion);
    Node* gloves = getDropTargetNode();
    if (!crown || !cushion || !gloves) return;
    int width = int(gloves->getContentSize().width);
    if (!GameOther::getIsClickRectNode(crown, p, width, false)) {
        // A fast finger can leave the crown behind. A held crown still follows it, but it cannot
        // be put down on this move.
        if (crownState == kHeld) {
            crown->setOpacity(254);
            crown->setPosition(holdPoint(p));
        }
        return;
    }
    crown->setOpacity(254);
    if (crownState == kOnGirl) {
        crownState = kFlying;
        playEffect("naqiwupin.mp3");
    } else if (crownState == kHeld) {
        crown->setPosition(holdPoint(p));
    }
    if (!cushion->isVisible()) {
        // The resting place is read before the cushion is shifted out to the left, as it is the
        // target of the slide.
        Vec2 at = cushion->getPosition();
        cushion->setPositionX(-cushion->getContentSize().width * 0.5f);
        cushion->runAction(Sequence::create(Show::create(), EaseBackOut::create(MoveTo::create(0.5f, at))));
    }
    // The cushion takes the crown only after its slide has ended.
    if (cushion->getNumberOfRunningActions() == 0 && GameOther::getIsClickRectNode(cushion, p, width, false))
        crownPlace();
}

void UI_zhengli::crownPlace() {
    Node* crown = layoutNode(kCrownName);
    Node* cushion = layoutNode(kCushion);
    Node* rest = layoutNode("_huangguan_guanka4");
    // Set before the drag ends, so that onTouchEndedVirtual does not call crownRelease.
    crownPlaced = true;
    playThanks();
    taskDone[kCrown] = true;
    checkGongjuState();
    playEffect("tiedongxi.mp3");
    crownState = kPutAway;
    // The crown may still be flying when it is placed, and update must not pull it away from the
    // cushion.
    unscheduleUpdate();

    // Cloned before endDragNow, so the gloves stay in view while the crown settles; the callback
    // then sends the copy back to where the gloves belong.
    Sprite* copy = GameOther::cloneSprite(getDropIcon());
    if (copy) {
        addChild(copy, 1);
        copy->setPosition(getDropIcon()->getPosition());
    }
    // The callback runs 0.2 seconds later, and these references keep the nodes alive until then.
    RefPtr<Node> gloves = getDropTargetNode();
    RefPtr<Node> keepCopy = copy;
    RefPtr<Node> keepCushion = cushion;
    RefPtr<Node> keepCrown = crown;
    Vec2 restAt = rest ? rest->getPosition() : crown->getPosition();
    crown->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.2f, restAt), RotateTo::create(0.2f, 0)),
        CallFunc::create([this, weak = std::weak_ptr<int>(alive), gloves, keepCopy, keepCushion, keepCrown] {
            // The crown is the stage's, which may outlast the room.
            if (weak.expired()) return;
            // The gloves appear after 0.3 seconds, just as the copy reaches them and removes
            // itself.
            gloves->runAction(Sequence::create(DelayTime::create(0.3f), Show::create()));
            if (keepCopy)
                keepCopy->runAction(Sequence::create(
                    MoveTo::create(0.3f, convertToNodeSpace(worldOf(gloves.get()))), RemoveSelf::create()));
            float away = -keepCushion->getContentSize().width * 0.5f;
            for (Node* node : {keepCushion.get(), keepCrown.get()})
                node->runAction(EaseBackIn::create(MoveTo::create(0.2f, Vec2(away, node->getPositionY()))));
        })));
    endDragNow();
}

void UI_zhengli::update(float) {
    Node* crown = layoutNode(kCrownName);
    Sprite* icon = getDropIcon();
    if (crownState != kFlying || !crown || !icon) return;
    // The icon's position is in the room's space and the crown's in the stage's, so the target
    // goes through world space.
    Vec2 target =
        getReaderUINode()->convertToNodeSpace(convertToWorldSpace(icon->getPosition())) + Vec2(-30, 30);
    Vec2 at = crown->getPosition();
    if (std::fabs(target.x - at.x) < 10 && std::fabs(target.y - at.y) < 10) {
        crownState = kHeld;
        unscheduleUpdate();
    }
    // The last stretch is closed too: a crown left 10 to 15 units short would never be held,
    // and stay behind when the gloves move on.
    auto towards = [](float from, float to) {
        return std::fabs(to - from) > kCrownStep ? from + (to > from ? kCrownStep : -kCrownStep) : to;
    };
    // Each axis moves on its own. With 40 units to go, the crown advances 15 and 15 and then the
    // last 10 in one step, and the next frame finds it within reach and marks it held.
    at = Vec2(towards(at.x, target.x), towards(at.y, target.y));
    crown->setPosition(at);
}

// The gloves were let go before the crown was placed. The state returns to the start so that the
// next drag can lift it again, and opacity 255 gives the crown back to slotUpdate.
void UI_zhengli::crownRelease() {
    unscheduleUpdate();
    crownState = kOnGirl;
    Node* crown = layoutNode(kCrownName);
    Node* cushion = layoutNode(kCushion);
    if (crown) {
        crown->runAction(EaseBackIn::create(MoveTo::create(0.5f, crownStartPos)));
        crown->setOpacity(255);
    }
    if (cushion && cushion->isVisible()) {
        Vec2 at = cushion->getPosition();
        Vec2 out(at.x - cushion->getContentSize().width * 0.5f, at.y);
        // Place undoes the slide before the cushion hides, because crownMove reads its position as
        // the target the next time it comes in.
        cushion->runAction(Sequence::create(EaseBackIn::create(MoveTo::create(0.5f, out)), Place::create(at),
                                            Hide::create()));
    }
}

// --- Dress ------------------------------------------------------------------------------

void UI_zhengli::dressDrop(Touch* touch) {
    Vec2 p = touch->getLocation();
    auto* dress = dynamic_cast<Sprite*>(getDropTargetNode());
    // The girl is tested at a point above the finger: at scale 1 a touch at y = 300 is checked at
    // 812.
    Vec2 probe(p.x, p.y + girl->getScaleY() * 512);
    if (!GameOther::getIsSkeletonRectNode(girl, probe, 50)) {
        if (dress) dress->setTexture("_dress_guanka4.png");
        return;
    }
    // The dress jumps to the marker node, or to the touch point if the stage has no such node.
    Node* target = layoutNode("yifuposition");
    Sprite* copy = GameOther::cloneSprite(getDropIcon());
    if (copy) {
        addChild(copy, 1);
        copy->setPosition(getDropIcon()->getPosition());
        Vec2 to = convertToNodeSpace(target ? worldOf(target) : p);
        // The task counts when the dress lands, half a second after the drop, so her thanks and
        // the new outfit come together with the landing.
        copy->runAction(Sequence::create(JumpTo::create(0.5f, to, copy->getScaleY() * 100, 1),
                                         CallFunc::create([this] {
                                             playThanks();
                                             taskDone[kDress] = true;
                                             checkGongjuState();
                                             playEffect("tiedongxi.mp3");
                                             GameOther::replacementParts(girl, "pifu2", outfitSlots);
                                             startFlash(kOutfitList);
                                         }),
                                         RemoveSelf::create()));
    }
    endDragNow();
}

// --- Comb and the hand-over to the hair salon -----------------------------------------------

bool UI_zhengli::salonOpen() const {
    // The reference outlives the salon's removal, so being set is not enough: the parent shows
    // whether it is still on stage.
    return salon && salon->getParent() == this && salon->isVisible();
}

ButtonMediator* UI_zhengli::getSalon() const {
    // The cast holds because openSalon alone sets salon, and always to a ButtonMediator. Unlike
    // salonOpen, this also returns a hidden salon.
    return salon && salon->getParent() == this ? static_cast<ButtonMediator*>(salon.get()) : nullptr;
}

void UI_zhengli::combMove(Touch* touch) {
    Node* head = layoutNode("toucontact");
    Sprite* icon = getDropIcon();
    if (!head || !icon) return;
    if (!GameOther::getIsClickRectNode(head, touch->getLocation(), int(icon->getContentSize().height), true))
        return;
    // This runs on each move of the comb, so an open salon must stop it from adding a second one.
    if (salonOpen()) return;
    if (!salonFactory()) {
        if (!salonMissingLogged) log(kTag, "the comb has no hair salon to open");
        // Without the flag the message would be logged on each move over her head.
        salonMissingLogged = true;
        return;
    }
    openSalon();
}

void UI_zhengli::openSalon() {
    gongjuMoveOut();
    girlMoveOut();
    for (Sprite* button : {MenuLayer::XMenuSprite, MenuLayer::_backMenuSprite}) {
        if (!button) continue;
        // Saved before the button shrinks to 0, since girlMoveIn reads this value to bring it back
        // to size.
        button->setUserFloat(button->getScale());
        button->runAction(EaseBackIn::create(ScaleTo::create(0.5f, 0)));
    }
    if (Node* stage = getReaderUINode()) {
        stage->setVisible(true);
        stage->runAction(FadeIn::create(0.5f));
    }
    if (ButtonMediator* created = salonFactory()()) {
        // Given before it enters the stage, where it reads them.
        created->setUserDataNode(girl);
        created->setReaderUINode(getReaderUINode());
        addChild(created);
        salon = created;
    } else {
        log(kTag, "the hair salon could not be built");
    }
    // The drag ends with no flight back, so the comb has to be shown again here.
    if (Node* comb = getDropTargetNode()) comb->setVisible(true);
    GameOther::removeArrowGuide(getReaderUINode());
    endDragNow();
}
