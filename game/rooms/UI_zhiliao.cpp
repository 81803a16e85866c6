/*
 * Builds a touch-driven treatment scene, slides its tool layer and side panel in and out against
 * each other, and routes touches to the step handlers. The first onEnter runs onRun, which loads
 * the layouts and the skeleton and leaves the room hidden; initUI later fades it in, so it relies
 * on what onRun prepared. A touch is offered to the side panel first, then to the tools and stage
 * items in a fixed order. The chosen item becomes the drag target, and onVirtualDropMove picks the
 * step handler by that node's name. Progress is gated by the grey state of the tools, which
 * setGongjuLogic sets and onTouchBeganVirtual reads.
 */
#include "game/rooms/UI_zhiliao.h"

#include "engine/action/Actions.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/skeleton/Skeleton.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "game/app/RoomDump.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/RoomSidePanel.h"
#include "game/interaction/SpineNode.h"
#include "game/rooms/UI_zhiliaoPieces.h"
#include "game/state/GameData.h"

using namespace engine;
using namespace zhiliao;

UI_zhiliao* UI_zhiliao::zhiliaoInstance = nullptr;

namespace {

// Shared by the slide in and the slide out of the tool layer, so while one of them runs a request
// for either is dropped, not queued.
constexpr int kToolActionTag = 99;
constexpr int kArrowsTag = 9989;

// Indexed by the Tool enum. tool() finds a tool by these names while setGongjuLogic counts
// children by position, so this table, the enum and the child order in the layout must agree.
const char* const kToolNames[UI_zhiliao::kTools] = {
    "1niezi_guanka5",       "2yaogao_1_guanka5",    "2yaogao_2_guanka5", "_3shoushudao_guanka5",
    "_4zhenxian_1_guanka5", "_4zhenxian_2_guanka5", "_5guaigun_guanka5"};
const char* const kAnimations[] = {"daiji1",
                                   "daiji2",
                                   "jingya",
                                   "beishangbianjingya",
                                   "beiyong biaoqing",
                                   "daijigaoxing",
                                   "daijinaguobianweixiao",
                                   "gaoxing"};
// Reactions played once when a drag starts. onVirtualDropBegin draws the index with random(0, 4),
// so a change in the number of entries must be matched there.
const char* const kMoods[] = {"jingya", "beishangbianjingya", "beiyong biaoqing", "daijigaoxing",
                              "daijinaguobianweixiao"};
// Slots that start transparent. The three yaogao names also match the ointment search in onRun, so
// those slots begin at alpha 0 and count as still untreated when the tube's arrows are placed.
const char* const kHiddenSlots[] = {"1-1",
                                    "2-1",
                                    "3-1",
                                    "4shangkoubihe1",
                                    "4shangkouqiekou2",
                                    "4shangkouxian",
                                    "4shankouqiekou1",
                                    kCrutchSlot,
                                    "yaogao1",
                                    "yaogao2",
                                    "yaogao3"};

// Looked up afresh at each use instead of being cached; gives null while there is no game scene,
// so callers test the result.
Node* menuLayer() {
    return GameScene::gameScene ? GameScene::gameScene->getMenuLayer() : nullptr;
}

}  // namespace

void UI_zhiliao::resetClassState() {
    zhiliaoInstance = nullptr;
}

// May be called before initData has built the panel; it then does nothing.
void UI_zhiliao::listRewardIconRefresh() {
    if (panel) panel->listRewardIconRefresh();
}

std::vector<Node*> UI_zhiliao::nodesHiddenInPhoto() {
    return {toolLayer, panelLayout, stageChild("tuopan_guanka5")};
}

void UI_zhiliao::describeRoom(RoomDump& room) const {
    room.set("bloodWiped", bloodWiped);
    room.set("ointmentCount", ointmentCount);
    room.set("bandaged", bandaged);
    room.set("cutDone", cutDone);
    room.set("splintersTaken", splintersTaken);
    room.set("tearStage", tearStage);
    room.set("stitchesDone", stitchesDone);
    room.set("tearsFixed", tearsFixed);
    room.set("flashing", flash.queue());
}

// The callback looks the slot up on each call because patient is still null when flash is
// constructed. Kinds other than kCrutchList, or a missing patient or slot, give an empty list.
UI_zhiliao::UI_zhiliao()
    : flash(
          this,
          [this](int kind) {
              Slot* slot = patient && kind == kCrutchList ? patient->findSlot(kCrutchSlot) : nullptr;
              return slot ? std::vector<Slot*>{slot} : std::vector<Slot*>{};
          },
          SlotFlash::Rule::Replace, "UI_zhiliao.skeletonUpdate") {}

UI_zhiliao::~UI_zhiliao() {
    if (zhiliaoInstance == this) zhiliaoInstance = nullptr;
}

void UI_zhiliao::onEnter() {
    zhiliaoInstance = this;
    // Entering the scene again must not load the layouts and the patient a second time or reset
    // the progress counters.
    if (!ran) {
        ran = true;
        onRun();
    }
    ButtonMediator::onEnter();
}

// Each static pointer is cleared only if it still points here, so a room that registered itself
// before this one left keeps its registration.
void UI_zhiliao::onExit() {
    if (zhiliaoInstance == this) zhiliaoInstance = nullptr;
    if (GameMediator::instance == this) GameMediator::instance = nullptr;
    ButtonMediator::onExit();
}

// --- Start ---------------------------------------------------------------------------

void UI_zhiliao::onRun() {
    // Has to be set before initData, which copies the list into the panel's config; a later change
    // would not reach the panel.
    rewardIndexes = {1, 3};
    GameMediator::instance = this;
    initData();
    initSkeleton();
    for (const char* name : kHiddenSlots) setAlpha(patient->findSlot(name), 0);
    // Sorts slots by name fragment. The vectors keep raw pointers into the skeleton's own slots,
    // so they are valid only as long as the patient is.
    for (Slot& slot : patient->getSkeleton()->getSlots()) {
        if (slot.getName().find("xueji") != std::string::npos) bloodSlots.push_back(&slot);
        if (slot.getName().find("yaogao") != std::string::npos) ointmentSlots.push_back(&slot);
    }
    // Starting point for the FadeIn in initUI; until then the stage is present but cannot be seen.
    stage->setOpacity(0);
    if (Node* menu = menuLayer()) menu->setVisible(false);
    // Must come before the layer is hidden, because gongjuMoveOut returns at once on an invisible
    // layer. The slide then runs unseen and leaves the tools off to the left, ready for
    // gongjuMoveIn in initUI.
    gongjuMoveOut();
    toolLayer->setVisible(false);
    // Step -1 whitens child 0, the swab, so the treatment can start with nothing but the blood
    // marks.
    setGongjuLogic(-1);
}

void UI_zhiliao::initData() {
    bloodWiped = stitchesDone = splintersTaken = ointmentCount = tearsFixed = 0;
    tearStage = sewingTear = 0;
    needleTurned = false;
    handEmpty = true;
    cutDone = false;
    activeScalpel = nullptr;
    crutchSlots = {kCrutchSlot};
    bandaged.assign(3, false);
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("guaigun_frame.plist");

    backLayer = GameReaderManager::getNodeReaderFile("null.csb", "center", 4);
    toolLayer = GameReaderManager::getNodeReaderFile("guanka5_ui.csb", "left_center", 0);
    panelLayout = GameReaderManager::getNodeReaderFile("guanka1_ui.csb", "right_center", 2);
    stage = GameReaderManager::getNodeReaderFile("guanka5.csb", "center", 0);
    addChild(backLayer);
    addChild(stage);
    addChild(toolLayer);
    addChild(panelLayout);

    // The resting position is saved before the layout is pushed aside further down.
    panelPos = panelLayout->getPosition();
    listArea = GameReaderManager::getNodeFromParent(panelLayout, "quyu_touming");
    SidePanelConfig config;
    config.moveInOnlyWhenIdle = true;
    config.listTypes = {kCrutchList};
    config.itemCount = [](int) { return kCrutches; };
    config.picture = [](int, int item) { return "5guaigun" + std::to_string(item + 1) + "_guanka5.png"; };
    config.plate = "2ban_guanka5.png";
    config.lockLists = {{{5, 8}}};
    config.rewardLists = {rewardIndexes};
    // Returns a pointer to the vector in GameData, not a copy, so flags changed there later are
    // visible to the panel.
    config.rewardFlags = [](int) { return &GameData::getInstance()->guaigunADVector; };
    config.rewardFlag = SidePanelConfig::RewardFlag::ByPosition;
    config.dragOut = true;
    // The tools step aside while the panel is in and come back once it has slid out.
    config.onMoveIn = [this](int) { gongjuMoveOut(); };
    config.onSlidOut = [this] { gongjuMoveIn(); };
    panel = std::make_unique<RoomSidePanel>(std::move(config), panelLayout, listArea, nullptr, this);
    panelLayout->setVisible(false);
    // Parks the hidden panel half its width to the right of its resting place: with a width of 300
    // it waits 150 further right.
    panelLayout->setPositionX(panelLayout->getPositionX() + panelLayout->getContentSize().width * 0.5f);

    toolsNode = GameReaderManager::getNodeFromParent(toolLayer, "gongju");
    // Recorded before the first slide. gongjuMoveIn returns to this absolute point, so repeated
    // slides cannot add up to a drift.
    toolLayerPos = toolLayer->getPosition();
    Node* scalpel = GameReaderManager::getNodeFromParent(
        GameReaderManager::getNodeFromParent(stageChild("gongju"), "shoushudao"), "3shoushudao_guanka5");
    // Stored in world space, so the place stays meaningful whatever parent the scalpel has when it
    // is used.
    if (scalpel) scalpelWorldPos = scalpel->getParent()->convertToWorldSpace(scalpel->getPosition());
    if (Node* tray = stageChild("tuopan_guanka5")) trayStartPos = tray->getPosition();
    // The markers are held through RefPtr, unlike the other node pointers here, so they stay alive
    // even if they are taken out of the scene graph.
    if (Node* markers = stageChild("xian"))
        for (Node* marker : markers->getChildren()) stitchMarkers.emplace_back(marker);
}

void UI_zhiliao::initSkeleton() {
    // Falls back to the room itself when there is no reader node, so the patient always gets a
    // parent. The z-order of -1 draws him behind siblings that have the default order.
    Node* holder = getReaderUINode() ? getReaderUINode() : this;
    patient = SpineNode::createWithFile("Chris.json", "Chris.atlas", 1.0f);
    patient->setName("Chris");
    holder->addChild(patient, -1);
    patient->setAnchorPoint(Vec2(0.5f, 0.5f));
    patient->addAnimation(0, "daiji1", true, 0);
    patient->setPosition(252, 19);
    patient->update(0);
    patient->setSkin("huanfu1");
    // The listener belongs to the patient, which may outlive the room. The weak pointer expires
    // with the room, and from then on no further idle is queued.
    std::weak_ptr<int> weak = alive;
    SpineNode* boy = patient;
    // Fires after each finished run and queues one of the two idles at random. That is how a mood
    // played once by onVirtualDropBegin falls back to idling without extra code there.
    patient->setCompleteListener([boy, weak](TrackEntry*) {
        if (weak.expired()) return;
        boy->addAnimation(0, random(0, 1) == 0 ? "daiji1" : "daiji2", true, 0);
    });
    // Sets a 0.3 second blend for each ordered pair of different animations, 8 x 7 = 56 in total.
    // Names are compared as strings, since comparing the pointers would not compare the text. A
    // new animation needs an entry in kAnimations to blend the same way.
    for (const char* from : kAnimations)
        for (const char* to : kAnimations)
            if (std::string(from) != to) patient->setMix(from, to, 0.3f);
    patientStartPos = patient->getPosition();

    SpineNode* front =
        SpineNode::createWithFile("guanka5beijing_qianceng.json", "guanka5beijing_qianceng.atlas", 1.0f);
    front->setName("guanka5beijing_qianceng");
    backLayer->addChild(front, -1);
    front->setAnchorPoint(Vec2(0.5f, 0.5f));
    front->addAnimation(0, "animation", true, 0);
    front->setPosition(384, 512);
    front->update(0);
}

// Ends the hidden state left by onRun: the menu is brought up, the stage fades in from opacity 0
// and the tools slide to their saved position.
void UI_zhiliao::initUI() {
    MenuLayer::showForRoomStart();
    stage->setVisible(true);
    stage->runAction(FadeIn::create(0.5f));
    gongjuMoveIn();
}

// --- Tools and panels ----------------------------------------------------------------

Node* UI_zhiliao::stageChild(const std::string& name) const {
    return GameReaderManager::getNodeFromParent(stage, name);
}

Node* UI_zhiliao::tool(int index) const {
    return GameReaderManager::getNodeFromParent(toolsNode, kToolNames[index]);
}

// Works on child positions, so step + 1 is the index of the first tool to whiten. Step 0 whitens 1
// and 2, the two tubes; step 2 whitens 3, the scalpel; step 3 whitens 4 and 5, thread and needle;
// step 5 whitens 6, the crutch. An index past the last child is ignored, which leaves the whole
// row grey.
void UI_zhiliao::setGongjuLogic(int step) {
    if (!toolsNode) return;
    const auto& tools = toolsNode->getChildren();
    for (Node* child : tools) GameOther::setGray(child);
    auto whiten = [&tools](int i) {
        if (i >= 0 && size_t(i) < tools.size()) GameOther::setWhite(tools[size_t(i)]);
    };
    whiten(step + 1);
    if (step == 0 || step == 3) whiten(step + 2);
}

// Also sends the side panel away, so tools and panel do not share the screen. The slide is tagged
// before the panel is asked to leave; if the panel's onSlidOut calls back into this method, the
// tag check ends the loop.
void UI_zhiliao::gongjuMoveIn() {
    if (!toolLayer || toolLayer->getActionByTag(kToolActionTag)) return;
    toolLayer->setVisible(true);
    toolLayer->stopAllActions();
    toolLayer->runAction(MoveTo::create(0.2f, toolLayerPos))->setTag(kToolActionTag);
    jiaziMoveOut(nullptr);
}

// The shift is relative, so it must not be applied twice. Hide at the end of the sequence makes
// the visibility check reject a second call, and the tag check covers the time while the slide
// runs. With a width of 200 the layer moves 100 to the left.
void UI_zhiliao::gongjuMoveOut() {
    if (!toolLayer || !toolLayer->isVisible() || toolLayer->getActionByTag(kToolActionTag)) return;
    Vec2 by(-toolLayer->getContentSize().width * 0.5f, 0);
    toolLayer->runAction(Sequence::create(MoveBy::create(0.2f, by), Hide::create()))->setTag(kToolActionTag);
}

void UI_zhiliao::jiaziMoveIn() {
    panel->jiaziMoveIn();
}

// Tolerates a missing panel, and a null touch, which gongjuMoveIn passes when no finger is
// involved.
bool UI_zhiliao::jiaziMoveOut(Touch* touch) {
    return panel && panel->jiaziMoveOut(touch);
}

bool UI_zhiliao::decodeJiaziMove(Touch* touch) {
    return panel->decodeJiaziMove(touch);
}

bool UI_zhiliao::judgeListMove() const {
    return panel->judgeListMove();
}

void UI_zhiliao::initListContent() {
    panel->initListContent(0);
}

// Arrow guides are removed in both directions, even if the layout has no dark backdrop. On
// showing, the menu disappears at once; on hiding, it returns only after the half-second fade has
// finished.
void UI_zhiliao::setBlackBgShowOrHide(bool show) {
    GameOther::removeArrowGuide(this);
    Node* black = stageChild("heidi");
    if (!black) return;
    black->stopAllActions();
    if (show) {
        black->setVisible(true);
        black->setOpacity(0);
        black->runAction(FadeIn::create(0.5f));
        if (Node* menu = menuLayer()) menu->setVisible(false);
        return;
    }
    // The callback captures nothing and asks for the menu when it runs, so it does not depend on
    // this room or on the menu that existed when the fade began.
    black->runAction(Sequence::create(FadeOut::create(0.5f), CallFunc::create([] {
                                          if (Node* menu = menuLayer()) menu->setVisible(true);
                                      })));
}

// --- Touches ---------------------------------------------------------------------------

bool UI_zhiliao::onTouchBeganVirtual(Touch* touch) {
    const Vec2 p = touch->getLocation();
    // Touches on the open list, or during a list move, stop here so that they cannot pick up a
    // tool lying beneath the panel.
    if ((panel->isPanelIn() && GameOther::getIsClickNode(listArea, p, false)) || judgeListMove()) return true;
    // A touch that closes the panel is still offered to the menu but starts no tool, so one tap
    // does not do two things.
    if (jiaziMoveOut(touch)) {
        MenuLayer::offerTouch(MenuLayer::current(), touch, false);
        return true;
    }
    // A null node is simply not usable, so layout items that are absent fall through to the next
    // test. With skipWhenGrey a grey tool is passed over as well, and the touch may still hit
    // something later in the chain.
    auto usable = [&p](Node* node, bool skipWhenGrey) {
        return node && !(skipWhenGrey && GameOther::isGray(node)) &&
               GameOther::getIsClickNode(node, p, false);
    };
    Node* shoushudao = GameReaderManager::getNodeFromParent(stageChild("gongju"), "shoushudao");
    Node* zhenxian = GameReaderManager::getNodeFromParent(stageChild("gongju"), "zhenxian");
    Node* stageScalpel = GameReaderManager::getNodeFromParent(shoushudao, "3shoushudao_guanka5");
    Node* tray = stageChild("tuopan_guanka5");
    Node* tweezers = stageChild("tuopanniezi");
    Node* needle = GameReaderManager::getNodeFromParent(zhenxian, "4zhen_guanka5");

    if (usable(tool(kSwab), true)) {
        setTouchNode(touch, tool(kSwab));
        // Arrows go up only if none are showing yet, and only at marks whose bone still has alpha
        // above 0; i = 0 checks the bone "1xueji". Wiped marks get no arrow.
        if (!getChildByTag(kArrowsTag))
            for (int i = 0; i < 3; ++i) {
                const std::string bone = std::to_string(i + 1) + "xueji";
                Bone* b = patient->findBone(bone);
                if (b && b->getA() > 0) GameOther::arrowGuide2(this, boneWorld(bone), float(i));
            }
    } else if (usable(tool(kScalpel), true)) {
        setTouchNode(touch, tool(kScalpel));
        Vec2 at = boneWorld("4shangkouhongzhong");
        GameOther::arrowGuide(this, at, nullptr, nullptr);
    } else if (usable(stageScalpel, true)) {
        // The scalpel on the stage is not made the drag target. It is remembered here, and
        // onTouchMovedVirtual feeds the finger's movement to pullScalpel while the blinking cut
        // line shows where to go.
        activeScalpel = stageScalpel;
        if (Node* guide =
                GameReaderManager::getNodeFromParent(stageChild("shenshang"), "shangkouxian_guanka5")) {
            guide->stopAllActions();
            guide->setVisible(true);
            guide->runAction(
                RepeatForever::create(Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f))));
        }
    } else if (usable(tweezers, true)) {
        setTouchNode(touch, tweezers);
    } else if (!GameOther::isGray(tool(kTube2)) &&
               (usable(tool(kTube2), false) || usable(tool(kTube1), false))) {
        // Touching either tube drags the second one, and its grey state decides for both. Thread
        // and needle work the same way, with the needle as the dragged node.
        setTouchNode(touch, tool(kTube2));
        if (!getChildByTag(kArrowsTag))
            for (size_t i = 0; i < ointmentSlots.size(); ++i)
                if (ointmentSlots[i]->getColor().a < 1)
                    GameOther::arrowGuide2(this, slotBoneWorld(ointmentSlots[i]), float(i));
    } else if (!GameOther::isGray(tool(kNeedle)) &&
               (usable(tool(kThread), false) || usable(tool(kNeedle), false))) {
        setTouchNode(touch, tool(kNeedle));
        // Chooses the tear to point at: stage 0 gives the first, stage 1 the second, and later
        // stages give null and so no arrow. A tear whose bone has alpha 0 is not pointed at
        // either.
        const char* bone = tearStage == 0 ? "yikupokou1" : tearStage == 1 ? "yifupokou2" : nullptr;
        Bone* b = bone ? patient->findBone(bone) : nullptr;
        if (b && b->getA() != 0) {
            Vec2 at = boneWorld(bone);
            GameOther::arrowGuide(this, at, nullptr, nullptr);
        }
    } else if (usable(needle, false)) {
        setTouchNode(touch, needle);
    } else if (usable(tool(kCrutch), true)) {
        // The crutch is not dragged from the tool layer; touching it opens the list it is chosen
        // from.
        initListContent();
    } else if (Node* bandage = GameReaderManager::getNodeFromParent(tray, "2bengdai_guanka5");
               usable(bandage, false)) {
        setTouchNode(touch, bandage);
    } else if (Node* legBandage = GameReaderManager::getNodeFromParent(tray, "_3bangtui_guanka5");
               usable(legBandage, false)) {
        setTouchNode(touch, legBandage);
    }
    // Reached also when a tool was picked up or nothing was hit, so the menu gets the touch in
    // those cases too. The method returns true on each path, which keeps the later move and end
    // events coming here.
    setMenuLayerTouch(MenuLayer::current(), touch);
    return true;
}

void UI_zhiliao::onTouchMovedVirtual(Touch* touch) {
    // Once the cut is done, further movement of the same finger has no effect.
    if (activeScalpel && !cutDone) pullScalpel(touch);
}

void UI_zhiliao::onTouchEndedVirtual(Touch*) {
    // A later touch must not cut with a scalpel let go of.
    activeScalpel = nullptr;
    // Stops the endless blink begun in onTouchBeganVirtual. This runs for each ended touch,
    // whether or not the scalpel was held.
    if (Node* guide = GameReaderManager::getNodeFromParent(stageChild("shenshang"), "shangkouxian_guanka5")) {
        guide->stopAllActions();
        guide->setVisible(false);
    }
}

void UI_zhiliao::onVirtualDropBegin(Touch*) {
    patient->setAnimation(0, kMoods[random(0, 4)], false);
}

// Called repeatedly during a drag, so handlers see a stream of positions, not one drop. The names
// must match those in the layouts; a node with another name is dragged without effect. First tube,
// thread and crutch need no branch because onTouchBeganVirtual does not make them drag targets.
void UI_zhiliao::onVirtualDropMove(Touch* touch) {
    Node* dragged = getDropTargetNode();
    if (!dragged) return;
    const std::string& name = dragged->getName();
    if (name == "1niezi_guanka5")
        wipeBlood(touch);
    else if (name == "2yaogao_2_guanka5")
        spreadOintment(touch);
    else if (name == "2bengdai_guanka5")
        bandageScrape(touch);
    else if (name == "_3shoushudao_guanka5")
        dropScalpel(touch);
    else if (name == "tuopanniezi")
        moveTweezers(touch);
    else if (name == "_3bangtui_guanka5")
        bandageLeg(touch);
    else if (name == "_4zhenxian_2_guanka5")
        needleOnTear(touch);
    else if (name == "4zhen_guanka5")
        sew(touch);
}

// The tweezers are the one item here whose release matters to a step; the other drags do their
// work while moving.
void UI_zhiliao::onVirtualDropEnd(Touch*) {
    Node* dragged = getDropTargetNode();
    if (dragged && dragged->getName() == "tuopanniezi") releaseTweezers();
}
