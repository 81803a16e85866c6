/*
 * Runs timers and per-frame updates through the Director's ticks and checks on which frame, how
 * often and in what order they fire. Timers belong to a node and are known by a string key or by a
 * member function; they run only while the node is in the running scene and not paused. Time moves
 * only when a test runs frames or calls tick() itself, so the expected frames can be worked out
 * exactly. The last test covers the Director: stopping the loop and replacing the scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// Frames (1-based) at which a timer fired.
std::vector<int> framesFired(float interval, unsigned repeat, float delay, int frames, float dt = Harness::kFrame) {
    Harness h;
    Node* n = Node::create();
    h.scene()->addChild(n);
    std::vector<int> fired;
    int frame = 0;
    // The callback refers to `frame`, the counter of the loop below, and so records the tick being
    // run. A timer that fired twice in one tick would be listed twice.
    n->schedule([&](float) { fired.push_back(frame); }, interval, repeat, delay, "t");
    for (frame = 1; frame <= frames; ++frame) Director::getInstance()->tick(dt);
    return fired;
}

}  // namespace

// The repeat count is the number of fires after the first: 2 gives three, 0 gives one. With a
// delay the first fire comes when the delay ends, without one after a full interval. At 60 frames
// a second, 0.25 s is frame 15 and every further 0.1 s adds six frames: 21 and 27.
TEST(Scheduler, IntervalRepeatAndDelayTable) {
    struct Case {
        const char* what;
        float interval;
        unsigned repeat;
        float delay;
        // Rows with a limited count run well past their last fire, to show that the timer stops.
        int frames;
        std::vector<int> expected;
    } cases[] = {
        {"every frame", 0, Node::REPEAT_FOREVER, 0, 3, {1, 2, 3}},
        {"every 0.05 s", 0.05f, Node::REPEAT_FOREVER, 0, 12, {3, 6, 9, 12}},
        {"once after a delay", 0, 0, 0.5f, 60, {30}},
        {"delay then twice more", 0.1f, 2, 0.25f, 60, {15, 21, 27}},
        {"repeat 1 without delay", 1.0f / 60 * 2, 1, 0, 10, {2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(framesFired(c.interval, c.repeat, c.delay, c.frames), c.expected);
    }
}

TEST(Scheduler, LongFrameFiresOncePerIntervalAndKeepsRemainder) {
    // One 0.25 s frame over a 0.1 s timer: two fires, 0.05 s carried; the next 0.05 s fires again.
    Harness h;
    Node* n = Node::create();
    h.scene()->addChild(n);
    int fired = 0;
    n->schedule([&](float) { ++fired; }, 0.1f, "t");
    Director::getInstance()->tick(0.25f);
    EXPECT_EQ(fired, 2);
    // If the first tick had thrown its remainder away, 0.05 s would be too short for a 0.1 s timer
    // and the count would stay at 2.
    Director::getInstance()->tick(0.05f);
    EXPECT_EQ(fired, 3);
}

// In the first frame "a" removes itself and "b", whose turn has not come yet, so "b" never runs.
// "c" fires once and adds "d", which runs in the second and third frames.
TEST(Scheduler, CallbackMayUnscheduleItselfAndOthers) {
    Harness h;
    Node* n = Node::create();
    h.scene()->addChild(n);
    std::vector<std::string> calls;
    n->schedule([&](float) {
        calls.push_back("a");
        // The callback goes on using its captured `n` after this call, so it must stay alive until
        // it returns.
        n->unschedule("a");
        n->unschedule("b");
    }, 0, "a");
    n->schedule([&](float) { calls.push_back("b"); }, 0, "b");
    n->schedule([&](float) {
        calls.push_back("c");
        // Scheduled during the pass: first runs next frame.
        n->schedule([&](float) { calls.push_back("d"); }, 0, "d");
    }, 0, 0, 0, "c");
    h.frames(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "d", "d"}));
}

// Lower priorities run first: -3, 0, 5 gives the ids 2, 3, 1, while the nodes were made in the
// order 1, 2, 3.
TEST(Scheduler, UpdatesRunByPriorityAndPauseWithTheirNode) {
    Harness h;
    std::vector<int> order;
    struct Updating : Node {
        std::vector<int>* order;
        int id;
        void update(float) override { order->push_back(id); }
    };
    // Sets `order` and `id` before the update is scheduled, because update() reads both and
    // neither has a default.
    auto make = [&](int id, int priority) {
        auto* n = createObject<Updating>();
        n->order = &order;
        n->id = id;
        h.scene()->addChild(n);
        n->scheduleUpdate(priority);
        return n;
    };
    make(1, 5);
    Updating* two = make(2, -3);
    make(3, 0);
    h.frames(1);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 1}));
    order.clear();
    two->pause();
    h.frames(1);
    EXPECT_EQ(order, (std::vector<int>{3, 1}));
    // Resumed first, so that its absence from the next frame comes from unscheduleUpdate() and not
    // from the pause.
    two->resume();
    two->unscheduleUpdate();
    order.clear();
    h.frames(1);
    EXPECT_EQ(order, (std::vector<int>{3, 1}));
}

TEST(Scheduler, MemberFunctionTimersAreKeyedByMember) {
    Harness h;
    struct Room : Node {
        int ticks = 0, other = 0;
        void tick(float) { ++ticks; }
        void tock(float) { ++other; }
    };
    auto* room = createObject<Room>();
    h.scene()->addChild(room);
    room->schedule(&Room::tick, 0.05f);
    room->schedule(&Room::tock, 0.05f);
    room->schedule(&Room::tick, 0.05f);  // rescheduling changes, does not duplicate
    // 0.5 s at 0.05 s makes ten fires; a second timer for the same member would have made twenty.
    h.seconds(0.5f);
    EXPECT_EQ(room->ticks, 10);
    room->unschedule(&Room::tick);
    EXPECT_FALSE(room->isScheduled(&Room::tick));
    EXPECT_TRUE(room->isScheduled(&Room::tock));
}

// The timer needs 0.5 s of running time and gets 0.25 s on each side of the stop. If the stopped
// second counted, it would fire too early.
TEST(Director, StoppedLoopFreezesTimeAndReplaceSceneWaitsForNextFrame) {
    Harness h;
    Director* d = Director::getInstance();
    Node* n = Node::create();
    h.scene()->addChild(n);
    int fired = 0;
    n->scheduleOnce([&](float) { ++fired; }, 0.5f, "once");
    h.seconds(0.25f);
    d->stopAnimation();
    h.seconds(1);
    EXPECT_EQ(fired, 0);
    d->startAnimation();
    h.seconds(0.25f);
    EXPECT_EQ(fired, 1);

    Scene* old = d->getRunningScene();
    Scene* next = Scene::create();
    d->replaceScene(next);
    // `old` is only compared, and only before the next frame, since the replaced scene may be gone
    // after it.
    EXPECT_EQ(d->getRunningScene(), old);
    h.frames(1);
    EXPECT_EQ(d->getRunningScene(), next);
}
