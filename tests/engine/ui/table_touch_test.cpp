// Table view touch handling, step by step: (1) began, (2) moved, (3) ended, (4) cancelled,
// with the drag-out and move flags and the pull-out thresholds the item lists rely on.
#include <gtest/gtest.h>

#include "tests/engine/ui/table_support.h"

using namespace engine;
using table_test::TableFixture;

using TableTouch = TableFixture;

// --- 1. Touch began -----------------------------------------------------------------------

TEST_F(TableTouch, BeganRemembersAndReportsTheTouchedCellBeforeHighlighting) {
    // make() clears the recorded events as its last step, so the expected strings hold only what
    // the touch itself causes.
    make(Direction::VERTICAL, /*dragOut=*/true);
    h.touchDown(cellCentre(1));
    EXPECT_EQ(events(), "began 1; highlight 1");
    ASSERT_NE(table->getTouchedCell(), nullptr);
    EXPECT_EQ(table->getTouchedCell()->getIdx(), 1);
    EXPECT_EQ(table->getTouchStartPoint(), cellCentre(1));
    EXPECT_TRUE(table->isDragging());
}

// The drag-out flag gates the "began" report alone. The touched cell is remembered and highlighted
// in either kind of list.
TEST_F(TableTouch, WithoutDragOutTheTouchedCellIsKeptButNotReported) {
    make(Direction::VERTICAL, /*dragOut=*/false);
    h.touchDown(cellCentre(2));
    EXPECT_EQ(events(), "highlight 2");
    ASSERT_NE(table->getTouchedCell(), nullptr);
    EXPECT_EQ(table->getTouchedCell()->getIdx(), 2);
}

TEST_F(TableTouch, InvisibleAncestorRefusesTheTouchAfterTheReport) {
    // The panel goes on stage first and the table is moved under it afterwards, because make()
    // adds the table straight to the scene.
    Node* panel = Node::create();
    h.scene()->addChild(panel);
    make(Direction::VERTICAL, /*dragOut=*/true);
    // This extra reference keeps the table alive while it has no parent. The matching release()
    // comes once the panel holds it.
    table->retain();
    table->removeFromParentAndCleanup(false);
    panel->addChild(table);
    table->release();
    // Only the parent is hidden, the table's own flag stays set. The cell is reported before the
    // refusal, so "began 1" appears without a highlight.
    panel->setVisible(false);
    h.touchDown(cellCentre(1));
    EXPECT_EQ(events(), "began 1");
    EXPECT_FALSE(table->isDragging());
    // Not claimed: the rest of the touch never reaches the table.
    h.touchMove(cellCentre(1) + Vec2(0, 11));
    h.touchUp(cellCentre(1));
    EXPECT_EQ(events(), "began 1");
}

TEST_F(TableTouch, TouchBesideTheCellsIsTakenWithoutACell) {
    // The count has to be set before make(), which reads it through reloadData(). The two cells
    // cover world y 300 to 400, so the touch at y 250 is inside the view but below them.
    rec.count = 2;  // cells fill the top 100 of the 200-high view
    make(Direction::VERTICAL, /*dragOut=*/true);
    h.touchDown(Vec2(150, 250));
    EXPECT_EQ(events(), "");
    EXPECT_EQ(table->getTouchedCell(), nullptr);
    EXPECT_TRUE(table->isDragging());
    // The finger goes from x 150 to 210, which is 60 across and over the limit of 50.
    h.touchMove(Vec2(210, 250));  // far enough sideways for a pull-out, but there is no cell
    h.touchUp(Vec2(210, 250));
    EXPECT_EQ(events(), "");
}

TEST_F(TableTouch, SecondFingerLeavesTheFirstTouchAlone) {
    make(Direction::VERTICAL, /*dragOut=*/true);
    h.touchDown(cellCentre(1), 0);
    // The second finger lands on another cell while the first is still down. It adds no event and
    // does not replace the touched cell.
    h.touchDown(cellCentre(2), 1);
    EXPECT_EQ(events(), "began 1; highlight 1");
    EXPECT_EQ(table->getTouchedCell()->getIdx(), 1);
    h.touchUp(cellCentre(1), 0);
    EXPECT_EQ(events(), "began 1; highlight 1; unhighlight 1; touched 1");
}

// --- 2. Touch moved -----------------------------------------------------------------------

TEST_F(TableTouch, MoveFlagOffIgnoresMovesEntirely) {
    make(Direction::VERTICAL, /*dragOut=*/true);
    // This must follow make(), which switches moving on.
    table->setMoveEnabled(false);
    Vec2 offset = table->getContentOffset();
    h.touchDown(cellCentre(1));
    h.touchMove(cellCentre(1) + Vec2(60, 0));  // would start a pull-out
    h.touchMove(cellCentre(1) + Vec2(0, 60));  // would scroll
    EXPECT_EQ(table->getContentOffset(), offset);
    EXPECT_FALSE(table->isPullingOut());
    // The finger is lifted at y 385, over cell 0, yet cell 1 is reported. The click goes to the
    // cell touched at the start, and as the moves were ignored it counts as an unscrolled tap.
    h.touchUp(cellCentre(1) + Vec2(0, 60));
    EXPECT_EQ(events(), "began 1; highlight 1; unhighlight 1; touched 1");
}

// World y grows upwards, so a positive dy is a move up and a positive dx a move to the right.
struct PullCase {
    float dx, dy;  // the finger's move from the start point
    bool pulls;
};

// Truncation decides the close cases: −49.9 becomes −49 and still pulls, while −50.5 becomes −50
// and does not. A move of exactly 10 up is too short, and a move down does not count.
TEST_F(TableTouch, HorizontalListPullsOutUpwards) {
    // Less than 50 sideways (truncated) and more than 10 up.
    const PullCase cases[] = {{0, 11, true},   {0, 10, false},      {49, 11, true}, {-49.9f, 11, true},
                              {50, 11, false}, {-50.5f, 30, false}, {0, -30, false}};
    make(Direction::HORIZONTAL, /*dragOut=*/true);
    // The cases share one table, so each ends by cancelling its touch and putting the offset back.
    // Otherwise cellCentre() would no longer match the cells.
    for (const PullCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        rec.events.clear();
        Vec2 start = cellCentre(2);
        h.touchDown(start);
        h.touchMove(start + Vec2(c.dx, c.dy));
        EXPECT_EQ(table->isPullingOut(), c.pulls);
        // Events 0 and 1 are "began" and "highlight", so a pull-out has to show up as event 2. The
        // size test keeps the index in range when the move caused no third event.
        EXPECT_EQ(rec.events.size() >= 3 && rec.events[2] == "pullBegan 2", c.pulls) << events();
        h.touchCancel(start);
        table->setContentOffset(Vec2::ZERO);
    }
}

// Here the sideways distance has to exceed 50 after truncation, so 50.9 becomes 50 and fails.
// Along the list 49.9 becomes 49 and passes, but 50 is too much.
TEST_F(TableTouch, VerticalListPullsOutSideways) {
    // More than 50 across and less than 50 along (both truncated).
    const PullCase cases[] = {{51, 0, true},      {50, 0, false},  {50.9f, 0, false}, {-51, 49, true},
                              {51, -49.9f, true}, {51, 50, false}, {-80, 0, true}};
    make(Direction::VERTICAL, /*dragOut=*/true);
    // Ten cells of 50 make 500 of content in a view 200 high, so having cell 0 on top needs an
    // offset other than zero. It is saved here and restored after each case.
    Vec2 first = table->getContentOffset();
    for (const PullCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        rec.events.clear();
        Vec2 start = cellCentre(1);
        h.touchDown(start);
        h.touchMove(start + Vec2(c.dx, c.dy));
        EXPECT_EQ(table->isPullingOut(), c.pulls);
        EXPECT_EQ(rec.events.size() >= 3 && rec.events[2] == "pullBegan 1", c.pulls) << events();
        h.touchCancel(start);
        table->setContentOffset(first);
    }
}

TEST_F(TableTouch, NoPullOutWithoutTheDragOutFlag) {
    make(Direction::HORIZONTAL, /*dragOut=*/false);
    h.touchDown(cellCentre(2));
    // A move of 40 up meets both distance limits, so only the flag prevents the pull-out. It runs
    // across the scroll axis, and the release is still an unscrolled click.
    h.touchMove(cellCentre(2) + Vec2(0, 40));
    EXPECT_FALSE(table->isPullingOut());
    h.touchUp(cellCentre(2) + Vec2(0, 40));
    EXPECT_EQ(events(), "highlight 2; unhighlight 2; touched 2");
}

TEST_F(TableTouch, PullOutMovesAreReportedAndDoNotScroll) {
    make(Direction::HORIZONTAL, /*dragOut=*/true);
    Vec2 offset = table->getContentOffset();
    Vec2 start = cellCentre(2);
    h.touchDown(start);
    // The move that crosses the limit reports "pullBegan" only. The two after it report one
    // "pullMoved" each.
    h.touchMove(start + Vec2(0, 20));
    // 100 sideways is beyond the limit of 50, but that limit only decides whether a pull-out
    // starts, not whether a running one goes on.
    h.touchMove(start + Vec2(-100, 60));  // along the scroll axis: still the pull-out
    h.touchMove(start + Vec2(-150, 90));
    EXPECT_EQ(table->getContentOffset(), offset);
    EXPECT_EQ(events(), "began 2; highlight 2; pullBegan 2; pullMoved 2; pullMoved 2");
}

TEST_F(TableTouch, ScrollingDropsTheHighlight) {
    make(Direction::VERTICAL, /*dragOut=*/false);
    Vec2 offset = table->getContentOffset();
    h.touchDown(cellCentre(2));
    h.touchMove(cellCentre(2) + Vec2(0, 5));  // under the move threshold
    EXPECT_EQ(events(), "highlight 2");
    // The move to 20 turns the touch into a scroll and drops the highlight. The move from 20 to 30
    // then shifts the content by 10, and "unhighlight" is not repeated.
    h.touchMove(cellCentre(2) + Vec2(0, 20));
    h.touchMove(cellCentre(2) + Vec2(0, 30));
    EXPECT_EQ(events(), "highlight 2; unhighlight 2");
    EXPECT_EQ(table->getHighlightedCell(), nullptr);
    EXPECT_TRUE(table->isTouchMoved());
    EXPECT_EQ(table->getContentOffset().y, offset.y + 10);  // the step past the threshold does not jump
}

// --- 3. Touch ended -----------------------------------------------------------------------

TEST_F(TableTouch, TapReportsTheHighlightedCell) {
    make(Direction::VERTICAL, /*dragOut=*/false);
    h.tap(cellCentre(3));
    EXPECT_EQ(events(), "highlight 3; unhighlight 3; touched 3");
    EXPECT_EQ(table->getTouchedCell(), nullptr);
    EXPECT_FALSE(table->isDragging());
}

TEST_F(TableTouch, PullOutEndsBeforeTheCellIsReported) {
    make(Direction::HORIZONTAL, /*dragOut=*/true);
    Vec2 start = cellCentre(1);
    h.touchDown(start);
    h.touchMove(start + Vec2(0, 40));
    // A second move is needed to get a "pullMoved", since the first one only begins the pull-out.
    h.touchMove(start + Vec2(0, 80));
    h.touchUp(start + Vec2(0, 80));
    // A pull-out does not use up the click: the cell is still reported, after "pullEnded" and
    // "unhighlight".
    EXPECT_EQ(events(),
              "began 1; highlight 1; pullBegan 1; pullMoved 1; pullEnded 1; unhighlight 1; touched 1");
    EXPECT_FALSE(table->isPullingOut());
}

TEST_F(TableTouch, ScrolledTouchClicksOnlyInADragOutList) {
    for (bool dragOut : {false, true}) {
        SCOPED_TRACE(dragOut ? "drag-out" : "plain");
        make(Direction::VERTICAL, dragOut);
        Vec2 start = cellCentre(1);
        h.touchDown(start);
        // The finger moves in steps of 10 so that the content really follows it. With no sideways
        // movement the drag-out list cannot start a pull-out instead.
        for (int dy = 10; dy <= 40; dy += 10) h.touchMove(start + Vec2(0, float(dy)));
        h.touchUp(start + Vec2(0, 40));
        // Both lists lose the highlight to the scroll. The drag-out list still clicks, and
        // isTouchMoved() is still true while the delegate is called.
        EXPECT_EQ(events(), dragOut ? "began 1; highlight 1; unhighlight 1; touched(scrolled) 1"
                                    : "highlight 1; unhighlight 1");
        // Both passes place their table at the same spot, so the first one has to go before the
        // second receives touches.
        table->removeFromParent();
    }
}

TEST_F(TableTouch, HiddenTableReportsNoClickButClearsTheHighlight) {
    make(Direction::VERTICAL, /*dragOut=*/true);
    h.touchDown(cellCentre(1));
    // The table is hidden between touch and release, so the release still has a highlight to clear
    // and a drag to end.
    table->setVisible(false);
    h.touchUp(cellCentre(1));
    EXPECT_EQ(events(), "began 1; highlight 1; unhighlight 1");
    EXPECT_FALSE(table->isDragging());
}

// --- 4. Touch cancelled -------------------------------------------------------------------

TEST_F(TableTouch, CancelClearsTheHighlightWithoutAClick) {
    make(Direction::HORIZONTAL, /*dragOut=*/true);
    Vec2 start = cellCentre(2);
    h.touchDown(start);
    h.touchMove(start + Vec2(0, 40));
    // Cancelling during a pull-out sends no "pullEnded". The delegate hears only "unhighlight",
    // although the pull-out state is cleared as well.
    h.touchCancel(start + Vec2(0, 40));
    EXPECT_EQ(events(), "began 2; highlight 2; pullBegan 2; unhighlight 2");
    EXPECT_FALSE(table->isPullingOut());
    EXPECT_FALSE(table->isDragging());
    EXPECT_EQ(table->getTouchedCell(), nullptr);
    // The next touch starts afresh.
    rec.events.clear();
    h.tap(cellCentre(3));
    EXPECT_EQ(events(), "began 3; highlight 3; unhighlight 3; touched 3");
}

TEST_F(TableTouch, LeavingTheStageMidTouchForgetsIt) {
    make(Direction::HORIZONTAL, /*dragOut=*/true);
    h.touchDown(cellCentre(1));
    h.touchMove(cellCentre(1) + Vec2(0, 40));
    table->retain();
    table->removeFromParentAndCleanup(false);
    h.touchUp(cellCentre(1) + Vec2(0, 40));  // not heard: the table is off stage
    h.scene()->addChild(table);
    table->release();
    // Both flags are already down although the table never heard the release, so leaving the stage
    // is what cleared them.
    EXPECT_FALSE(table->isDragging());
    EXPECT_FALSE(table->isPullingOut());
    rec.events.clear();
    h.tap(cellCentre(2));
    EXPECT_EQ(events(), "began 2; highlight 2; unhighlight 2; touched 2");
}
