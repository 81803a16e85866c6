// The salon's entry, the choice, the mirrors, the stages, the tray, the hints, the touch
// handlers and the end. The tools' drags are in DressUpMediator2Tools.cpp.
#include "game/rooms/DressUpMediator2.h"

#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/skeleton/Skeleton.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameSoundManager.h"
#include "game/app/MenuLayer.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/SpineNode.h"
#include "game/rooms/UI_zhengli.h"

using namespace engine;

// Takes the salon from its four choices to its end. A tap on a choice fixes the hairstyle and
// sends in the mirrors; the first mirror to arrive builds one skeleton per stage and brings in the
// tray and the first hint. From then on `step` is the shared state: it picks the tray's tool, the
// hint and the trail markers, and the drag handlers advance it. The hairstyle must be set before
// the stages are built, and the tray's resting place stored before its first slide. endSalon fades
// the salon out and hands the girl back to the room.
DressUpMediator2* DressUpMediator2::dressupInstance = nullptr;

namespace {

constexpr const char* kTag = "DressUpMediator2";
// Marks the tray's slide, so that a new slide can stop the running one and leave any other action
// on the tray alone.
constexpr int kTrayMoveTag = 99;
const char* const kChoices[DressUpMediator2::kHairstyles] = {"xuanze1_guanka4", "xuanze2_guanka4",
                                                             "xuanze3_guanka4", "xuanze4_guanka4"};
const char* const kMirrors[2] = {"jingzi_1_guanka4", "jingzi_2_guanka4"};

Node* child(Node* parent, const std::string& name) {
    return GameReaderManager::getNodeFromParent(parent, name);
}

// Answers null for a missing parent or an index outside the children, so callers test the result
// instead of counting children first.
Node* childAt(Node* parent, int index) {
    if (!parent || index < 0 || size_t(index) >= parent->getChildren().size()) return nullptr;
    return parent->getChildren()[size_t(index)];
}

}  // namespace

const std::vector<std::string>& DressUpMediator2::stageNamesOf(int style) {
    // The extra empty row at the end serves every style out of range: -1 or 4 both read row 4. The
    // table is static, so the returned reference stays valid.
    static const std::vector<std::string> kStages[kHairstyles + 1] = {
        {"faxing1_1", "faxing1_2_1", "faxing1_2_2_1", "faxing1_2_2_2", "faxing1_2_3_1", "faxing1_2_3_2",
         "faxing1_3"},
        {"faxing2_1_1", "faxing2_1_2", "faxing2_2_1", "faxing2_2_2", "faxing2_3_1", "faxing2_3_2",
         "faxing2_4_1", "faxing2_4_2"},
        {"faxing3_1", "faxing3_2", "faxing3_3", "faxing3_4", "faxing3_5_1", "faxing3_5_2"},
        {"faxing1_1", "faxing4_2", "faxing4_3", "faxing4_4"},
        {},
    };
    return kStages[style >= 0 && style < kHairstyles ? style : kHairstyles];
}

int DressUpMediator2::toolFor(int style, int step) {
    // Rows are hairstyles, columns are steps, and each value is a child index in the tray.
    static const int kTools[kHairstyles][6] = {
        {kComb, kComb, kComb, kSpray, kSpray, kSpray},
        {kComb, kHairTie, kComb, kHairTie, kFeather, kSpray},
        {kScissors, kCurlingRod, kScissors, kCurler, kSpray, kSpray},
        {kCurler, kComb, kComb, kSpray, kSpray, kSpray},
    };
    if (style < 0 || style >= kHairstyles) return kSpray;
    // Steps past the table stay on its last column, which is the spray in every row: hairstyle 0
    // at step 6 reads column 5.
    return kTools[style][std::clamp(step, 0, 5)];
}

DressUpMediator2::DressUpMediator2() = default;

DressUpMediator2::~DressUpMediator2() {
    // Another salon may have taken over the pointer by now, so it is cleared only while it still
    // names this one.
    if (dressupInstance == this) dressupInstance = nullptr;
}

void DressUpMediator2::onEnter() {
    dressupInstance = this;
    // The layer can enter more than once. The pointer is set each time because onExit clears it,
    // but the scene is built only on the first entry.
    if (!ran) {
        ran = true;
        onRun();
    }
    ButtonMediator::onEnter();
}

void DressUpMediator2::onExit() {
    if (dressupInstance == this) dressupInstance = nullptr;
    ButtonMediator::onExit();
}

void DressUpMediator2::onRun() {
    salonOpen = true;
    sprayReady = true;
    choiceMade = false;
    // The girl's slots that endSalon gives the new hair and that the flash brightens afterwards.
    hairSlots = {"_hair1_guanka4", "hair1_guanka4"};
    salonNode = GameReaderManager::getNodeReaderFile("guanka4_ui2.csb", "center", 0);
    addChild(salonNode);
    stepsNode = GameReaderManager::getNodeReaderFile("buzhou_guanka4.csb", "center", 0);
    addChild(stepsNode);
    if (Node* panel = child(salonNode, "faxingxuanze")) panel->setVisible(false);
    faxingMoveIn();
    if (Node* mask = child(salonNode, "mengban")) {
        // Starts transparent, so that the fade has something to bring in.
        mask->setOpacity(0);
        mask->runAction(FadeIn::create(0.5f));
    }
}

void DressUpMediator2::initData() {
    // Reads `hairstyle`, so it has to run after the choice.
    stageNames = stageNamesOf(hairstyle);
}

// --- The choice ------------------------------------------------------------------------

void DressUpMediator2::faxingMoveIn() {
    Node* panel = child(salonNode, "faxingxuanze");
    if (!panel) {
        log(kTag, "guanka4_ui2.csb has no faxingxuanze");
        return;
    }
    panel->setVisible(true);
    Node* choice[kHairstyles] = {};
    Vec2 at[kHairstyles];
    // All four places are read before anything moves. If a choice is missing, the method returns
    // with the others still where the scene file put them.
    for (int i = 0; i < kHairstyles; ++i) {
        choice[i] = child(panel, kChoices[i]);
        if (!choice[i]) {
            log(kTag, "guanka4_ui2.csb has no %s", kChoices[i]);
            return;
        }
        at[i] = choice[i]->getPosition();
    }
    const float w = choice[0]->getContentSize().width;
    // The first two start on the right and the last two on the left: with a width of 200 they
    // stand at x 968 and -200.
    for (int i = 0; i < kHairstyles; ++i) choice[i]->setPositionX(i < 2 ? w + 768 : -w);
    auto slide = [](Vec2 to) { return EaseBackOut::create(MoveTo::create(0.5f, to)); };
    choice[1]->runAction(slide(at[1]));
    choice[2]->runAction(slide(at[2]));
    // The outer two ride in with their neighbours and then fan out.
    choice[0]->runAction(Sequence::create(slide(at[1]), DelayTime::create(0.01f), slide(at[0])));
    choice[3]->runAction(Sequence::create(slide(at[2]), DelayTime::create(0.01f), slide(at[3])));
}

void DressUpMediator2::faxingTouch(Vec2 p) {
    // Every touch that begins comes through here, so this is what keeps a later tap from changing
    // the hairstyle.
    if (choiceMade) return;
    Node* panel = child(salonNode, "faxingxuanze");
    if (!panel) return;
    // A copy of the list, so `hit` and the index taken from it do not depend on what the new
    // z-order does to the panel's own children.
    const std::vector<Node*> choices = panel->getChildren();
    auto hit = std::find_if(choices.begin(), choices.end(),
                            [&](Node* c) { return GameOther::getIsClickNode(c, p, false); });
    if (hit == choices.end()) return;
    Node* chosen = *hit;
    choiceMade = true;
    // Keeps the chosen picture on top while the other three slide under it.
    chosen->setLocalZOrder(1);
    // The child index is the hairstyle, so the panel's children must stand in hairstyle order.
    hairstyle = int(hit - choices.begin());
    trailMarkers.clear();
    // The trails are picked by position: hairstyle 0 uses child 4 of the steps node, hairstyle 3
    // uses child 7.
    if (Node* group = childAt(stepsNode, hairstyle + 4))
        for (Node* marker : group->getChildren()) trailMarkers.emplace_back(marker);
    GameSoundManager::getInstance()->playEffect("liftbutton.mp3");
    for (const auto& marker : trailMarkers) marker->setVisible(false);

    for (Node* other : choices)
        if (other != chosen) other->runAction(MoveTo::create(0.2f, chosen->getPosition()));
    // The wait of 0.5 s outlasts the 0.2 s gathering, so the four pictures leave as one pile.
    panel->runAction(
        Sequence::create(DelayTime::create(0.5f),
                         EaseBackOut::create(MoveTo::create(0.5f, Vec2(-768, panel->getPositionY())))));

    for (const char* name : kMirrors) {
        Node* mirror = child(salonNode, name);
        if (!mirror) continue;
        // The resting place has to be read before the next line moves the mirror off to the left.
        Vec2 home = mirror->getPosition();
        mirror->setPositionX(-mirror->getContentSize().width * 0.5f);
        // The callback at the end of this slide is what builds the stages, so the salon goes on
        // only if at least one mirror is found.
        mirror->runAction(Sequence::create(DelayTime::create(0.5f), Show::create(),
                                           EaseBackIn::create(MoveTo::create(0.5f, home)),
                                           CallFunc::create([this] { onMirrorArrived(); })));
    }
}

void DressUpMediator2::onMirrorArrived() {
    // Both mirrors report their arrival; the stages are built once.
    if (stagesBuilt) return;
    stagesBuilt = true;
    // Comes first because it stores the tray's resting place, resets `step` and fills the stages;
    // the tray and the hint below read the first two.
    initSkeleton();
    panziMoveInOrOut(true);
    hairGuide(true);
}

// --- Stages ----------------------------------------------------------------------------

void DressUpMediator2::initSkeleton() {
    if (Node* tray = getTray()) trayPos = tray->getPosition();
    initData();
    step = 0;
    for (const std::string& name : stageNames) {
        SpineNode* stage = SpineNode::createWithFile(name + ".json", name + ".atlas", 1.0f);
        stage->setName(name);
        salonNode->addChild(stage, 1);
        stage->setAnchorPoint(Vec2(0.5f, 0.5f));
        stage->addAnimation(0, "animation", true, 0);
        stage->setPosition(384, 512);
        stage->update(0);
        stages.push_back(stage);
    }
    // Hairstyle 1 starts with two skeletons side by side in the list, since the comb replaces them
    // separately: stage 0 at step 0 and stage 1 at step 2.
    const size_t shown = hairstyle == 1 ? 2 : 1;
    for (size_t i = 0; i < stages.size(); ++i) stages[i]->setVisible(i < shown);
    if (Node* girl = child(salonNode, "girl")) girl->setVisible(true);
}

SpineNode* DressUpMediator2::stageAt(int i) const {
    return i >= 0 && size_t(i) < stages.size() ? stages[size_t(i)] : nullptr;
}

// A fade counts as a running action, so the comb waits until the last change of stages is over.
// With no stages the answer is false.
bool DressUpMediator2::anyStageBusy() const {
    return std::any_of(stages.begin(), stages.end(),
                       [](SpineNode* s) { return s->getNumberOfRunningActions() > 0; });
}

void DressUpMediator2::stageFadeIn(int i, float seconds, float delay) {
    SpineNode* stage = stageAt(i);
    if (!stage) return;
    // With a delay the stage stays hidden until Show. Without one it is visible at once, so
    // callers that want it to rise from nothing set its opacity to 0 first.
    if (delay > 0) {
        stage->runAction(Sequence::create(DelayTime::create(delay), Show::create(), FadeIn::create(seconds)));
    } else {
        stage->setVisible(true);
        stage->runAction(FadeIn::create(seconds));
    }
}

void DressUpMediator2::stageFadeOut(int i, float seconds, float delay) {
    if (SpineNode* stage = stageAt(i))
        stage->runAction(
            Sequence::create(DelayTime::create(delay), FadeOut::create(seconds), Hide::create()));
}

// --- Tray and hints ----------------------------------------------------------------------

Node* DressUpMediator2::getTray() const {
    return child(salonNode, "gongju_tuopan");
}

Node* DressUpMediator2::getShownTool() const {
    Node* tray = getTray();
    if (!tray) return nullptr;
    // The tray's own picture is a child too and is skipped. The spray sits inside a holder, so the
    // inner node is answered, the same one that panziGongjuTouch hands to the drag.
    for (Node* tool : tray->getChildren())
        if (tool->isVisible() && tool->getName() != "tuopan_guanka")
            return tool->getName() == "dingxingshui" ? child(tool, "dingxingshui_1_guanka4") : tool;
    return nullptr;
}

void DressUpMediator2::panziMoveInOrOut(bool in) {
    Node* tray = getTray();
    if (!tray) return;
    // Right of the resting area by half the tray's width: a tray 400 wide goes to x 968.
    const float offX = tray->getContentSize().width * 0.5f + 768;
    // A swap starts the slide in while the slide out still runs.
    tray->stopActionByTag(kTrayMoveTag);
    Action* move;
    if (in) {
        // Everything is hidden first so that at most one tool rides in. Hairstyle 1 at step 1, for
        // example, shows only child 4, the hair tie.
        for (Node* tool : tray->getChildren()) tool->setVisible(false);
        tray->setPosition(offX, trayPos.y);
        tray->setVisible(true);
        move = EaseBackOut::create(MoveTo::create(0.5f, trayPos));
        if (Node* tool = childAt(tray, toolFor(hairstyle, step))) tool->setVisible(true);
    } else {
        move = EaseBackIn::create(MoveTo::create(0.5f, Vec2(offX, tray->getPositionY())));
    }
    move->setTag(kTrayMoveTag);
    tray->runAction(move);
}

// The slide in stops the slide out at once and puts the tray at the right edge, so what remains is
// the next tool riding in. The tool is chosen from `step`, so callers that move on must have
// raised it by the time this runs.
void DressUpMediator2::traySwap() {
    panziMoveInOrOut(false);
    panziMoveInOrOut(true);
}

void DressUpMediator2::hairGuide(bool show) {
    Node* hints = child(stepsNode, "hair" + std::to_string(hairstyle + 1));
    if (!hints) return;
    const auto& all = hints->getChildren();
    // A hint can be stopped in mid-pulse, so its scale is reset along with its visibility.
    for (Node* hint : all) {
        hint->stopAllActions();
        hint->setScale(1);
        hint->setVisible(false);
    }
    // Steps beyond the last hint show none.
    if (!show || step < 0 || size_t(step) >= all.size()) return;
    Node* hint = all[size_t(step)];
    hint->setVisible(true);
    hint->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f))));
}

bool DressUpMediator2::panziGongjuTouch(Touch* touch) {
    Node* tray = getTray();
    if (!tray) return false;
    const Vec2 p = touch->getLocation();
    for (Node* tool : tray->getChildren()) {
        if (tool->getName() == "tuopan_guanka") continue;
        // For the spray the inner node is taken, because onVirtualDropMove knows the tool by that
        // node's name.
        Node* held = tool->getName() == "dingxingshui" ? child(tool, "dingxingshui_1_guanka4") : tool;
        if (held && GameOther::getIsClickNode(held, p, false)) {
            setTouchNode(touch, held);
            return true;
        }
    }
    return false;
}

bool DressUpMediator2::isSkeletonContact(int size, Vec2 p) {
    return GameOther::getIsClickRectNode(child(salonNode, "dingxingshuicontact"), p, size, true);
}

int DressUpMediator2::checkMovePoint(Vec2 point, std::vector<Node*>& markers, int n) {
    std::vector<Node*> trail;
    for (const auto& marker : trailMarkers) trail.push_back(marker.get());
    // The reach grows with the window: a scale of 1.5 makes it 75. The markers are appended, so
    // callers pass an empty list and take the stroke as finished when the answer equals its size.
    GameOther::TrailCheck check =
        GameOther::checkMovePoint(point, trail, n, int(GameOther::getWindowBigScale() * 50));
    markers.insert(markers.end(), check.markers.begin(), check.markers.end());
    return check.passed;
}

// --- Touches ---------------------------------------------------------------------------

bool DressUpMediator2::onTouchBegan(Touch* touch, Event*) {
    // One drag at a time: a second finger is refused while a node is held.
    if (getClickTargetNode() || getDropTargetNode()) return false;
    if (MenuLayer::offerTouch(MenuLayer::current(), touch, false)) return true;
    startPoint = lastPoint = currentPoint = touch->getLocation();
    faxingTouch(startPoint);
    if (panziGongjuTouch(touch)) return true;
    setMenuLayerTouch(MenuLayer::current(), touch);
    return false;
}

void DressUpMediator2::onTouchMoved(Touch* touch, Event* event) {
    touchMoved = true;
    // The two points follow the finger only until a tool is being dragged, then keep their last
    // values.
    if (!getDropTargetNode()) {
        lastPoint = currentPoint;
        currentPoint = touch->getLocation();
    }
    ButtonMediator::onTouchMoved(touch, event);
}

void DressUpMediator2::onTouchEnded(Touch* touch, Event*) {
    touchEnd(touch);
}

void DressUpMediator2::onTouchCancelled(Touch* touch, Event*) {
    touchEnd(touch);
}

// --- The end ---------------------------------------------------------------------------

void DressUpMediator2::endSalon() {
    // The end comes two seconds after the puff, when the finger may still hold the spray.
    if (Sprite* icon = getDropIcon()) {
        icon->runAction(Sequence::create(ScaleTo::create(0.5f, 0), RemoveSelf::create()));
        // The icon shrinks away by itself; the drag is over.
        setDropIcon(nullptr);
        setDropTargetNode(nullptr);
        setClickTargetNode(nullptr);
    }
    UI_zhengli* room = UI_zhengli::zhengliInstance;
    if (room) room->gongjuMoveIn();
    for (SpineNode* stage : stages) stage->runAction(Sequence::create(FadeOut::create(1.0f), Hide::create()));
    if (Node* girl = child(salonNode, "girl"))
        girl->runAction(Sequence::create(FadeOut::create(1.0f), Hide::create()));
    for (const char* name : kMirrors)
        if (Node* mirror = child(salonNode, name))
            mirror->runAction(EaseBackIn::create(
                MoveTo::create(0.5f, Vec2(-mirror->getContentSize().width * 0.5f, mirror->getPositionY()))));
    if (Node* mask = child(salonNode, "mengban")) mask->runAction(FadeOut::create(0.5f));
    // Once everything has faded the salon is gone from view; the room may open it again.
    runAction(Sequence::create(DelayTime::create(1.0f), Hide::create()));
    // The girl is reached through the user data node, not through the salon's own scene, whose
    // "girl" has just begun to fade.
    auto* girl = dynamic_cast<SpineNode*>(getUserDataNode());
    // The part names run two ahead of the index: hairstyle 0 wears "pifu2", hairstyle 3 "pifu5".
    GameOther::replacementParts(girl, "pifu" + std::to_string(hairstyle + 2), hairSlots);
    DropMediator::_curListType = 1;
    GameOther::grayDressupVector = {1};
    // Started after the parts are replaced, so that it brightens the new hair.
    flash.start(1);
    panziMoveInOrOut(false);
    if (room) room->girlMoveIn();
}

std::vector<Slot*> DressUpMediator2::hairSlotsOfGirl() const {
    // Looked up afresh on each call. Names the girl lacks are left out, so the list can be shorter
    // than `hairSlots`, or empty when there is no girl.
    std::vector<Slot*> slots;
    if (auto* girl = dynamic_cast<SpineNode*>(getUserDataNode()))
        for (const std::string& name : hairSlots)
            if (Slot* slot = girl->findSlot(name)) slots.push_back(slot);
    return slots;
}
