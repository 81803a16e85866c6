/*
 * Turns touches on a room's layout into taps, holds, drags and page swipes. A press picks the
 * click target and usually starts a hold timer; the timer or a pull makes that node the drop
 * target and hands it to DropMediator, while other movement scrolls the pages. Release ends the
 * drag, settles the page and may make the item hop. The click target also acts as a lock: while it
 * is set, new touches are refused, so each path has to clear it in the end.
 */
#include "game/interaction/ButtonMediator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameScene.h"
#include "game/app/GameSoundManager.h"
#include "game/app/MenuLayer.h"
#include "game/app/RoomHooks.h"
#include "game/host/ADManager.h"
#include "game/interaction/GameOther.h"
#include "game/state/GameData.h"

using namespace engine;

namespace {

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}
// A leading underscore marks a shadow. The empty test comes first because an unnamed node has no
// first character to compare.
bool isShadowName(const std::string& name) {
    return !name.empty() && name[0] == '_';
}
bool inMakeupRoom() {
    return GameScene::_houseIndex == kHouseMakeup;
}

bool hasChildNamedLike(Node* node, const char* part) {
    for (Node* child : node->getChildren())
        if (contains(child->getName(), part)) return true;
    return false;
}

}  // namespace

ButtonMediator::~ButtonMediator() = default;

// An empty list gives false, while an empty part matches any name, since find then returns 0.
bool ButtonMediator::containsAny(const std::string& name, const std::vector<std::string>& parts) {
    return std::any_of(parts.begin(), parts.end(),
                       [&](const std::string& p) { return contains(name, p.c_str()); });
}

// Tries the reader manager's lookup first and falls back to a search by name below the reader. The
// result can be null, so callers test it.
Node* ButtonMediator::layoutNode(const std::string& name) const {
    Node* reader = getReaderUINode();
    if (Node* direct = GameReaderManager::getNodeFromParent(reader, name)) return direct;
    return reader ? GameOther::seekNodeByName(reader, name) : nullptr;
}

void ButtonMediator::onEnter() {
    _isPageChanged = false;
    _containerNames.assign(std::begin(kContainerNames), std::end(kContainerNames));
    _boxNames.assign(std::begin(kBoxNames), std::end(kBoxNames));
    onInitPage();
    DropMediator::onEnter();
}

void ButtonMediator::onExit() {
    DropMediator::onExit();
}

// --- Hooks ---------------------------------------------------------------------------

void ButtonMediator::onBeginTouch(Sprite*, Touch*, int) {}
void ButtonMediator::onMoveTouch(Touch*, Sprite*, int) {}
void ButtonMediator::onEndTouch(Touch*, Sprite*, int) {}
void ButtonMediator::onListClick(Sprite*, int) {}
// A room that returns false here turns off item presses on pages: pressItem then claims the touch
// and restores the item's colour, but sets no click target.
bool ButtonMediator::onVirtualAutoDrop() {
    return true;
}
// Returning false stops ordinary pulls from picking items up; the hold timer does not ask this
// hook.
bool ButtonMediator::onVirtualDrop() {
    return true;
}
void ButtonMediator::onVirtualEnd(Touch*, const std::string&) {}
void ButtonMediator::onVirtualPage() {}
void ButtonMediator::onTouchListBegan(Sprite*, Touch*, int) {}
void ButtonMediator::onVirtualJump(Node*) {}

// --- Touch began ---------------------------------------------------------------------

bool ButtonMediator::onTouchBegan(Touch* touch, Event* event) {
    // Kept because the hold timer fires without a touch of its own and needs this one to begin the
    // drag.
    _currentTouch = touch;
    _currentEvent = event;
    Node* page = layoutNode("page");
    // Remembered so that pullPicksUp can tell how far the makeup pages have been swiped since the
    // press.
    if (inMakeupRoom() && page) _pageStartPosition = page->getPosition();
    // A press, a drag or a homecoming icon is still under way.
    if (getClickTargetNode() || getDropTargetNode()) return false;

    // The menu has the first claim and the room's own hook the second; layout items are tried
    // after both have declined.
    if (MenuLayer::offerTouch(MenuLayer::current(), touch, false)) return true;
    if (onTouchBeganVirtual(touch)) return true;

    _touchStart = _previousLocation = _currentLocation = touch->getLocation();
    if (_claimsEveryTouch) return true;
    return page ? pressPageItems(page, touch) : pressLayoutChildren(touch);
}

bool ButtonMediator::pressPageItems(Node* page, Touch* touch) {
    const Vec2 p = touch->getLocation();
    for (Node* sheet : page->getChildren()) {
        const auto& items = sheet->getChildren();
        for (size_t i = items.size(); i-- > 0;) {  // topmost first
            Node* item = items[i];
            // Nodes that are not clickable are passed over instead of ending the search, so an
            // item lying beneath them can still be pressed.
            if (!GameOther::getIsClickButtonMediatorNode(item, p)) continue;
            if (item->getName() == "noclick" || item->getName() == "yingzi") continue;
            return pressItem(item);
        }
    }
    // Reached when no page item was hit: the menu gets the touch, and the table is the last
    // candidate.
    setMenuLayerTouch(MenuLayer::current(), touch);
    Node* table = layoutNode("zhuomian_guanka2");
    if (GameOther::getIsClickButtonMediatorNode(table, p)) {
        setClickTargetNode(table);
        return true;
    }
    return false;
}

bool ButtonMediator::pressItem(Node* item) {
    const std::string name = item->getName();
    if (name == "pingzi" || !onVirtualAutoDrop()) {
        GameOther::changeGRAYNodeToWhite(item);
        return true;
    }
    // Containers get no hold timer, so resting a finger on one does not lift it.
    if (isContainer(name)) {
        setClickTargetNode(item);
        return true;
    }
    if (isBox(name)) GameOther::changeGRAYNodeToWhite(item);
    if (!isShadowName(name)) {
        // A locked item can be tapped but not dragged, so the hold timer is left out here and
        // pullPicksUp refuses it as well.
        if (GameOther::isRewardLock(item)) {
            _isMoved = false;
            setClickTargetNode(item);
            return true;
        }
        // The pencil box hands out the pencil beside it.
        if (contains(name, "eyebrowpencilbox")) item = findNearlyNode(item);
        setClickTargetNode(item);
        decodeTouch();
        return true;
    }
    if (contains(name, "_eyebrows")) {
        // The shadow is set as click target first because hopNearest measures from it to find the
        // item that hops. The touch itself is then declined.
        setClickTargetNode(item);
        hopNearest();
    }
    return false;
}

bool ButtonMediator::pressLayoutChildren(Touch* touch) {
    Node* reader = getReaderUINode();
    if (!reader) return false;
    const Vec2 p = touch->getLocation();
    bool hit = false;
    // The walk uses its own copy of the child list, so changes to the layout during it cannot
    // upset the loop.
    const std::vector<Node*> children = reader->getChildren();
    for (Node* child : children) {
        if (!GameOther::getIsClickButtonMediatorNode(child, p)) continue;
        // A locked child ends the walk at once, even if another hit child lies above it.
        if (GameOther::isRewardLock(child)) {
            _isMoved = false;
            setClickTargetNode(child);
            return true;
        }
        // Keep walking: the topmost hit child wins.
        setClickTargetNode(child);
        decodeTouch();
        hit = true;
    }
    return hit;
}

// --- Hold timer ----------------------------------------------------------------------

void ButtonMediator::decodeTouch() {
    _isMoved = false;
    // Unscheduling first gives each press the full hold time, even if a timer from an earlier
    // press is still pending.
    unschedule(&ButtonMediator::decodeTouchTimer);
    schedule(&ButtonMediator::decodeTouchTimer, kHoldSeconds);
}

void ButtonMediator::decodeTouchTimer(float) {
    // The timer would repeat, so it removes itself and fires once per press.
    unschedule(&ButtonMediator::decodeTouchTimer);
    if (_isMoved) return;
    Node* target = getClickTargetNode();
    // The drop target is set before onDropBegin, and from then on onTouchMoved sends movement to
    // the drag instead of the pages.
    setDropTargetNode(target);
    decodeYingZi(target, false);
    onDropBegin(_currentTouch.get());
    if (_currentTouch) decodePage(_currentTouch->getLocation().x > _touchStart.x);
}

// --- Touch moved ---------------------------------------------------------------------

void ButtonMediator::onTouchMoved(Touch* touch, Event*) {
    onTouchMovedVirtual(touch);
    const Vec2 p = touch->getLocation();
    // A move along one axis only keeps the press still.
    if (p.x != _touchStart.x && p.y != _touchStart.y) _isMoved = true;
    if (getDropTargetNode()) {
        onDropMove(touch);
        return;
    }
    Node* target = getClickTargetNode();
    if (!target) return;
    if (pullPicksUp(target, p)) {
        pickUp(target, touch);
        return;
    }
    // Sideways movement scrolls the pages as long as the finger has not risen more than 40 scaled
    // units above the start.
    if (getPageMaxNum() != 1 && p.y <= _touchStart.y + 40 * GameOther::getWindwoHeightScale()) {
        _currentLocation = p;
        Node* page = layoutNode("page");
        Node* reader = getReaderUINode();
        // Finger travel is divided by the reader's scale to get page units: at scale 0.5, a move
        // of 10 shifts the page by 20. The zero test guards that division.
        if (page && reader && reader->getScale() != 0)
            page->setPositionX(page->getPositionX() +
                               (_currentLocation.x - _previousLocation.x) / reader->getScale());
        // Advanced only when scrolling is allowed, so travel made while the finger was too high is
        // added at the next accepted move.
        _previousLocation = p;
    }
}

// Decides whether a move lifts the pressed item. Containers, boxes, the table and locked items
// stay put; anything else depends on the room's drop height setting and the direction of the pull.
bool ButtonMediator::pullPicksUp(Node* target, Vec2 p) {
    const std::string name = target->getName();
    if (isContainer(name) || isBox(name) || name == "zhuomian_guanka2" || GameOther::isRewardLock(target))
        return false;
    if (inMakeupRoom()) {
        Node* page = layoutNode("page");
        // The makeup pages were swiped: the finger is turning pages, not pulling.
        if (page && _pageStartPosition.x - page->getPositionX() >= 50) return false;
    }
    if (!getIsDropHeight()) return name != "pingzi" && onVirtualDrop();
    // With a drop height the pull must go up by more than 50 and sideways by less than 50. From
    // (300, 100), a move to (340, 151) lifts the item and a move to (350, 151) does not.
    bool upward = std::fabs(p.x - _touchStart.x) < 50 && p.y > _touchStart.y + 50;
    if (upward && name != "pingzi" && onVirtualDrop()) return true;
    return contains(name, "chuangketieon");
}

void ButtonMediator::pickUp(Node* target, Touch* touch) {
    setDropTargetNode(target);
    decodeYingZi(target, false);
    onDropBegin(touch);
    // The pull may have shifted the pages slightly, so they are settled while the item is carried.
    decodePage(touch->getLocation().x > _touchStart.x);
}

// Starts a drag on a given node without hold or pull. Both targets are set, so release takes the
// same path as for an item picked up by hand.
void ButtonMediator::setTouchNode(Touch* touch, Node* node) {
    setClickTargetNode(node);
    setDropTargetNode(node);
    decodeYingZi(node, false);
    onDropBegin(touch);
}

// --- Touch ended -----------------------------------------------------------------------

void ButtonMediator::onTouchEnded(Touch* touch, Event*) {
    onTouchEndedVirtual(touch);
    touchEnd(touch);
}

void ButtonMediator::onTouchCancelled(Touch* touch, Event*) {
    touchEnd(touch);
}

void ButtonMediator::touchEnd(Touch* touch) {
    // Falls back to the touch stored at the press when the caller has none.
    if (!touch) touch = _currentTouch.get();
    if (!touch) {
        log("ButtonMediator", "touchEnd without a touch");
        return;
    }
    const Vec2 p = touch->getLocation();
    // Kept alive through the room's hooks below, which may remove it from its page.
    RefPtr<Node> clicked = getClickTargetNode();

    // A still press on a locked makeup item goes to the reward video and skips the drop, page and
    // hop handling below.
    if (!_isMoved && clicked && GameOther::isRewardLock(clicked.get()) && inMakeupRoom() &&
        dynamic_cast<RewardRoomHooks*>(this) && hasChildNamedLike(clicked.get(), "RewardLock")) {
        unlockMakeupReward();
        return;
    }

    if (Node* dropped = getDropTargetNode()) {
        if (contains(dropped->getName(), "shuizuan_name")) {
            // Rhinestones stay where they are put.
            Sprite* icon = getDropIcon();
            if (icon && dropped->getParent())
                dropped->setPosition(dropped->getParent()->convertToNodeSpace(icon->getPosition()));
            if (icon) {
                icon->removeFromParent();
                setDropIcon(nullptr);
            }
            dropped->setVisible(true);
            // onDropEnd is skipped for rhinestones, so the icon and the drop target are cleared
            // here by hand.
            setDropTargetNode(nullptr);
        } else {
            onDropEnd(touch);
        }
    }
    // Also disarms a hold timer that is still pending: it sees the flag and returns, so nothing is
    // lifted after the finger has gone.
    _isMoved = true;

    // Read again because ending the drop may have changed the click target.
    Node* target = getClickTargetNode();
    if (!target) return;
    RefPtr<Node> keep(target);
    const std::string name = target->getName();
    decodePage(p.x > _touchStart.x);

    // Less than 20 units on both axes counts as a tap: an offset of (19, 19) does, (20, 0) does
    // not.
    if (std::fabs(_touchStart.x - p.x) < 20 && std::fabs(_touchStart.y - p.y) < 20) {
        if (name == "pingzi" || isContainer(name)) {
            hopNearest();
            GameOther::changeGRAYNodeToWhite(target);
            return;
        }
        if (!getDropTargetNode()) onVirtualEnd(touch, name);
        // An item that is already moving, or whose icon is still out, does not hop. When it does
        // hop, the click target stays set until onClickToJumpCallBack clears it.
        if (name != "zhuomian_guanka2" && target->getNumberOfRunningActions() == 0 && !getDropIcon()) {
            onClickToJump(target);
            return;
        }
    }
    if (isContainer(name)) {
        setClickTargetNode(nullptr);
        return;
    }
    // The shadow comes back when the icon has flown home.
    if (Node* shadow = decodeYingZi(target, false)) {
        RefPtr<Node> held(shadow);
        runAction(Sequence::create(DelayTime::create(0.3f),
                                   CallFunc::create([this, held] { onEndYingzi(held.get()); })));
    }
    setClickTargetNode(nullptr);
}

// Finds the lock marker attached to the pressed node, sets that node's flag, removes markers and
// asks for the video. The node's place in rewardLockNodes is also its place in the flag list: the
// node at index 3 sets flag 3.
void ButtonMediator::unlockMakeupReward() {
    log("ButtonMediator", "321");
    Node* target = getClickTargetNode();
    GameData* data = GameData::getInstance();
    auto& markers = data->rewardLockSprites;
    auto marker =
        std::find_if(markers.begin(), markers.end(), [&](Node* m) { return m && m->getParent() == target; });
    if (marker != markers.end()) {
        auto& nodes = data->rewardLockNodes;
        auto at = std::find(nodes.begin(), nodes.end(), target);
        if (at != nodes.end()) {
            size_t u = size_t(at - nodes.begin());
            GameData::FlagList flags = data->getHuazhuangADVector();
            // An index beyond the flag list sets no flag and leaves the markers where they are.
            bool set = u < flags.size();
            if (set) flags[u] = true;
            data->setHuazhuangADVector(flags);
            log("ButtonMediator", "326 %zu", u);
            // With a count of 0 or 1 all markers go at once; from 2 upwards only the pressed
            // item's marker does.
            if (set && ADManager::rewardCount < 2) {
                const std::vector<Node*> all = markers;
                markers.clear();
                for (Node* m : all)
                    if (m) m->removeFromParent();
            } else if (set) {
                // The pointer is taken out first because erase invalidates the iterator.
                Node* found = *marker;
                markers.erase(marker);
                found->removeFromParent();
            }
        }
    }
    runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([this] {
                                   if (auto* room = dynamic_cast<RewardRoomHooks*>(this))
                                       room->addRewardIcon();
                               })));
    ADManager::showRewardInterstial();
    setClickTargetNode(nullptr);
}

// --- Pages ---------------------------------------------------------------------------

int ButtonMediator::getCurrentPage() const {
    return std::abs(_currentPage);
}

// Settles the pages after a gesture and updates the page index. Indices run downwards from 0
// because the strip moves left: with three pages the last one rests at -2 page widths, and
// getCurrentPage turns -2 into 2.
void ButtonMediator::decodePage(bool toRight) {
    const int n = getPageMaxNum();
    if (n == 1) return;
    int index = _currentPage;
    if (Node* page = layoutNode("page")) {
        const float px = page->getPositionX(), py = page->getPositionY();
        const float last = -float(n - 1) * kPageWidth;
        float to;
        if (px > 0) {
            to = 0;
        } else if (px < last) {
            to = last;
        } else {
            // A swipe must carry the pages 110 units past a boundary to turn the page.
            int t = int(px);
            // r is how far the strip lies past the boundary of page q. With pages wider than 654
            // units, a leftward swipe ending at -109 returns to page 0 and one ending at -110 goes
            // on to -1; a rightward swipe ending at -653 reaches 0, and at -654 it falls back to
            // -1.
            int r = (-t) % int(kPageWidth);
            int q = t / int(kPageWidth);
            index = toRight ? (r > 653 ? q - 1 : q) : (r < 110 ? q : q - 1);
            to = float(index) * kPageWidth;
        }
        page->runAction(MoveTo::create(0.2f, Vec2(to, py)));
    }
    if (index == _currentPage) {
        _isPageChanged = false;
    } else {
        _currentPage = index;
        _isPageChanged = true;
        // Called after the index and the flag are updated, so a room's override sees the new page.
        onVirtualPage();
    }
    decodePageFlag();
}

void ButtonMediator::decodePageFlag() {
    const int n = getPageMaxNum();
    if (n == 1) return;
    // The row is built on first need and then only recoloured. Dots are added in page order, so a
    // dot's child index is its page number.
    if (!_dotsLayer) {
        _dotsLayer = Layer::create();
        addChild(_dotsLayer);
        const float small = GameOther::getWindowSmallScale();
        float x = 0;
        for (int k = 0; k < n; ++k) {
            Sprite* dot = Sprite::create("dotBlue.png");
            dot->setAnchorPoint(Vec2(0.5f, 0.5f));
            // For a dot that starts at scale 1 and a small scale of 1, this gives 0.5 + 0.4 +
            // 0.067, about 0.97.
            dot->setScale(dot->getScale() * 0.5f + small / 2.5f + small / 15);
            dot->setPosition(x, dot->getContentSize().height * dot->getScale() * 0.5f);
            x += dot->getContentSize().width * dot->getScale();
            _dotsLayer->addChild(dot);
        }
        _dotsLayer->setContentSize(Size(x, 0));
        _dotsLayer->setPosition((Director::getInstance()->getWinSize().width - x) * 0.5f, 0);
    }
    const int current = getCurrentPage();
    const auto& dots = _dotsLayer->getChildren();
    for (size_t k = 0; k < dots.size(); ++k)
        dots[k]->setColor(int(k) == current ? Color3B::WHITE : Color3B::GRAY);
}

void ButtonMediator::onInitPage() {
    const int n = getPageMaxNum();
    if (n <= 1) return;
    if (Node* page = layoutNode("page")) {
        // The strip starts on the last page and glides to the first in three seconds, so the
        // player sees every page pass; three pages start at -2 page widths.
        page->setPositionX(float(1 - n) * kPageWidth);
        page->runAction(MoveTo::create(3.0f, Vec2(0, page->getPositionY())));
    }
    _currentPage = 0;
    // Rebuilt, not stacked: a room that starts its pages again would show two rows of dots.
    if (_dotsLayer) _dotsLayer->removeFromParent();
    _dotsLayer = nullptr;
    decodePageFlag();
}

// --- Shadows, neighbours and hops -----------------------------------------------------

Node* ButtonMediator::findYingziNode(Node* node) {
    if (!node || !node->getParent()) return nullptr;
    Node* best = nullptr;
    float bestDx = 0;
    for (Node* sibling : node->getParent()->getChildren()) {
        if (sibling == node || !isShadowName(sibling->getName())) continue;
        float dx = std::fabs(sibling->getPositionX() - node->getPositionX());
        if (!best || dx < bestDx) best = sibling, bestDx = dx;
    }
    if (best && best->getPosition().distance(node->getPosition()) <= 150) return best;
    return nullptr;
}

// Returns the shadow it changed so that touchEnd can show it again later. The tidy-up and
// treatment rooms leave their shadows alone and get null.
Node* ButtonMediator::decodeYingZi(Node* node, bool visible) {
    if (!node || node->getName() == "zhuomian_guanka2") return nullptr;
    if (GameScene::_houseIndex == kHouseTidyUp || GameScene::_houseIndex == kHouseTreatment) return nullptr;
    Node* shadow = findYingziNode(node);
    if (shadow) shadow->setVisible(visible);
    return shadow;
}

void ButtonMediator::onEndYingzi(Node* node) {
    if (node) node->setVisible(true);
}

Node* ButtonMediator::findNearlyNode(Node* node) {
    if (!node || !node->getParent()) return nullptr;
    Node* best = nullptr;
    float bestDx = 0;
    for (Node* sibling : node->getParent()->getChildren()) {
        if (sibling == node || isShadowName(sibling->getName())) continue;
        // Siblings at exactly the same x are passed over, so a node stacked on this one is not
        // taken for its neighbour.
        if (sibling->getPositionX() == node->getPositionX()) continue;
        float dx = std::fabs(sibling->getPositionX() - node->getPositionX());
        if (!best || dx < bestDx) best = sibling, bestDx = dx;
    }
    return best;
}

Node* ButtonMediator::decodeClickToJump() {
    Node* target = getClickTargetNode();
    Node* sheet = target ? target->getParent() : nullptr;
    Node* group = sheet ? sheet->getParent() : nullptr;
    Node* found = group ? layoutNode(group->getName()) : nullptr;
    if (!found) return nullptr;
    // Page and item positions are added so that items on different pages can be compared. For a
    // target at 700 on a page at 0, an item at 20 on a page at 768 is 88 away and beats one at 500
    // on the target's own page.
    const float targetX = sheet->getPositionX() + target->getPositionX();
    Node* best = nullptr;
    float bestDx = 0;
    for (Node* page : found->getChildren()) {
        for (Node* item : page->getChildren()) {
            if (item == target || isShadowName(item->getName())) continue;
            if (item->getPositionX() == target->getPositionX()) continue;
            float dx = std::fabs(page->getPositionX() + item->getPositionX() - targetX);
            if (!best || dx < bestDx) best = item, bestDx = dx;
        }
    }
    return best;
}

void ButtonMediator::hopNearest() {
    if (Node* neighbour = decodeClickToJump()) {
        onClickToJump(neighbour);
    } else {
        // With no neighbour there is no hop whose callback would release the target; left set, it
        // would block all further presses.
        setClickTargetNode(nullptr);
    }
}

void ButtonMediator::onClickToJump(Node* node) {
    if (!node) {
        setClickTargetNode(nullptr);
        return;
    }
    onVirtualJump(node);
    decodeYingZi(node, false);
    GameSoundManager::getInstance()->playEffect("jump.mp3");
    // The item belongs to the layout, not to us: the callback keeps the mediator alive.
    RefPtr<ButtonMediator> self(this);
    // The jump ends where it began, so the item makes one hop in place.
    node->runAction(Sequence::create(JumpTo::create(0.6f, node->getPosition(), 10, 1),
                                     CallFunc::create([self] { self->onClickToJumpCallBack(); })));
}

void ButtonMediator::onClickToJumpCallBack() {
    // The shadow is looked up through the click target, so it has to be shown before the target is
    // cleared.
    decodeYingZi(getClickTargetNode(), true);
    setClickTargetNode(nullptr);
}
