#pragma once
// A scroll view of cells in one row or column, asked for from a data source as they come
// into view. Besides the usual highlight and touch reports it reports the start of a touch
// on a cell and lets a finger pull a cell's content out of the list (drag-out), which the
// item lists of the game rely on. Main thread only.
#include <sys/types.h>

#include <set>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/ScrollView.h"

namespace engine {

class TableView;

class TableViewCell : public Node {
public:
    static constexpr ssize_t INVALID_INDEX = -1;
    static TableViewCell* create() { return createObject<TableViewCell>(); }
    bool init() override { return true; }
    // The index the cell shows, INVALID_INDEX once it left the table.
    ssize_t getIdx() const { return _idx; }
    void setIdx(ssize_t idx) { _idx = idx; }
    void reset() { _idx = INVALID_INDEX; }
    const char* getTypeName() const override { return "TableViewCell"; }

private:
    ssize_t _idx = INVALID_INDEX;
};

// Supplies the cells. Tables do not retain their data source.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // The size of cell `idx` in points; by default every cell is cellSizeForTable.
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx) {
        (void)idx;
        return cellSizeForTable(table);
    }
    virtual Size cellSizeForTable(TableView* /*table*/) { return Size::ZERO; }
    // The cell for `idx` (new, dequeued or the one already shown); null leaves the slot empty.
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

// Hears the table's touches and scrolling. Tables do not retain their delegate.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // A touch released on a highlighted cell (a click).
    virtual void tableCellTouched(TableView* /*table*/, TableViewCell* /*cell*/) {}
    virtual void tableCellHighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
    virtual void tableCellUnhighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
    // The cell is leaving the table (scrolled out of view or reloaded).
    virtual void tableCellWillRecycle(TableView* /*table*/, TableViewCell* /*cell*/) {}
    // Drag-out tables only: a touch began on this cell (before the table decides to take it).
    virtual void tableCellTouchBegan(TableView* /*table*/, TableViewCell* /*cell*/, Touch* /*touch*/) {}
    // Drag-out tables only: the finger pulls the touched cell's content out of the list.
    virtual void tableCellPullOutBegan(TableView* /*table*/, TableViewCell* /*cell*/, Touch* /*touch*/) {}
    virtual void tableCellPullOutMoved(TableView* /*table*/, TableViewCell* /*cell*/, Touch* /*touch*/) {}
    virtual void tableCellPullOutEnded(TableView* /*table*/, TableViewCell* /*cell*/, Touch* /*touch*/) {}
};

class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    // Pull-out thresholds, in points (see onTouchMoved).
    static constexpr int kPullOutReach = 50;
    static constexpr int kPullOutLift = 10;
    // Left cells kept for dequeueCell; older ones are dropped.
    static constexpr size_t kMaxFreeCells = 32;

    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize,
                             Node* container = nullptr) {
        return createObject<TableView>(dataSource, viewSize, container);
    }
    // A vertical, top-down table; asks the data source for its cells at once.
    bool init(TableViewDataSource* dataSource, const Size& viewSize, Node* container);
    using ScrollView::init;

    TableViewDataSource* getDataSource() const { return _dataSource; }
    void setDataSource(TableViewDataSource* dataSource) { _dataSource = dataSource; }
    TableViewDelegate* getDelegate() const { return _tableDelegate; }
    void setDelegate(TableViewDelegate* delegate);
    VerticalFillOrder getVerticalFillOrder() const { return _fillOrder; }
    // Top-down puts cell 0 at the top of a vertical table; takes effect at reloadData.
    void setVerticalFillOrder(VerticalFillOrder order) { _fillOrder = order; }

    // Drops every cell, measures the cells again and asks for the visible ones.
    void reloadData();
    // A cell that left the table, for reuse; null when there is none.
    TableViewCell* dequeueCell();
    // The cell shown for `idx`, or null.
    TableViewCell* cellAtIndex(ssize_t idx) const;
    // Asks the data source again for cell `idx` if it is in range.
    void updateCellAtIndex(ssize_t idx);
    // The cells in the table, by index.
    const std::vector<RefPtr<TableViewCell>>& getCellsUsed() const { return _cellsUsed; }
    // The cell index under a point of the container's space along the scroll axis, or
    // INVALID_INDEX outside the cells.
    ssize_t indexAtContainerPoint(Vec2 point) const;
    // The origin of cell `idx` in the container's space.
    Vec2 offsetFromIndex(ssize_t idx) const;

    // --- Drag-out -----------------------------------------------------------------------
    // With drag-out on, a touch that begins on a cell is reported, and a finger leaving a
    // cell across the scroll axis pulls the cell's content out instead of scrolling.
    bool isDragOutEnabled() const { return _dragOutEnabled; }
    void setDragOutEnabled(bool enabled) { _dragOutEnabled = enabled; }
    // With moves off, finger moves are ignored altogether (no scrolling, no pull-out).
    bool isMoveEnabled() const { return _moveEnabled; }
    void setMoveEnabled(bool enabled) { _moveEnabled = enabled; }
    // The cell the current touch began on (null when none), its start location in window
    // points, and whether a pull-out is under way.
    TableViewCell* getTouchedCell() const { return _touchedCell.get(); }
    Vec2 getTouchStartPoint() const { return _touchStartPoint; }
    bool isPullingOut() const { return _pullingOut; }
    // The highlighted cell of the current touch, or null.
    TableViewCell* getHighlightedCell() const { return _highlightedCell.get(); }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    // Also drops the touch's cell bookkeeping, without reports.
    void onExit() override;
    const char* getTypeName() const override { return "TableView"; }

protected:
    void didScroll() override;

private:
    ssize_t cellCount() const;
    void updateCellPositions();
    void updateContentSize();
    void layoutVisibleCells();
    void moveCellOutOfSight(TableViewCell* cell);
    void forgetCell(TableViewCell* cell);
    TableViewCell* cellContaining(Vec2 worldPoint) const;
    bool pullOutStarts(Vec2 location) const;
    void clearHighlight();

    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableDelegate = nullptr;
    VerticalFillOrder _fillOrder = VerticalFillOrder::TOP_DOWN;
    Direction _laidOutDirection = Direction::NONE;
    // Where each cell starts along the scroll axis, from the fill origin; one more entry than
    // cells, the last being the total length.
    std::vector<float> _cellsPositions;
    std::vector<RefPtr<TableViewCell>> _cellsUsed;  // sorted by index
    std::set<ssize_t> _indices;
    std::vector<RefPtr<TableViewCell>> _cellsFreed;

    bool _dragOutEnabled = false;
    bool _moveEnabled = true;
    bool _pullingOut = false;
    Vec2 _touchStartPoint;
    RefPtr<TableViewCell> _touchedCell;
    RefPtr<TableViewCell> _highlightedCell;
};

}  // namespace engine
