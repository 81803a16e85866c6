// Cells: which ones the table holds for an offset, where it puts them, and reloads.
#include <gtest/gtest.h>

#include "tests/engine/ui/table_support.h"

using namespace engine;
using table_test::TableFixture;

using TableCells = TableFixture;

// The visible part of the container runs from -offset to -offset + 200, and cell i lies from 450 -
// 50i to 500 - 50i. At -275 that is 275 to 475, which meets cells 0 to 4. At -300 cell 4 only
// touches the edge at 300 and is not held. Offsets past the limits, such as -420 and 150, leave
// fewer cells.
TEST_F(TableCells, VisibleCellsFollowTheOffset) {
    struct Case {
        float offsetY;
        const char* cells;
    };
    // Container 500 high under a 200-high view; cell 0 on top.
    const Case cases[] = {{-300, "0,1,2,3"}, {-275, "0,1,2,3,4"}, {-100, "4,5,6,7"},
                          {0, "6,7,8,9"},    {-420, "0,1"},       {150, "9"}};
    make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetY);
        table->setContentOffset(Vec2(0, c.offsetY));
        EXPECT_EQ(usedIndexes(), c.cells);
        for (const auto& cell : table->getCellsUsed()) EXPECT_EQ(cell->getParent(), table->getContainer());
    }
}

// Y grows upwards, so top-down puts cell 0 at 500 - 50 = 450 and cell 1 at 400, while bottom-up
// counts from 0. Horizontal cells are 60 wide and go right from 0.
TEST_F(TableCells, FillOrders) {
    struct Case {
        const char* what;
        Direction direction;
        TableView::VerticalFillOrder order;
        Vec2 cell0, cell1;
    };
    using F = TableView::VerticalFillOrder;
    const Case cases[] = {
        {"vertical top-down", Direction::VERTICAL, F::TOP_DOWN, Vec2(0, 450), Vec2(0, 400)},
        {"vertical bottom-up", Direction::VERTICAL, F::BOTTOM_UP, Vec2(0, 0), Vec2(0, 50)},
        {"horizontal left to right", Direction::HORIZONTAL, F::TOP_DOWN, Vec2(0, 0), Vec2(60, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(c.direction);
        table->setVerticalFillOrder(c.order);
        table->reloadData();
        // Where cells 0 and 1 are in view.
        bool fromOrigin = c.direction == Direction::HORIZONTAL || c.order == F::BOTTOM_UP;
        table->setContentOffset(fromOrigin ? Vec2::ZERO : Vec2(0, -300));
        ASSERT_NE(table->cellAtIndex(0), nullptr);
        ASSERT_NE(table->cellAtIndex(1), nullptr);
        EXPECT_EQ(table->cellAtIndex(0)->getPosition(), c.cell0);
        EXPECT_EQ(table->cellAtIndex(1)->getPosition(), c.cell1);
        EXPECT_EQ(table->cellAtIndex(0)->getAnchorPoint(), Vec2::ZERO);
        // Taken out of its parent before make builds the next table.
        table->removeFromParent();
    }
}

// A vertical table starts at its lowest offset, 200 - 500 = -300, where cell 0 is at the top; a
// horizontal one starts at zero.
TEST_F(TableCells, NewTableShowsItsFirstCells) {
    for (Direction d : {Direction::VERTICAL, Direction::HORIZONTAL}) {
        make(d);
        EXPECT_EQ(usedIndexes(), d == Direction::VERTICAL ? "0,1,2,3" : "0,1,2,3,4");
        EXPECT_EQ(table->getContentOffset(), d == Direction::VERTICAL ? Vec2(0, -300) : Vec2::ZERO);
        table->removeFromParent();
    }
}

TEST_F(TableCells, CellsLeavingTheViewAreDroppedAndAskedForAgain) {
    make();
    TableViewCell* first = table->cellAtIndex(0);
    ASSERT_NE(first, nullptr);
    // Holds a reference so the cell can still be read after the table drops it. While it lives, a
    // new cell can't get the same address, so the later comparison with first means something.
    first->retain();
    int created = rec.cellsCreated;
    table->setContentOffset(Vec2(0, -100));  // cells 0..3 leave, 4..7 come
    EXPECT_EQ(first->getIdx(), TableViewCell::INVALID_INDEX);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(rec.cellsCreated, created + 4);
    table->setContentOffset(Vec2(0, -300));  // and back: new cells for 0..3
    EXPECT_EQ(rec.cellsCreated, created + 8);
    EXPECT_NE(table->cellAtIndex(0), first);
    first->release();
    // What left can be reused; the game never does, and an empty queue gives null.
    TableViewCell* reused = table->dequeueCell();
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(reused->getIdx(), TableViewCell::INVALID_INDEX);
    while (table->dequeueCell()) {
    }
    EXPECT_EQ(table->dequeueCell(), nullptr);
}

TEST_F(TableCells, ReloadMeasuresAgain) {
    make();
    rec.count = 3;
    rec.cellSize = Size(100, 40);
    table->setContentOffset(Vec2(0, -100));
    // Three cells of 40 make 120. Offset -100 shows the container from 100 up; cell 0 lies from 80
    // to 120 and cell 1 ends at 80, so just cell 0 is held.
    table->reloadData();
    EXPECT_EQ(table->getContainer()->getContentSize(), Size(100, 120));
    // The offset stays where it was; the cells are laid out for it.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -100));
    EXPECT_EQ(usedIndexes(), "0");
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 80));

    rec.count = 0;
    table->reloadData();
    EXPECT_EQ(usedIndexes(), "");
    EXPECT_EQ(table->getContainer()->getContentSize(), Size(100, 0));
    h.tap(Vec2(150, 300));
    EXPECT_EQ(events(), "");
}

TEST_F(TableCells, CellHandedBackWhileShownMovesToItsNewIndex) {
    // A data source that always answers with one shared cell.
    struct OneCell : table_test::Recorder {
        RefPtr<TableViewCell> cell{TableViewCell::create()};
        TableViewCell* tableCellAtIndex(TableView*, ssize_t) override { return cell.get(); }
    } source;
    TableView* t = TableView::create(&source, Size(100, 200));
    h.scene()->addChild(t);
    t->reloadData();
    // The table asks for indexes 0 to 3 and gets the same cell each time, so it is listed once.
    EXPECT_EQ(t->getCellsUsed().size(), 1u);
    EXPECT_EQ(source.cell->getIdx(), 3);  // the last index asked for keeps it
    // The table points at source, a local that dies before the fixture's scene, so it has to leave
    // the scene first.
    t->removeFromParent();
}
