/*
 * Runs a dress-up room in which each choice is a category and an item index, and both are turned
 * into skin numbers and slot names through constant tables. Entering builds the two layouts and
 * the side panel; a later scheduled step creates four stacked skeleton layers, puts the kept
 * outfit on them and slides the stage in. A tap on a list picture passes the chest lock and the
 * video reward first, and only then changes slots, stores the index in GameData and starts the
 * flash. The layers share one idle choice, which the lower layer redraws when its animation
 * completes.
 */
#include "game/rooms/DressUpMediator.h"

#include <algorithm>
#include <cstdio>

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/runtime/Director.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameScene.h"
#include "game/app/GameSoundManager.h"
#include "game/app/MenuLayer.h"
#include "game/host/ADManager.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/ListIconMediator.h"
#include "game/interaction/RoomSidePanel.h"
#include "game/interaction/SpineNode.h"
#include "game/state/GameData.h"

using namespace engine;

DressUpMediator* DressUpMediator::DressUpMediatorInstance = nullptr;

void DressUpMediator::resetClassState() {
    DressUpMediatorInstance = nullptr;
}

// Without a panel, so before onRun has built it, the call does nothing; funcButtonShow and
// funcButtonHide follow the same rule.
void DressUpMediator::listRewardIconRefresh() {
    if (_panel) _panel->listRewardIconRefresh();
}

namespace {

constexpr const char* kInitKey = "DressUpMediator.initUpdate";

// The order is that of drawing and of kLayerNames: the values index both kLayerNames and _layers,
// and initSkeleton adds the layers in this order, so a change here must be made in the name table
// too.
enum Layer { kLower = 0, kMiddle2, kMiddle1, kUpper };
const char* const kLayerNames[4] = {"guanka1_huanzhuang_xiaceng", "guanka1_huanzhuang_zhongceng2",
                                    "guanka1_huanzhuang_zhongceng1", "guanka1_huanzhaung_shangceng"};
// Indexed by category, so the order must match the Category enum. The same names serve as node
// names under "weidianji" and, with ".png" added, as the tabs' textures.
const char* const kTabs[DressUpMediator::kCategories] = {
    "button1_guanka1", "button2_guanka1", "button3_guanka1", "button4_guanka1", "button5_guanka1"};
// The two idles and the two reactions; initSkeleton blends between every ordered pair of different
// names in this table.
const char* const kAnimations[4] = {"daiji", "daiji2", "donghua1", "donghua2"};

// The slots an item replaces, per layer, and the offset from item index to skin number.
struct Parts {
    // Skin number is item + skinOffset. Hair has 2, so its item 0 gives "pifu2"; the others have
    // 1, so item 0 gives "pifu1", the skin each layer starts with.
    int skinOffset;
    std::vector<std::pair<int, std::vector<std::string>>> slots;
};
// The index is not checked, so the category must lie in 0 … kCategories − 1. The table is built on
// the first call and stays, so the returned reference remains valid.
const Parts& partsOf(int category) {
    static const Parts kParts[DressUpMediator::kCategories] = {
        {2,
         {{kUpper, {"chushihair_guanka1", "toushi2"}},
          {kMiddle1, {"hair_1_guanka1"}},
          {kLower, {"_chushihair_guanka1"}}}},
        {1, {{kUpper, {"earring1_guanka1"}}}},
        {1, {{kMiddle2, {"necklace1_guanka1"}}}},
        {1,
         {{kMiddle2,
           {"youxiu11_guanka1", "zuobi4", "zuoxiu11_guanka1", "zuoxiu9_guanka2", "_dress12_guanka1",
            "dress4_1_guanka1", "dress8_guanka1", "dress_8_guanka1", "qianjin7_guanka1"}}}},
        {1, {{kMiddle2, {"shoes2_guanka1"}}}},
    };
    return kParts[category];
}

// Chest-locked items as (item, chest key) and video-reward items, per category.
const std::vector<std::vector<std::pair<int, int>>> kLocks = {
    {{9, 2}}, {}, {}, {{10, 0}, {11, 1}}, {{10, 3}, {11, 4}}};
// One row per category, as in kLocks, holding item indices from 0. No item stands in both tables,
// so an item is either chest-locked or a reward, never both.
const std::vector<std::vector<int>> kRewards = {{2, 5, 8}, {4, 8, 12}, {4, 8, 12}, {4, 9}, {4, 9}};

// Hands out a pointer into GameData itself, not a copy, so a flag written through it is kept
// there. An unknown category gives null.
GameData::FlagList* rewardFlags(int category) {
    GameData* d = GameData::getInstance();
    switch (category) {
        case DressUpMediator::kHair:
            return &d->hairADVector;
        case DressUpMediator::kEarrings:
            return &d->earringADVector;
        case DressUpMediator::kNecklaces:
            return &d->necklaceADVector;
        case DressUpMediator::kDresses:
            return &d->dressADVector;
        case DressUpMediator::kShoes:
            return &d->shoesADVector;
        default:
            return nullptr;
    }
}

// Counterpart of the reads in addJewel: what is stored here is put back on when the room is next
// built. An unknown category stores nothing.
void storeIndex(int category, int item) {
    GameData* d = GameData::getInstance();
    switch (category) {
        case DressUpMediator::kHair:
            d->setHairIndex(item);
            break;
        case DressUpMediator::kEarrings:
            d->setearringIndex(item);
            break;
        case DressUpMediator::kNecklaces:
            d->setNecklaceIndex(item);
            break;
        case DressUpMediator::kDresses:
            d->setDressIndex(item);
            break;
        case DressUpMediator::kShoes:
            d->setShoseIndex(item);
            break;
        default:
            break;
    }
}

// Looks at track 0, the track on which this room starts its idles and reactions.
bool isIdle(const SpineNode* layer) {
    std::string name = layer->getAnimationName(0);
    return name == "daiji" || name == "daiji2";
}

}  // namespace

// A category outside the table has no items, so 0 comes back rather than a read past the array.
// Item indices run to count − 1: hair's last is 9, the chest-locked one in kLocks.
int DressUpMediator::itemCount(int category) {
    static const int kCounts[kCategories] = {10, 13, 13, 12, 12};
    return category >= 0 && category < kCategories ? kCounts[category] : 0;
}

// Hair, dresses and shoes number their pictures from 1, so hair item 0 is "_hair1_g1.png".
// Earrings and necklaces use item 0 for taking the piece off, shown as "x.png", so there the index
// is the number: item 3 is "_earring3_guanka2.png". An unknown category gives an empty name.
std::string DressUpMediator::itemPicture(int category, int item) {
    char name[64] = "";
    switch (category) {
        case kHair:
            std::snprintf(name, sizeof name, "_hair%d_g1.png", item + 1);
            break;
        case kEarrings:
            if (item == 0) return "x.png";
            std::snprintf(name, sizeof name, "_earring%d_guanka2.png", item);
            break;
        case kNecklaces:
            if (item == 0) return "x.png";
            std::snprintf(name, sizeof name, "_necklace%d_guanka2.png", item);
            break;
        case kDresses:
            std::snprintf(name, sizeof name, "_dress%d_g1.png", item + 1);
            break;
        case kShoes:
            std::snprintf(name, sizeof name, "_shoes%d_guanka1.png", item + 1);
            break;
        default:
            break;
    }
    return name;
}

DressUpMediator::DressUpMediator() = default;

// Compares with this first, so that a room destroyed late does not wipe the pointer of a newer one
// that has already registered.
DressUpMediator::~DressUpMediator() {
    if (DressUpMediatorInstance == this) DressUpMediatorInstance = nullptr;
}

void DressUpMediator::onEnter() {
    // onEnter can run again when the node is put back into a running scene; the flag keeps the
    // layouts and the panel from being built twice.
    if (!_ran) {
        _ran = true;
        onRun();
    }
    ButtonMediator::onEnter();
}

void DressUpMediator::onExit() {
    if (DressUpMediatorInstance == this) DressUpMediatorInstance = nullptr;
    ButtonMediator::onExit();
}

void DressUpMediator::onRun() {
    _tabLayout = GameReaderManager::getNodeReaderFile("guanka1_ui2.csb", "left_center", 2);
    _panelLayout = GameReaderManager::getNodeReaderFile("guanka1_ui.csb", "right_center", 2);
    addChild(_tabLayout);
    addChild(_panelLayout);
    // Both layouts stay hidden while the room is being set up; initUpdate shows the tabs again.
    _tabLayout->setVisible(false);
    _panelLayout->setVisible(false);

    SidePanelConfig config;
    config.tabNames.assign(std::begin(kTabs), std::end(kTabs));
    config.selectedTabMarker = "_button1_guanka1";
    config.itemCount = &itemCount;
    config.picture = &itemPicture;
    config.plate = "2ban_guanka5.png";
    // The panel gets the same tables onListClick uses, so the locks it is given and the chest keys
    // looked up on a tap agree.
    config.lockLists = kLocks;
    config.rewardLists = kRewards;
    config.rewardFlags = &rewardFlags;
    config.toolCount = kCategories;
    config.doneIndex = 0;
    Node* listArea = GameReaderManager::getNodeFromParent(_panelLayout, "quyu_touming");
    Node* tabs = GameReaderManager::getNodeFromParent(_tabLayout, "weidianji");
    // The laid-out place is where the rack stands when in; it waits right of it.
    _panel = std::make_unique<RoomSidePanel>(std::move(config), _panelLayout, listArea, tabs, this);
    // Moves the rack right by half its width. This has to follow the panel's construction, which
    // needs the laid-out position as the place for the rack when it is in.
    _panelLayout->setPositionX(_panelLayout->getPositionX() + _panelLayout->getContentSize().width * 0.5f);

    if (GameScene::gameScene)
        if (Node* menu = GameScene::gameScene->getMenuLayer()) menu->setVisible(false);
    DressUpMediatorInstance = this;
    initData();
    // The layers' pictures are loaded before the skeletons are.
    for (const char* name : kLayerNames) {
        // Only the loading of the picture is wanted, so the sprite leaves the tree again at once.
        Sprite* preload = Sprite::create(std::string(name) + ".png");
        addChild(preload);
        preload->removeFromParent();
    }
}

// Puts every tab back to its plain picture and its user value to 0. A tab the layout lacks is
// skipped.
void DressUpMediator::initData() {
    Node* tabs = GameReaderManager::getNodeFromParent(_tabLayout, "weidianji");
    for (const char* name : kTabs) {
        auto* tab = GameReaderManager::getSpriteFromParent(tabs, name);
        if (!tab) continue;
        tab->setTexture(std::string(name) + ".png");
        tab->setUserInt(0);
    }
}

void DressUpMediator::initUI() {
    scheduleOnce([this](float dt) { initUpdate(dt); }, 0, kInitKey);
}

// The order matters: initSkeleton fills _layers, and addJewel then changes slots on those layers,
// so it cannot come earlier.
void DressUpMediator::initUpdate(float) {
    unschedule(kInitKey);
    _tabLayout->setVisible(true);
    initSkeleton();
    addJewel();
    funcButtonShow();
    if (Node* stage = getReaderUINode()) {
        stage->setVisible(true);
        float x = stage->getPositionX();
        // The laid-out x is read before the shift, because it is the target of the slide. At scale
        // 1 the stage starts 768 to the right, waits half a second and takes another half second
        // to come back.
        stage->setPositionX(x + stage->getScaleX() * 768);
        stage->runAction(
            Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.5f, Vec2(x, stage->getPositionY()))));
    }
    onInitPage();
    MenuLayer::showForRoomStart();
}

void DressUpMediator::initSkeleton() {
    // The layers go on the player node if there is one, else on the reader's stage node, else on
    // the room itself.
    Node* player = getPlayerNode() ? getPlayerNode() : getReaderUINode();
    if (!player) player = this;
    // Drawn before the loop so that all four layers start with the same idle.
    _idleChoice = random(0, 1);
    for (int i = 0; i < 4; ++i) {
        std::string name = kLayerNames[i];
        SpineNode* layer = SpineNode::createWithFile(name + ".json", name + ".atlas", 1.0f);
        layer->setName(name);
        player->addChild(layer);
        layer->setAnchorPoint(Vec2(0.5f, 0.5f));
        layer->setAnimation(0, idleName(), true);
        layer->setPosition(384, 512);
        layer->update(0);
        layer->setSkin("pifu1");
        // The three upper layers blend for 0.2 s between any two different animations, 12 ordered
        // pairs each; the lower layer gets no mix times here.
        if (i != kLower)
            for (const char* from : kAnimations)
                for (const char* to : kAnimations)
                    if (std::string(from) != to) layer->setMix(from, to, 0.2f);
        _layers[i] = layer;
    }
    // The lower layer draws the next idle; the others follow it after any reaction.
    std::weak_ptr<int> alive = _alive;
    SpineNode* lower = _layers[kLower];
    // Completion also ends a reaction: react starts it as a loop, and the listener swaps it for an
    // idle after one pass. The weak pointer is tested before any member is touched, since _alive
    // ends with the room.
    lower->setCompleteListener([this, lower, alive](TrackEntry*) {
        if (alive.expired()) return;
        _idleChoice = random(0, 1);
        lower->setAnimation(0, idleName(), true);
    });
    for (int i = kMiddle2; i <= kUpper; ++i) {
        SpineNode* layer = _layers[i];
        layer->setCompleteListener([this, layer, alive](TrackEntry*) {
            if (!alive.expired()) layer->setAnimation(0, idleName(), true);
        });
    }
}

bool DressUpMediator::replacementParts(SpineNode* layer, const std::string& skin,
                                       const std::vector<std::string>& slots) {
    return GameOther::replacementParts(layer, skin, slots);
}

// Dresses item 3, for example, gives "pifu4" and changes slots on the middle 2 layer only, while a
// hair item touches three layers. The category must be valid and the layers must exist.
void DressUpMediator::applyItem(int category, int item) {
    const Parts& parts = partsOf(category);
    std::string skin = "pifu" + std::to_string(item + parts.skinOffset);
    for (const auto& [layer, slots] : parts.slots) replacementParts(_layers[layer], skin, slots);
}

// −1 means nothing was kept, and the starting skin stays. A stored 0 is a real choice: for
// earrings and necklaces it applies "pifu1", the taken-off state.
void DressUpMediator::addJewel() {
    GameData* d = GameData::getInstance();
    const int stored[kCategories] = {d->getHairIndex(), d->getearringIndex(), d->getNecklaceIndex(),
                                     d->getDressIndex(), d->getShoseIndex()};
    for (int category = 0; category < kCategories; ++category)
        if (stored[category] != -1) applyItem(category, stored[category]);
}

void DressUpMediator::funcButtonShow() {
    if (_panel) _panel->funcButtonShow();
}

std::vector<Node*> DressUpMediator::nodesHiddenInPhoto() {
    return {_tabLayout, _panelLayout};
}

void DressUpMediator::funcButtonHide() {
    if (_panel) _panel->funcButtonHide();
}

bool DressUpMediator::onTouchBegan(Touch* touch, Event*) {
    // While a click or drop target is set, new touches are refused.
    if (getClickTargetNode() || getDropTargetNode()) return false;
    Vec2 p = touch->getLocation();
    Node* listArea = GameReaderManager::getNodeFromParent(_panelLayout, "quyu_touming");
    // Touches on the list while the rack is in, or while judgeListMove reports true, are claimed
    // here before the menu or the tabs can see them.
    if ((_panel->isPanelIn() && GameOther::getIsClickNode(listArea, p, false)) || _panel->judgeListMove())
        return true;
    if (_panel->jiaziMoveOut(touch)) {
        // The menu is still offered the touch, but its answer is dropped: the touch counts as
        // taken either way.
        MenuLayer::offerTouch(MenuLayer::current(), touch, false);
        return true;
    }
    if (MenuLayer::offerTouch(MenuLayer::current(), touch, false)) return true;
    _touchStart = _previousLocation = _currentLocation = p;
    // The tabs come last, reached only when neither the rack nor the menu took the touch. The
    // result is still false, so the room does not claim it.
    _panel->buttonTouch(p, false);
    setMenuLayerTouch(MenuLayer::current(), touch);
    return false;
}

void DressUpMediator::onTouchMoved(Touch* touch, Event*) {
    _moved = true;
    if (getDropTargetNode()) onDropMove(touch);
}

void DressUpMediator::onTouchEnded(Touch* touch, Event*) {
    touchEnd(touch);
}

void DressUpMediator::onTouchCancelled(Touch* touch, Event*) {
    touchEnd(touch);
}

void DressUpMediator::touchEnd(Touch*) {
    _moved = true;
}

void DressUpMediator::onListClick(Sprite* picture, int index) {
    Node* icon = picture ? picture->getParent() : nullptr;
    if (!icon) return;
    // A tap while the list still runs its opening slide is no choice.
    if (!_panel->isListReady()) return;
    int category = DropMediator::_curListType;
    // The clamp is needed because the category is range-checked only further down. Dresses item 11
    // matches the pair (11, 1) and sets tutengIndex to 1 before the alert opens. A locked item is
    // never put on or stored by this tap.
    if (icon->getChildByTag(ListIconMediator::kLockTag)) {
        for (auto [item, key] : kLocks[size_t(std::clamp(category, 0, kCategories - 1))])
            if (item == index) GameData::getInstance()->tutengIndex = key;
        if (GameScene::gameScene) GameScene::gameScene->tutengAlert();
        return;
    }
    // A true result ends the tap here, so the outfit, the stored index and the flash stay as they
    // were.
    if (_panel->unlockReward(icon, index)) return;
    if (category < 0 || category >= kCategories) return;
    react();
    GameSoundManager::getInstance()->playEffect("liftbutton.mp3");
    applyItem(category, index);
    // Index 0 of earrings and necklaces removes the piece, so it does not mark the category as
    // used. It is still applied and stored like any other item.
    bool takesOff = (category == kEarrings || category == kNecklaces) && index == 0;
    if (!takesOff) _panel->setToolUsed(category);
    if (category == kDresses) {
        Size win = Director::getInstance()->getWinSize();
        yanhuaParticleEffect(this, Vec2(win.width / 2, win.height / 2));
    }
    storeIndex(category, index);
    _flash.start(category);
    GameOther::changeGRAYNodeToWhite(picture);
}

// Works without a panel too: the category then reads −1, the rack counts as out and no category as
// used.
void DressUpMediator::describeRoom(RoomDump& room) const {
    GameData* d = GameData::getInstance();
    room.set("category", _panel ? _panel->getCategory() : -1);
    room.set("panelIn", _panel && _panel->isPanelIn());
    std::vector<bool> used;
    for (int c = 0; c < kCategories; ++c) used.push_back(_panel && _panel->isToolUsed(c));
    room.set("used", used);
    room.set("choices", std::vector<int>{d->getHairIndex(), d->getearringIndex(), d->getNecklaceIndex(),
                                         d->getDressIndex(), d->getShoseIndex()});
    room.set("flashing", _flash.queue());
    room.set("done", GameData::flagAt(d->guankaDoneVector, 0, "guankaDoneVector"));
}

// The upper layer stands for all four. If it is missing or still in a reaction, nothing is
// started, so quick taps change the outfit without restarting the animation. One reaction is drawn
// for all layers to keep them in step.
void DressUpMediator::react() {
    if (!_layers[kUpper] || !isIdle(_layers[kUpper])) return;
    const char* reaction = random(0, 1) == 0 ? "donghua1" : "donghua2";
    for (SpineNode* layer : _layers) layer->setAnimation(0, reaction, true);
}

std::vector<Slot*> DressUpMediator::flashSlots(int category) const {
    std::vector<std::string> names;
    // Hair has its own list, which leaves out "toushi2": that slot is replaced by applyItem but
    // does not flash. The other categories flash exactly the slots they replace.
    if (category == kHair) {
        names = {"_chushihair_guanka1", "hair_1_guanka1", "chushihair_guanka1"};
    } else {
        for (const auto& [layer, slots] : partsOf(category).slots)
            names.insert(names.end(), slots.begin(), slots.end());
    }
    // First match in the upper, middle 1, middle 2 and lower layer: the layers are probed
    // quietly, and only a slot no layer has is reported missing.
    std::vector<Slot*> found;
    for (const std::string& name : names) {
        SpineNode* owner = nullptr;
        for (int layer : {kUpper, kMiddle1, kMiddle2, kLower})
            if (_layers[layer] && _layers[layer]->hasSlot(name)) {
                owner = _layers[layer];
                break;
            }
        // The lower layer is asked for a slot no layer has, so that findSlot makes the report.
        // Before initSkeleton there is no layer at all, and the result is simply empty; otherwise
        // it may be shorter than the name list.
        if (!owner) owner = _layers[kLower];
        if (Slot* slot = owner ? owner->findSlot(name) : nullptr) found.push_back(slot);
    }
    return found;
}
