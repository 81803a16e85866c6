/*
 * Feeds a table view from a vector of icons and passes the table's touch reports on to them.
 * setListView stores the icons, fixes the size and builds the table, whose reload then asks back
 * here for the count, sizes and cells. A touch report finds its icon through the cell's index,
 * after holding the list for the frame, because the icon's reaction may remove it. The pending
 * press lives in GameOther, not in the list, so a finished touch and leaving the scene both clear
 * this list's part of it.
 */
#include "game/interaction/ListMediator.h"

#include <algorithm>

#include "game/interaction/GameListIconMediator.h"
#include "game/interaction/GameOther.h"

using namespace engine;

// The table is a child, released by the base class after this body has run, so it is first cut off
// from a data source and delegate that are being destroyed.
ListMediator::~ListMediator() {
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
}

void ListMediator::onExit() {
    forgetPress();
    Layer::onExit();
}

// The order matters: the table asks for count and sizes from _icons, _vertical and the content
// size, so these are set before reloadData. A second call replaces both the icons and the table.
void ListMediator::setListView(const std::vector<ListIconMediator*>& icons, bool vertical,
                               const Size& viewSize, bool dragOutEnabled) {
    _icons.assign(icons.begin(), icons.end());
    _vertical = vertical;
    setContentSize(viewSize);
    if (_tableView) _tableView->removeFromParent();
    _tableView = TableView::create(this, viewSize);
    _tableView->setDirection(vertical ? ScrollView::Direction::VERTICAL : ScrollView::Direction::HORIZONTAL);
    _tableView->setPosition(Vec2::ZERO);
    _tableView->setDelegate(this);
    _tableView->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    addChild(_tableView);
    _tableView->setDragOutEnabled(dragOutEnabled);
    _tableView->setMoveEnabled(true);
    _tableView->reloadData();
}

// Reloads first, because the offset limits depend on the cells' total size. In a vertical list the
// second call overrides `offset` at once; a horizontal list ignores it.
void ListMediator::runSlideEnd(Vec2 offset) {
    if (!_tableView) return;
    _tableView->reloadData();
    if (_vertical) {
        _tableView->setContentOffset(offset, false);
        _tableView->setContentOffset(_tableView->maxContainerOffset(), false);
    } else {
        _tableView->setContentOffset(_tableView->minContainerOffset(), false);
    }
}

void ListMediator::runStartSlideEnd(float duration) {
    if (!_tableView) return;
    _tableView->reloadData();
    _tableView->setContentOffset(_tableView->minContainerOffset(), false);
    _tableView->setContentOffsetInDuration(_tableView->maxContainerOffset(), duration);
}

// Jumps to one end without animation, then scrolls to the other. The ends are swapped for a
// vertical list, which is filled top down and so starts from its maximum offset.
void ListMediator::runEndSlideStart() {
    if (!_tableView) return;
    _tableView->reloadData();
    Vec2 from = _vertical ? _tableView->maxContainerOffset() : _tableView->minContainerOffset();
    Vec2 to = _vertical ? _tableView->minContainerOffset() : _tableView->maxContainerOffset();
    _tableView->setContentOffset(from, false);
    _tableView->setContentOffsetInDuration(to, 0.5f);
}

Vec2 ListMediator::getListMinContentOffset() const {
    return _tableView ? _tableView->minContainerOffset() : Vec2::ZERO;
}

Vec2 ListMediator::getListMaxContentOffset() const {
    return _tableView ? _tableView->maxContainerOffset() : Vec2::ZERO;
}

// The sign is tested before the conversion to size_t. An index outside the vector gives null,
// which the callers treat as no icon.
ListIconMediator* ListMediator::iconAt(ssize_t index) const {
    if (index < 0 || size_t(index) >= _icons.size()) return nullptr;
    return _icons[size_t(index)].get();
}

ListIconMediator* ListMediator::iconFor(TableViewCell* cell) const {
    return cell ? iconAt(cell->getIdx()) : nullptr;
}

// In a vertical list 160 wide, an icon 80 high gets a 160 x 100 cell and one 140 high gets 160 x
// 140. A missing icon counts as size zero, so its cell still has the 100 minimum.
Size ListMediator::getIconSize(ssize_t index) const {
    const Size& list = getContentSize();
    ListIconMediator* icon = iconAt(index);
    Size own = icon ? icon->getContentSize() : Size::ZERO;
    if (_vertical) return Size(list.width, std::max(100.0f, own.height));
    return Size(std::max(100.0f, own.width), list.height);
}

ssize_t ListMediator::numberOfCellsInTableView(TableView*) {
    changeSeleteStyle();
    return ssize_t(_icons.size());
}

Size ListMediator::tableCellSizeForIndex(TableView*, ssize_t idx) {
    changeSeleteStyle();
    return getIconSize(idx);
}

// Returns the cell the table already shows for this index, if there is one. Otherwise it builds a
// cell with the same getIconSize the table was given for layout, so the icon's centre matches the
// space reserved.
TableViewCell* ListMediator::tableCellAtIndex(TableView* table, ssize_t idx) {
    changeSeleteStyle();
    if (TableViewCell* shown = table->cellAtIndex(idx)) return shown;
    TableViewCell* cell = TableViewCell::create();
    Size size = getIconSize(idx);
    cell->setContentSize(size);
    if (ListIconMediator* icon = iconAt(idx)) {
        // The icon keeps its actions while it changes cells.
        RefPtr<ListIconMediator> keep(icon);
        // A node can have only one parent, so the icon leaves its previous cell before it is added
        // to the new one.
        if (icon->getParent()) icon->removeFromParentAndCleanup(false);
        icon->placeOriginAt(Vec2(size.width / 2, size.height / 2));
        cell->addChild(icon);
    }
    return cell;
}

// Passes the click on with the table's drag-out and moved flags, so the icon can tell a tap from a
// scroll. The RefPtr keeps the icon alive while its own click handler runs.
void ListMediator::tableCellTouched(TableView* table, TableViewCell* cell) {
    holdForThisFrame();
    if (RefPtr<ListIconMediator> icon = iconFor(cell))
        icon->onClick(table->isDragOutEnabled(), table->isTouchMoved());
    // The touch is over: a press the click did not settle (on the edge between two cells the
    // touched and the highlighted cell can differ) would otherwise refuse every later press.
    forgetPress();
    changeSeleteStyle();
}

void ListMediator::holdForThisFrame() {
    // A room may take the list down from a report; the table view reporting it goes on
    // using itself until its touch handler returns, so the list (and the table, its child)
    // stays alive until the frame's autorelease pool is drained.
    retain();
    autorelease();
}

void ListMediator::forgetPress() {
    // Both records are shared by the whole game. When both are empty there is no press to undo,
    // and the walk over the icons is skipped.
    if (!GameOther::listTouchingNode && GameOther::listSpriteFrameMap.empty()) return;
    // Each icon checks for itself whether the press is its own, so a press that belongs to another
    // list stays. Icons of other types are passed over.
    for (const auto& icon : _icons)
        if (auto* game = dynamic_cast<GameListIconMediator*>(icon.get())) game->forgetPressIfMine(true);
}

void ListMediator::tableCellTouchBegan(TableView* table, TableViewCell* cell, Touch* touch) {
    holdForThisFrame();
    ListIconMediator* icon = iconFor(cell);
    // With drag-out enabled, a new press is refused while another picture is still recorded as
    // touched. Without drag-out the press goes through regardless.
    if (icon && !(table->isDragOutEnabled() && GameOther::listTouchingNode)) icon->onTouchBegan(touch);
    changeSeleteStyle();
}

void ListMediator::tableCellPullOutBegan(TableView*, TableViewCell* cell, Touch* touch) {
    holdForThisFrame();
    if (ListIconMediator* icon = iconFor(cell)) icon->onBeginTouch(touch);
    changeSeleteStyle();
}

void ListMediator::tableCellPullOutMoved(TableView*, TableViewCell* cell, Touch* touch) {
    holdForThisFrame();
    if (ListIconMediator* icon = iconFor(cell)) icon->onMoveTouch(touch);
    changeSeleteStyle();
}

void ListMediator::tableCellPullOutEnded(TableView*, TableViewCell* cell, Touch* touch) {
    holdForThisFrame();
    if (ListIconMediator* icon = iconFor(cell)) icon->onEndTouch(touch);
    changeSeleteStyle();
}
