// The treatment room's first steps — the blood, the ointment and the bandages — and the
// pieces every step shares: the tool's way home, the tray, the cheer and the sparkles.
#include <algorithm>
#include <cstdio>

#include "engine/action/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/skeleton/Skeleton.h"
#include "game/app/GameReaderManager.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/SpineNode.h"
#include "game/rooms/UI_zhiliao.h"
#include "game/rooms/UI_zhiliaoPieces.h"

using namespace engine;
using namespace zhiliao;

namespace {

// The change in alpha per touch call. A slot at full alpha falls to 15/255 after 12 steps, which
// is less than one step and counts as wiped. A slot at 0 needs 13 steps to be full, the last one
// cut off at 1 by addAlpha.
constexpr float kAlphaStep = 20 / 255.0f;

}  // namespace

// --- Shared pieces ------------------------------------------------------------------------

Vec2 UI_zhiliao::boneWorld(const std::string& name) const {
    // A missing patient or bone gives the zero point instead of a failure, so callers cannot tell
    // it from a real position there.
    Bone* bone = patient ? patient->findBone(name) : nullptr;
    return bone ? patient->convertToWorldSpace(bone->getWorldPosition()) : Vec2::ZERO;
}

Vec2 UI_zhiliao::slotBoneWorld(const Slot* slot) const {
    // Only the slot may be null here; with a slot given, the patient must exist.
    return slot ? patient->convertToWorldSpace(slot->getBone().getWorldPosition()) : Vec2::ZERO;
}

void UI_zhiliao::cheer() {
    // Asking again while this animation is the current one on track 0 changes nothing. Callers
    // rely on that, as spreadOintment may ask on every move of the finger.
    if (patient && patient->getAnimationName(0) != "gaoxing") patient->setAnimation(0, "gaoxing", false);
}

void UI_zhiliao::sparkle(const Slot* slot) {
    circleParticleEffect(this, slotBoneWorld(slot), 1.0f);
}

void UI_zhiliao::fireworks() {
    Size win = Director::getInstance()->getWinSize();
    yanhuaParticleEffect(this, Vec2(win.width / 2, win.height / 2));
}

// Sends the tool home as a copy while the real icon is hidden at once. The drag is closed only
// when the copy arrives, 0.3 s later.
void UI_zhiliao::returnTool() {
    Node* target = getDropTargetNode();
    Sprite* icon = getDropIcon();
    if (!target || !icon) return;
    Sprite* copy = iconCopy(this, icon);
    Vec2 home = target->getParent()->convertToWorldSpace(target->getPosition());
    RefPtr<Node> held(target);
    copy->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.3f, home), RotateTo::create(0.3f, target->getRotation())),
        CallFunc::create([this, held] {
            // Only the drag this copy belongs to: the finger may have let go and begun another.
            if (getDropTargetNode() == held.get()) onDropEndCallBack();
        }),
        RemoveSelf::create()));
    icon->setVisible(false);
    setClickTargetNode(nullptr);
}

void UI_zhiliao::trayIn(int child) {
    Node* tray = stageChild("tuopan_guanka5");
    if (!tray) return;
    // A slide still under way is stopped first, or it would pull against the new one.
    tray->stopAllActions();
    tray->setPositionX(-tray->getContentSize().width * 0.5f);
    tray->setVisible(true);
    // The cast turns -1 into a huge number, so a negative index shows no child and needs no test
    // of its own.
    if (size_t(child) < tray->getChildren().size()) tray->getChildren()[size_t(child)]->setVisible(true);
    tray->runAction(EaseBackOut::create(MoveTo::create(0.5f, trayStartPos)));
}

// Slides the tray off to the left. The tray and the chosen child are hidden only at the end of the
// slide, so nothing vanishes in view; a negative hideChild leaves the children alone.
void UI_zhiliao::trayOut(bool hide, int hideChild) {
    Node* tray = stageChild("tuopan_guanka5");
    if (!tray) return;
    RefPtr<Node> held(tray);
    Vec2 away(-tray->getContentSize().width * 0.5f, tray->getPositionY());
    // The callback uses only the held tray and its own copies, never the room, so it needs no test
    // of the alive token.
    tray->runAction(Sequence::create(EaseBackIn::create(MoveTo::create(0.5f, away)),
                                     CallFunc::create([held, hide, hideChild] {
                                         if (hide) held->setVisible(false);
                                         const auto& children = held->getChildren();
                                         if (hideChild >= 0 && size_t(hideChild) < children.size())
                                             children[size_t(hideChild)]->setVisible(false);
                                     })));
}

// Plays one bandage being wound and then hands over to the patient's own slot. Index 0 plays
// animation "1" and later shows slot "1-1"; index 2 uses "3" and "3-1".
void UI_zhiliao::createSkeleton(const std::string& name, int index, Vec2 position) {
    SpineNode* bandage = SpineNode::createWithFile(name + ".json", name + ".atlas", 1.0f);
    stage->addChild(bandage, -1);
    bandage->setAnchorPoint(Vec2(0.5f, 0.5f));
    bandage->addAnimation(0, std::to_string(index + 1), false, 0);
    bandage->setPosition(position);
    // A zero-length update applies the animation's first pose now rather than on the next frame.
    bandage->update(0);
    char slot[16];
    std::snprintf(slot, sizeof slot, "%d-1", index + 1);
    // The slot name travels with the node, since the local buffer is gone when the listener runs.
    bandage->setUserString(slot);
    std::weak_ptr<int> weak = alive;
    bandage->setCompleteListener([this, weak, bandage](TrackEntry*) {
        // Visibility serves as a one-time switch: the first completion hides the bandage, and any
        // later one stops here.
        if (weak.expired() || !bandage->isVisible()) return;
        // Removal is left to an action, so the node is not destroyed from inside its own listener.
        bandage->runAction(Sequence::create(ScaleTo::create(0.2f, 0), RemoveSelf::create()));
        bandage->setVisible(false);
        if (Slot* shown = patient->findSlot(bandage->getUserString())) addAlpha(shown, 1);
    });
}

// --- Step A: the blood ------------------------------------------------------------------

void UI_zhiliao::wipeBlood(Touch* touch) {
    Sprite* icon = getDropIcon();
    const Vec2 p = touch->getLocation();
    const Size size = icon->getContentSize();
    const Vec2 anchor = icon->getAnchorPoint();
    // The wiping point lies a tenth of the width from the icon's left edge and seven tenths of the
    // height up. For a 100 by 100 icon anchored in the middle, that is 40 left and 20 above the
    // finger.
    Vec2 tip(p.x - size.width * (anchor.x - 0.1f) * icon->getScaleX(),
             p.y + size.height * (1 - anchor.y - 0.3f) * icon->getScaleY());
    for (Slot* slot : bloodSlots) {
        // A slot with less than one step of alpha left is already wiped. Skipping it keeps it from
        // being counted twice.
        if (slot->getColor().a < kAlphaStep || !GameOther::getIsRectSlotNode(patient, slot, tip, 30))
            continue;
        addAlpha(slot, -kAlphaStep);
        if (slot->getColor().a < kAlphaStep) {
            ++bloodWiped;
            sparkle(slot);
        }
    }
    // The step is finished with the third wiped slot.
    if (bloodWiped > 2) {
        setGongjuLogic(0);
        cheer();
        if (getDropTargetNode()) returnTool();
    }
}

// --- Step B: the ointment -----------------------------------------------------------------

void UI_zhiliao::spreadOintment(Touch* touch) {
    Sprite* icon = getDropIcon();
    const Vec2 p = touch->getLocation();
    const Vec2 s = GameOther::getNodeToParentScale(icon);
    const float reach = icon->getContentSize().height * (1 - icon->getAnchorPoint().y);
    // The nozzle points up at 60 degrees.
    Vec2 tip(p.x - reach * 0.5f * s.x, p.y + reach * 0.866025f * s.y);
    Node* tray = stageChild("tuopan_guanka5");
    for (Slot* slot : ointmentSlots) {
        // A full slot is skipped, so each scrape adds to ointmentCount once.
        if (slot->getColor().a >= 1 || !GameOther::getIsRectSlotNode(patient, slot, tip, 40)) continue;
        addAlpha(slot, kAlphaStep);
        if (slot->getColor().a >= 1) {
            ++ointmentCount;
            sparkle(slot);
            // The first full scrape brings in the tray with its first child, and later ones find
            // it visible already.
            if (tray && !tray->isVisible()) trayIn(0);
        }
    }
    if (ointmentCount == 3) cheer();
}

// --- Step C: the bandages -------------------------------------------------------------------

void UI_zhiliao::bandageScrape(Touch* touch) {
    Node* bandage = getDropTargetNode();
    const Vec2 p = touch->getLocation();
    const int widen = int(bandage->getContentSize().width);
    // The two lists run in parallel, and the same index also picks the bandage animation. The
    // order of the slots must therefore match the numbering of the animations.
    for (size_t i = 0; i < ointmentSlots.size() && i < bandaged.size(); ++i) {
        Slot* slot = ointmentSlots[i];
        // A scrape takes a bandage only when its ointment is complete and it has none yet.
        if (bandaged[i] || slot->getColor().a < 1 || !GameOther::getIsRectSlotNode(patient, slot, p, widen))
            continue;
        // The count stands for scrapes that are spread but not yet bandaged. It rises in
        // spreadOintment and falls here.
        --ointmentCount;
        bandaged[i] = true;
        createSkeleton("bengdai", int(i), patient->getPosition());
        // One bandage covers one scrape, even where two scrapes lie under it.
        if (getDropTargetNode()) returnTool();
        break;
    }
    if (std::count(bandaged.begin(), bandaged.end(), true) == 3) {
        setGongjuLogic(2);
        cheer();
    }
    Node* tray = stageChild("tuopan_guanka5");
    // The tray leaves when no spread scrape is waiting. The test for running actions keeps a
    // second call from starting another slide on top of the first.
    if (ointmentCount == 0 && tray && tray->isVisible() && tray->getNumberOfRunningActions() == 0)
        trayOut(true, 0);
}
