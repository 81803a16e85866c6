// Scrolling: offset limits, animated offsets as actions on the container, drags with bounce
// and fling, and clipping to the view.
#include <gtest/gtest.h>

#include "engine/action/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/render_support.h"
#include "tests/engine/ui/table_support.h"

using namespace engine;
using table_test::TableFixture;
using testing_support::Harness;

namespace {

// One row of the limits test: a content size, the offset range expected for it, and a wanted
// offset with the value it is clamped to.
struct LimitCase {
    const char* what;
    ScrollView::Direction direction;
    Size content;
    Vec2 min, max;
    Vec2 wanted, clamped;
};

}  // namespace

// The minimum is view size minus content size and the maximum is zero: 200 - 500 = -300. Content
// smaller than the view turns the range around, 200 - 80 = 120 against 0, and then the axis
// decides which end wins. An axis that does not scroll isn't clamped, so x 7 stays 7 for vertical
// content.
TEST(ScrollViewLimits, MinAndMaxFollowTheContent) {
    using D = ScrollView::Direction;
    // View 100 × 200.
    const LimitCase cases[] = {
        {"taller content", D::VERTICAL, Size(100, 500), Vec2(0, -300), Vec2(0, 0), Vec2(7, 50), Vec2(7, 0)},
        {"taller, below the limit", D::VERTICAL, Size(100, 500), Vec2(0, -300), Vec2(0, 0), Vec2(0, -400),
         Vec2(0, -300)},
        // Short content rests at the top: the min wins.
        {"shorter content", D::VERTICAL, Size(100, 80), Vec2(0, 120), Vec2(0, 0), Vec2(0, -5), Vec2(0, 120)},
        {"wider content", D::HORIZONTAL, Size(250, 200), Vec2(-150, 0), Vec2(0, 0), Vec2(-200, 9),
         Vec2(-150, 9)},
        // Narrow content rests at the left: the max wins.
        {"narrower content", D::HORIZONTAL, Size(60, 200), Vec2(40, 0), Vec2(0, 0), Vec2(30, 0), Vec2(0, 0)},
        {"both ways", D::BOTH, Size(300, 300), Vec2(-200, -100), Vec2(0, 0), Vec2(10, -500), Vec2(0, -100)},
    };
    Harness h;
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollView* view = ScrollView::create(Size(100, 200));
        view->setDirection(c.direction);
        view->getContainer()->setContentSize(c.content);
        EXPECT_EQ(view->minContainerOffset(), c.min);
        EXPECT_EQ(view->maxContainerOffset(), c.max);
        EXPECT_EQ(view->clampedOffset(c.wanted), c.clamped);
        // Without bounce an offset set from code is clamped at once; with bounce it is taken as
        // given, even outside the limits.
        view->setBounceable(false);
        view->setContentOffset(c.wanted);
        EXPECT_EQ(view->getContentOffset(), c.clamped);
        view->setBounceable(true);
        view->setContentOffset(c.wanted);
        EXPECT_EQ(view->getContentOffset(), c.wanted);
    }
}

TEST(ScrollViewLimits, ScaledContainerScrollsItsScaledSize) {
    Harness h;
    ScrollView* view = ScrollView::create(Size(100, 200));
    view->getContainer()->setContentSize(Size(100, 500));
    view->getContainer()->setScale(2);
    // Scale 2 makes the content 200 × 1000, so the minimum is 100 - 200 and 200 - 1000.
    EXPECT_EQ(view->minContainerOffset(), Vec2(-100, -800));
}

using TableScroll = TableFixture;

TEST_F(TableScroll, AnimatedOffsetIsARunningActionOnTheContainer) {
    make();
    Node* container = table->getContainer();
    EXPECT_EQ(container->getNumberOfRunningActions(), 0u);
    rec.scrolls = 0;
    table->setContentOffset(Vec2(0, -100), true);
    EXPECT_NE(container->getActionByTag(ScrollView::kAnimationTag), nullptr);
    EXPECT_TRUE(table->isAnimatingScroll());
    h.frames(4);
    EXPECT_EQ(container->getNumberOfRunningActions(), 1u);
    EXPECT_GT(table->getContentOffset().y, -300);
    EXPECT_LT(table->getContentOffset().y, -100);
    // Together with the four frames this runs past the end of the animation, so the action must be
    // gone and the offset exact.
    h.seconds(ScrollView::kBounceDuration);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -100));
    EXPECT_EQ(container->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(table->isAnimatingScroll());
    // The delegate heard every step, and the cells followed.
    EXPECT_GE(rec.scrolls, 9);
    EXPECT_EQ(usedIndexes(), "4,5,6,7");
}

TEST_F(TableScroll, OffsetInDurationMovesLinearly) {
    make();
    table->setContentOffsetInDuration(Vec2(0, 0), 0.5f);
    h.seconds(0.25f);
    // Half of the 0.5 seconds covers half of the way from -300 to 0; the tolerance allows for
    // whole frames.
    EXPECT_NEAR(table->getContentOffset().y, -150, 0.5f);
    h.seconds(0.25f);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(usedIndexes(), "6,7,8,9");
}

TEST_F(TableScroll, NewOffsetOrTouchStopsAnAnimatedScroll) {
    make();
    table->setContentOffsetInDuration(Vec2(0, 0), 0.5f);
    h.frames(3);
    table->setContentOffset(Vec2(0, -200));
    EXPECT_EQ(table->getContainer()->getNumberOfRunningActions(), 0u);
    // Three more frames show that no leftover action moves the offset on.
    h.frames(3);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -200));

    table->setContentOffsetInDuration(Vec2(0, 0), 0.5f);
    h.frames(3);
    // A touch without a move is enough to halt the scroll, and it stays halted while the finger is
    // down.
    h.touchDown(cellCentre(1));
    Vec2 held = table->getContentOffset();
    h.frames(10);
    EXPECT_EQ(table->getContentOffset(), held);
    EXPECT_EQ(table->getContainer()->getNumberOfRunningActions(), 0u);
}

TEST_F(TableScroll, DragFollowsTheFingerPastTheThreshold) {
    make();
    Vec2 start(150, 300);
    h.touchDown(start);
    h.touchMove(start + Vec2(0, 8));  // passes the threshold: no jump
    h.touchMove(start + Vec2(0, 28));
    h.touchMove(start + Vec2(30, 58));  // across the axis does not count
    // Counting begins where the threshold was passed: 58 - 8 = 50. The 30 sideways are ignored
    // because the table is vertical.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -300 + 50));
    EXPECT_TRUE(table->isDragging());
}

TEST_F(TableScroll, OverDragBouncesBack) {
    make();
    // Pull the top of the list down past its limit.
    Vec2 start(150, 390);
    h.touchDown(start);
    for (int dy = 10; dy <= 180; dy += 10) h.touchMove(start - Vec2(0, float(dy)));
    // The drag may pass the limit by kBounceFactor times the view height of 200. The moves add up
    // to 180, which has to be more than that margin for the test to reach it.
    float limit = -300 - 200 * ScrollView::kBounceFactor;
    EXPECT_EQ(table->getContentOffset().y, limit);  // over-drag stops at its margin
    h.touchUp(start - Vec2(0, 180));
    // It springs back by an action, then rests at the limit.
    h.frames(2);
    EXPECT_EQ(table->getContainer()->getNumberOfRunningActions(), 1u);
    EXPECT_LT(table->getContentOffset().y, -300);
    h.seconds(0.5f);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -300));
    EXPECT_EQ(table->getContainer()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(usedIndexes(), "0,1,2,3");
}

TEST_F(TableScroll, FlingCarriesOnAndComesToRest) {
    make();
    // Starts between the limits -300 and 0, so the fling has room to carry on after release.
    table->setContentOffset(Vec2(0, -200));
    Vec2 start(150, 250);
    h.touchDown(start);
    for (int dy = 10; dy <= 60; dy += 10) h.touchMove(start + Vec2(0, float(dy)));
    h.touchUp(start + Vec2(0, 60));
    float released = table->getContentOffset().y;
    EXPECT_TRUE(table->isDecelerating());
    h.frames(5);
    float later = table->getContentOffset().y;
    EXPECT_GT(later, released);
    h.seconds(3);
    EXPECT_FALSE(table->isDecelerating());
    float rest = table->getContentOffset().y;
    // Extra frames prove that the offset has settled, not merely that the flag was cleared.
    h.frames(10);
    EXPECT_EQ(table->getContentOffset().y, rest);
    EXPECT_GT(rest, later);
    EXPECT_LE(rest, 0);
}

TEST(ScrollViewClipping, ContentShowsOnlyInsideTheView) {
    Harness h(Size(300, 300));
    ScrollView* view = ScrollView::create(Size(100, 100));
    view->setPosition(Vec2(100, 100));
    Sprite* big = Sprite::createWithTexture(render_test::solidTexture(300, 300, Color4B(255, 0, 0, 255)));
    // The centre lands on world (150, 150), so the 300 × 300 sprite covers the whole stage, well
    // beyond the view's 100 to 200 on both axes.
    big->setPosition(Vec2(50, 50));
    view->getContainer()->addChild(big);
    h.scene()->addChild(view);
    // The unclipped round shows that the sprite really reaches the outside points, so black there
    // in the clipped round comes from clipping.
    for (bool clip : {true, false}) {
        SCOPED_TRACE(clip ? "clipped" : "unclipped");
        view->setClippingToBounds(clip);
        auto frame = render_test::drawFrame();
        EXPECT_EQ(render_test::hex(render_test::worldPixel(*frame, 150, 150)), "ff0000ff");
        // This point is close to the view's lower right corner but inside; the two points below
        // lie just past its left and top edges.
        EXPECT_EQ(render_test::hex(render_test::worldPixel(*frame, 198, 101)), "ff0000ff");
        const char* outside = clip ? "000000ff" : "ff0000ff";
        EXPECT_EQ(render_test::hex(render_test::worldPixel(*frame, 98, 150)), outside);
        EXPECT_EQ(render_test::hex(render_test::worldPixel(*frame, 150, 201)), outside);
    }
}
