// The treatment room's surgery: the scalpel cuts the swelling open, the tweezers lift two
// splinters out of it in a close-up, and the leg is bandaged.
#include <cmath>

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/SpineNode.h"
#include "game/rooms/UI_zhiliao.h"
#include "game/rooms/UI_zhiliaoPieces.h"

using namespace engine;
using namespace zhiliao;

namespace {

constexpr const char* kTag = "UI_zhiliao";
// moveTweezers finds the arrow on the stage by this tag, so the arrow has to be added under the
// same number.
constexpr int kStageArrowTag = 9988;

}  // namespace

// --- Step D: the swelling ------------------------------------------------------------------

void UI_zhiliao::dropScalpel(Touch* touch) {
    // cut sets this flag, and from then on dropping the scalpel does nothing.
    if (cutDone) return;
    Sprite* icon = getDropIcon();
    Node* scalpelTool = getDropTargetNode();
    // The hit area around the swelling is widened by the width of the dragged tool, so a near miss
    // still counts.
    if (!GameOther::getIsRectSlotNode(patient, patient->findSlot("4shangkouhongzhong"), touch->getLocation(),
                                      int(scalpelTool->getContentSize().width)))
        return;
    sound()->playEffect("tiedongxi.mp3");
    Node* mark = stageChild("daoPosition");
    // The blade lands on the marker node if the layout has one, and otherwise on the stored
    // scalpel position. The hint hand below starts from the same point.
    Vec2 at = mark ? worldOf(mark) : scalpelWorldPos;
    Sprite* copy = iconCopy(this, icon);
    copy->runAction(Sequence::create(MoveTo::create(0.2f, at), FadeOut::create(0.2f), RemoveSelf::create()));
    // The scalpel on the wound stays transparent for 0.4 s, the time the flying copy needs to
    // arrive (0.2 s) and fade (0.2 s). The one therefore replaces the other without both being
    // seen.
    if (Node* scalpel = childOf(childOf(stageChild("gongju"), "shoushudao"), "3shoushudao_guanka5")) {
        scalpel->stopAllActions();
        scalpel->setOpacity(0);
        scalpel->runAction(Sequence::create(DelayTime::create(0.4f), Show::create(), FadeIn::create(0.5f)));
    }
    // A hint left from an earlier drop is removed first, so that just one hand carries the tag
    // that cut looks up.
    if (Node* old = getChildByTag(kHintHandTag)) old->removeFromParent();
    Sprite* hand = Sprite::create("PromptHand.png");
    addChild(hand, 2, kHintHandTag);
    hand->setScale(GameOther::getWindowSmallScale());
    hand->setVisible(false);
    hand->setPosition(at);
    // One stroke of the hint slides 50 down, fades, waits, then jumps back to the start and
    // becomes opaque again so that it can be repeated. The lambda is called twice because each
    // place in the sequence needs its own action objects. Capturing the point by reference is fine
    // here, as both calls happen before the function returns.
    auto pull = [&at] {
        return Sequence::create(MoveBy::create(0.5f, Vec2(0, -50)), FadeOut::create(0.1f),
                                DelayTime::create(0.5f), Place::create(at), FadeTo::create(0, 255));
    };
    hand->runAction(
        Sequence::create(DelayTime::create(1.0f), Show::create(), pull(), pull(), RemoveSelf::create()));
    onEndCallBackManural();
}

// Called with the finger's position while the blade is held. activeScalpel must be set, since it
// is used without a test and cut clears it.
void UI_zhiliao::pullScalpel(Touch* touch) {
    // The cut is made 50 stage units below the scalpel's position. With a stage scale of 1.5 and
    // the scalpel at y 600, the line is at 525, and a finger at 525 or lower cuts.
    const float line = scalpelWorldPos.y - stage->getScaleY() * 50;
    const Vec2 p = touch->getLocation();
    if (p.y > line) {
        // Only downwards: the blade follows the finger down, never back up.
        Vec2 local = activeScalpel->getParent()->convertToNodeSpace(p);
        if (local.y < activeScalpel->getPositionY()) activeScalpel->setPositionY(local.y);
        return;
    }
    cut();
}

// Ends the scalpel's part and sets up the splinter close-up on a timeline: the instruments and
// wounds appear at once, the frame opens after 3 s, and the tweezers follow at 3.5 s.
void UI_zhiliao::cut() {
    if (Node* hand = getChildByTag(kHintHandTag)) hand->removeFromParent();
    sound()->playEffect("UIIn.mp3");
    cutDone = true;
    activeScalpel->runAction(FadeOut::create(0.5f));
    // The node itself lives on to finish its fade; only the room's hold on it is dropped.
    activeScalpel = nullptr;

    Node* tools = childOf(stageChild("gongju"), "shoushudao");
    Node* r11 = childOf(tools, "3yiliaoqi1_1_guanka5");
    Node* r12 = childOf(tools, "3yiliaoqi1_2_guanka5");
    Node* r21 = childOf(tools, "3yiliaoqi2_1_guanka5");
    Node* r22 = childOf(tools, "3yiliaoqi2_2_guanka5");
    // The four parts move as two pairs, so if one is absent none of them is shown.
    if (r11 && r12 && r21 && r22) {
        // The resting places are read before the parts are moved off the screen. Each pair shares
        // the place of its first member, so r12 ends where r11 rests and r22 where r21 rests.
        const Vec2 p1 = r11->getPosition(), p2 = r21->getPosition();
        for (Node* part : {r11, r12}) {
            // The first pair comes from beyond the right edge, starting 30 low, and the second
            // from beyond the left, starting 30 high. After the quick slide both drift another 5
            // units over 2 s, down to the right and up to the left.
            part->setPosition(r11->getContentSize().width + 768, p1.y - 30);
            part->setVisible(true);
            part->runAction(Sequence::create(MoveTo::create(0.3f, p1), MoveBy::create(2.0f, Vec2(5, -5))));
        }
        for (Node* part : {r21, r22}) {
            part->setPosition(-r21->getContentSize().width, p2.y + 30);
            part->setVisible(true);
            part->runAction(Sequence::create(MoveTo::create(0.3f, p2), MoveBy::create(2.0f, Vec2(-5, 5))));
        }
    }
    Node* wounds = stageChild("shenshang");
    // The first cut shows almost at once, while the other two deepen over 2 s. closeSplinterView
    // later fades out those two and leaves the first in place.
    const struct {
        const char* name;
        float seconds;
    } cuts[] = {{"qiekou1_guanka5", 0.5f}, {"qiekou2_guanka5", 2.0f}, {"qiekou3_guanka5", 2.0f}};
    for (const auto& c : cuts)
        if (Node* wound = childOf(wounds, c.name)) {
            wound->setOpacity(0);
            wound->runAction(FadeIn::create(c.seconds));
        }

    Node* frame = stageChild("3kuang_guanka5");
    Node* tweezers = stageChild("tuopanniezi");
    if (frame && tweezers) {
        frame->setScale(0);
        tweezers->setVisible(true);
        // The layout position is saved before the tweezers are pushed off to the left, because it
        // is where they slide back to once the frame is open.
        const Vec2 home = tweezers->getPosition();
        tweezers->setPositionX(-tweezers->getContentSize().width * 0.5f);
        std::weak_ptr<int> weak = alive;
        // The reference keeps the node alive for as long as the action holds the callback, even if
        // it is taken off the stage before then.
        RefPtr<Node> heldTweezers(tweezers);
        frame->runAction(Sequence::create(
            DelayTime::create(3.0f), Show::create(), EaseBackOut::create(ScaleTo::create(0.5f, 1)),
            CallFunc::create([this, weak, heldTweezers, home] {
                if (weak.expired()) return;
                setBlackBgShowOrHide(true);
                heldTweezers->runAction(EaseBackOut::create(MoveTo::create(0.5f, home)));
            })));
    }
    gongjuMoveOut();
    if (Node* scalpelTool = tool(kScalpel)) scalpelTool->setVisible(true);
}

// --- Step E: the splinters -----------------------------------------------------------------

void UI_zhiliao::moveTweezers(Touch* touch) {
    Sprite* icon = getDropIcon();
    const Vec2 p = touch->getLocation();
    const Size size = icon->getContentSize();
    const Vec2 anchor = icon->getAnchorPoint();
    const Vec2 s = GameOther::getNodeToParentScale(icon);
    // The working point is the tip of the tweezers, up and to the left of the finger, not the
    // finger itself. For a 100 by 100 icon with anchor (1, 0) and scale 1, it is 80 left and 80
    // up. Both picking up and dropping test this point.
    const Vec2 tip(p.x - size.width * 0.8f * std::fabs(anchor.x) * s.x,
                   p.y + size.height * std::fabs(1 - anchor.y - 0.2f) * s.y);
    Node* tray = stageChild("tuopan_guanka5");
    if (!tray) return;

    // While a splinter is carried, this call can only move it or drop it. Picking is not reached
    // until the pointer is cleared.
    if (carriedSplinter) {
        if (carriedSplinter->getOpacity() == 255) carriedSplinter->setPosition(tip);
        // The tray must have come to rest before it accepts the splinter. trayIn takes 0.5 s to
        // bring it, so a quicker hand simply goes on carrying.
        if (!handEmpty && tray->getNumberOfRunningActions() == 0 &&
            GameOther::getIsClickRectNode(tray, tip, 10, false)) {
            log(kTag, "vec.x %f, %f", tip.x, tip.y);
            carriedSplinter->setOpacity(254);
            carriedSplinter->runAction(Sequence::create(
                MoveBy::create(0.2f, Vec2(20, 20)),
                CallFunc::create([] { sound()->playEffect("tiedongxi.mp3"); }),
                MoveTo::create(0.2f, worldOf(tray)), DelayTime::create(1.0f),
                EaseBackIn::create(MoveTo::create(
                    0.5f, Vec2(-tray->getContentSize().width * 0.5f * GameOther::getWindowSmallScale(),
                               worldOf(tray).y))),
                RemoveSelf::create()));
            handEmpty = true;
            // The animation played on picking up runs backwards here, as the tweezers let go.
            if (auto* animate = Animate::create(GameOther::createAnimation(0)))
                if (FiniteTimeAction* back = animate->reverse()) icon->runAction(back);
            std::weak_ptr<int> weak = alive;
            // The wait also keeps the tray busy, and a tray with running actions blocks the next
            // pick. No second splinter is therefore taken while this one is being put away.
            tray->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this, weak] {
                                                 if (weak.expired()) return;
                                                 trayOut(true, -1);
                                                 // The check waits 0.5 s more, which is as long as
                                                 // trayOut needs for its slide.
                                                 runAction(Sequence::create(DelayTime::create(0.5f),
                                                                            CallFunc::create([this, weak] {
                                                                                if (!weak.expired())
                                                                                    checkSplinters();
                                                                            })));
                                             })));
            // With the pointer cleared the drop is final: releaseTweezers finds nothing to carry
            // back, and splintersTaken keeps its count.
            carriedSplinter = nullptr;
        }
        return;
    }

    Node* frame = stageChild("3kuang_guanka5");
    if (!frame) return;
    for (Node* splinter : frame->getChildren()) {
        // Only a splinter still in the wound (shown) can be picked.
        if (!handEmpty || tray->getNumberOfRunningActions() > 0 || splinter->getName().rfind('_', 0) == 0 ||
            !GameOther::getIsClickRectNode(splinter, tip, 10, false))
            continue;
        // The splinter is counted when it is picked, not when it reaches the tray. releaseTweezers
        // takes the count back if the finger lets go too early.
        ++splintersTaken;
        if (Node* arrow = stage->getChildByTag(kStageArrowTag)) {
            arrow->stopAllActions();
            arrow->setVisible(false);
        }
        sound()->playEffect("naqiwupin.mp3");
        handEmpty = false;
        GameOther::removeArrowGuide(this);
        Sprite* copy = GameOther::cloneSprite(dynamic_cast<Sprite*>(splinter));
        if (copy) {
            addChild(copy, 2);
            copy->setScale(icon->getScaleX(), icon->getScaleY());
            copy->setPosition(tip);
        }
        // The original is hidden rather than removed, because its place is the target of the
        // flight home and it may have to be shown again.
        splinter->setVisible(false);
        pickedSplinter = splinter;
        if (auto* animate = Animate::create(GameOther::createAnimation(0))) icon->runAction(animate);
        carriedSplinter = copy;
        // No child of the tray has index -1, so the tray comes in with its children left as they
        // are.
        trayIn(-1);
        break;
    }
}

void UI_zhiliao::releaseTweezers() {
    // Letting go before the tray was reached undoes the pick: the count drops, the hand is free,
    // the copy flies home and the tray leaves again.
    if (carriedSplinter && carriedSplinter->getOpacity() == 255) {
        --splintersTaken;
        handEmpty = true;
        RefPtr<Node> splinter(pickedSplinter);
        // The copy hangs on the room and the original inside the frame, so the original's place is
        // needed in world coordinates.
        Vec2 home = pickedSplinter ? worldOf(pickedSplinter) : carriedSplinter->getPosition();
        // The original reappears just before the copy removes itself, so the splinter does not
        // blink out between the two.
        carriedSplinter->runAction(Sequence::create(MoveTo::create(0.3f, home), CallFunc::create([splinter] {
                                                        if (splinter) splinter->setVisible(true);
                                                    }),
                                                    RemoveSelf::create()));
        carriedSplinter = nullptr;
        trayOut(true, -1);
    }
    GameOther::removeArrowGuide(stage);
}

void UI_zhiliao::checkSplinters() {
    // Both splinters must be on the tray. After the first one the count is 1 and the close-up
    // stays open.
    if (splintersTaken < 2) return;
    fireworks();
    std::weak_ptr<int> weak = alive;
    runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this, weak] {
                                   if (!weak.expired()) closeSplinterView();
                               })));
    Node* tweezers = stageChild("tuopanniezi");
    if (tweezers) tweezers->setVisible(false);
    // The drag is ended only if it is the tweezers that are being dragged; another tool in the
    // hand is left alone.
    if (tweezers && getDropTargetNode() == tweezers) onEndCallBackManural();
}

void UI_zhiliao::closeSplinterView() {
    setBlackBgShowOrHide(false);
    sound()->playEffect("UIOut.mp3");
    Node* frame = stageChild("3kuang_guanka5");
    Node* tools = childOf(stageChild("gongju"), "shoushudao");
    Node* r11 = childOf(tools, "3yiliaoqi1_1_guanka5");
    Node* r12 = childOf(tools, "3yiliaoqi1_2_guanka5");
    Node* r21 = childOf(tools, "3yiliaoqi2_1_guanka5");
    Node* r22 = childOf(tools, "3yiliaoqi2_2_guanka5");
    std::weak_ptr<int> weak = alive;
    // This second half clears the wound once the frame has shrunk. It tests the token first, since
    // the room and the nodes behind the captured pointers may be gone by then.
    auto leave = [this, weak, r11, r12, r21, r22] {
        if (weak.expired()) return;
        if (r11 && r12 && r21 && r22) {
            Vec2 right(r11->getContentSize().width + 768, r11->getPositionY() - 10);
            Vec2 left(-r21->getContentSize().width, r21->getPositionY() + 10);
            for (Node* part : {r11, r12})
                part->runAction(MoveTo::create(0.5f, Vec2(right.x, part->getPositionY() - 10)));
            for (Node* part : {r21, r22})
                part->runAction(MoveTo::create(0.5f, Vec2(left.x, part->getPositionY() + 10)));
        }
        Node* wounds = stageChild("shenshang");
        for (const char* name : {"qiekou2_guanka5", "qiekou3_guanka5"})
            if (Node* wound = childOf(wounds, name)) wound->runAction(FadeOut::create(1.0f));
        Node* tray = stageChild("tuopan_guanka5");
        // The tray returns with its second child shown. If it is still visible it is left alone,
        // so a slide that is under way is not restarted.
        if (tray && !tray->isVisible()) trayIn(1);
    };
    // Without a frame there is no shrinking to wait for, and the rest of the step still has to
    // happen.
    if (!frame) {
        leave();
        return;
    }
    frame->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(0.5f, 0)), CallFunc::create(leave)));
}

// --- Step F: the leg bandage -----------------------------------------------------------------

void UI_zhiliao::bandageLeg(Touch* touch) {
    Sprite* icon = getDropIcon();
    Node* target = stageChild("3bangtui_guanka5");
    if (!target ||
        !GameOther::getIsClickRectNode(target, touch->getLocation(), int(icon->getContentSize().width), true))
        return;
    // The copy takes its texture and pose from the drag icon, so it is made before the drag is
    // ended below.
    Sprite* copy = iconCopy(this, icon);
    sound()->playEffect("tiedongxi.mp3");
    std::weak_ptr<int> weak = alive;
    RefPtr<Node> held(target);
    // The copy hops to the leg in 0.5 s while turning to the angle of the bandage there. The real
    // bandage is shown only on landing, in the same place, and the copy is then removed.
    copy->runAction(Sequence::create(
        Spawn::create(JumpTo::create(0.5f, worldOf(target), stage->getScaleY() * 50, 1),
                      RotateTo::create(0.5f, target->getRotation())),
        CallFunc::create([this, weak, held] {
            if (weak.expired()) return;
            setGongjuLogic(3);
            cheer();
            held->setVisible(true);
            gongjuMoveIn();
            // The tray slides off to the left but is not hidden, unlike with trayOut(true, ...).
            if (Node* tray = stageChild("tuopan_guanka5"))
                tray->runAction(EaseBackIn::create(
                    MoveTo::create(0.5f, Vec2(-tray->getContentSize().width * 0.5f, tray->getPositionY()))));
        }),
        RemoveSelf::create()));
    onEndCallBackManural();
}
