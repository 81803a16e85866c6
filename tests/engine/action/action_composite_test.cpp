// Sequences, spawns and repeats: exact hand-over of time, instants, and the children's lives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/engine/action/ActionProbe.h"
#include "tests/support/Harness.h"

using namespace engine;
using action_test::advance;
using action_test::count;
using action_test::InstantProbe;
using action_test::Log;
using action_test::Probe;

namespace {

// Runs actions on one node and drives the director by hand, so that simulated time is known at
// each check. A test builds a Fixture, starts an action on its node, moves time on with advance or
// a single tick, and then reads the node's state, a counter set by callbacks, or the Log its
// probes write. Several tests repeat the same timeline with short and long frames, because the
// result must not depend on how the time is cut up.
struct Fixture {
    // Must stay ahead of node: members are initialised in order of declaration, and the harness
    // has to be up before a node is created.
    testing_support::Harness harness;
    Node* node = Node::create();
    Fixture() { harness.scene()->addChild(node); }
};

// Frame lengths that every check point below is a whole multiple of.
const float kFrameRates[] = {1 / 60.0f, 1 / 30.0f, 0.1f, 0.2f, 0.4f};

}  // namespace

TEST(Sequence, LeftoverTimeGoesToTheNextActionAtEveryFrameRate) {
    // The longest frame, 0.4 s, is longer than the whole move, so one tick has to finish the move
    // and pass 0.15 s on to the fade.
    for (float dt : kFrameRates) {
        Fixture f;
        f.node->runAction(Sequence::create(MoveBy::create(0.25f, Vec2(100, 0)), FadeTo::create(0.25f, 55),
                                           RotateBy::create(0.5f, 90), ScaleTo::create(0.3f, 2)));
        advance(0.4, dt);
        // The move is over and the fade 0.15 s (60 %) in: 255 − 200 × 0.6.
        EXPECT_NEAR(f.node->getPositionX(), 100, 1e-3) << dt;
        EXPECT_EQ(f.node->getOpacity(), 135) << dt;
        EXPECT_NEAR(f.node->getRotation(), 0, 1e-3) << dt;
        // Now at 1.2 s: the first three actions took 1.0 s together, so the scale is 0.2 s into
        // its 0.3 s, about 1.667.
        advance(0.8, dt);
        EXPECT_EQ(f.node->getOpacity(), 55) << dt;
        EXPECT_NEAR(f.node->getRotation(), 90, 1e-3) << dt;
        EXPECT_NEAR(f.node->getScale(), 1 + 1 * 0.2f / 0.3f, 1e-3) << dt;
        // At 1.6 s the total of 1.3 s is passed. The scale is compared exactly, as a finished
        // action must land on its target and not just near it.
        advance(0.4, dt);
        EXPECT_EQ(f.node->getScale(), 2) << dt;
        EXPECT_EQ(f.node->getNumberOfRunningActions(), 0u) << dt;
    }
}

TEST(Sequence, OneLongStepRunsEveryChildInOrder) {
    Log log;  // outlives the fixture, whose teardown still stops probes
    Fixture f;
    f.node->runAction(Sequence::create(CallFunc::create([&] { log.push_back("a"); }), DelayTime::create(1),
                                       CallFunc::create([&] { log.push_back("b"); }), DelayTime::create(1),
                                       CallFunc::create([&] { log.push_back("c"); })));
    // One tick covers both delays, so all three callbacks have to fire within it, the last one
    // exactly at the end.
    Director::getInstance()->tick(2);
    EXPECT_EQ(log, (Log{"a", "b", "c"}));
    EXPECT_EQ(f.node->getNumberOfRunningActions(), 0u);
}

TEST(Sequence, InstantFiresOnTheFrameItsTimeIsReached) {
    // The expected frame is the first whose summed time reaches 1 s: steps of 0.3 need 4 (1.2 s),
    // steps of 0.7 need 2 (1.4 s). Rounding in sixty steps of 1/60 must not push the callback to
    // frame 61.
    struct {
        float dt;
        int frame;
    } cases[] = {{1 / 60.0f, 60}, {1 / 30.0f, 30}, {0.1f, 10}, {0.25f, 4}, {0.3f, 4}, {0.7f, 2}, {1.0f, 1}};
    for (const auto& c : cases) {
        Fixture f;
        int firedAt = -1, frame = 0;
        f.node->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([&] { firedAt = frame; })));
        // The callback reads frame by reference during the tick, before the loop raises it, so it
        // sees the current number. The limit of 100 ends the loop if the callback never fires.
        for (frame = 1; frame <= 100 && firedAt < 0; ++frame) Director::getInstance()->tick(c.dt);
        EXPECT_EQ(firedAt, c.frame) << c.dt;
    }
}

TEST(Sequence, EachChildStartsOnceEndsOnceAndStops) {
    for (float dt : {1 / 60.0f, 0.2f, 5.0f}) {
        Log log;
        Fixture f;
        // Lasts 1.0 s in all. The instant and the zero-length probe must still go through start,
        // end and stop like the timed ones.
        f.node->runAction(Sequence::create(Probe::create("a", &log, 0.5f), InstantProbe::create("b", &log),
                                           Probe::create("z", &log, 0), Probe::create("c", &log, 0.5f)));
        // The 5 s case is a single tick; the others run 1.2 s, a little past the end.
        advance(dt > 1 ? dt : 1.2, dt);
        // The order matters too: each child is stopped before the next one starts.
        EXPECT_EQ(log, (Log{"a:start", "a:end", "a:stop", "b:start", "b:end", "b:stop", "z:start", "z:end",
                            "z:stop", "c:start", "c:end", "c:stop"}))
            << dt;
    }
}

TEST(Sequence, ChildStartsOnlyWhenReached) {
    Log log;
    Fixture f;
    Probe* second = Probe::create("b", &log, 1);
    f.node->runAction(Sequence::create(Probe::create("a", &log, 1), second));
    Director::getInstance()->tick(0.5f);
    EXPECT_EQ(log, (Log{"a:start"}));
    // Time is now 1.25 s: the first child used 1 s, and the 0.25 s left over is the second one's
    // progress.
    Director::getInstance()->tick(0.75f);
    EXPECT_EQ(log, (Log{"a:start", "a:end", "a:stop", "b:start"}));
    EXPECT_NEAR(second->lastT, 0.25f, 1e-6);
    // Stopping mid-way stops the running child only.
    f.node->stopAllActions();
    // The first child was stopped when it ended, so the only new entry is the second one's stop,
    // without an end.
    EXPECT_EQ(log.back(), "b:stop");
    EXPECT_EQ(count(log, "b:end"), 0);
}

TEST(Sequence, NestedCompositesKeepExactTime) {
    for (float dt : kFrameRates) {
        Log log;
        Fixture f;
        // The spawn lasts 0.3 s, its longest branch; the repeat adds 2 x 0.05 s and d another 0.2
        // s, 0.6 s in all.
        f.node->runAction(Sequence::create(
            Spawn::create(Probe::create("a", &log, 0.3f),
                          Sequence::create(Probe::create("b", &log, 0.1f), InstantProbe::create("i", &log),
                                           Probe::create("c", &log, 0.1f))),
            Repeat::create(Sequence::create(DelayTime::create(0.05f), InstantProbe::create("r", &log)), 2),
            Probe::create("d", &log, 0.2f)));
        advance(0.4, dt);
        // At 0.4: the spawn (0.3) and both rounds of the repeat (to 0.4) are over; d starts.
        EXPECT_EQ(count(log, "a:end"), 1) << dt;
        EXPECT_EQ(count(log, "c:end"), 1) << dt;
        EXPECT_EQ(count(log, "i:end"), 1) << dt;
        EXPECT_EQ(count(log, "r:end"), 2) << dt;
        // The start of d falls exactly on the check point, so it must begin in the same frame that
        // ends the repeat, even with no time left over.
        EXPECT_EQ(count(log, "d:start"), 1) << dt;
        EXPECT_EQ(count(log, "d:end"), 0) << dt;
        advance(0.4, dt);
        EXPECT_EQ(count(log, "d:end"), 1) << dt;
        // By 0.8 s everything is over, so starts and stops must balance; r is checked by its end
        // count above.
        for (const char* name : {"a", "b", "i", "c", "d"})
            EXPECT_EQ(count(log, std::string(name) + ":start"), count(log, std::string(name) + ":stop"))
                << name;
    }
}

TEST(Spawn, LastsAsLongAsTheLongestAndEndsShorterOnesOnTime) {
    for (float dt : {1 / 60.0f, 0.25f}) {
        Log log;
        Fixture f;
        // The trailing nullptr adds no child; the other calls leave it out.
        f.node->runAction(Spawn::create(MoveBy::create(1, Vec2(100, 0)), FadeTo::create(0.5f, 0),
                                        Probe::create("p", &log, 0.25f), nullptr));
        // The probe must be stopped at its own 0.25 s and not held until the spawn ends at 1 s.
        advance(0.25, dt);
        EXPECT_EQ(log, (Log{"p:start", "p:end", "p:stop"})) << dt;
        // At 0.5 s the fade is done and the move half-way, so the spawn as a whole must still be
        // running.
        advance(0.25, dt);
        EXPECT_EQ(f.node->getOpacity(), 0) << dt;
        EXPECT_NEAR(f.node->getPositionX(), 50, 1e-3) << dt;
        EXPECT_EQ(f.node->getNumberOfRunningActions(), 1u) << dt;
        advance(0.5, dt);
        EXPECT_NEAR(f.node->getPositionX(), 100, 1e-3) << dt;
        EXPECT_EQ(f.node->getNumberOfRunningActions(), 0u) << dt;
    }
}

TEST(Spawn, ReverseDelaysTheShorterOnes) {
    Fixture f;
    // The way back lasts 1 s like the way there. The move returns from 1 s to 2 s, the shorter
    // rotation only from 1.5 s to 2 s, which mirrors the forward run.
    FiniteTimeAction* spawn = Spawn::create(MoveBy::create(1, Vec2(100, 0)), RotateBy::create(0.5f, 90));
    f.node->runAction(Sequence::create(spawn, spawn->reverse()));
    advance(1.25, 0.25f);
    EXPECT_NEAR(f.node->getRotation(), 90, 1e-3);  // its way back starts 0.5 s late
    EXPECT_NEAR(f.node->getPositionX(), 75, 1e-3);
    advance(0.5, 0.25f);
    // At 1.75 s the rotation is half-way through its return: 90 − 45.
    EXPECT_NEAR(f.node->getRotation(), 45, 1e-3);
    advance(0.25, 0.25f);
    EXPECT_NEAR(f.node->getRotation(), 0, 1e-3);
    EXPECT_NEAR(f.node->getPositionX(), 0, 1e-3);
}

TEST(Repeat, RunsTheGivenNumberOfRoundsWhateverTheSteps) {
    struct {
        unsigned times;
        // Zero rounds must call nothing and leave the node in place, while 3 rounds in one 10 s
        // step must all run inside that step.
        float dt;
    } cases[] = {{3, 1 / 60.0f}, {3, 10}, {1, 0.05f}, {0, 1}, {5, 0.3f}};
    for (const auto& c : cases) {
        Fixture f;
        int calls = 0;
        f.node->runAction(Repeat::create(
            Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), CallFunc::create([&] { ++calls; })),
            c.times));
        // 2.1 s outlasts the longest stepped case, 5 rounds of 0.1 s.
        advance(c.dt > 2 ? c.dt : 2.1, c.dt);
        EXPECT_EQ(calls, int(c.times)) << c.times << " @" << c.dt;
        // Each round moves on from where the last one ended, so 3 rounds add up to 30.
        EXPECT_NEAR(f.node->getPositionX(), 10.0f * c.times, 1e-3) << c.times << " @" << c.dt;
        EXPECT_EQ(f.node->getNumberOfRunningActions(), 0u);
    }
}

TEST(Repeat, EachRoundRestartsTheInnerAction) {
    Log log;
    Fixture f;
    f.node->runAction(Repeat::create(Probe::create("p", &log, 0.5f), 3));
    // 1.25 s is two whole rounds of 0.5 s and half of a third, which has therefore started but not
    // ended.
    Director::getInstance()->tick(1.25f);
    EXPECT_EQ(log, (Log{"p:start", "p:end", "p:stop", "p:start", "p:end", "p:stop", "p:start"}));
    // An instant inner action fires every round in one step.
    int calls = 0;
    f.node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    // A tick of zero length is enough for all four rounds, since none of them takes time.
    Director::getInstance()->tick(0);
    EXPECT_EQ(calls, 4);
}

TEST(RepeatForever, KeepsTheLeftoverOfEachRound) {
    for (float dt : {2.5f, 0.5f, 1 / 60.0f, 0.1f}) {
        Fixture f;
        f.node->runAction(RepeatForever::create(RotateBy::create(1, 100)));
        advance(2.5, dt);
        // Two whole rounds, then half of the third from where the second ended.
        EXPECT_NEAR(f.node->getRotation(), 250, 1e-2) << dt;
        // It never finishes by itself, so it still counts as running after whole rounds.
        EXPECT_EQ(f.node->getNumberOfRunningActions(), 1u);
    }
}

TEST(RepeatForever, RoundsAndInstantsInsideFireOncePerRound) {
    Log log;
    Fixture f;
    int calls = 0;
    f.node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; }))));
    // One tick of 1 s holds four rounds of 0.25 s, and the callback must fire for each of them.
    Director::getInstance()->tick(1);
    EXPECT_EQ(calls, 4);
    advance(1, 1 / 60.0f);
    EXPECT_EQ(calls, 8);
    // Without a duration it runs once per step.
    f.node->stopAllActions();
    // A round that uses up no time could repeat without end inside one step, so two ticks of 3 s
    // give just two ends.
    f.node->runAction(RepeatForever::create(Probe::create("z", &log, 0)));
    Director::getInstance()->tick(3);
    Director::getInstance()->tick(3);
    EXPECT_EQ(count(log, "z:end"), 2);
}

TEST(Speed, ScalesTheInnerTime) {
    Fixture f;
    f.node->runAction(Speed::create(MoveBy::create(1, Vec2(100, 0)), 2));
    // A quarter second at speed 2 is half a second for the move, so it is half-way and finishes
    // after 0.5 s of real time.
    Director::getInstance()->tick(0.25f);
    EXPECT_NEAR(f.node->getPositionX(), 50, 1e-3);
    Director::getInstance()->tick(0.25f);
    EXPECT_NEAR(f.node->getPositionX(), 100, 1e-3);
    EXPECT_EQ(f.node->getNumberOfRunningActions(), 0u);
}

TEST(Sequence, EasedSequenceReachesItsInstantAtTheEasedTime) {
    Fixture f;
    int firedAt = -1, frame = 0;
    f.node->runAction(EaseIn::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), CallFunc::create([&] { firedAt = frame; }),
                         MoveBy::create(0.5f, Vec2(10, 0))),
        2));
    // Runs all 60 frames, past the callback, so that the second move can be checked as well. At
    // frame 42 the eased time is 0.7² = 0.49, still short of the callback; frame 43 gives about
    // 0.514.
    for (frame = 1; frame <= 60; ++frame) Director::getInstance()->tick(1 / 60.0f);
    // t² reaches 0.5 at t = 0.7071: frame 43 of 60.
    EXPECT_EQ(firedAt, 43);
    EXPECT_NEAR(f.node->getPositionX(), 20, 1e-3);
}

TEST(Sequence, ZeroDurationChildrenActLikeInstants) {
    Fixture f;
    Vec2 seen;
    // The callback records the position it sees, which proves that the zero-length move was
    // applied before the next child ran.
    f.node->runAction(Sequence::create(MoveTo::create(0, Vec2(5, 5)), DelayTime::create(0),
                                       CallFuncN::create([&](Node* n) { seen = n->getPosition(); })));
    Director::getInstance()->tick(0);
    EXPECT_EQ(seen, Vec2(5, 5));
    EXPECT_EQ(f.node->getNumberOfRunningActions(), 0u);
    // An empty sequence is simply done.
    f.node->runAction(Sequence::create(nullptr));
    Director::getInstance()->tick(0);
    EXPECT_EQ(f.node->getNumberOfRunningActions(), 0u);
}
