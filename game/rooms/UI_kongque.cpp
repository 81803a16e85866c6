/*
 * Builds the peacock room in two stages and turns touches into skin changes on one skeleton.
 * onRun, on the first entry, loads the layouts, configures the side panel and slot flash, and
 * parks the palette and loading bar away from their places. initUI, called later, shows the
 * buttons, creates the skeleton and the wheel and fades the stage in. The side panel handles lists
 * and buttons and calls back here to slide the palette. A turn of the wheel arrives in
 * zpmTouchMoved, which maps the angle to a colour and redresses the last tail slot or the collar.
 */
#include "game/rooms/UI_kongque.h"

#include <cmath>
#include <cstdio>

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LoadingBar.h"
#include "game/app/GameMain.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameScene.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/RoomSidePanel.h"
#include "game/interaction/SlotFlash.h"
#include "game/interaction/SpineNode.h"
#include "game/rooms/ZPMediator.h"
#include "game/state/GameData.h"

using namespace engine;

UI_kongque* UI_kongque::kongqueInstance = nullptr;

namespace {

constexpr const char* kTag = "UI_kongque";
const char* const kButtons[UI_kongque::kLists] = {"button1_guanka3", "button2_guanka3", "button3_guanka3",
                                                  "button4_guanka3"};
// initSkeleton sets a 0.2 s blend for each ordered pair of different names: 6 names, 30 pairs.
const char* const kAnimations[] = {"daiji", "huanmao", "dongtai1", "dongtai2", "dongtai3", "dongtai4"};
constexpr float kWheelSlide = 0.5f;

}  // namespace

const std::vector<std::vector<std::pair<int, int>>>& UI_kongque::lockLists() {
    // One inner list per List value, in enum order. Items count from 0, so {5, 6} ties the sixth
    // tail item to piece 6.
    static const std::vector<std::vector<std::pair<int, int>>> kLocks = {{{5, 5}}, {{5, 6}}, {}, {}};
    return kLocks;
}

const std::vector<std::vector<int>>& UI_kongque::rewardLists() {
    // A list with entries here also needs its case in rewardFlags, which answers null for the
    // others.
    static const std::vector<std::vector<int>> kRewards = {{}, {}, {2, 5, 8}, {2, 3}};
    return kRewards;
}

GameData::FlagList* UI_kongque::rewardFlags(int list) {
    GameData* d = GameData::getInstance();
    if (list == kPattern) return &d->tuanADVector;
    if (list == kGlitter) return &d->dounongADVector;
    return nullptr;
}

void UI_kongque::resetClassState() {
    kongqueInstance = nullptr;
}

void UI_kongque::listRewardIconRefresh() {
    // The panel exists only after onRun; a refresh before that does nothing.
    if (_panel) _panel->listRewardIconRefresh();
}

int UI_kongque::wheelAngle(float rotation) {
    // Reduced first: the integer of a palette turned very far would be undefined.
    int a = (int(std::fmod(double(rotation), 360.0)) + 30) % 360;
    // C++ keeps the sign in a remainder: a rotation of -45 gives -15 here, which becomes 345.
    return a < 0 ? a + 360 : a;
}

// Six sectors of 60 degrees, numbered 0 to 5. The 30 added in wheelAngle centres colour 0 on
// rotation 0: whole degrees -30 to 29 give 0 and 30 gives 1; 400 reduces to 40, becomes 70 and
// also gives 1.
int UI_kongque::colourOf(float rotation) {
    return wheelAngle(rotation) / 60;
}

std::string UI_kongque::skinName(int number) {
    return "pifu" + std::to_string(number);
}

std::string UI_kongque::tailSlot(int slot) {
    return "weiyu1_(" + std::to_string(slot + 1) + ")_guanka3";
}

std::string UI_kongque::patternSlot(int slot) {
    return "tuan10_" + std::to_string(slot + 1) + "guanka3";
}

int UI_kongque::itemCount(int list) {
    // In List order, like the patterns in itemPicture. A new list needs an entry in both: a
    // missing one would be 0 here and a null pattern there.
    static const int kCounts[kLists] = {6, 6, 10, 4};
    return list >= 0 && list < kLists ? kCounts[list] : 0;
}

std::string UI_kongque::itemPicture(int list, int item) {
    static const char* const kPatterns[kLists] = {"_lingyu%d_guanka3.png", "_weiyu%d_guanka3.png",
                                                  "_tuan%d_guanka3.png", "_dounong%d_guanka3.png"};
    if (list < 0 || list >= kLists) return "";
    char name[64];
    // File names count from 1: kTail with item 2 gives "_weiyu3_guanka3.png". The list is
    // range-checked above, the item is not.
    std::snprintf(name, sizeof name, kPatterns[list], item + 1);
    return name;
}

std::string UI_kongque::dragFrame(int list, int item) {
    char name[64] = "";
    switch (list) {
        case kCollar:
            // The second number is fixed at 1, so a dragged feather's frame does not follow the
            // wheel's colour.
            std::snprintf(name, sizeof name, "lingyu%d_%d_guanka3.png", item + 1, 1);
            break;
        case kTail:
            std::snprintf(name, sizeof name, "weiyu%d_%d_guanka3.png", item + 1, 1);
            break;
        case kPattern:
            // The tenth pattern's frame is named differently: item 8 gives "tuan9_guanka3.png",
            // item 9 "tuan10_1guanka3.png".
            std::snprintf(name, sizeof name, item == 9 ? "tuan%d_1guanka3.png" : "tuan%d_guanka3.png",
                          item + 1);
            break;
        case kGlitter:
            std::snprintf(name, sizeof name, "dounong%d_guanka3.png", item + 1);
            break;
        default:
            break;
    }
    return name;
}

UI_kongque::UI_kongque() = default;

UI_kongque::~UI_kongque() {
    if (kongqueInstance == this) kongqueInstance = nullptr;
}

ZPMediator* UI_kongque::getWheel() const {
    return dynamic_cast<ZPMediator*>(getChildByTag(kWheelTag));
}

void UI_kongque::onEnter() {
    kongqueInstance = this;
    // Setup runs once per object; a later entry skips onRun and so keeps the counters and the
    // look.
    if (!_ran) {
        _ran = true;
        onRun();
    }
    ButtonMediator::onEnter();
}

void UI_kongque::onExit() {
    // Both globals are cleared only while they still point here, so a successor that has already
    // registered is not lost.
    if (kongqueInstance == this) kongqueInstance = nullptr;
    if (GameMediator::instance == this) GameMediator::instance = nullptr;
    ButtonMediator::onExit();
}

void UI_kongque::onRun() {
    _tailCounter = _patternCounter = _collarItem = _lastTailSlot = -1;
    _colour = 0;
    _inputEnabled = _barEnabled = true;
    GameMediator::instance = this;
    if (!SpriteFrameCache::getInstance().addSpriteFramesWithFile("kongque_frame.plist"))
        log(kTag, "kongque_frame.plist: no frames; dragged items show nothing");

    _uiLayout = GameReaderManager::getNodeReaderFile("guanka3_ui.csb", "left_center", 0);
    addChild(_uiLayout);
    // Stays hidden until initUI shows it.
    _uiLayout->setVisible(false);
    if (GameScene::gameScene)
        if (Node* menu = GameScene::gameScene->getMenuLayer()) menu->setVisible(false);

    _panelLayout = GameReaderManager::getNodeReaderFile("guanka3_ui3.csb", "bottom", 0);
    addChild(_panelLayout);
    _listArea = GameReaderManager::getNodeFromParent(_panelLayout, "quyu_touming");
    Node* buttons = GameReaderManager::getNodeFromParent(_uiLayout, "weidianji");

    SidePanelConfig config;
    config.tabNames.assign(std::begin(kButtons), std::end(kButtons));
    config.selectedTabPattern = "_button%d_guanka3.png";
    config.selectedTabMarker = "_button1_guanka3";
    config.out = SidePanelConfig::Out::Down;
    config.itemCount = &itemCount;
    config.picture = &itemPicture;
    config.lockLists = lockLists();
    config.rewardLists = rewardLists();
    config.rewardFlags = &rewardFlags;
    // Items are pulled out sideways onto the tail.
    config.dragOut = true;
    config.onMoveIn = [this](int list) {
        // Patterns and glitter take no colour, so the palette leaves for them and comes in for
        // collar and tail.
        if (list == kPattern || list == kGlitter)
            zpmMoveOut();
        else
            zpmMoveIn();
    };
    config.onMoveOut = [this] { zpmMoveOut(); };
    config.toolCount = kTools;
    config.doneIndex = 1;
    // The laid-out place is where the panel stands when in; it waits half its height below.
    _panel = std::make_unique<RoomSidePanel>(std::move(config), _panelLayout, _listArea, buttons, this);
    // Quick taps join a running flash, so no feather is left grey.
    _flash = std::make_unique<SlotFlash>(
        this, [this](int kind) { return flashSlots(kind); }, SlotFlash::Rule::Join, "UI_kongque.flash");
    _panelLayout->setPositionY(_panelLayout->getPositionY() - _panelLayout->getContentSize().height * 0.5f);
    _panelLayout->setVisible(false);

    // The palette belongs to the stage, not to this room, so it can be missing and each slide
    // checks for null. Its home is saved before it is lowered, because zpmMoveIn returns it there.
    _paletteLayout = GameMain::gameMainInstance ? GameMain::gameMainInstance->getStageNode(1) : nullptr;
    if (_paletteLayout) {
        _paletteHome = _paletteLayout->getPosition();
        _paletteLayout->setPositionY(-_paletteLayout->getContentSize().height * _paletteLayout->getScaleY());
    } else {
        log(kTag, "the stage has no palette layout (slot 1); the colour wheel stays away");
    }

    _areas = GameReaderManager::getNodeFromParent(_uiLayout, "weiba");
    _barBack = GameReaderManager::getNodeFromParent(_uiLayout, "loading_di");
    _bar = dynamic_cast<LoadingBar*>(GameReaderManager::getNodeFromParent(_uiLayout, "loading_tiao"));
    if (_barBack && _bar) {
        _barBackHome = _barBack->getPosition();
        _barHome = _bar->getPosition();
        // Back and fill get the same x, while their homes are kept separately. A back 600 wide
        // gives 300 + 768 = 1068.
        float away = _barBack->getContentSize().width * 0.5f + 768;
        _barBack->setPositionX(away);
        _bar->setPositionX(away);
    } else {
        log(kTag, "guanka3_ui.csb has no loading bar; glitter fills nothing");
    }
    initData();
}

void UI_kongque::initData() {
    _coloursPerItem = {kColours, kColours};
    _tailColours.assign(kSlots, 0);
    // -1 marks a slot never dressed, here and in _patterns; the 0 in _tailColours is a real
    // colour.
    _tailSkinBases.assign(kSlots, -1);
    _patterns.assign(kSlots, -1);
    _toolsUsed.assign(kTools, false);
    _collarSlots = {"lingyu4_6_guanka3"};
    Node* buttons = GameReaderManager::getNodeFromParent(_uiLayout, "weidianji");
    for (const char* name : kButtons)
        if (Node* button = GameReaderManager::getNodeFromParent(buttons, name)) button->setUserInt(0);
}

void UI_kongque::describeRoom(RoomDump& room) const {
    room.set("tailCounter", _tailCounter);
    room.set("patternCounter", _patternCounter);
    room.set("collarItem", _collarItem);
    room.set("lastTailSlot", _lastTailSlot);
    room.set("colour", _colour);
    room.set("inputEnabled", _inputEnabled);
    room.set("tailColours", _tailColours);
    room.set("patterns", _patterns);
    room.set("toolsUsed", _toolsUsed);
}

// Needs onRun to have run, since _uiLayout and _panel are used unchecked.
void UI_kongque::initUI() {
    MenuLayer::showForRoomStart();
    _uiLayout->setVisible(true);
    initSkeleton();
    funcButtonShow();
    createzpm();
    if (Node* stage = getReaderUINode()) {
        // Made transparent before it is made visible, so the stage fades in instead of showing at
        // full opacity first.
        stage->setOpacity(0);
        stage->setVisible(true);
        stage->runAction(FadeIn::create(0.5f));
    }
    onInitPage();
}

void UI_kongque::initSkeleton() {
    if (_peacock) return;
    // Without a stage node the peacock becomes the room's own child. Order -1 puts it behind
    // siblings of order 0 and above.
    Node* parent = getReaderUINode() ? getReaderUINode() : this;
    _peacock = SpineNode::createWithFile("kongque.json", "kongque.atlas", 1.0f);
    _peacock->setName("kongque");
    parent->addChild(_peacock, -1);
    _peacock->setAnchorPoint(Vec2(0.5f, 0.5f));
    _peacock->setPosition(98, 145);
    _peacock->setAnimation(0, "daiji", true);
    _peacock->update(0);
    _peacock->setSkin("chushi");
    for (const char* from : kAnimations)
        for (const char* to : kAnimations)
            if (std::string(from) != to) _peacock->setMix(from, to, 0.2f);
    std::weak_ptr<int> alive = _alive;
    SpineNode* peacock = _peacock;
    // Queues a looping "daiji" after an animation completes, so one played once falls back to it.
    // The listener holds the skeleton and a weak_ptr instead of this: when the room is destroyed,
    // _alive expires and nothing is queued.
    _peacock->setCompleteListener([peacock, alive](TrackEntry*) {
        if (!alive.expired()) peacock->addAnimation(0, "daiji", true, 0);
    });
}

void UI_kongque::replacementParts(SpineNode* skeleton, const std::string& skin,
                                  const std::vector<std::string>& slots) {
    if (skeleton) GameOther::replacementParts(skeleton, skin, slots);
}

// --- Panel and category buttons -------------------------------------------------------

void UI_kongque::initListContent(int list) {
    _panel->initListContent(list);
}

void UI_kongque::funcButtonShow() {
    _panel->funcButtonShow();
}

void UI_kongque::funcButtonHide() {
    _panel->funcButtonHide();
}

void UI_kongque::refreshButton(bool reset) {
    _panel->refreshButton(reset);
}

void UI_kongque::touchDownButton(Sprite* button) {
    _panel->touchDownButton(button);
}

bool UI_kongque::buttonTouch(Vec2 point, bool onlySwitch) {
    return _panel->buttonTouch(point, onlySwitch);
}

bool UI_kongque::judgeListMove() const {
    return _panel->judgeListMove();
}

void UI_kongque::jiaziMoveIn() {
    _panel->jiaziMoveIn();
}

bool UI_kongque::jiaziMoveOut(Touch* touch) {
    return _panel->jiaziMoveOut(touch);
}

void UI_kongque::checkGongjuState() {
    // An empty list would pass this loop and count as all tools used, so initData must have sized
    // it first.
    for (bool used : _toolsUsed)
        if (!used) return;
    GameData::setFlagAt(GameData::getInstance()->guankaDoneVector, 1, true, "guankaDoneVector");
}

// --- Colour wheel ------------------------------------------------------------------------

void UI_kongque::createzpm() {
    // getWheel finds the wheel by this tag, so the old one must go before a new one is added.
    if (Node* old = getChildByTag(kWheelTag)) old->removeFromParent();
    ZPMediator* wheel = ZPMediator::create();
    wheel->setUserDataNode(_paletteLayout);
    addChild(wheel, 0, kWheelTag);
}

void UI_kongque::zpmMoveIn() {
    if (!_paletteLayout) return;
    // Drops a slide still under way, which would compete with this one for the position. The
    // palette is home after 0.7 s: 0.2 s wait, 0.5 s slide.
    _paletteLayout->stopAllActions();
    _paletteLayout->runAction(Sequence::create(
        DelayTime::create(0.2f), EaseBackOut::create(MoveTo::create(kWheelSlide, _paletteHome))));
}

void UI_kongque::zpmMoveOut() {
    if (!_paletteLayout) return;
    // The same place onRun starts it from: 300 high at scale 0.8 gives y = -240.
    float away = -_paletteLayout->getContentSize().height * _paletteLayout->getScaleY();
    _paletteLayout->runAction(EaseBackOut::create(MoveTo::create(kWheelSlide, Vec2(_paletteHome.x, away))));
}

void UI_kongque::zpmTouchBegan(Touch* touch) {
    MenuLayer::offerTouch(MenuLayer::current(), touch, false);
}

void UI_kongque::zpmTouchMoved() {
    Node* palette = GameReaderManager::getNodeFromParent(_paletteLayout, "tiaoseban_guanka3");
    if (!palette) return;
    int a = wheelAngle(palette->getRotation());
    log(kTag, "roa:%d,,, ", a);
    int colour = a / 60;
    // Skins change only when the wheel enters another sector: from 59 to 60 degrees they do, from
    // 60 to 80 they do not.
    if (colour != _colour) {
        _colour = colour;
        // The tail takes the colour only while its list is open and a slot was dressed. Otherwise,
        // even with the tail list open, the turn goes to the collar.
        if (DropMediator::_curListType == kTail && _lastTailSlot >= 0) {
            int slot = _lastTailSlot;
            _tailColours[size_t(slot)] = std::abs(colour);
            // The base is the item's skin number in colour 0: base 13 with colour 3 gives
            // "pifu16". Only this slot is named, so the other feathers keep their colours.
            replacementParts(_peacock, skinName(_tailSkinBases[size_t(slot)] + colour), {tailSlot(slot)});
        } else if (_collarItem >= 0) {
            // Before any collar was chosen there is no collar skin to recolour.
            replacementParts(_peacock, skinName(featherSkin(_collarItem, colour)), _collarSlots);
        }
    }
    log(kTag, "roa:%d,,, index:%d", a, _colour);
}

// --- Touches -----------------------------------------------------------------------------

bool UI_kongque::onTouchBegan(Touch* touch, Event*) {
    // While a target or a drag icon is held, a further touch is refused.
    if (getClickTargetNode() || getDropIcon()) return false;
    Vec2 p = touch->getLocation();
    if (_panel->isPanelIn() && GameOther::getIsClickNode(_listArea, p, false)) return true;
    Node* palette = GameReaderManager::getNodeFromParent(_paletteLayout, "tiaoseban_guanka3");
    if (GameOther::getIsClickNode(palette, p, false)) return true;
    if (judgeListMove()) return true;
    // Both results are taken before either is tested, so the menu is offered the touch even when
    // the panel used it; joining the calls with || would skip the menu.
    bool panelUsed = jiaziMoveOut(touch);
    bool menuUsed = MenuLayer::offerTouch(MenuLayer::current(), touch, false);
    if (panelUsed || menuUsed) return true;
    // The room has no desk items: the category buttons are its only targets.
    buttonTouch(p, false);
    // Reached whether or not a button took the touch: the menu layer gets it too, and false leaves
    // it unclaimed here.
    setMenuLayerTouch(MenuLayer::current(), touch);
    return false;
}

// Touches claimed in onTouchBegan are only held back from other listeners; their moves and ends
// need no work here.
void UI_kongque::onTouchMoved(Touch*, Event*) {}

void UI_kongque::onTouchEnded(Touch*, Event*) {}

void UI_kongque::onTouchCancelled(Touch*, Event*) {}
