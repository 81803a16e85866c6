/*
 * Runs the room from entry to leaving. onEnter builds the nodes once through onRun, with the desk
 * parked low and the stage transparent, and initUI later brings both in. A new touch is offered to
 * the side panel first and then to the desk. A dragged tool passes from onVirtualDropBegin through
 * decodeGameEffect to moveStroke, which feeds DrawImageManager; _strokeTool links these steps, and
 * while it is null moves paint nothing. A release reaches touchEndFunc, which opens a list or
 * jumps to the tool that belongs to the touched item. onExit wipes the canvases and the reward
 * lists kept in GameData.
 */
#include "game/rooms/MakeUpMediator.h"

#include <cmath>

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "game/app/GameMain.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameScene.h"
#include "game/app/GameSoundManager.h"
#include "game/app/MenuLayer.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/RoomSidePanel.h"
#include "game/interaction/SpineNode.h"
#include "game/paint/DrawImageManager.h"
#include "game/rooms/MakeUpTools.h"
#include "game/state/GameData.h"

using namespace engine;
using makeup_tools::numbered;

// Set in onEnter and cleared in onExit or the destructor, but there only if it still points at the
// same room, so a late teardown cannot unregister a newer room.
MakeUpMediator* MakeUpMediator::makeupInstance = nullptr;

namespace {

constexpr const char* kTag = "MakeUpMediator";
constexpr const char* kSkeleton = "guanka2_huazhuangrenwu";

// The desk tools a reward video unlocks, page by page; tool i is bit i of huazhuangADVector.
struct RewardTool {
    const char* page;
    const char* name;
};
// The position in this table is the flag number: "browbrush9_1" stands at index 6 and so uses flag
// 6. Inserting or reordering rows would attach saved unlocks to other tools.
constexpr RewardTool kRewardTools[] = {
    {"page2", "eyebrowpencil4_g2"},  {"page2", "eyebrowpencil5_g2"}, {"page3", "eyebrowpencil9_g2"},
    {"page3", "eyebrowpencil10_g2"}, {"page4", "browbrush4_1"},      {"page4", "browbrush5_1"},
    {"page5", "browbrush9_1"},       {"page5", "browbrush10_1"},     {"page6", "yinni_brush4"},
    {"page6", "yinni_brush5"},       {"page7", "yinni_brush9"},      {"page7", "yinni_brush10"},
    {"page8", "lipstick4"},          {"page8", "lipstick5"},         {"page9", "lipstick9"},
    {"page9", "lipstick10"},
};

// Boxes on the desk and the list each opens.
struct Box {
    const char* name;
    int list;
};
constexpr Box kBoxes[] = {{"eyebox_guanka2", MakeUpMediator::kEyes},
                          {"hairbox_guanka2", MakeUpMediator::kHair},
                          {"earringbox_guanka2", MakeUpMediator::kEarrings},
                          {"necklacebox_guanka2", MakeUpMediator::kNecklaces}};

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

// --- Class-wide ------------------------------------------------------------------------

void MakeUpMediator::resetClassState() {
    // Only the pointer is dropped; a room that is still alive is not destroyed by this.
    makeupInstance = nullptr;
}

void MakeUpMediator::addRewardIcon() {
    if (makeupInstance != this) return;
    log(kTag, "addRewardIcon 192");
    GameData* data = GameData::getInstance();
    const GameData::FlagList flags = data->getHuazhuangADVector();
    // Both lists are local copies, so the index stays valid even if badging a tool changes the
    // lists in GameData.
    const std::vector<Node*> tools = data->rewardLockNodes;
    for (size_t i = 0; i < tools.size(); ++i)
        if (!GameData::flagAt(flags, int(i), "huazhuangADVector")) data->setRewardLockSprite(tools[i]);
    log(kTag, "addRewardIcon 207");
}

// --- Life ------------------------------------------------------------------------------

MakeUpMediator::MakeUpMediator() = default;

MakeUpMediator::~MakeUpMediator() {
    if (makeupInstance == this) makeupInstance = nullptr;
}

void MakeUpMediator::onEnter() {
    _inputBlocked = false;
    // Must be set before onRun, because addRewardIcon returns at once unless this room is the
    // registered one.
    makeupInstance = this;
    // The nodes are built on the first entry only; entering the same object again keeps them and
    // does not add a second desk or panel.
    if (!_ran) {
        _ran = true;
        onRun();
    }
    ButtonMediator::onEnter();
}

void MakeUpMediator::onExit() {
    refresh();
    // The badges and tools go with the desk: nobody may walk them once the room is gone.
    GameData* data = GameData::getInstance();
    data->rewardLockSprites.clear();
    data->rewardLockNodes.clear();
    // A drag cut short by leaving gets no drop end, so the driver's stroke is closed here.
    endStroke();
    if (makeupInstance == this) makeupInstance = nullptr;
    ButtonMediator::onExit();
}

void MakeUpMediator::onRun() {
    // The game scene hands over the stage as the reader UI node; it is the player node here
    // and the desk takes its place.
    Node* stage = getPlayerNode() ? getPlayerNode() : getReaderUINode();
    // The stage has to be picked up before setReaderUINode replaces the reader node below, or the
    // desk would be taken for the stage. Later lookups of the body, hair and earring start from
    // this player node.
    setPlayerNode(stage);
    _desk = GameReaderManager::getNodeReaderFile("guanka2_ui.csb", "bottom", 0);
    addChild(_desk);
    setReaderUINode(_desk);
    // Read before the desk is moved. With a home of 100 the desk waits at 100 - 512 = -412, and
    // initUI slides it back to 100.
    _deskHomeY = _desk->getPositionY();
    _desk->setPositionY(_deskHomeY - kDeskDrop);
    _face = GameReaderManager::getNodeFromParent(stage, "face_kongbai_guanka2");
    if (!_face) log(kTag, "the stage has no \"face_kongbai_guanka2\": nothing can be painted");

    // Starts invisible so that the FadeIn in initUI has something to fade from.
    if (stage) stage->setOpacity(0);
    if (GameScene::gameScene)
        if (Node* menu = GameScene::gameScene->getMenuLayer()) menu->setVisible(false);

    _panelLayout = GameReaderManager::getNodeReaderFile("guanka2_ui2.csb", "right_center", 2);
    addChild(_panelLayout);
    // This node is also what onTouchBeganVirtual tests to decide whether a touch belongs to the
    // open list.
    _listArea = GameReaderManager::getNodeFromParent(_panelLayout, "quyu_touming");
    // Built at its laid-out place, which is where it stands when in; it waits right of it.
    _panel = std::make_unique<RoomSidePanel>(panelConfig(), _panelLayout, _listArea, nullptr, this);
    _panelLayout->setVisible(false);
    // Half the layout's own width: laid out at x 600 with a width of 300, it waits at 750.
    _panelLayout->setPositionX(_panelLayout->getPositionX() + _panelLayout->getContentSize().width * 0.5f);

    // The order matters: addJewel hangs a stored necklace on the skeleton made here, and
    // addRewardIcon walks the list that initRewardNode fills.
    initSkeleton();
    initRewardNode();
    addRewardIcon();
    addJewel();
}

void MakeUpMediator::initUI() {
    MenuLayer::showForRoomStart();
    // The target is the stored height and not an offset, so running this twice still ends at the
    // right place.
    if (_desk) _desk->runAction(MoveTo::create(0.2f, Vec2(_desk->getPositionX(), _deskHomeY)));
    if (Node* stage = getPlayerNode()) {
        stage->setVisible(true);
        stage->runAction(FadeIn::create(0.5f));
    }
    onInitPage();
}

void MakeUpMediator::initSkeleton() {
    Node* body = GameReaderManager::getNodeFromParent(getPlayerNode(), "body");
    // Without a body _skeleton stays null; the necklace code tests for that and then changes
    // nothing on her.
    if (!body) {
        log(kTag, "the stage has no \"body\": the girl is shown without one");
        return;
    }
    const std::string name = kSkeleton;
    _skeleton = SpineNode::createWithFile(name + ".json", name + ".atlas", 1.0f);
    _skeleton->setName(name);
    body->addChild(_skeleton, -1);
    _skeleton->setAnchorPoint(Vec2(0.5f, 0.5f));
    _skeleton->setPosition(384, 512);
    _skeleton->setAnimation(0, "animation", true);
    _skeleton->update(0);
    // The base skin. A necklace choice later takes only the necklace slot from another "pifu"
    // skin, so the rest of the body keeps this one.
    _skeleton->setSkin("pifu1");
}

// Stores one node per row of kRewardTools, so that row, node and flag share one index;
// addRewardIcon and describeRoom both walk the result.
void MakeUpMediator::initRewardNode() {
    GameData* data = GameData::getInstance();
    // Replaced, not appended to: the lists of an earlier visit point at a desk that is gone.
    data->rewardLockSprites.clear();
    data->rewardLockNodes.clear();
    Node* pages = layoutNode("page");
    for (const RewardTool& tool : kRewardTools) {
        Node* page = GameReaderManager::getNodeFromParent(pages, tool.page);
        Node* node = GameReaderManager::getNodeFromParent(page, tool.name);
        if (!node) log(kTag, "the desk has no reward tool \"%s\" on \"%s\"", tool.name, tool.page);
        // A missing tool keeps its place so that tool i stays flag i.
        data->rewardLockNodes.push_back(node);
    }
}

// --- Touches -----------------------------------------------------------------------------

bool MakeUpMediator::onTouchBeganVirtual(Touch* touch) {
    const Vec2 p = touch->getLocation();
    // The list area counts only while the panel is in; otherwise the waiting panel could claim
    // touches meant for the desk.
    if (isPanelShown() && GameOther::getIsClickNode(_listArea, p, false)) return true;
    if (judgeListMove()) return true;
    // Reached when the list claimed nothing. A false result lets the touch go on to the desk, and
    // the panel may have been told to slide out on the way.
    return jiaziMoveOut(touch);
}

bool MakeUpMediator::isPanelShown() const {
    return _panel && _panel->isPanelIn();
}

bool MakeUpMediator::judgeListMove() const {
    return _panel && _panel->judgeListMove();
}

bool MakeUpMediator::jiaziMoveOut(Touch* touch) {
    if (!_panel || !isPanelShown()) return false;
    if (touch) {
        const Vec2 p = touch->getLocation();
        Node* pages = layoutNode("page");
        // The conditional yields a vector of its own, which the reference keeps alive, so a
        // missing "page" node simply means an empty loop.
        const auto& sheets = pages ? pages->getChildren() : std::vector<Node*>();
        // Counts down from the last child so that of overlapping items the later one wins. The
        // test comes before the decrement takes effect in the body: three sheets give 2, 1, 0, and
        // none give no pass.
        for (size_t s = sheets.size(); s-- > 0;) {
            const auto& items = sheets[s]->getChildren();
            for (size_t i = items.size(); i-- > 0;) {
                Node* item = items[i];
                const std::string& name = item->getName();
                if (name == "noclick" || !GameOther::getIsClickNode(item, p, false)) continue;
                for (const Box& box : kBoxes)
                    if (name == box.name) {
                        // A box whose list is already current is still claimed, only without
                        // filling the list again.
                        if (DropMediator::_curListType != box.list) initListContent(box.list);
                        return true;
                    }
                // A bottle keeps the panel in. Claiming the touch here means the click target has
                // to be set by hand, as touchEndFunc and hopSibling read it on release.
                if (contains(name, "eyeliner_bottle")) {
                    setClickTargetNode(item);
                    return true;
                }
            }
        }
    }
    // Nothing on the desk claimed the touch, or there was none.
    _panel->jiaziMoveOut(nullptr);
    return false;
}

void MakeUpMediator::jiaziMoveIn() {
    if (_panel) _panel->jiaziMoveIn();
}

void MakeUpMediator::onVirtualPage() {
    if (_panel) _panel->jiaziMoveOut(nullptr);
}

bool MakeUpMediator::moveJudge(Touch* touch) const {
    // Vertical travel is ignored. A press at x 300 counts as still when released at 349 but not at
    // 350, which keeps a sideways page swipe from opening a box. Without a touch the answer is
    // false.
    return touch && std::fabs(touch->getLocation().x - touch->getStartLocation().x) < 50;
}

// --- Painting ----------------------------------------------------------------------------

void MakeUpMediator::onVirtualDropBegin(Touch* touch) {
    // Closes a stroke left over from an earlier drag before _strokeTool can change, since
    // endStroke does nothing once it is null.
    endStroke();
    Node* target = getDropTargetNode();
    if (!target) return;
    const std::string name = target->getName();
    const makeup_tools::Tool* tool = makeup_tools::toolFor(name);
    // The eyeliner has no canvas here: its drag prepares nothing and must paint nothing.
    if (!tool || !makeup_tools::paints(*tool)) return;
    // The tool is remembered only if the canvas was prepared; otherwise _strokeTool stays null and
    // the following moves are ignored.
    if (initMianmo(tool->canvas, tool->canvasFile, makeup_tools::drawFileFor(*tool, name), DRAW_COPY,
                   tool->radius, true, "", touch))
        _strokeTool = tool;
}

bool MakeUpMediator::initMianmo(const std::string& spriteName, const std::string& canvasFile,
                                const std::string& drawFile, DRAWTYPE type, int radius, bool isAuto,
                                const std::string& loopSound, Touch* touch) {
    auto* canvas = dynamic_cast<Sprite*>(GameReaderManager::getNodeFromParent(_face.get(), spriteName));
    // Both checks come before the driver is touched, so a false result leaves its state as it was.
    if (!canvas || !touch) {
        log(kTag, "initMianmo: no canvas \"%s\" on the face", spriteName.c_str());
        return false;
    }
    DrawImageManager* driver = DrawImageManager::getInstance();
    driver->addDrawImage(canvas, canvasFile, drawFile, "", type, radius, isAuto);
    // The driver works in the canvas's own coordinates, so touches are converted first, and the
    // image has to be registered before the stroke begins.
    driver->onBeganTouch(canvas->convertToNodeSpace(touch->getLocation()));
    if (!loopSound.empty()) GameSoundManager::getInstance()->playLoopEffect(loopSound);
    return true;
}

void MakeUpMediator::onVirtualDropMove(Touch* touch) {
    decodeGameEffect(touch);
}

void MakeUpMediator::decodeGameEffect(Touch* touch) {
    // Only a drag that prepared a stroke feeds the driver, which may still hold the canvas
    // of the tool before.
    if (!_strokeTool || !getDropTargetNode()) return;
    using Routine = void (MakeUpMediator::*)(Touch*);
    // The first text found inside the tool's name wins, so "eyebrowpencil7" runs toolsFuncYanmei.
    // A new tool needs a row here as well as in kTools.
    static const std::pair<const char*, Routine> kRoutines[] = {
        {"eyeliner_pencil", &MakeUpMediator::toolsFuncYanxian},
        {"eyebrowpencil", &MakeUpMediator::toolsFuncYanmei},
        {"browbrush", &MakeUpMediator::toolsFuncJiemao},
        {"eye_shadow_brush", &MakeUpMediator::toolsFuncYanying},
        {"yinni_brush", &MakeUpMediator::toolsFuncSaihong},
        {"lipstick", &MakeUpMediator::toolsFuncChuncai},
    };
    const std::string name = getDropTargetNode()->getName();
    for (const auto& [text, routine] : kRoutines)
        if (contains(name, text)) {
            (this->*routine)(touch);
            return;
        }
}

// This and the five routines after it differ only in the text they pass. That text has to lead
// toolFor to the same kTools row as the dragged node's name, or moveStroke drops the move.
void MakeUpMediator::toolsFuncYanxian(Touch* touch) {
    moveStroke("eyeliner_pencil", touch);
}
void MakeUpMediator::toolsFuncYanmei(Touch* touch) {
    moveStroke("eyebrowpencil", touch);
}
void MakeUpMediator::toolsFuncJiemao(Touch* touch) {
    moveStroke("browbrush", touch);
}
void MakeUpMediator::toolsFuncYanying(Touch* touch) {
    moveStroke("eye_shadow_brush", touch);
}
void MakeUpMediator::toolsFuncSaihong(Touch* touch) {
    moveStroke("yinni_brush", touch);
}
void MakeUpMediator::toolsFuncChuncai(Touch* touch) {
    moveStroke("lipstick", touch);
}

void MakeUpMediator::moveStroke(const char* toolText, Touch* touch) {
    const makeup_tools::Tool* tool = makeup_tools::toolFor(toolText);
    // toolFor returns pointers into one fixed table, so comparing addresses is enough to tell
    // whether this is the tool that onVirtualDropBegin prepared.
    if (!tool || tool != _strokeTool || !touch) return;
    auto* canvas = dynamic_cast<Sprite*>(GameReaderManager::getNodeFromParent(_face.get(), tool->canvas));
    if (!canvas) return;
    // The paint follows the tip of the dragged icon and not the finger; without an icon tipOf
    // returns the touch point itself.
    Vec2 tip = makeup_tools::tipOf(*tool, touch->getLocation(), getDropIcon());
    DrawImageManager::getInstance()->onMovedTouch(canvas->convertToNodeSpace(tip), true);
}

void MakeUpMediator::onVirtualDropEnd(Touch*) {
    endStroke();
}

// May be called at any time and repeatedly: only the first call after a prepared stroke reaches
// the driver. Drop begin, drop end, releases and leaving all rely on that.
void MakeUpMediator::endStroke() {
    if (!_strokeTool) return;
    _strokeTool = nullptr;
    DrawImageManager::getInstance()->onEndTouch();
}

// --- Releases of desk items ------------------------------------------------------------------

void MakeUpMediator::onVirtualEnd(Touch* touch, const std::string& name) {
    if (_inputBlocked) return;
    touchEndFunc(touch, name, -1);
}

void MakeUpMediator::touchEndFunc(Touch* touch, const std::string& name, int) {
    Node* item = getClickTargetNode();
    const bool still = moveJudge(touch);
    // Also run when the release was not still, so an item does not stay grey after a swipe that
    // opened nothing.
    auto lightUp = [item] {
        if (item) GameOther::changeGRAYNodeToWhite(item);
    };
    if (name == "spone2_mask" || name == "brush4_mask") {
        endStroke();
        if (GameMain::gameMainInstance) GameMain::gameMainInstance->Renwuzhengyan();
        return;
    }
    // toolFor matches by substring, so the holder "browbrushtong3" also counts as a "browbrush"
    // tool. The second test lets it through to its own branch below.
    if (makeup_tools::toolFor(name) && !contains(name, "browbrushtong")) {
        endStroke();
        return;
    }
    if (contains(name, "eyebox_guanka2")) {
        if (still) initListContent(kEyes);
        lightUp();
    } else if (contains(name, "eyeliner_bottle")) {
        if (still) {
            // "eyeliner_bottle" has 15 characters, so a name of 16 ends in one digit.
            // "eyeliner_bottle3" gives 3 and jumps to "eyeliner_pencil3"; "eyeliner_bottle10" has
            // 17 characters and gives 10.
            int n = makeup_tools::trailingNumber(name, 16);
            if (n >= 0) hopSibling(numbered("eyeliner_pencil%d", n));
        }
        lightUp();
    } else if (name == "hairbox_guanka2") {
        if (still) initListContent(kHair);
        lightUp();
    } else if (name == "earringbox_guanka2") {
        initListContent(kEarrings);
        lightUp();
    } else if (name == "necklacebox_guanka2") {
        if (still) initListContent(kNecklaces);
        lightUp();
    } else if (contains(name, "browbrushtong")) {
        if (still) {
            // Here the number sits in the middle of the sibling's name: "browbrushtong3" leads to
            // "browbrush3_1".
            int n = makeup_tools::numberAfter(name, "browbrushtong");
            if (n >= 0) hopSibling(numbered("browbrush%d_1", n));
        }
        lightUp();
    } else if (contains(name, "eye_shadow_box")) {
        if (still) {
            // The same rule with a prefix of 14 characters: "eye_shadow_box7" has 15 and reads 7.
            int n = makeup_tools::trailingNumber(name, 15);
            if (n >= 0) hopSibling(numbered("eye_shadow_brush%d", n));
        }
        lightUp();
    } else if (contains(name, "yinni_box")) {
        if (still) {
            int n = makeup_tools::trailingNumber(name, 10);
            if (n >= 0) hopSibling(numbered("blush_brush%d", n));
        }
        lightUp();
    }
}

void MakeUpMediator::hopSibling(const std::string& siblingName) {
    // The search starts at the click target's parent, so the tool is looked for beside the touched
    // item. If either node is missing, nothing jumps.
    Node* item = getClickTargetNode();
    Node* sibling = item ? GameReaderManager::getNodeFromParent(item->getParent(), siblingName) : nullptr;
    if (sibling) onClickToJump(sibling);
}

// --- Leaving -------------------------------------------------------------------------------------

void MakeUpMediator::resetCanvas(Node* parent, const char* sprite, const char* file) {
    // `file` serves twice, as the blank texture to put back and as the name initMianmo registered
    // the canvas under, so it has to match canvasFile in kTools. The driver's entry is cleared
    // even when the sprite is missing.
    if (auto* canvas = dynamic_cast<Sprite*>(GameReaderManager::getNodeFromParent(parent, sprite)))
        canvas->setTexture(file);
    DrawImageManager::getInstance()->clearDrawImage(file);
}

void MakeUpMediator::clearSaihong() {
    resetCanvas(_face.get(), "yinni_kongbai_guanka2", "yinni_kongbai_guanka2.png");
}

void MakeUpMediator::clearEye() {
    DrawImageManager::getInstance()->clearDrawImage("eye_shadow_kongbai.png");
    resetCanvas(_face.get(), "brow_kongbai", "brow_kongbai.png");
}

void MakeUpMediator::clearMeimao() {
    resetCanvas(_face.get(), "eyebrows_guanka2", "eyebrows_guanka2.png");
}

void MakeUpMediator::cleaMouth() {
    resetCanvas(_face.get(), "mouth_kongbai", "mouth_kongbai.png");
}

// Needed on leaving because a stage that outlives the room would otherwise still wear the old
// paint.
void MakeUpMediator::refresh() {
    clearSaihong();
    clearMeimao();
    clearEye();
    cleaMouth();
}

std::vector<Node*> MakeUpMediator::nodesHiddenInPhoto() {
    return {_desk, _panelLayout, getDotsLayer()};
}

void MakeUpMediator::describeRoom(RoomDump& room) const {
    GameData* d = GameData::getInstance();
    room.set("list", _panel ? _panel->getCategory() : -1);
    room.set("panelIn", isPanelShown());
    room.set("page", getCurrentPage());
    room.set("painting", std::string(_strokeTool ? _strokeTool->canvas : ""));
    Node* mask = GameReaderManager::getNodeFromParent(getPlayerNode(), "biyan_mask");
    // A missing mask is reported as open eyes, just like a hidden one.
    room.set("eyesOpen", !mask || !mask->isVisible());
    // The order is hair, earring, necklace; -1 means that nothing has been chosen.
    room.set("choices", std::vector<int>{d->getHairIndex(), d->getearringIndex(), d->getNecklaceIndex()});
    room.set("flashing", _flash.queue());
    std::vector<bool> badged;
    // A missing tool is reported as not badged and keeps its place, so entry i still belongs to
    // flag i.
    for (Node* tool : d->rewardLockNodes) badged.push_back(tool && GameOther::isRewardLock(tool));
    room.set("rewardTools", badged);
}

// Looks on the face, while stageSprite searches the whole stage; callers test the result of either
// for null.
Sprite* MakeUpMediator::faceSprite(const char* name) const {
    return GameReaderManager::getSpriteFromParent(_face.get(), name);
}

Sprite* MakeUpMediator::stageSprite(const char* name) const {
    return GameReaderManager::getSpriteFromParent(getPlayerNode(), name);
}
