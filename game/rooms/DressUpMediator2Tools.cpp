// The salon's tools as the finger drags them: what each one does to the stages and how it
// goes back to the tray.
#include <string>

#include "engine/action/Actions.h"
#include "engine/skeleton/Skeleton.h"
#include "game/app/GameEffectLayer.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameSoundManager.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/SpineNode.h"
#include "game/rooms/DressUpMediator2.h"
#include "game/rooms/UI_zhengli.h"

using namespace engine;

namespace {

// Turns the drag of a tray tool into progress on the hair. Each move is passed on by the tool's
// name to a handler, which waits until the finger has reached its target or finished its trail.
// The handler then changes the visible stages, raises `step`, and lets a copy of the icon play out
// the rest while the real drag ends. The tray and the hint read `step`, so they are refreshed
// after it rises. Tool and icon belong to the drag, so positions and copies are taken from them
// before it is ended.
constexpr float kSnipDegrees = 17.73f;

void playEffect(const char* name) {
    GameSoundManager::getInstance()->playEffect(name);
}

}  // namespace

void DressUpMediator2::onVirtualDropMove(Touch* touch) {
    Node* tool = getDropTargetNode();
    // A handler may end the drag while the finger is still down; moves that arrive without a tool
    // or icon are dropped here.
    if (!tool || !getDropIcon() || !touch) return;
    const std::string& name = tool->getName();
    const Vec2 p = touch->getLocation();
    if (name == "shuzi_guanka4")
        combMove(p);
    else if (name == "tousheng_guanka4")
        hairTieMove(p);
    else if (name == "yumao_guanka4")
        featherMove(p);
    else if (name == "_jiandao_guanka4")
        scissorsMove(p);
    else if (name == "_juanfabang_guanka4")
        curlMove(p, true);
    else if (name == "_juanfajuan_guanka4")
        curlMove(p, false);
    else if (name == "dingxingshui_1_guanka4")
        sprayMove(p);
}

Vec2 DressUpMediator2::toolHome(Node* tool) const {
    // Given in world coordinates, since the copies fly as children of this layer and not of the
    // tray. Callers convert it back with convertToNodeSpace.
    return tool->getParent() ? tool->getParent()->convertToWorldSpace(tool->getPosition())
                             : tool->getPosition();
}

Vec2 DressUpMediator2::stagePoint(SpineNode* stage, Vec2 p) const {
    // At a scale of 1.5, a finger at y 300 is tested at 300 + 768 = 1068; x is unchanged.
    return Vec2(p.x, p.y + GameOther::getNodeToParentScale(stage).y * 512);
}

void DressUpMediator2::toolGoesBack(std::function<void()> followUp) {
    Sprite* icon = getDropIcon();
    Node* tool = getDropTargetNode();
    // Without a drag nothing happens, and `followUp` is not called either.
    if (!icon || !tool) return;
    Sprite* copy = GameOther::cloneSprite(icon);
    addChild(copy, 1);
    copy->setPosition(icon->getPosition());
    // Keeps the tool alive until the copy has landed.
    RefPtr<Node> home(tool);
    // The order matters: the real tool reappears as the copy vanishes, and only then does
    // `followUp` run, so a tray swap in it can hide this tool and show the next.
    copy->runAction(Sequence::create(Spawn::create(MoveTo::create(0.3f, convertToNodeSpace(toolHome(tool))),
                                                   RotateTo::create(0.3f, tool->getRotation())),
                                     CallFunc::create([copy, home] {
                                         copy->setVisible(false);
                                         home->setVisible(true);
                                     }),
                                     CallFunc::create(std::move(followUp)), RemoveSelf::create()));
    // Done last, once the copy, its position and the way home have been taken from the drag.
    onEndCallBackManural();
    setClickTargetNode(nullptr);
}

// --- Comb and hair tie: strokes along the markers ----------------------------------------

void DressUpMediator2::combMove(Vec2 p) {
    Sprite* icon = getDropIcon();
    // The comb is held at its handle; its teeth are to the left of the finger.
    const Vec2 tip(p.x - icon->getContentSize().width * 0.54f * GameOther::getNodeToParentScale(icon).x, p.y);
    // At the last stage there is nothing left to comb. Hairstyle 0 has seven stages, so at step 6
    // the next move sends the comb home and the swap brings the spray.
    if (step + 1 == int(stages.size())) {
        Node* tool = getDropTargetNode();
        if (Node* shadow = decodeYingZi(tool, false)) {
            RefPtr<Node> held(shadow);
            // The same 0.3 s as the flight home, so the shadow ends as the comb lands.
            runAction(Sequence::create(DelayTime::create(0.3f),
                                       CallFunc::create([this, held] { onEndYingzi(held.get()); })));
        }
        toolGoesBack([this] {
            traySwap();
            hairGuide(false);
        });
        return;
    }
    // Strokes are ignored while stages are still fading, so one sweep cannot start the next change
    // too early.
    if (anyStageBusy()) return;
    std::vector<Node*> markers;
    // Marker groups count from 1, steps from 0.
    const int passed = checkMovePoint(tip, markers, step + 1);
    // The zero test is needed on its own: an empty group would give 0 of 0 and pass for a finished
    // stroke.
    if (passed == 0 || passed != int(markers.size())) return;
    playEffect("buttonclothes.mp3");
    switch (hairstyle) {
        // Stages mostly pile up here. Only 2 and 4 are replaced, by 3 and 5; these two are also
        // the ones made transparent before they fade in.
        case 0: {
            // The comb stays in the hand from stroke to stroke.
            if (step == 2 || step == 4) stageFadeOut(step, 0.5f);
            step += 1;
            hairGuide(true);
            if (step == 2 || step == 4)
                if (SpineNode* next = stageAt(step)) next->setOpacity(0);
            stageFadeIn(step, 0.5f);
            break;
        }
        case 1: {
            if (step == 0 || step == 2) {
                // Step 0 trades stage 0 for 2 and 4; step 2 trades stage 1 for 3 and 5. The hair
                // tie later replaces 4 and 5.
                const int old = step == 0 ? 0 : 1;
                stageFadeOut(old, 0.5f);
                for (int shown : {old + 2, old + 4}) {
                    if (SpineNode* s = stageAt(shown)) s->setOpacity(0);
                    stageFadeIn(shown, 0.5f);
                }
                // Runs when the comb has landed, by which time the line below has raised `step`,
                // so the hair tie is offered.
                toolGoesBack([this] { traySwap(); });
            }
            step += 1;
            hairGuide(true);
            break;
        }
        case 3:
        case 2:
            // The tray never offers the comb to hairstyle 2 after its first step.
            if (hairstyle == 2 && step != 0) break;
            toolGoesBack([this] {
                // Evaluated after the flight, with `step` not yet raised. Stage 2 of hairstyle 3
                // stays visible beneath stage 3.
                if (!(hairstyle == 3 && step == 2)) stageFadeOut(step, 2.0f);
                step += 1;
                hairGuide(true);
                stageFadeIn(step, 0.5f);
                traySwap();
            });
            break;
        default:
            break;
    }
}

void DressUpMediator2::hairTieMove(Vec2 p) {
    std::vector<Node*> markers;
    const int passed = checkMovePoint(p, markers, step + 1);
    if (passed == 0 || passed != int(markers.size())) return;
    toolGoesBack([this] {
        // The tray offers the tie only to hairstyle 1, at steps 1 and 3: the first trades stage 4
        // for 6, the second stage 5 for 7.
        if (step != 1 && step != 3) return;
        const int fade = step == 1 ? 4 : 5, shown = step == 1 ? 6 : 7;
        playEffect("buttonclothes.mp3");
        stageFadeOut(fade, 2.0f);
        SpineNode* next = stageAt(shown);
        if (next) next->setOpacity(0);
        if (step == 1 && next)
            if (Slot* feather = next->findSlot("yumao")) {
                // Stage 6 already contains the feather. Its slot stays transparent until the child
                // has put the feather in place.
                Color4F c = feather->getColor();
                c.a = 0;
                feather->setColor(c);
            }
        stageFadeIn(shown, 0.5f);
        step += 1;
        hairGuide(true);
        traySwap();
    });
}

// --- Feather ---------------------------------------------------------------------------

void DressUpMediator2::featherMove(Vec2 p) {
    // The stage that the first hair tie brought in, whose feather slot was made transparent there.
    SpineNode* stage = stageAt(6);
    Node* tool = getDropTargetNode();
    Sprite* icon = getDropIcon();
    if (!stage ||
        !GameOther::getIsSkeletonRectNode(stage, stagePoint(stage, p), int(tool->getContentSize().width)))
        return;
    Slot* feather = stage->findSlot("yumao");
    if (!feather) return;
    // Goes from 4 to 5 right away, so the swap below already brings the spray while the feather is
    // still flying.
    step += 1;
    // The slot's bone gives the landing place, turned from the stage's coordinates into world
    // ones.
    const Vec2 target = stage->convertToWorldSpace(feather->getBone().getWorldPosition());
    Sprite* copy = GameOther::cloneSprite(icon);
    addChild(copy, 1);
    copy->setPosition(icon->getPosition());
    onEndCallBackManural();
    hairGuide(false);
    traySwap();
    playEffect("buttonclothes.mp3");
    copy->runAction(Sequence::create(MoveTo::create(0.3f, convertToNodeSpace(target)),
                                     CallFunc::create([feather] {
                                         // The slot becomes visible just before the copy is
                                         // removed, so the drawn feather takes over without a gap.
                                         Color4F c = feather->getColor();
                                         c.a = 1;
                                         feather->setColor(c);
                                     }),
                                     RemoveSelf::create()));
}

// --- Scissors: ten snips along the cut line -----------------------------------------------

void DressUpMediator2::scissorsMove(Vec2 p) {
    SpineNode* stage = stageAt(step);
    if (!stage || !GameOther::getIsSkeletonRectNode(stage, stagePoint(stage, p), 1)) return;
    // Hairstyle 2 cuts twice, at steps 0 and 2, and each cut has its own starting mark.
    Node* mark =
        GameReaderManager::getNodeFromParent(stepsNode, step == 0 ? "jiandaoPoint" : "jiandaoPoint1");
    if (!mark) return;
    const Vec2 w = mark->getParent()->convertToWorldSpace(mark->getPosition());
    const int cut = step;
    // The old stage starts to fade after 1 s, while the scissors are still moving along the line,
    // and the new one comes in with the same delay.
    stageFadeOut(cut, 0.5f, 1.0f);
    // Raised at once, but the hint and the tray wait until the scissors are home, 0.3 + 2.0 + 0.3
    // = 2.6 s later.
    step += 1;

    Node* tool = getDropTargetNode();
    Sprite* icon = getDropIcon();
    const Vec2 home = convertToNodeSpace(toolHome(tool));
    // The cut runs to the left: at a scale of 1.2 it is 300 long.
    const Vec2 along =
        convertToNodeSpace(Vec2(w.x - 250 * GameOther::getNodeToParentScale(stepsNode).x, w.y));
    const float rotation = tool->getRotation();
    Sprite* halves[2] = {Sprite::create("jiandao_1_guanka4.png"), Sprite::create("jiandao_2_guanka4.png")};
    for (Sprite* half : halves) {
        half->setScale(salonNode->getScale());
        addChild(half, 1);
        half->setPosition(icon->getPosition());
    }
    RefPtr<Node> shownTool(tool);
    // Both halves fly the same path, but only the one made with `last` refreshes the hint and the
    // tray, so this happens once per cut.
    auto cutting = [&](bool last) {
        // Each half hides both when it is home; the other may have removed itself by then.
        RefPtr<Sprite> first(halves[0]), second(halves[1]);
        return Sequence::create(
            MoveTo::create(0.3f, convertToNodeSpace(w)),
            CallFunc::create([] { GameSoundManager::getInstance()->playLoopEffect("jianzi.mp3"); }),
            MoveTo::create(2.0f, along),
            CallFunc::create([] { GameSoundManager::getInstance()->stopLoopEffect("jianzi.mp3"); }),
            Spawn::create(MoveTo::create(0.3f, home), RotateTo::create(0.3f, rotation)),
            CallFunc::create([first, second, shownTool] {
                first->setVisible(false);
                second->setVisible(false);
                shownTool->setVisible(true);
            }),
            CallFunc::create([this, last] {
                if (!last) return;
                hairGuide(true);
                traySwap();
            }),
            RemoveSelf::create());
    };
    halves[0]->runAction(cutting(false));
    // Ten times 0.2 s makes 2 s. The snips run beside the path and are over before the flight home
    // begins at 2.3 s, so the two do not pull at the rotation together.
    Action* snips =
        Repeat::create(Sequence::create(RotateTo::create(0.1f, kSnipDegrees), RotateTo::create(0.1f, 0)), 10);
    halves[1]->runAction(cutting(true));
    halves[1]->runAction(snips);

    onEndCallBackManural();
    setClickTargetNode(nullptr);
    hairGuide(false);
    stageFadeIn(step, 0.5f, 1.0f);
}

// --- Curling rod and curler --------------------------------------------------------------

void DressUpMediator2::curlMove(Vec2 p, bool rod) {
    SpineNode* stage = stageAt(step);
    if (!stage || !GameOther::getIsSkeletonRectNode(stage, stagePoint(stage, p), 1)) return;
    hairGuide(false);
    Node* tool = getDropTargetNode();
    Sprite* icon = getDropIcon();
    Sprite* copy = GameOther::cloneSprite(icon);
    copy->setScale(salonNode->getScale());
    addChild(copy, 1);
    copy->setPosition(icon->getPosition());
    const Vec2 s = GameOther::getNodeToParentScale(salonNode);
    RefPtr<Node> home(tool);
    // Runs after the tool is home and reads `step` then. For the rod of hairstyle 2 it fades out
    // stage 1, brings in stage 2 and offers the scissors.
    auto followUp = [this, rod] {
        // Only the rod, and the curler of hairstyle 3, replace the stage under them.
        if (rod || hairstyle == 3) stageFadeOut(step, 2.0f);
        step += 1;
        if (SpineNode* next = stageAt(step)) next->setOpacity(0);
        stageFadeIn(step, 1.0f);
        traySwap();
        // The curler of hairstyle 2 is followed by the spray, which gets no hint.
        if (rod || hairstyle == 3) hairGuide(true);
    };
    // Glides to the middle, then down along the hair for 1 s, then home. At a scale of 1.5 the
    // middle is x 576 and the way down 300.
    copy->runAction(Sequence::create(
        MoveTo::create(0.5f, convertToNodeSpace(Vec2(384 * s.x, 612 * GameOther::getWindwoHeightScale()))),
        CallFunc::create([copy, rod] {
            // Only the rod changes its picture, when it reaches the hair.
            if (rod) copy->setTexture("juanfabang_guanka4.png");
        }),
        MoveBy::create(1.0f, Vec2(0, -200 * s.y)),
        Spawn::create(MoveTo::create(0.3f, convertToNodeSpace(toolHome(tool))),
                      RotateTo::create(0.3f, tool->getRotation())),
        CallFunc::create([copy, home] {
            copy->setVisible(false);
            home->setVisible(true);
        }),
        CallFunc::create(followUp), RemoveSelf::create()));
    onEndCallBackManural();
    setClickTargetNode(nullptr);
}

// --- Spray: one puff a second; the first on the head finishes the hairstyle ---------------

void DressUpMediator2::sprayMove(Vec2 p) {
    // Holds back further puffs until the timer below sets it again a second later.
    if (!sprayReady) return;
    Node* tool = getDropTargetNode();
    if (!isSkeletonContact(int(tool->getContentSize().width), p)) return;
    sprayReady = false;
    runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] {
                                   playEffect("buttonclothes.mp3");
                                   sprayReady = true;
                               })));
    Sprite* icon = getDropIcon();
    const Size size = icon->getContentSize();
    // Placed from the icon's size, up and left of its middle: an icon of 100 by 200 puffs at (28,
    // 180).
    GameEffectLayer::getInstance()->addParticleSystemQuad(
        GameOther::getPlatformPlist("shachong"), icon,
        Vec2(size.width * 0.5f - size.width * 0.22f, size.height * 0.5f + size.height * 0.4f), icon, false,
        0);
    // Later puffs still show their cloud but go no further.
    if (!salonOpen) return;
    // Closed now and not in endSalon: another puff can come after one second, before the end at
    // two, and would otherwise schedule a second end.
    salonOpen = false;
    if (UI_zhengli::zhengliInstance) UI_zhengli::zhengliInstance->setHairstyleDone();
    runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([this] { endSalon(); })));
}
