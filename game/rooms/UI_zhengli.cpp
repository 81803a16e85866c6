// The tidy-up room's life: building it hidden behind the story card, bringing it in, the
// girl and her moods, the touch road to the tools, the bones the leaves and crown ride on,
// the slot flash and completion. The tools themselves are in UI_zhengliTools.cpp, the side
// panel in UI_zhengliPanel.cpp.
#include "game/rooms/UI_zhengli.h"

#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/skeleton/Skeleton.h"
#include "game/app/GameMain.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameScene.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/RoomSidePanel.h"
#include "game/interaction/SlotFlash.h"
#include "game/interaction/SpineNode.h"
#include "game/state/GameData.h"

using namespace engine;

// The first onEnter builds the girl and the panel, hides the stage and the tools and starts
// slotUpdate; initUI then fades the stage in and slides the tools in. A touch goes to the side
// panel first and then to the tools, and the tool it hits becomes the touch node, whose name picks
// the handling in the later move, end and drop calls. A finished task sets its entry in taskDone
// and calls checkGongjuState, which settles the idle mood and the saved done flag. Opacity doubles
// as state: at 255 the crown rides on its bone, at 254 the tools place it.
UI_zhengli* UI_zhengli::zhengliInstance = nullptr;

namespace {

constexpr const char* kTag = "UI_zhengli";
constexpr const char* kSlotUpdateKey = "UI_zhengli.slotUpdate";
constexpr const char* kFlashKey = "UI_zhengli.skeletonUpdate";

const char* const kMoods[] = {"zhengchang_daiji", "bugaoxin_daiji",     "bugaoxing_gaoxing",
                              "ganxie",           "zhengchang_gaoxing", "zhengchang_jingya"};

// The bone a stage sprite rides on: the first five characters of its name after a leading "_".
std::string boneOf(const std::string& name) {
    // Both "kuye3" and "_kuye3" give "kuye3", so a leaf and its companion share one bone. A
    // shorter name comes back whole.
    std::string bare = !name.empty() && name[0] == '_' ? name.substr(1) : name;
    return bare.substr(0, 5);
}

}  // namespace

void UI_zhengli::resetClassState() {
    zhengliInstance = nullptr;
}

UI_zhengli::UI_zhengli() = default;

UI_zhengli::~UI_zhengli() {
    // The check keeps a room that is destroyed late from clearing the pointer of one that has
    // entered since.
    if (zhengliInstance == this) zhengliInstance = nullptr;
}

// A node can enter more than once, but onRun adds a girl and a panel each time it runs, so ran
// limits it to the first entry.
void UI_zhengli::onEnter() {
    zhengliInstance = this;
    if (!ran) {
        ran = true;
        onRun();
    }
    ButtonMediator::onEnter();
}

void UI_zhengli::onExit() {
    if (zhengliInstance == this) zhengliInstance = nullptr;
    if (GameMediator::instance == this) GameMediator::instance = nullptr;
    ButtonMediator::onExit();
}

// Looked up on each call and never cached, because the layer belongs to the room stage. It is null
// without a GameMain, and callers check for that.
Node* UI_zhengli::getToolLayer() const {
    return GameMain::gameMainInstance ? GameMain::gameMainInstance->getStageNode(1) : nullptr;
}

Node* UI_zhengli::stageNode(const std::string& name) const {
    Node* node = layoutNode(name);
    if (!node) log(kTag, "the stage has no \"%s\"", name.c_str());
    return node;
}

Sprite* UI_zhengli::toolSprite(const std::string& name) const {
    return GameReaderManager::getSpriteFromParent(toolsNode, name);
}

void UI_zhengli::onRun() {
    // Must be set before initData: initPanel, called from there, copies these indexes into the
    // panel's configuration.
    rewardIndexes = {1, 3};
    setDaijiAnimationLogic();
    initData();
    initSkeleton();
    // The skeleton has its own leaves and crown. They are made transparent because stage sprites
    // stand in for them, and slotUpdate moves those sprites along with the bones.
    for (int i = 1; i <= kLeafCount; ++i)
        if (Slot* slot = girl->findSlot("kuye" + std::to_string(i))) slot->getColor().a = 0;
    if (Slot* slot = girl->findSlot("_huangguan_guanka4")) slot->getColor().a = 0;
    schedule([this](float dt) { slotUpdate(dt); }, 0, kSlotUpdateKey);

    if (Node* stage = getReaderUINode()) stage->setOpacity(0);
    if (Node* menu = MenuLayer::current()) menu->setVisible(false);
    // The order matters: gongjuMoveOut returns at once for a hidden layer, so hiding the tools
    // first would leave them unmoved, and gongjuMoveIn would have nothing to slide in.
    gongjuMoveOut();
    if (Node* tools = getToolLayer()) tools->setVisible(false);
}

void UI_zhengli::initData() {
    leavesInTray = 0;
    crownState = kOnGirl;
    carriedLeaf = nullptr;
    crownPlaced = false;
    handEmpty = true;
    anyTaskDone = false;
    GameMediator::instance = this;
    taskDone.assign(kTasks, false);
    ornamentSlots = {"toushizhongceng", "toushi2_guanka4", "_toushi6_guanka4"};
    outfitSlots = {"chushishoes_guanka4", "bone2", "chushidress_1_guanka4", "youbi3", "zuobi5"};

    // The resting places are read here, before anything moves. crownRelease, the tray's slides and
    // gongjuMoveIn all return to these saved positions.
    if (Node* crown = stageNode("huangguan_guanka4")) crownStartPos = crown->getPosition();
    if (Node* tray = stageNode("tuopan_guanka5")) trayStartPos = tray->getPosition();
    leaves.clear();
    // Takes in every child of "kuye", the companions with a leading "_" included, so that
    // slotUpdate moves each pair together. The references keep the sprites alive.
    if (Node* kuye = stageNode("kuye"))
        for (Node* child : kuye->getChildren()) leaves.emplace_back(child);
    Node* tools = getToolLayer();
    if (!tools) log(kTag, "the room stage has no tool layer");
    toolsNode = tools ? GameReaderManager::getNodeFromParent(tools, "gongju") : nullptr;
    if (tools && !toolsNode) log(kTag, "the tool layer has no \"gongju\"");
    if (tools) toolLayerPos = tools->getPosition();
    initPanel();
}

void UI_zhengli::initSkeleton() {
    Node* stage = getReaderUINode() ? getReaderUINode() : this;
    girl = SpineNode::createWithFile("guanka4_renwu.json", "guanka4_renwu.atlas", 1.0f);
    girl->setName("guanka4_renwu");
    stage->addChild(girl, -1);
    girl->setAnchorPoint(Vec2(0.5f, 0.5f));
    girl->addAnimation(0, "bugaoxin_daiji", true, 0);
    girl->setPosition(384, 512);
    girl->update(0);
    girl->setSkin("pifu1");
    // Sets a 0.2 second blend for each ordered pair of different moods, 6 x 5 = 30 in all. The
    // names are compared as strings, since comparing the pointers would not compare the text.
    for (const char* from : kMoods)
        for (const char* to : kMoods)
            if (std::string(from) != to) girl->setMix(from, to, 0.2f);
    std::weak_ptr<int> weak = alive;
    SpineNode* self = girl;
    // Each completed animation queues an idle behind it, chosen by anyTaskDone at that moment. A
    // mood played once therefore falls back to the right idle without help from its caller. The
    // expiry check must come first, as anyTaskDone is read through the room.
    girl->setCompleteListener([this, self, weak](TrackEntry*) {
        if (weak.expired()) return;
        self->addAnimation(0, anyTaskDone ? "zhengchang_daiji" : "bugaoxin_daiji", true, 0);
    });
    girlStartPos = girl->getPosition();
}

void UI_zhengli::describeRoom(RoomDump& room) const {
    room.set("taskDone", taskDone);
    room.set("crownState", crownState);
    room.set("leavesInTray", leavesInTray);
    room.set("handEmpty", handEmpty);
    room.set("anyTaskDone", anyTaskDone);
    room.set("salonOpen", salonOpen());
}

void UI_zhengli::initUI() {
    if (uiShown) return;
    uiShown = true;
    MenuLayer::showForRoomStart();
    if (Node* stage = getReaderUINode()) {
        stage->setVisible(true);
        stage->runAction(FadeIn::create(0.5f));
    }
    gongjuMoveIn();
}

// --- The girl ------------------------------------------------------------------------

void UI_zhengli::playMood() {
    // Played once on track 0; the complete listener set in initSkeleton then returns her to an
    // idle.
    girl->setAnimation(0, random(0, 1) == 0 ? "zhengchang_gaoxing" : "zhengchang_jingya", false);
}

void UI_zhengli::playThanks() {
    girl->setAnimation(0, "ganxie", false);
}

// Undoes the exit made by openSalon. The buttons grow back to the scale that openSalon stored in
// their user float, so that value must have been set before this runs.
void UI_zhengli::girlMoveIn() {
    for (Sprite* button : {MenuLayer::XMenuSprite, MenuLayer::_backMenuSprite})
        if (button) button->runAction(EaseBackOut::create(ScaleTo::create(0.5f, button->getUserFloat())));
    girl->runAction(EaseBackIn::create(MoveTo::create(0.5f, girlStartPos)));
}

void UI_zhengli::girlMoveOut() {
    // A skeleton node's content box is empty: she leaves by the width of what she shows.
    float width = girl->getSkeletonBounds().size.width;
    // A shown width of 400 gives x = 200 + 768 = 968. Half a width to the left of that is 768,
    // twice her starting x of 384.
    girl->runAction(EaseBackOut::create(MoveTo::create(0.5f, Vec2(width * 0.5f + 768, girlStartPos.y))));
}

// --- Every frame: the leaves and the crown ride on their bones ---------------------------

void UI_zhengli::slotUpdate(float) {
    // The bone's position is in the girl's space and the sprite's in its parent's, so it goes
    // through world space. A missing bone or parent leaves the sprite where it is.
    auto place = [this](Node* sprite, const std::string& boneName) {
        Bone* bone = girl->findBone(boneName);
        Node* parent = sprite->getParent();
        if (!bone || !parent) return;
        Vec2 world = girl->convertToWorldSpace(Vec2(bone->getWorldX(), bone->getWorldY()));
        sprite->setPosition(parent->convertToNodeSpace(world));
    };
    for (const auto& leaf : leaves) place(leaf.get(), boneOf(leaf->getName()));
    Node* crown = layoutNode("huangguan_guanka4");
    // The gloves set the opacity to 254 to take the crown off its bone; without this test each
    // frame would pull it back to her head. The bone name is written out because boneOf would cut
    // the sprite's name to "huang".
    if (crown && crown->getOpacity() == 255) place(crown, "_huangguan_guanka4");
}

// --- Touches -------------------------------------------------------------------------

bool UI_zhengli::onTouchBeganVirtual(Touch* touch) {
    Vec2 p = touch->getLocation();
    // With the panel in, a touch on its list area is taken here, so it cannot also pick up a tool
    // lying beneath.
    if (panel->isPanelIn() && GameOther::getIsClickNode(listArea, p, false)) return true;
    if (judgeListMove()) return true;
    if (jiaziMoveOut(touch)) {
        MenuLayer::offerTouch(MenuLayer::current(), touch, false);
        return true;
    }
    // Tools that have slid away with their layer are not there to be picked up.
    Node* toolLayer = getToolLayer();
    bool toolsShown = toolLayer && toolLayer->isVisible();
    // Gives the tool only if the layer is visible and the point is on it. The chain below stops at
    // its first hit, so where tools overlap the earlier one wins.
    auto hit = [&](const char* name) -> Sprite* {
        Sprite* tool = toolsShown ? toolSprite(name) : nullptr;
        return tool && GameOther::getIsClickNode(tool, p, false) ? tool : nullptr;
    };
    if (Sprite* dress = hit("_dress_guanka4")) {
        // The dress shows another picture while it is dragged; dressDrop restores the first one
        // after a miss.
        dress->setTexture("yindiandress_guanka4.png");
        setTouchNode(touch, dress);
    } else if (Sprite* gloves = hit("_shoutao_guanka4")) {
        setTouchNode(touch, gloves);
        pointAt(layoutNode("huangguan_guanka4"));
        // Starts update, which flies the crown to the gloves. It is stopped again on arrival, in
        // crownPlace or in crownRelease.
        scheduleUpdate();
    } else if (Sprite* tweezers = hit("_niezi_guanka4")) {
        setTouchNode(touch, tweezers);
        pointAt(findKuye());
    } else if (hit("_toushi1_g4")) {
        initListContent();
    } else if (Sprite* comb = hit("shuzi_guanka4")) {
        setTouchNode(touch, comb);
        pointAt(layoutNode("huangguan_guanka4"));
    }
    setMenuLayerTouch(MenuLayer::current(), touch);
    return true;
}

void UI_zhengli::onTouchMovedVirtual(Touch* touch) {
    Node* dragged = getDropTargetNode();
    if (dragged && dragged->getName() == "_shoutao_guanka4") crownMove(touch);
}

// crownPlace ends the drag while the finger may still be down. crownPlaced keeps the later touch
// end from sending a crown already put away back to the girl.
void UI_zhengli::onTouchEndedVirtual(Touch*) {
    Node* dragged = getDropTargetNode();
    if (dragged && dragged->getName() == "_shoutao_guanka4" && !crownPlaced) crownRelease();
}

void UI_zhengli::onVirtualDropBegin(Touch*) {
    playMood();
    Node* dragged = getDropTargetNode();
    if (dragged && dragged->getName() == "_dress_guanka4" && getDropIcon())
        getDropIcon()->setScale(GameOther::getWindowSmallScale());
}

void UI_zhengli::onVirtualDropMove(Touch* touch) {
    Node* dragged = getDropTargetNode();
    if (!dragged) return;
    if (dragged->getName() == "_niezi_guanka4")
        toolsFuncNiezi(touch);
    else if (dragged->getName() == "shuzi_guanka4")
        combMove(touch);
}

void UI_zhengli::onVirtualDropEnd(Touch* touch) {
    Node* dragged = getDropTargetNode();
    if (!dragged) return;
    if (dragged->getName() == "_niezi_guanka4") {
        // A leaf dropped in the tray is no longer in carriedLeaf, so only one still held by the
        // tweezers goes back.
        if (carriedLeaf && carriedLeaf->getOpacity() == 255) putLeafBack();
        GameOther::removeArrowGuide(getReaderUINode());
    } else if (dragged->getName() == "_dress_guanka4") {
        dressDrop(touch);
    }
}

// Accepts null, so callers can pass findKuye() or layoutNode() unchecked. The target's position is
// converted from its parent's space to that of the stage, which holds the arrow.
void UI_zhengli::pointAt(Node* target) {
    Node* stage = getReaderUINode();
    if (!target || !target->getParent() || !stage) return;
    Vec2 at = stage->convertToNodeSpace(target->getParent()->convertToWorldSpace(target->getPosition()));
    // Sized like the girl: the stage already scales what it holds to the window.
    GameOther::arrowGuide(stage, at, girl, nullptr);
}

void UI_zhengli::endDragNow() {
    // crownPlace, dressDrop and openSalon call this last, after they have read the drop icon and
    // target they need.
    onEndCallBackManural();
    // Nothing is left to pick up again or to hop on release.
    setClickTargetNode(nullptr);
}

// --- Slot flash ----------------------------------------------------------------------

std::vector<Slot*> UI_zhengli::flashSlots(int listType) const {
    // An unknown list type gives no names and so an empty result; slots the skeleton lacks are
    // left out.
    const std::vector<std::string>* names = listType == kOrnamentList ? &ornamentSlots
                                            : listType == kOutfitList ? &outfitSlots
                                                                      : nullptr;
    std::vector<Slot*> found;
    if (names && girl)
        for (const std::string& name : *names)
            if (Slot* slot = girl->findSlot(name)) found.push_back(slot);
    return found;
}

void UI_zhengli::startFlash(int listType) {
    if (!flash) {
        // Each flash runs to its end: one cut short would leave its parts gray for good.
        flash = std::make_unique<SlotFlash>(
            this, [this](int kind) { return flashSlots(kind); }, SlotFlash::Rule::Join, kFlashKey);
    }
    flash->start(listType);
}

const std::vector<int>& UI_zhengli::getFlashingLists() const {
    // A static empty list, so that the returned reference stays valid when no flash was ever
    // started.
    static const std::vector<int> none;
    return flash ? flash->queue() : none;
}

// --- Completion ------------------------------------------------------------------------

void UI_zhengli::checkGongjuState() {
    // Callers set their entry in taskDone first. anyTaskDone is never cleared here, so one
    // finished task is enough to change her idle. The second test is true for an empty vector,
    // hence initData must have filled in the five entries before this runs.
    if (std::find(taskDone.begin(), taskDone.end(), true) != taskDone.end()) anyTaskDone = true;
    if (std::all_of(taskDone.begin(), taskDone.end(), [](bool done) { return done; }))
        GameData::setFlagAt(GameData::getInstance()->guankaDoneVector, 2, true, "guankaDoneVector");
}

void UI_zhengli::setHairstyleDone() {
    // Before initData the vector is empty, and the index below would lie outside it.
    if (taskDone.size() != size_t(kTasks)) return;
    taskDone[kHairstyle] = true;
    checkGongjuState();
}
