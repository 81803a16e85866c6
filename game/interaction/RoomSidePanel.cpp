/*
 * Runs a room's sliding item panel: choosing a category builds its icons and list, badges them,
 * slides the panel in and plays the list's opening scroll. Tabs lead to initListContent through
 * buttonTouch, and a tap outside the panel leads to jiaziMoveOut, which first checks whether a tab
 * was hit. The open list is found by its tag, while _icons holds plain pointers to its children
 * and is replaced or cleared along with it. The chosen list type, the kept icons and the reward
 * badges are shared through DropMediator and GameData. Delayed callbacks test _alive before they
 * touch the panel.
 */
#include "game/interaction/RoomSidePanel.h"

#include <algorithm>
#include <cstdio>

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TableView.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameSoundManager.h"
#include "game/host/ADManager.h"
#include "game/interaction/DropMediator.h"
#include "game/interaction/GameListIconMediator.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/ListMediator.h"

using namespace engine;

namespace {

ListMediator* asList(Node* list) {
    return dynamic_cast<ListMediator*>(list);
}

// Nodes that are not list icons are dropped, so cell indices count only the accepted ones.
// Scrolling by hand starts disabled; initListContent enables it once the opening scroll has had
// its time.
Node* createList(const std::vector<Node*>& icons, Size viewSize, Vec2 startOffset, bool vertical,
                 bool dragOut) {
    std::vector<ListIconMediator*> items;
    for (Node* icon : icons)
        if (auto* item = dynamic_cast<ListIconMediator*>(icon)) items.push_back(item);
    ListMediator* list = ListMediator::create();
    list->setListView(items, vertical, viewSize, dragOut);
    if (TableView* table = list->getTableView()) table->setMoveEnabled(false);
    list->runSlideEnd(startOffset);
    return list;
}

void runListOpening(Node* list) {
    if (ListMediator* l = asList(list)) l->runEndSlideStart();
}

void setListMovable(Node* list, bool movable) {
    if (ListMediator* l = asList(list))
        if (TableView* table = l->getTableView()) table->setMoveEnabled(movable);
}

// Looks for actions on the table's container, which is what a timed scroll runs. A null or foreign
// node counts as not moving.
bool isListMoving(Node* list) {
    ListMediator* l = asList(list);
    TableView* table = l ? l->getTableView() : nullptr;
    Node* container = table ? table->getContainer() : nullptr;
    return container && container->getNumberOfRunningActions() > 0;
}

// Gives null when no icon could be made, and the caller then leaves that item out.
Node* createListIcon(int index, Sprite* picture, const std::string& badge, const std::string& plate,
                     Node* room, bool vertical) {
    GameListIconMediator* icon = GameListIconMediator::initSprite(index, picture, badge, "", plate);
    if (!icon) return nullptr;
    icon->setisvertical(vertical);
    icon->setparentNode(room);
    return icon;
}

Sprite* iconPicture(Node* icon) {
    auto* item = dynamic_cast<ListIconMediator*>(icon);
    return item ? item->getPicture() : nullptr;
}

constexpr const char* kTag = "RoomSidePanel";

bool startsWith(const std::string& s, const char* prefix) {
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix without scanning the rest.
    return s.rfind(prefix, 0) == 0;
}

// The number after "button" in a tab's name ("button3_guanka1" → 3); 0 when none.
int tabNumber(const std::string& name) {
    // Digits are read from just past the six letters of "button" up to the first other character,
    // so "button12_a" goes 1, then 1 * 10 + 2 = 12.
    size_t at = name.find("button");
    if (at == std::string::npos) return 0;
    int n = 0;
    for (size_t i = at + 6; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
        n = n * 10 + (name[i] - '0');
    return n;
}

}  // namespace

// Measures the layout before anything moves: the panel's present position becomes its slide-in
// target, and the first tab's x the resting place of unselected tabs. Without a marker node both
// tab positions are equal, so a selected tab does not stand out. The marker's name is read from
// _config because the parameter has already been moved from.
RoomSidePanel::RoomSidePanel(SidePanelConfig config, Node* panel, Node* listArea, Node* tabGroup, Node* room)
    : _config(std::move(config)), _panel(panel), _listArea(listArea), _tabGroup(tabGroup), _room(room) {
    if (_panel) _panelInPosition = _panel->getPosition();
    if (_tabGroup && !_tabGroup->getChildren().empty()) {
        _tabOutX = _tabGroup->getChildren().front()->getPositionX();
        Node* marker = GameReaderManager::getNodeFromParent(_tabGroup, _config.selectedTabMarker);
        _tabInX = marker ? marker->getPositionX() : _tabOutX;
    }
}

Node* RoomSidePanel::getList() const {
    return _listArea ? _listArea->getChildByTag(kListTag) : nullptr;
}

// True while the list scrolls by action or the panel runs any action. initListContent refuses to
// swap the list during that time.
bool RoomSidePanel::judgeListMove() const {
    if (Node* list = getList()) {
        if (isListMoving(list)) return true;
    }
    return _panel && _panel->getNumberOfRunningActions() > 0;
}

// Safe to call with the panel already in: onMoveIn still runs, so the room learns of a category
// change, but no slide starts. DropMediator::_curListType must be set beforehand, since it is what
// onMoveIn receives.
void RoomSidePanel::jiaziMoveIn() {
    if (!_panel) return;
    bool sliding = _panel->getActionByTag(kActionTag) != nullptr;
    if (_config.moveInOnlyWhenIdle && sliding) return;
    if (sliding && !_config.tabNames.empty()) refreshButton(false);
    if (_config.onMoveIn) _config.onMoveIn(DropMediator::_curListType);
    if (_panelIn) return;
    _panel->setVisible(true);
    _panelIn = true;
    _panelOut = false;
    // Cancels a slide-out still under way, together with its closing callback, which would
    // otherwise remove the list and hide the panel that is coming in.
    _panel->stopAllActions();
    // The target is absolute, so a panel caught halfway still ends in the right place.
    Vec2 target = _config.moveInToOrigin ? Vec2(0, 0) : _panelInPosition;
    _panel->runAction(MoveTo::create(kSlideTime, target))->setTag(kActionTag);
}

// False means there was nothing to close; true means the touch is used up, by a tab or by the
// closing itself. A call during a running slide returns true without starting a second one.
bool RoomSidePanel::jiaziMoveOut(Touch* touch) {
    if (!_panel || !_panelIn || !_panel->isVisible()) return false;
    if (touch && buttonTouch(touch->getLocation(), true)) return true;
    if (!_panel->getActionByTag(kActionTag)) {
        // Cleared as the slide starts, while _panelOut waits for its end; in between, the panel is
        // neither in nor out.
        _panelIn = false;
        _listReady = false;
        Size size = _panel->getContentSize();
        // A panel 300 wide leaves by 150 to the right; one 400 high leaves by 200 downwards.
        Vec2 by = _config.out == SidePanelConfig::Out::Right ? Vec2(size.width * 0.5f, 0)
                                                             : Vec2(0, -size.height * 0.5f);
        std::weak_ptr<int> alive = _alive;
        _panel
            ->runAction(Sequence::create(MoveBy::create(kSlideTime, by), CallFunc::create([this, alive] {
                                             // Must stay first: the action belongs to a layout
                                             // node and can fire after this object is gone. The
                                             // weak pointer is captured by value, so testing it
                                             // does not touch `this`.
                                             if (alive.expired()) return;
                                             if (Node* list = getList()) list->removeFromParent();
                                             // These pointers refer to children of the list just
                                             // removed, so they must not outlive it here.
                                             _icons.clear();
                                             _panel->setVisible(false);
                                             _panelOut = true;
                                             if (_config.onSlidOut) _config.onSlidOut();
                                         })))
            ->setTag(kActionTag);
        if (_config.onMoveOut) _config.onMoveOut();
        if (!_config.tabNames.empty()) refreshButton(true);
    }
    return true;
}

// A touch on the panel itself is taken without closing it. Any other touch, or a null one, goes on
// to jiaziMoveOut.
bool RoomSidePanel::decodeJiaziMove(Touch* touch) {
    if (touch && _panelIn && GameOther::getIsClickNode(_panel, touch->getLocation(), false)) return true;
    return jiaziMoveOut(touch);
}

// User value 1 marks the selected tab. With `reset` the marks and the selected pictures are
// cleared first, so the tabs all return to the resting x; without it the marked tab goes to the
// selected x.
void RoomSidePanel::refreshButton(bool reset) {
    for (const std::string& name : _config.tabNames) {
        Node* tab = GameReaderManager::getNodeFromParent(_tabGroup, name);
        if (!tab) continue;
        if (reset) {
            tab->setUserInt(0);
            if (auto* sprite = dynamic_cast<Sprite*>(tab)) sprite->setTexture(name + ".png");
        }
        float x = tab->getUserInt() == 1 ? _tabInX : _tabOutX;
        tab->runAction(MoveTo::create(kSlideTime, Vec2(x, tab->getPositionY())));
    }
}

void RoomSidePanel::touchDownButton(Node* tab) {
    if (!tab) return;
    // Clears the previous selection, including this tab's own mark, which is why the mark is set
    // again only at the end.
    refreshButton(true);
    char picture[96];
    // With the default pattern, "button3_guanka1" gives "_button3_guanka1.png". The buffer holds
    // at most 95 characters; a longer name is cut.
    std::snprintf(picture, sizeof picture, _config.selectedTabPattern.c_str(), tabNumber(tab->getName()));
    if (auto* sprite = dynamic_cast<Sprite*>(tab)) sprite->setTexture(picture);
    // Drops the short move refreshButton may just have given this tab, which would compete with
    // the slide below.
    tab->stopAllActions();
    // Starts one full width left of zero, so a tab 80 wide enters from x = -80 and eases to the
    // selected x.
    tab->setPositionX(-tab->getContentSize().width);
    tab->runAction(EaseBackOut::create(MoveTo::create(0.5f, Vec2(_tabInX, tab->getPositionY()))));
    tab->setUserInt(1);
}

bool RoomSidePanel::buttonTouch(Vec2 point, bool onlyCheck) {
    if (!_tabGroup) return false;
    const auto& children = _tabGroup->getChildren();
    Node* tab = nullptr;
    // Walks the children from last to first, so that where tabs overlap the later one wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Node* child = *it;
        // A tab that is moving or already selected does not react, so tapping the current category
        // does not rebuild its list.
        if (startsWith(child->getName(), "button") && child->getNumberOfRunningActions() == 0 &&
            child->getUserInt() != 1 && GameOther::getIsClickNode(child, point, false)) {
            tab = child;
            break;
        }
    }
    if (!tab) return false;
    // The position in tabNames is the category number. A button missing from that list can still
    // be hit, but opens nothing here and is only highlighted, unless this is just a check.
    auto named = std::find(_config.tabNames.begin(), _config.tabNames.end(), tab->getName());
    if (named != _config.tabNames.end()) {
        // A check from jiaziMoveOut switches the category too: the panel stays in.
        initListContent(int(named - _config.tabNames.begin()));
        // Lit up after touchDownButton, which stops the tab's actions: the other way round the
        // tab would stay grey for good.
        touchDownButton(tab);
        GameOther::changeGRAYNodeToWhite(tab);
        return true;
    }
    if (!onlyCheck) touchDownButton(tab);
    return true;
}

// Brings the tabs in from the left one after another. The time grows with the child's place: 0.6 s
// for the first, 1.8 s for the third, and hidden children count too.
void RoomSidePanel::funcButtonShow() {
    if (!_tabGroup) return;
    const auto& children = _tabGroup->getChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        Node* child = children[i];
        // Helpers such as the marker "_button1_guanka1" begin with an underscore, so they are
        // hidden and serve only for their position.
        if (!startsWith(child->getName(), "button")) {
            child->setVisible(false);
            continue;
        }
        float x = child->getUserInt() == 1 ? _tabInX : _tabOutX;
        child->setVisible(true);
        child->setPositionX(-child->getContentSize().width);
        child->stopAllActions();
        child->runAction(
            EaseBackOut::create(MoveTo::create(float(i + 1) * 0.6f, Vec2(x, child->getPositionY()))));
    }
}

void RoomSidePanel::funcButtonHide() {
    // The null touch skips the tab check, so the panel closes whatever lies under the finger.
    jiaziMoveOut(nullptr);
    if (_tabGroup)
        for (Node* child : _tabGroup->getChildren()) child->setVisible(false);
}

// Chooses between no badge, the lock and the free badge. The reward test comes last, so an item
// that is both locked and free to earn shows "getfree.png".
std::string RoomSidePanel::badgeFor(int category, int item, bool rewardReady) const {
    std::string badge;
    if (category >= 0 && size_t(category) < _config.lockLists.size()) {
        const GameData::FlagList& keys = GameData::getInstance()->tutengVector;
        for (auto [index, key] : _config.lockLists[size_t(category)])
            if (index == item && !GameData::flagAt(keys, key, "tutengVector")) badge = "suo.png";
    }
    // Without a ready video the index stays -1 and the flags are not looked up. An index of 0 or
    // more also proves that the rewardFlags function is set, so the next line can call it.
    int flag = rewardReady ? rewardFlagIndex(category, item) : -1;
    GameData::FlagList* flags = flag >= 0 ? _config.rewardFlags(category) : nullptr;
    if (flags && !GameData::flagAt(*flags, flag, "reward flags")) badge = "getfree.png";
    return badge;
}

// With rewards {2, 5, 7}, item 5 has flag 1 by entry and flag 5 by position; item 3 gives -1.
// Badges and unlocking both use this index, so they agree on the flag.
int RoomSidePanel::rewardFlagIndex(int category, int item) const {
    if (category < 0 || size_t(category) >= _config.rewardLists.size() || !_config.rewardFlags) return -1;
    const std::vector<int>& rewards = _config.rewardLists[size_t(category)];
    auto at = std::find(rewards.begin(), rewards.end(), item);
    if (at == rewards.end()) return -1;
    return _config.rewardFlag == SidePanelConfig::RewardFlag::ByEntry ? int(at - rewards.begin()) : item;
}

// With listTypes {3, 7}, category 1 gives 7, while category 2 has no entry and gives 2.
int RoomSidePanel::listTypeOf(int category) const {
    if (category >= 0 && size_t(category) < _config.listTypes.size())
        return _config.listTypes[size_t(category)];
    return category;
}

// Swaps in the list of `category` and makes sure the panel is in. The call is dropped without
// effect while the list or panel is moving.
void RoomSidePanel::initListContent(int category) {
    if (judgeListMove()) return;
    if (!_listArea) {
        log(kTag, "initListContent: the panel has no list area");
        return;
    }
    GameData* data = GameData::getInstance();
    // These hold the previous list's icons and badges, so both are emptied before the new ones are
    // collected.
    data->listIcons.clear();
    data->listRewardBadges.clear();
    // Asked once for the whole list, so its icons are badged on the same answer.
    bool rewardReady = ADManager::getCacheRewardState();
    GameSoundManager::getInstance()->playEffect("jump.mp3");
    // Set before jiaziMoveIn at the end, which hands this value to the room's onMoveIn.
    DropMediator::_curListType = listTypeOf(category);
    _category = category;

    // A missing count function or a negative count gives an empty list, which is still shown.
    int count = _config.itemCount ? std::max(0, _config.itemCount(category)) : 0;
    std::vector<Node*> icons;
    for (int i = 0; i < count; ++i) {
        std::string file = _config.picture ? _config.picture(category, i) : std::string();
        Sprite* picture = Sprite::create(file);
        picture->setName(file);
        std::string badge = badgeFor(category, i, rewardReady);
        Node* icon = createListIcon(i, picture, badge, _config.plate, _room, _config.vertical);
        if (!icon) continue;
        data->listIcons.emplace_back(icon);
        icons.push_back(icon);
    }
    Size view = _listArea->getContentSize();
    Node* list = createList(icons, view, Vec2(0, view.height), _config.vertical, _config.dragOut);
    // Lets one callback start the opening scroll: if two lists are opened in quick succession, the
    // first callback to fire clears the flag and the second does nothing.
    _listSlidePending = true;
    if (_room) {
        std::weak_ptr<int> alive = _alive;
        // The short delay lets the new list be attached before it scrolls. Hand scrolling is
        // released after 0.02 + 0.5 = 0.52 s, when the 0.5 s opening is due to end. Both steps
        // look the list up when they fire, so they act on the one then open, or on none.
        _room->runAction(Sequence::create(DelayTime::create(0.02f), CallFunc::create([this, alive] {
                                              if (alive.expired() || !_listSlidePending) return;
                                              _listSlidePending = false;
                                              runListOpening(getList());
                                          }),
                                          DelayTime::create(0.5f), CallFunc::create([this, alive] {
                                              if (alive.expired()) return;
                                              _listReady = true;
                                              setListMovable(getList(), true);
                                          })));
    }
    // The old list goes first because both carry kListTag, and getList must find only the new one.
    if (Node* old = getList()) old->removeFromParent();
    _listArea->addChild(list, 0, kListTag);
    _icons = icons;
    jiaziMoveIn();
}

// Adds free badges to a list that is already open, so it need not be rebuilt. Does nothing for a
// hidden panel or a category without rewards.
void RoomSidePanel::listRewardIconRefresh() {
    if (!_panel || !_panel->isVisible()) return;
    const int category = _category;
    if (category < 0 || size_t(category) >= _config.rewardLists.size() || !_config.rewardFlags) return;
    log(kTag, "_isRewardCacheDone :137");
    GameData::FlagList* flags = _config.rewardFlags(category);
    if (!flags) return;
    log(kTag, "_isRewardCacheDone :1383");
    GameData* data = GameData::getInstance();
    const std::vector<int>& rewards = _config.rewardLists[size_t(category)];
    log(kTag, "_isRewardCacheDone :1394");
    for (int v : rewards) {
        // A reward entry is an item number used as an index into _icons, so entries beyond the
        // open list are skipped.
        if (v < 0 || size_t(v) >= _icons.size()) continue;
        Node* icon = _icons[size_t(v)];
        // One icon with a reward badge is taken to mean that the list has been badged before, so
        // the whole walk ends, not just this step.
        if (icon->getChildByTag(kBadgeTag)) break;  // already badged
        if (GameData::flagAt(*flags, rewardFlagIndex(category, v), "reward flags")) continue;
        Sprite* badge = Sprite::create("getfree.png");
        Sprite* picture = iconPicture(icon);
        float px = picture ? picture->getPositionX() : 0;
        float ph = picture ? picture->getContentSize().height : 0;
        icon->addChild(badge, 3);
        badge->setAnchorPoint(Vec2(0.5f, 0.5f));
        // Lines up the lower edges of badge and picture: for a picture 120 high and a badge 30
        // high, y = -60 + 15 = -45, measured from the icon's centre.
        badge->setPosition(px, -ph * 0.5f + badge->getContentSize().height * 0.5f);
        badge->setTag(kBadgeTag);
        badge->setLocalZOrder(4);
        // Recorded so that unlockReward can later take down the whole set.
        data->listRewardBadges.emplace_back(badge);
    }
    log(kTag, "_isRewardCacheDone :1412");
}

bool RoomSidePanel::unlockReward(Node* icon, int item) {
    // Holds its own reference, because the badge is dropped from the shared list and from its
    // parent below but is still compared and tested afterwards.
    RefPtr<Node> badge = icon ? icon->getChildByTag(kBadgeTag) : nullptr;
    if (!badge) return false;
    auto& badges = GameData::getInstance()->listRewardBadges;
    // A count of 0 or 1 clears the badges of the whole list; from 2 on, only the tapped badge is
    // taken out of the record.
    if (ADManager::rewardCount < 2) {
        for (auto& b : badges)
            if (b && b->getParent()) b->removeFromParent();
        badges.clear();
    } else {
        badges.erase(std::remove_if(badges.begin(), badges.end(),
                                    [&badge](const auto& b) { return b.get() == badge.get(); }),
                     badges.end());
    }
    // A badge the list did not keep goes too.
    if (badge->getParent()) badge->removeFromParent();
    int flag = rewardFlagIndex(_category, item);
    // An item outside the reward list has index -1 and no flag is written; the video is still
    // requested.
    if (flag >= 0)
        if (GameData::FlagList* flags = _config.rewardFlags(_category))
            GameData::setFlagAt(*flags, flag, true, "reward flags");
    ADManager::showRewardInterstial();
    return true;
}

void RoomSidePanel::setToolUsed(int bit) {
    // Shifting a 32-bit value by a negative amount or by 32 and more is undefined, so such bits
    // are ignored. Setting the same bit twice changes nothing.
    if (bit >= 0 && bit < 32) _toolBits |= 1u << unsigned(bit);
    checkGongjuState();
}

void RoomSidePanel::checkGongjuState() {
    // Rooms that keep the default toolCount 0 or doneIndex -1 have no tool record and stop here.
    if (_config.toolCount <= 0 || _config.doneIndex < 0) return;
    // Three tools give (1 << 3) - 1 = 7, the lowest three bits. From 32 on the full mask is used
    // directly, since that shift would be undefined.
    unsigned all = _config.toolCount >= 32 ? ~0u : (1u << unsigned(_config.toolCount)) - 1;
    // Only the required bits are compared, so extra bits set beyond toolCount do not matter.
    if ((_toolBits & all) == all)
        GameData::setFlagAt(GameData::getInstance()->guankaDoneVector, _config.doneIndex, true,
                            "guankaDoneVector");
}
