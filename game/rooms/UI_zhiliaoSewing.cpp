// The treatment room's sewing close-up: the needle over a tear opens it, and four stitches,
// each drawn the way the needle points, close the tear.
#include <cmath>

#include "engine/action/Actions.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/SpineNode.h"
#include "game/rooms/UI_zhiliao.h"
#include "game/rooms/UI_zhiliaoPieces.h"

using namespace engine;
using namespace zhiliao;

namespace {

constexpr float kNeedleRight = 29;  // degrees: the needle's heading when stitches run forward
// This is the first heading turned by 180 degrees.
constexpr float kNeedleLeft = 209;
constexpr float kPi = 3.14159265f;

}  // namespace

// --- Step G: the tears -------------------------------------------------------------------------

void UI_zhiliao::needleOnTear(Touch* touch) {
    Node* sewing = childOf(stageChild("gongju"), "zhenxian");
    // While a close-up is open or closing, a second tear would be skipped for good.
    if (!sewing || sewing->isVisible()) return;
    // A tool must be in the drag when this is called, as it is used without a test.
    Node* needleTool = getDropTargetNode();
    const Vec2 p = touch->getLocation();
    const int widen = int(needleTool->getContentSize().width);
    // The tears open in a fixed order. The shirt's slot is tested only after the first one has
    // moved tearStage to 1, and at 2 neither branch matches any more.
    if (tearStage == 0 && GameOther::getIsRectSlotNode(patient, patient->findSlot("yikupokou1"), p, widen))
        tearStage = 1;
    else if (tearStage == 1 &&
             GameOther::getIsRectSlotNode(patient, patient->findSlot("yifupokou2"), p, widen))
        tearStage = 2;
    else
        return;
    sewingTear = tearStage;
    // Both tears share one set of markers, guides and nodes, so everything that sew used up on the
    // first tear is put back before the second.
    stitchesDone = 0;
    for (auto& marker : stitchMarkers) {
        marker->setVisible(true);
        marker->setOpacity(255);
    }
    for (int n = 1; n <= 4; ++n)
        if (Node* guide = childOf(sewing, ("4xuxian_" + std::to_string(n)).c_str())) {
            // sew shrinks a finished guide to nothing and hides it, so a leftover action has to
            // stop before the scale and visibility are restored.
            guide->stopAllActions();
            guide->setVisible(true);
            guide->setScale(1);
        }
    setBlackBgShowOrHide(true);
    sewing->setScale(0);
    sewing->setVisible(true);
    sound()->playEffect("UIIn.mp3");
    sewing->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 1)));
    if (Node* needle = childOf(sewing, "4zhen_guanka5")) {
        needle->stopAllActions();
        needle->setVisible(true);
        // The needle's place is saved first, then the needle waits outside on the right for the
        // 0.5 s the panel takes to grow, and slides in.
        const Vec2 home = needle->getPosition();
        needle->setPositionX(needle->getContentSize().width * 0.5f + 768);
        needle->runAction(
            Sequence::create(DelayTime::create(0.5f), EaseBackOut::create(MoveTo::create(0.5f, home))));
    }
    gongjuMoveOut();
    needleTool->setVisible(true);
    onEndCallBackManural();
}

void UI_zhiliao::sew(Touch* touch) {
    Sprite* icon = getDropIcon();
    const Vec2 p = touch->getLocation();
    const float ws = GameOther::getWindwoWidthScale();
    // The two limits lie apart on purpose of a steady needle: between them the heading stays as it
    // is. With a width scale of 1.5 the needle turns at x 340.5 or less and turns back only at
    // 652.5 or more.
    if (!needleTurned && p.x <= 227 * ws) {
        needleTurned = true;
        icon->runAction(RotateTo::create(0.2f, kNeedleLeft));
    } else if (needleTurned && p.x >= 435 * ws) {
        needleTurned = false;
        icon->runAction(RotateTo::create(0.2f, kNeedleRight));
    }
    const float r = icon->getRotation() * kPi / 180.0f;
    const Vec2 s = GameOther::getNodeToParentScale(icon);
    const float half = icon->getContentSize().width * icon->getAnchorPoint().x;
    // The tip follows the icon's current angle, even in the middle of a turn. With half at 100 and
    // scale 1, it lies about 87 left and 48 above the finger at 29 degrees, and 87 right and 48
    // below at 209.
    const Vec2 tip(p.x - half * std::cos(r) * s.x, p.y + half * std::sin(r) * s.y);
    Node* sewing = childOf(stageChild("gongju"), "zhenxian");
    std::vector<Node*> markers;
    for (const auto& marker : stitchMarkers) markers.push_back(marker.get());
    // Stitches run forward while the needle points right, backward once it has turned.
    const auto order = icon->getRotation() == kNeedleRight ? GameOther::TrailOrder::Forward
                                                           : GameOther::TrailOrder::Backward;
    for (int n = 1; n <= 4; ++n) {
        // The whole list of markers is passed each time and n selects the stitch, from 1 to 4. The
        // tip is tested, not the finger.
        GameOther::TrailCheck check = GameOther::checkMovePoint(tip, markers, n, 50, order);
        // Each stitch once; a group without markers is none.
        if (!check.complete() || check.wasComplete) continue;
        ++stitchesDone;
        if (Node* guide = childOf(sewing, ("4xuxian_" + std::to_string(n)).c_str()))
            guide->runAction(Sequence::create(ScaleTo::create(0.2f, 0), Hide::create()));
        // Each stitch takes 0.25 off the present scale. From 1, four finished shrinks give 0.75,
        // 0.5, 0.25 and 0, and closeSewingView sets the scale to 1 again.
        if (Node* tear = childOf(sewing, "4pokou_guanka5"))
            tear->runAction(ScaleTo::create(0.3f, tear->getScale() - 0.25f));
    }
    if (stitchesDone < 4) return;
    fireworks();
    std::weak_ptr<int> weak = alive;
    runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this, weak] {
                                   if (!weak.expired()) closeSewingView();
                               })));
    // The count stays at 4 until needleOnTear resets it, so the drag is ended at once instead of
    // waiting for the view to close.
    onEndCallBackManural();
}

void UI_zhiliao::closeSewingView() {
    setBlackBgShowOrHide(false);
    sound()->playEffect("UIOut.mp3");
    Node* sewing = childOf(stageChild("gongju"), "zhenxian");
    if (!sewing) return;
    // The number is copied so that the callback, half a second later, still speaks of the tear
    // this view was opened for.
    const int tear = sewingTear;
    std::weak_ptr<int> weak = alive;
    RefPtr<Node> held(sewing);
    sewing->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(0.5f, 0)), Hide::create(),
                                       CallFunc::create([this, weak, held, tear] {
                                           if (weak.expired()) return;
                                           if (Node* rip = childOf(held.get(), "4pokou_guanka5"))
                                               rip->setScale(1);
                                           ++tearsFixed;
                                           cheer();
                                           // The step is complete only when both tears have been
                                           // closed.
                                           if (tearsFixed == 2) setGongjuLogic(5);
                                           held->setScale(1);
                                           Slot* slot =
                                               patient->findSlot(tear == 1 ? "yikupokou1" : "yifupokou2");
                                           // The tear on the boy's clothes is made transparent
                                           // only after the close-up has shrunk away, and the
                                           // sparkle marks the spot.
                                           if (slot) {
                                               Color4F c = slot->getColor();
                                               c.a = 0;
                                               slot->setColor(c);
                                               sparkle(slot);
                                           }
                                           // Only now: a needle dropped on the next tear while this one
                                           // closes would be lost.
                                           gongjuMoveIn();
                                       })));
}
