// The item list under a finger: presses, pull-outs, clicks and scrolls as the room hears
// them, the pressed picture put back afterwards, and cells that are never recycled.
#include "engine/action/Actions.h"
#include "engine/ui/TableView.h"
#include "game/interaction/GameListIconMediator.h"
#include "game/interaction/ListMediator.h"
#include "tests/game/lists_support.h"

using namespace engine;
using lists_test::ListsTest;
using lists_test::RecordingRoom;

namespace {

// Ten 80 × 60 items in a list at world (100, 200). Horizontal: view 400 × 150, cells
// 100 × 150, cell i's centre at (150 + 100 i, 275). Vertical: view 150 × 400, cells
// 150 × 100 from the top, cell i's centre at (175, 550 − 100 i).
class ListTouchTest : public ListsTest {
protected:
    // The pressed picture has the size of the item, so swapping one for the other changes the
    // texture and nothing in the layout.
    ListTouchTest() {
        pack.picture("item.png", 80, 60);
        pack.picture("pressed.png", 80, 60);
        pack.picture("suo.png", 20, 10);
    }

    // Builds a new list of ten icons that report to the shared room; the indices in `locked` get
    // the lock badge. It only overwrites the `list` pointer, so a test that calls it in a loop has
    // to remove the previous list from the scene itself.
    void make(bool vertical, bool dragOut, std::vector<int> locked = {}) {
        std::vector<ListIconMediator*> icons;
        for (int i = 0; i < 10; ++i) {
            Sprite* sprite = Sprite::create("item.png");
            sprite->setName("dress" + std::to_string(i));
            bool isLocked = std::find(locked.begin(), locked.end(), i) != locked.end();
            auto* icon = GameListIconMediator::initSprite(i, sprite, isLocked ? "suo.png" : "", "", "");
            // The icon sends its presses, pulls and clicks to this node, so without it the room
            // would record nothing.
            icon->setparentNode(room.get());
            icons.push_back(icon);
        }
        list = ListMediator::create();
        list->setListView(icons, vertical, vertical ? Size(150, 400) : Size(400, 150), dragOut);
        list->setPosition(Vec2(100, 200));
        h.scene()->addChild(list);
        h.frames(1);
    }
    // Gives world coordinates for a list that has not been scrolled. Cell 2 of a horizontal list
    // is at 150 + 200 = 350, and the 400 wide view ends at 500, so only indices 0 to 3 can be
    // touched this way.
    Vec2 centre(int i) const {
        return list->getTableView()->getDirection() == ScrollView::Direction::HORIZONTAL
                   ? Vec2(150.0f + 100.0f * float(i), 275)
                   : Vec2(175, 550.0f - 100.0f * float(i));
    }
    GameListIconMediator* icon(int i) const {
        // The cast holds because make() fills the list with this icon type only. The list must
        // still be there when this is called.
        return static_cast<GameListIconMediator*>(list->getIcons()[size_t(i)].get());
    }
    Sprite* picture(int i) const { return icon(i)->getPicture(); }
    // Down, one move to `to`, up there.
    void gesture(Vec2 from, Vec2 to) {
        // With a single move a pull-out begins and ends without a pullMoved report in between,
        // which is why the expected strings of the threshold tests have none.
        h.touchDown(from);
        h.touchMove(to);
        h.touchUp(to);
    }

    // The room is never added to the scene; this reference keeps it alive while lists that report
    // to it come and go.
    RefPtr<RecordingRoom> room{RecordingRoom::create()};
    // Not an owning pointer: the scene holds the list, and after removeFromParent the pointer must
    // not be used until make() sets it again.
    ListMediator* list = nullptr;
};

}  // namespace

// A pull-out needs a lift of more than 10 and a sideways move of less than 50, in either
// direction. So (49, 20) pulls, (50, 20) scrolls and loses its click, and (0, 10) still counts as
// a click.
TEST_F(ListTouchTest, PullOutThresholdsOfAHorizontalList) {
    struct Case {
        Vec2 move;
        const char* heard;
    };
    const Case cases[] = {
        {Vec2(0, 11), "press 2; pullBegan 2; pullEnded 2"},
        {Vec2(0, 10), "press 2; click 2"},  // not above the lift
        {Vec2(49, 20), "press 2; pullBegan 2; pullEnded 2"},
        {Vec2(-49, 20), "press 2; pullBegan 2; pullEnded 2"},
        {Vec2(50, 20), "press 2"},           // sideways enough to scroll instead: no click
        {Vec2(0, -30), "press 2; click 2"},  // down is no pull
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("move " + std::to_string(c.move.x) + ", " + std::to_string(c.move.y));
        make(false, true);
        // One room serves all the cases, so its record has to be emptied before each gesture.
        room->events.clear();
        gesture(centre(2), centre(2) + c.move);
        EXPECT_EQ(room->joined(), c.heard);
        // However the gesture ended, the picture is shown at full size again and the statics for
        // the pressed picture are empty; a leftover there would reach into the next press.
        EXPECT_TRUE(picture(2)->isVisible());
        EXPECT_FLOAT_EQ(picture(2)->getScale(), 1.0f);
        EXPECT_EQ(GameOther::listTouchingNode, nullptr);
        EXPECT_TRUE(GameOther::listSpriteFrameMap.empty());
        list->removeFromParent();
    }
}

// The axes swap roles: more than 50 sideways with less than 50 up or down pulls out. (-51, 49) is
// just inside both limits, (50, 0) falls short and clicks, and (60, 50) is far enough along the
// list to scroll.
TEST_F(ListTouchTest, PullOutOfAVerticalListGoesSideways) {
    struct Case {
        Vec2 move;
        const char* heard;
    };
    const Case cases[] = {
        {Vec2(51, 0), "press 1; pullBegan 1; pullEnded 1"},
        {Vec2(-51, 49), "press 1; pullBegan 1; pullEnded 1"},
        {Vec2(50, 0), "press 1; click 1"},
        {Vec2(60, 50), "press 1"},  // scrolls
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("move " + std::to_string(c.move.x) + ", " + std::to_string(c.move.y));
        make(true, true);
        room->events.clear();
        gesture(centre(1), centre(1) + c.move);
        EXPECT_EQ(room->joined(), c.heard);
        list->removeFromParent();
    }
}

TEST_F(ListTouchTest, PulledPictureHidesUntilRelease) {
    make(false, true);
    h.touchDown(centre(0));
    h.touchMove(centre(0) + Vec2(0, 40));
    // The first move starts the pull; only a further move is reported as pullMoved, so two are
    // needed to hear one.
    h.touchMove(centre(0) + Vec2(0, 80));
    EXPECT_FALSE(picture(0)->isVisible());
    EXPECT_EQ(picture(0)->getUserInt(), GameListIconMediator::kPressed);
    h.touchUp(centre(0) + Vec2(0, 80));
    EXPECT_EQ(room->joined(), "press 0; pullBegan 0; pullMoved 0; pullEnded 0");
    EXPECT_TRUE(picture(0)->isVisible());
    EXPECT_EQ(picture(0)->getUserInt(), GameListIconMediator::kReleased);
}

// The same 40 up that pulls a plain icon out gives no report at all for a locked one, not even a
// click, while a still tap gives the click alone.
TEST_F(ListTouchTest, LockedIconNeverPullsOutButClicks) {
    make(false, true, {1});
    gesture(centre(1), centre(1) + Vec2(0, 40));
    EXPECT_EQ(room->joined(), "");
    EXPECT_TRUE(picture(1)->isVisible());

    h.tap(centre(1));
    EXPECT_EQ(room->joined(), "click 1");  // no press report for a locked icon
    EXPECT_EQ(GameOther::listTouchingNode, nullptr);
    EXPECT_TRUE(GameOther::listSpriteFrameMap.empty());

    // The next press elsewhere is heard again.
    room->events.clear();
    // If the locked icon had left itself registered as the pressed one, this press on its
    // neighbour could be swallowed.
    h.tap(centre(2));
    EXPECT_EQ(room->joined(), "press 2; click 2");
}

TEST_F(ListTouchTest, PressedPictureComesBackAsBeforeThePress) {
    // The room shows a pressed picture and grows it while pressed; a click keeps the click,
    // a scroll drops it, and either way the picture looks as before.
    struct Case {
        std::vector<Vec2> moves;
        const char* heard;
    };
    const Case cases[] = {
        {{}, "press 3; click 3"},
        {{Vec2(-30, 0), Vec2(-60, 0), Vec2(-90, 0)}, "press 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heard);
        make(false, true);
        // Kept to compare texture identity later: the old texture itself has to come back, not
        // merely a picture that looks the same.
        Texture2D* before = picture(3)->getTexture();
        room->onPress = [](Sprite* p) {
            p->setTexture("pressed.png");
            Action* grow = p->runAction(ScaleTo::create(0.2f, 1.3f));
            grow->setTag(GameListIconMediator::kPressActionTag);
        };
        room->events.clear();
        h.touchDown(centre(3));
        // Half of the 0.2 second growth has run, so the release comes while the picture is still
        // being scaled.
        h.seconds(0.1f);
        for (Vec2 m : c.moves) h.touchMove(centre(3) + m);
        // Makes sure the press really changed the picture; otherwise the comparison after the
        // release would prove nothing.
        ASSERT_NE(picture(3)->getTexture(), before);
        h.touchUp(centre(3) + (c.moves.empty() ? Vec2::ZERO : c.moves.back()));
        EXPECT_EQ(room->joined(), c.heard);
        Sprite* p = picture(3);
        EXPECT_EQ(p->getTexture(), before);
        EXPECT_TRUE(p->isVisible());
        EXPECT_EQ(p->getUserInt(), GameListIconMediator::kReleased);
        // Longer than the 0.1 second the growth had left. Had it still been running, the scale
        // would end at 1.3 instead of 1.
        h.seconds(0.3f);  // the press animation was stopped, not just overtaken
        EXPECT_FLOAT_EQ(p->getScale(), 1.0f);
        EXPECT_EQ(GameOther::listTouchingNode, nullptr);
        room->onPress = nullptr;
        list->removeFromParent();
    }
}

// With dragging out turned off there is no press report and no registered picture, and a 40 lift,
// which would otherwise pull the item out, still ends as a click.
TEST_F(ListTouchTest, ListWithoutDragOutOnlyClicks) {
    make(false, false);
    h.tap(centre(2));
    gesture(centre(2), centre(2) + Vec2(0, 40));
    EXPECT_EQ(room->joined(), "click 2; click 2");
    EXPECT_EQ(GameOther::listTouchingNode, nullptr);
}

TEST_F(ListTouchTest, IconScrolledOutAndBackSitsCentredInANewCell) {
    make(false, true);
    TableView* table = list->getTableView();
    // Used below only to compare addresses, to tell whether the icon came back in a different
    // cell.
    Node* firstCell = icon(0)->getParent();
    ASSERT_NE(firstCell, nullptr);
    // Ten cells of 100 make 1000 in a view of 400, so the far end of the list lies 600 further on
    // and cell 0 leaves the view.
    table->setContentOffset(list->getListMinContentOffset());
    h.frames(1);
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    table->setContentOffset(list->getListMaxContentOffset());
    h.frames(1);
    TableViewCell* cell = table->cellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(cell, firstCell);
    EXPECT_EQ(icon(0)->getParent(), cell);
    // The icon's origin has to land on the middle of the new cell, 100 + 50 across and 200 + 75
    // up. Moving to another cell without being centred again would show up here.
    Vec2 origin = icon(0)->convertToWorldSpace(Vec2::ZERO);
    EXPECT_NEAR(origin.x, 150, 1e-3);
    EXPECT_NEAR(origin.y, 275, 1e-3);
    EXPECT_EQ(testing_support::Harness::centreOf(picture(0)), Vec2(150, 275));
    h.tap(centre(0));
    EXPECT_EQ(room->joined(), "press 0; click 0");
}

// A horizontal cell takes max(80, 100) = 100 along the list and the view's 150 across it; a
// vertical one takes max(90, 100) = 100 along and again 150 across. An index outside the list
// gives a size instead of reading past the icons.
TEST_F(ListTouchTest, CellSizesFollowTheIcons) {
    struct Case {
        bool vertical;
        Size cell;
    };
    // Icons are 80 × 90: at least 100 along the list, the list's thickness across it.
    const Case cases[] = {{false, Size(100, 150)}, {true, Size(150, 100)}};
    for (const Case& c : cases) {
        make(c.vertical, false);
        EXPECT_EQ(list->getIconSize(0), c.cell);
        EXPECT_EQ(list->getTableView()->cellAtIndex(0)->getContentSize(), c.cell);
        EXPECT_EQ(list->getIconSize(-1).width, c.vertical ? 150 : 100);  // out of range: the minimum
        list->removeFromParent();
    }
}

// The same slide works towards different limits in the two directions: runSlideEnd rests at the
// minimum offset in a horizontal list but at the maximum in a vertical one.
TEST_F(ListTouchTest, SlidesStartAndEndAtTheLimits) {
    enum Slide { SlideEnd, StartSlideEnd, EndSlideStart };
    struct Case {
        bool vertical;
        Slide slide;
        bool startsAtMin;
        bool endsAtMin;
    };
    const Case cases[] = {
        {false, SlideEnd, true, true},       {true, SlideEnd, false, false},
        {false, StartSlideEnd, true, false}, {true, StartSlideEnd, true, false},
        {false, EndSlideStart, true, false}, {true, EndSlideStart, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vertical) + " slide " + std::to_string(int(c.slide)));
        make(c.vertical, true);
        TableView* table = list->getTableView();
        if (c.slide == SlideEnd) list->runSlideEnd(Vec2(0, -50));
        if (c.slide == StartSlideEnd) list->runStartSlideEnd(0.5f);
        if (c.slide == EndSlideStart) list->runEndSlideStart();
        Vec2 min = list->getListMinContentOffset(), max = list->getListMaxContentOffset();
        // Checked before any frame has run, so the starting offset has to be set by the call
        // itself and not by the first step of the movement.
        EXPECT_EQ(table->getContentOffset(), c.startsAtMin ? min : max);
        // A little more than the half second given to runStartSlideEnd, so the movement is over
        // when the final offset is read.
        h.seconds(0.6f);
        EXPECT_EQ(table->getContentOffset(), c.endsAtMin ? min : max);
        list->removeFromParent();
    }
}

TEST_F(ListTouchTest, ListLeavingDuringAPressFreesThePressedState) {
    make(false, true);
    // Worked out in advance because centre() asks the list for its direction, and the list is gone
    // by the time the finger lifts.
    const Vec2 at = centre(0);
    h.touchDown(at);
    ASSERT_EQ(GameOther::listTouchingNode, picture(0));
    list->removeFromParent();
    list = nullptr;
    EXPECT_EQ(GameOther::listTouchingNode, nullptr);
    EXPECT_TRUE(GameOther::listSpriteFrameMap.empty());
    // The touch ends with no list to receive it. The new list below must still hear a press, which
    // shows that nothing of the cut-off one remained.
    h.touchUp(at);

    room->events.clear();
    make(false, true);
    h.tap(centre(1));
    EXPECT_EQ(room->joined(), "press 1; click 1");
}

// The press is given up as soon as its cell leaves the view: the texture and the released mark are
// back while the finger is still down, and the later release gives no click.
TEST_F(ListTouchTest, PressedIconScrolledOutOfViewIsPutBack) {
    make(false, true);
    Texture2D* before = picture(0)->getTexture();
    room->onPress = [](Sprite* p) { p->setTexture("pressed.png"); };
    h.touchDown(centre(0));
    // A slide of the list under the finger takes the pressed cell out of the view.
    list->getTableView()->setContentOffset(list->getListMinContentOffset());
    ASSERT_EQ(list->getTableView()->cellAtIndex(0), nullptr);
    EXPECT_EQ(GameOther::listTouchingNode, nullptr);
    EXPECT_EQ(picture(0)->getTexture(), before);
    EXPECT_EQ(picture(0)->getUserInt(), GameListIconMediator::kReleased);
    h.touchUp(centre(0));
    EXPECT_EQ(room->joined(), "press 0");

    h.seconds(2);  // the fling settles
    TableView* table = list->getTableView();
    // On the edge between two cells the press and the click may name neighbours; the press
    // must not outlive the touch either way.
    h.tap(Vec2(300, 275));
    EXPECT_EQ(GameOther::listTouchingNode, nullptr);
    EXPECT_TRUE(GameOther::listSpriteFrameMap.empty());
    room->events.clear();
    const Vec2 at(350, 275);
    // The list may have come to rest at any offset, so the table is asked which item lies under
    // the point. At an offset of -600, for instance, x 350 would be 350 - 100 + 600 = 850 in the
    // container, which is cell 8.
    const std::string i =
        std::to_string(table->indexAtContainerPoint(table->getContainer()->convertToNodeSpace(at)));
    h.tap(at);
    EXPECT_EQ(room->joined(), "press " + i + "; click " + i);
}

// The click handler removes the list while the list is still handling the release, so the statics
// have to be cleared even though the list leaves in the middle of its own report. This is tried
// with and without dragging out.
TEST_F(ListTouchTest, RoomMayTakeTheListDownFromItsClick) {
    struct Case {
        bool dragOut;
        const char* heard;
    };
    const Case cases[] = {{true, "press 1; click 1"}, {false, "click 1"}};
    for (const Case& c : cases) {
        make(false, c.dragOut);
        room->events.clear();
        ListMediator* shown = list;
        // The room's click handler closes the panel.
        room->onClickHook = [shown](Sprite*) { shown->removeFromParent(); };
        h.tap(centre(1));
        EXPECT_EQ(room->joined(), c.heard);
        EXPECT_EQ(GameOther::listTouchingNode, nullptr);
        // The handler holds a pointer to a list that has left the scene, so it must be dropped
        // before the next case.
        room->onClickHook = nullptr;
        list = nullptr;
        h.frames(2);
    }
}
