#pragma once
// A table on stage with a recording data source and delegate, as the game's item list uses
// it: cells are never recycled, the cell shown for an index is handed back when asked again.
//
// Vertical: view 100 × 200 at world (100, 200), ten cells of 100 × 50, cell 0 on top, so cell
// i's centre is at world (150, 375 − 50·i) at the first offset. Horizontal: view 300 × 100 at
// (100, 200), ten cells of 60 × 100, cell i's centre at (130 + 60·i, 250).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/TableView.h"
#include "tests/support/Harness.h"

namespace table_test {

struct Recorder : engine::TableViewDataSource, engine::TableViewDelegate {
    ssize_t count = 10;
    engine::Size cellSize{100, 50};
    std::vector<std::string> events;
    int cellsCreated = 0;
    int scrolls = 0;

    static std::string idx(engine::TableViewCell* cell) {
        return cell ? std::to_string(cell->getIdx()) : "null";
    }
    void record(const std::string& what, engine::TableViewCell* cell) {
        events.push_back(what + " " + idx(cell));
    }

    ssize_t numberOfCellsInTableView(engine::TableView*) override { return count; }
    engine::Size tableCellSizeForIndex(engine::TableView*, ssize_t) override { return cellSize; }
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, ssize_t i) override {
        if (engine::TableViewCell* shown = table->cellAtIndex(i)) return shown;
        engine::TableViewCell* cell = engine::TableViewCell::create();
        cell->setContentSize(cellSize);
        ++cellsCreated;
        return cell;
    }
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override {
        record(table->isTouchMoved() ? "touched(scrolled)" : "touched", cell);
    }
    void tableCellHighlight(engine::TableView*, engine::TableViewCell* cell) override {
        record("highlight", cell);
    }
    void tableCellUnhighlight(engine::TableView*, engine::TableViewCell* cell) override {
        record("unhighlight", cell);
    }
    void tableCellTouchBegan(engine::TableView*, engine::TableViewCell* cell, engine::Touch*) override {
        record("began", cell);
    }
    void tableCellPullOutBegan(engine::TableView*, engine::TableViewCell* cell, engine::Touch*) override {
        record("pullBegan", cell);
    }
    void tableCellPullOutMoved(engine::TableView*, engine::TableViewCell* cell, engine::Touch*) override {
        record("pullMoved", cell);
    }
    void tableCellPullOutEnded(engine::TableView*, engine::TableViewCell* cell, engine::Touch*) override {
        record("pullEnded", cell);
    }
    void scrollViewDidScroll(engine::ScrollView*) override { ++scrolls; }
};

class TableFixture : public ::testing::Test {
protected:
    using Direction = engine::ScrollView::Direction;

    // Declared first so that it outlives the table the harness tears down.
    Recorder rec;
    testing_support::Harness h;
    engine::TableView* table = nullptr;

    void make(Direction direction = Direction::VERTICAL, bool dragOut = false) {
        bool horizontal = direction == Direction::HORIZONTAL;
        if (horizontal) rec.cellSize = engine::Size(60, 100);
        table = engine::TableView::create(&rec, horizontal ? engine::Size(300, 100) : engine::Size(100, 200));
        table->setDirection(direction);
        table->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TOP_DOWN);
        table->setDelegate(&rec);
        table->setPosition(engine::Vec2(100, 200));
        table->setDragOutEnabled(dragOut);
        table->setMoveEnabled(true);
        h.scene()->addChild(table);
        table->reloadData();
        h.frames(1);
        rec.events.clear();
    }
    engine::Vec2 cellCentre(int i) const {
        return table->getDirection() == Direction::HORIZONTAL ? engine::Vec2(130.0f + 60.0f * float(i), 250)
                                                              : engine::Vec2(150, 375.0f - 50.0f * float(i));
    }
    std::string usedIndexes() const {
        std::string out;
        for (const auto& cell : table->getCellsUsed())
            out += (out.empty() ? "" : ",") + std::to_string(cell->getIdx());
        return out;
    }
    std::string events() const {
        std::string out;
        for (const auto& e : rec.events) out += (out.empty() ? "" : "; ") + e;
        return out;
    }
};

}  // namespace table_test
