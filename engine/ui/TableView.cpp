/*
 * Shows a list of cells of varying length in a scroll view while holding just those that overlap
 * the view. The lengths from the data source become a table of running positions, which sizes the
 * container and is searched to turn offsets into cell indices. Each didScroll retires the cells
 * that left the view to a free list and asks the data source for the missing ones, which it may
 * build from dequeueCell. _cellsUsed, sorted by index, and _indices describe the same cells and
 * must change together. Touches add highlighting, taps and pulling a cell out of the list on top
 * of the inherited scrolling.
 */
#include "engine/ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Event.h"

namespace engine {

namespace {

// Differences are truncated to whole points, clamped so that the cast is always defined.
int truncated(float v) {
    return int(std::clamp(v, -1e9f, 1e9f));
}

}  // namespace

bool TableView::init(TableViewDataSource* dataSource, const Size& viewSize, Node* container) {
    if (!ScrollView::init(viewSize, container)) return false;
    _dataSource = dataSource;
    // The direction decides which side of a cell counts as its length, and the content size reads
    // the finished positions, so these three calls must keep their order.
    setDirection(Direction::VERTICAL);
    updateCellPositions();
    updateContentSize();
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    // Two pointers to one object: this one receives the cell calls, the base class's one the
    // scroll calls.
    _tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

ssize_t TableView::cellCount() const {
    if (!_dataSource) return 0;
    // A negative count is treated as an empty table. The cast is needed because the data source
    // takes a non-const table.
    return std::max<ssize_t>(0, _dataSource->numberOfCellsInTableView(const_cast<TableView*>(this)));
}

// --- Layout ---------------------------------------------------------------------------

void TableView::updateCellPositions() {
    ssize_t count = cellCount();
    // Holds one entry more than there are cells: lengths 40, 60 and 50 give 0, 40, 100, 150. Cell
    // i runs from entry i to entry i + 1 and the last entry is the total. An empty table still
    // holds a single 0, so back() stays valid.
    _cellsPositions.assign(size_t(count) + 1, 0);
    float position = 0;
    for (ssize_t i = 0; i < count; ++i) {
        _cellsPositions[size_t(i)] = position;
        Size size = _dataSource->tableCellSizeForIndex(this, i);
        float length = getDirection() == Direction::HORIZONTAL ? size.width : size.height;
        // NaN, infinite and negative lengths count as 0. Positions therefore never decrease, which
        // the binary searches below rely on.
        position += std::isfinite(length) && length > 0 ? length : 0;
    }
    _cellsPositions[size_t(count)] = position;
}

void TableView::updateContentSize() {
    float total = _cellsPositions.back();
    getContainer()->setContentSize(getDirection() == Direction::HORIZONTAL
                                       ? Size(total, getViewSize().height)
                                       : Size(getViewSize().width, total));
    // A table laid out in a new direction starts at its first cell.
    if (_laidOutDirection != getDirection()) {
        // Recorded before the offset is set, since setContentOffset runs didScroll and with it a
        // layout.
        _laidOutDirection = getDirection();
        // The minimum y brings the content's top edge to the top of the view. It depends on the
        // container size set just above.
        setContentOffset(getDirection() == Direction::HORIZONTAL ? Vec2::ZERO
                                                                 : Vec2(0, minContainerOffset().y));
    }
}

Vec2 TableView::offsetFromIndex(ssize_t idx) const {
    // The last entry is the total and not a cell, so an index needs an entry after it.
    if (idx < 0 || size_t(idx) + 1 >= _cellsPositions.size()) return Vec2::ZERO;
    float start = _cellsPositions[size_t(idx)], end = _cellsPositions[size_t(idx) + 1];
    if (getDirection() == Direction::HORIZONTAL) return Vec2(start, 0);
    // y grows upwards while top-down positions grow downwards. In the 150 high example cell 1 ends
    // at 100, so its lower edge lies at y = 50; filled from the bottom it would lie at 40.
    if (_fillOrder == VerticalFillOrder::TOP_DOWN)
        return Vec2(0, getContainer()->getContentSize().height - end);
    return Vec2(0, start);
}

ssize_t TableView::indexAtContainerPoint(Vec2 point) const {
    size_t count = _cellsPositions.size() - 1;
    if (count == 0) return TableViewCell::INVALID_INDEX;
    float along = point.x;
    if (getDirection() != Direction::HORIZONTAL)
        along = _fillOrder == VerticalFillOrder::TOP_DOWN ? getContainer()->getContentSize().height - point.y
                                                          : point.y;
    // Written as a negated range test so that NaN is rejected too.
    if (!(along >= 0 && along <= _cellsPositions.back())) return TableViewCell::INVALID_INDEX;
    // The first cell whose end lies beyond the point.
    auto end = std::upper_bound(_cellsPositions.begin() + 1, _cellsPositions.end(), along);
    // With ends 40, 100 and 150, a point at 40 belongs to cell 1 and cells of zero length are
    // passed over. At exactly 150 no end lies beyond the point, so the index is held to the last
    // cell.
    return ssize_t(std::min(size_t(end - (_cellsPositions.begin() + 1)), count - 1));
}

void TableView::didScroll() {
    // Laid out first, so that the delegate finds the cells of the new offset in place.
    layoutVisibleCells();
    ScrollView::didScroll();
}

// Cells overlapping the view stay or are asked for; the others leave.
void TableView::layoutVisibleCells() {
    size_t count = _cellsPositions.size() - 1;
    // An empty range to begin with: with no cells, or an unusable scale, every used cell is
    // retired and none is asked for.
    ssize_t first = 0, last = -1;
    Node* container = getContainer();
    if (count > 0) {
        bool horizontal = getDirection() == Direction::HORIZONTAL;
        float scale = horizontal ? container->getScaleX() : container->getScaleY();
        float offset = horizontal ? getContentOffset().x : getContentOffset().y;
        float viewLength = horizontal ? getViewSize().width : getViewSize().height;
        if (scale != 0 && std::isfinite(scale)) {
            // The view's two edges in the container's own coordinates: offset -100, length 200 and
            // scale 1 give 100 to 300. A negative scale reverses them, hence the swap.
            float lo = -offset / scale, hi = (viewLength - offset) / scale;
            if (lo > hi) std::swap(lo, hi);
            // Converts to distances from the top, the measure of the positions table. Content 500
            // high at offset -300 in a view of 200 gives 300 to 500, which becomes 0 to 200, the
            // first cells.
            if (!horizontal && _fillOrder == VerticalFillOrder::TOP_DOWN) {
                float height = container->getContentSize().height, top = hi;
                hi = height - lo;
                lo = height - top;
            }
            // Cell i overlaps (lo, hi) when it ends after lo and starts before hi.
            first = std::upper_bound(_cellsPositions.begin() + 1, _cellsPositions.end(), lo) -
                    (_cellsPositions.begin() + 1);
            // Cells that merely touch an edge are left out. With positions 0, 40, 100, 150 and a
            // view from 40 to 100, first and last are both 1.
            last = (std::lower_bound(_cellsPositions.begin(), _cellsPositions.end() - 1, hi) -
                    _cellsPositions.begin()) -
                   1;
            last = std::min(last, ssize_t(count) - 1);
        }
    }
    // A copy, because moveCellOutOfSight erases from _cellsUsed during the loop.
    std::vector<RefPtr<TableViewCell>> used = _cellsUsed;
    for (const auto& cell : used)
        if (cell->getIdx() < first || cell->getIdx() > last) moveCellOutOfSight(cell.get());
    // Runs after the retiring loop, so the data source can reuse cells that have just left. Cells
    // still shown are not asked for again.
    for (ssize_t i = first; i <= last; ++i)
        if (!_indices.count(i)) updateCellAtIndex(i);
}

void TableView::updateCellAtIndex(ssize_t idx) {
    if (!_dataSource || idx < 0 || idx >= ssize_t(_cellsPositions.size()) - 1) return;
    // The old cell is retired first, which lets the data source hand the same one back.
    if (TableViewCell* shown = cellAtIndex(idx)) moveCellOutOfSight(shown);
    RefPtr<TableViewCell> cell(_dataSource->tableCellAtIndex(this, idx));
    // The index stays out of _indices, so the next layout asks for this cell again.
    if (!cell) return;
    // A cell handed back while still in use elsewhere, or from the free list, moves here.
    forgetCell(cell.get());
    std::erase(_cellsFreed, cell);
    // Must follow forgetCell, which uses the cell's old index to clear _indices.
    cell->setIdx(idx);
    cell->setAnchorPoint(Vec2::ZERO);
    cell->setPosition(offsetFromIndex(idx));
    if (cell->getParent() != getContainer()) {
        // Moved to its new parent without cleanup, unlike a cell that is being retired.
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        getContainer()->addChild(cell.get());
    }
    // Finds the place that keeps _cellsUsed in index order.
    auto at = std::lower_bound(_cellsUsed.begin(), _cellsUsed.end(), idx,
                               [](const RefPtr<TableViewCell>& c, ssize_t i) { return c->getIdx() < i; });
    _cellsUsed.insert(at, cell);
    _indices.insert(idx);
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) const {
    if (!_indices.count(idx)) return nullptr;
    for (const auto& cell : _cellsUsed)
        if (cell->getIdx() == idx) return cell.get();
    return nullptr;
}

void TableView::forgetCell(TableViewCell* cell) {
    auto it = std::find(_cellsUsed.begin(), _cellsUsed.end(), cell);
    if (it == _cellsUsed.end()) return;
    // Needs the index under which the cell was inserted, so call this before the cell is reset or
    // renumbered. A cell not in use is ignored.
    _indices.erase(cell->getIdx());
    _cellsUsed.erase(it);
}

void TableView::moveCellOutOfSight(TableViewCell* cell) {
    // Holds the cell while both _cellsUsed and the container let go of it.
    RefPtr<TableViewCell> keep(cell);
    // Told first, while the cell still has its index and cellAtIndex can still find it.
    if (_tableDelegate) _tableDelegate->tableCellWillRecycle(this, cell);
    forgetCell(cell);
    cell->reset();
    if (cell->getParent() == getContainer()) getContainer()->removeChild(cell, true);
    _cellsFreed.push_back(keep);
    // The cell that has waited longest is dropped; dequeueCell takes from the same end.
    if (_cellsFreed.size() > kMaxFreeCells) _cellsFreed.erase(_cellsFreed.begin());
}

TableViewCell* TableView::dequeueCell() {
    if (_cellsFreed.empty()) return nullptr;
    RefPtr<TableViewCell> cell = _cellsFreed.front();
    _cellsFreed.erase(_cellsFreed.begin());
    // The caller gets an autoreleased reference, as from create().
    cell->retain();
    cell->autorelease();
    return cell.get();
}

void TableView::reloadData() {
    std::vector<RefPtr<TableViewCell>> used = _cellsUsed;
    // Every cell is retired while the old positions and indices still agree.
    for (const auto& cell : used) moveCellOutOfSight(cell.get());
    updateCellPositions();
    updateContentSize();
    // Needed because updateContentSize moves the offset, and so lays out, just when the direction
    // has changed.
    didScroll();
}

// --- Touch ----------------------------------------------------------------------------

TableViewCell* TableView::cellContaining(Vec2 worldPoint) const {
    // Tests each cell's own content box in the cell's own space, whereas indexAtContainerPoint
    // goes by the lengths in the positions table.
    for (const auto& cell : _cellsUsed)
        if (Rect(Vec2::ZERO, cell->getContentSize()).containsPoint(cell->convertToNodeSpace(worldPoint)))
            return cell.get();
    return nullptr;
}

void TableView::clearHighlight() {
    RefPtr<TableViewCell> cell = std::move(_highlightedCell);
    // Emptied before the delegate is called, so a nested call finds no highlight and the change is
    // reported once.
    _highlightedCell = nullptr;
    if (cell && _tableDelegate) _tableDelegate->tableCellUnhighlight(this, cell.get());
}

bool TableView::onTouchBegan(Touch* touch, Event* event) {
    // A second finger is not followed and leaves the first one's bookkeeping alone.
    if (isDragging()) return false;
    // The touched cell is remembered, and reported, before the table decides to take the touch.
    _touchedCell = cellContaining(touch->getLocation());
    // In world space, so the pull-out distance is not affected by the container's scrolling.
    _touchStartPoint = touch->getLocation();
    _pullingOut = false;
    if (_dragOutEnabled && _touchedCell && _tableDelegate)
        _tableDelegate->tableCellTouchBegan(this, _touchedCell.get(), touch);
    if (!isVisibleOnStage()) return false;
    if (!ScrollView::onTouchBegan(touch, event)) return false;
    ssize_t idx = indexAtContainerPoint(getContainer()->convertToNodeSpace(touch->getLocation()));
    // Stays null when the data source gave no cell for this index.
    _highlightedCell = cellAtIndex(idx);
    if (_highlightedCell && _tableDelegate) _tableDelegate->tableCellHighlight(this, _highlightedCell.get());
    return true;
}

// A horizontal list pulls out upwards: less than kPullOutReach sideways and more than
// kPullOutLift up. A vertical list pulls out sideways: more than kPullOutReach across and
// less than kPullOutReach along.
bool TableView::pullOutStarts(Vec2 location) const {
    // Whole points are compared, so 20.9 counts as 20. The lift of a horizontal list keeps its
    // sign, so dragging down does not pull a cell out; a vertical list accepts either side.
    int across = std::abs(truncated(_touchStartPoint.x - location.x));
    if (getDirection() == Direction::HORIZONTAL)
        return across < kPullOutReach && location.y - _touchStartPoint.y > kPullOutLift;
    int along = std::abs(truncated(_touchStartPoint.y - location.y));
    return across > kPullOutReach && along < kPullOutReach;
}

void TableView::onTouchMoved(Touch* touch, Event* event) {
    if (!_moveEnabled) return;
    // Tested before scrolling and not tied to isTouchMoved, so a pull-out can still begin after
    // the list has scrolled. From then on moves go to the delegate and the list stands still.
    if (_dragOutEnabled && _touchedCell && !_pullingOut && pullOutStarts(touch->getLocation())) {
        _pullingOut = true;
        if (_tableDelegate) _tableDelegate->tableCellPullOutBegan(this, _touchedCell.get(), touch);
        return;
    }
    if (_pullingOut) {
        if (_tableDelegate) _tableDelegate->tableCellPullOutMoved(this, _touchedCell.get(), touch);
        return;
    }
    ScrollView::onTouchMoved(touch, event);
    // Once the touch scrolls, the highlight goes, so that letting go is not taken for a tap.
    if (isTouchMoved()) clearHighlight();
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
    // Moved into a local that keeps the cell alive through the delegate calls below.
    RefPtr<TableViewCell> touched = std::move(_touchedCell);
    _touchedCell = nullptr;
    if (_pullingOut) {
        _pullingOut = false;
        if (_tableDelegate) _tableDelegate->tableCellPullOutEnded(this, touched.get(), touch);
    }
    // In a drag-out list the touched cell is reported even after the list scrolled, so that
    // its content can put itself back.
    RefPtr<TableViewCell> clicked =
        _highlightedCell ? _highlightedCell : (_dragOutEnabled ? touched : nullptr);
    // The delegate hears the unhighlight before the tap; `clicked` holds its own reference.
    clearHighlight();
    if (isVisible() && clicked && _tableDelegate) _tableDelegate->tableCellTouched(this, clicked.get());
    // Comes last, so isDragging and isTouchMoved still describe this touch while the delegate is
    // being called.
    ScrollView::onTouchEnded(touch, event);
}

void TableView::onTouchCancelled(Touch* touch, Event* event) {
    ScrollView::onTouchCancelled(touch, event);
    // A cancelled touch reports the unhighlight but no tap.
    clearHighlight();
    _touchedCell = nullptr;
    _pullingOut = false;
}

void TableView::onExit() {
    // The cells are let go without telling the delegate, unlike clearHighlight.
    _touchedCell = nullptr;
    _highlightedCell = nullptr;
    _pullingOut = false;
    ScrollView::onExit();
}

}  // namespace engine
