// Playback: queueing, looping and completion counts, crossfades, time scale, zero-length
// updates, curves, discrete keys and listeners that change the state they are called from.
// Steps of 1/8 s keep every boundary exact in binary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "tests/engine/skeleton/skeleton_support.h"

using namespace engine;
using skeleton_test::makeData;

namespace {

// Eight steps make one second, so step(2) is 0.25 s, step(4) the length of the half-second
// animations and step(40) is 5 s.
constexpr float kStep = 0.125f;

// Bone keys are offsets on the setup pose, so the tests expect setup plus key. The arm rests at
// 10, so hold90's key of 80 shows as 90 and hold30's key of 20 as 30. The leg rests at x 3, so
// kick puts it at 13. Animations with a single key carry a "duration", since one key at time 0
// gives them no length; wave, ease and steps end with their last key at 1 s.
const char* kJson = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "rotation": 10}, {"name": "leg", "parent": "root", "x": 3}],
  "slots": [{"name": "eye", "bone": "root", "attachment": "open"}, {"name": "mouth", "bone": "root"}],
  "skins": [{"name": "default", "attachments": [
      {"slot": "eye", "name": "open"}, {"slot": "eye", "name": "closed"}, {"slot": "eye", "name": "other"}]}],
  "animations": [
    {"name": "wave", "bones": [{"bone": "arm", "rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 100}]}]},
    {"name": "hold90", "duration": 1, "bones": [{"bone": "arm", "rotate": [{"angle": 80}]}]},
    {"name": "hold30", "duration": 0.5, "bones": [{"bone": "arm", "rotate": [{"angle": 20}]}]},
    {"name": "kick", "duration": 0.5, "bones": [{"bone": "leg", "translate": [{"x": 10}]}]},
    {"name": "ease", "bones": [{"bone": "arm", "rotate": [{"time": 0, "angle": 0, "curve": [0, 1, 0, 1]},
                                                          {"time": 1, "angle": 100}]}]},
    {"name": "steps", "bones": [{"bone": "arm", "rotate": [{"time": 0, "angle": 0, "curve": "stepped"},
                                                           {"time": 1, "angle": 100}]}]},
    {"name": "blink", "duration": 1,
     "slots": [{"slot": "eye", "attachment": [{"time": 0, "name": "open"}, {"time": 0.5, "name": "closed"}],
                "color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "00000000"}]}],
     "drawOrder": [{"time": 0.5, "order": ["mouth", "eye"]}]}
  ]})";

// Drives one state and one skeleton by hand and keeps a text log of the listener calls, so that a
// test can compare both the pose and the order of events.
class PlaybackTest : public ::testing::Test {
protected:
    // The body runs after the members below are built, so the listeners may write to events even
    // though it is declared last. A test that sets its own listener replaces the recording one for
    // that kind of event.
    PlaybackTest() {
        state.setStartListener([this](TrackEntry* e) { events.push_back("start " + e->getAnimationName()); });
        state.setCompleteListener(
            [this](TrackEntry* e) { events.push_back("complete " + e->getAnimationName()); });
        state.setEndListener([this](TrackEntry* e) { events.push_back("end " + e->getAnimationName()); });
    }
    const SkeletonAnimation* anim(const char* name) { return data->findAnimation(name); }
    // update moves the time and apply writes the pose to the skeleton, so the order matters: a
    // pose read after step belongs to the time just reached. A dt of 0 still makes a full pass.
    void step(int count = 1, float dt = kStep) {
        for (int i = 0; i < count; ++i) {
            state.update(dt);
            state.apply(skeleton);
        }
    }
    // Index 1 because bones keep the order of kJson, where root is 0 and leg is 2.
    Bone& arm() { return skeleton.getBones()[1]; }
    Bone& leg() { return skeleton.getBones()[2]; }
    // Compares the whole text, kind and animation name, as in "end wave".
    int count(const std::string& event) const { return int(std::count(events.begin(), events.end(), event)); }
    // Gives "-" for a track without an entry, so a test can compare text without checking for null
    // first.
    std::string current(int track = 0) const {
        TrackEntry* e = state.getCurrent(track);
        return e ? e->getAnimationName() : "-";
    }

    // Has to stay above skeleton: members are built in the order they are declared, and skeleton
    // is built from data.
    std::shared_ptr<const SkeletonData> data = makeData(kJson);
    Skeleton skeleton{data};
    AnimationState state;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

}  // namespace

// The fifth completion falls exactly on the last of the 40 steps, so reaching a loop's end counts
// and passing it is not needed. At 5.25 s the wrapped time is 0.25, which is angle 25 on top of
// the setup 10.
TEST_F(PlaybackTest, LoopingCompletesAtEveryLoopEndAndWrapsThePose) {
    state.setAnimation(0, anim("wave"), true);
    step(40);  // 5 s
    EXPECT_EQ(count("start wave"), 1);
    EXPECT_EQ(count("complete wave"), 5);
    EXPECT_EQ(count("end wave"), 0);
    step(2);  // 5.25 s: a quarter into the sixth loop
    EXPECT_NEAR(arm().getRotation(), 10 + 25, 1e-3);
    // A giant step reports each loop it passed.
    events.clear();
    // From 5.25 to 8.25 s the step crosses the loop ends at 6, 7 and 8, hence three completions
    // out of one update.
    step(1, 3.0f);
    EXPECT_EQ(count("complete wave"), 3);
}

// Runs for 2 s, twice the length of wave. The animation time stops at 1, the pose stays at 10 +
// 100, and with nothing queued the finished entry remains the current one.
TEST_F(PlaybackTest, NonLoopingCompletesOnceAndHoldsItsLastPose) {
    TrackEntry* e = state.setAnimation(0, anim("wave"), false);
    step(16);
    EXPECT_EQ(count("complete wave"), 1);
    EXPECT_TRUE(e->isComplete());
    EXPECT_EQ(state.getCurrent(0), e);
    EXPECT_NEAR(arm().getRotation(), 110, 1e-3);
    EXPECT_FLOAT_EQ(e->getAnimationTime(), 1);
}

// A delay of 0 or less counts from the end of the entry before it: for a loop, the end of the
// round in progress when queueing. Ten steps are 1.25 s, so the looping case starts at 2.0; a
// delay of -0.25 on a one-off of 1 s gives 0.75. A positive delay counts from the previous entry's
// start.
TEST_F(PlaybackTest, QueuedEntryStartsWhereItsDelayPutsIt) {
    struct Case {
        const char* what;
        bool loop;
        int stepsBeforeQueue;
        float delay;
        float startsAt;  // the first entry's track time when the queued one takes over
    } cases[] = {
        {"looping, at the end of the loop in progress", true, 2, 0, 1.0f},
        {"looping, second loop", true, 10, 0, 2.0f},
        {"one-off, at its end", false, 2, 0, 1.0f},
        {"one-off, negative delay starts earlier", false, 2, -0.25f, 0.75f},
        {"positive delay counts from the previous start", false, 2, 0.5f, 0.5f},
        {"queued after the end: next update", false, 12, 0, 1.625f},
    };
    for (const auto& c : cases) {
        AnimationState s;
        TrackEntry* first = s.setAnimation(0, anim("wave"), c.loop);
        for (int i = 0; i < c.stepsBeforeQueue; ++i) s.update(kStep);
        TrackEntry* queued = s.addAnimation(0, anim("hold30"), false, c.delay);
        ASSERT_TRUE(queued);
        // -1 means not started yet. If the queued entry has not taken over within 40 steps it
        // stays -1 and matches no case.
        float startedAt = -1;
        for (int i = 0; i < 40 && startedAt < 0; ++i) {
            // Worked out before the update, while first is still the current entry, as the time it
            // would reach in this step. After the switch first is not read again.
            float before = first->getTrackTime() + kStep;
            s.update(kStep);
            if (s.getCurrent(0) == queued) startedAt = before;
        }
        EXPECT_FLOAT_EQ(startedAt, c.startsAt) << c.what;
    }
}

// Without a mix each switch is immediate. Eight steps bring wave to 1.0 and four more bring hold30
// to its 0.5. At a switch the old entry completes and ends before the new one starts, and the
// looping hold90 has only started when the events are compared.
TEST_F(PlaybackTest, QueueRunsInOrderWithEventsInOrder) {
    state.setAnimation(0, anim("wave"), false);
    state.addAnimation(0, anim("hold30"), false, 0);
    state.addAnimation(0, anim("hold90"), true, 0);
    step(8);
    EXPECT_EQ(current(), "hold30");
    step(4);
    EXPECT_EQ(current(), "hold90");
    EXPECT_EQ(events, (Events{"start wave", "complete wave", "end wave", "start hold30", "complete hold30",
                              "end hold30", "start hold90"}));
    EXPECT_NEAR(arm().getRotation(), 90, 1e-3);
}

// The waiting entry is already the current one, so getCurrent alone does not tell that it plays.
// Three steps reach 0.375 s: no event, and the arm still at its setup 10. The fourth reaches the
// delay of 0.5, and start and pose come together.
TEST_F(PlaybackTest, DelayOnAnEmptyTrackHoldsThePoseUntilItStarts) {
    TrackEntry* e = state.addAnimation(0, anim("hold90"), true, 0.5f);
    EXPECT_EQ(state.getCurrent(0), e);
    step(3);
    EXPECT_FLOAT_EQ(arm().getRotation(), 10);
    EXPECT_TRUE(events.empty());
    step(1);
    EXPECT_EQ(events, Events{"start hold90"});
    EXPECT_FLOAT_EQ(arm().getRotation(), 90);
}

// An entry dropped before it played still reports its end, so code that cleans up in the end
// listener can rely on it, but it reports no start. The queued kick gets its end as well, although
// it never was the current entry.
TEST_F(PlaybackTest, EveryEntryEndsOnceEvenWhenItNeverStarted) {
    state.setAnimation(0, anim("wave"), true);
    state.addAnimation(0, anim("kick"), false, 0);
    state.setAnimation(0, anim("hold30"), true);  // drops both before any update
    step(1);
    EXPECT_EQ(count("end wave"), 1);
    EXPECT_EQ(count("end kick"), 1);
    EXPECT_EQ(count("start wave"), 0);
    EXPECT_EQ(count("start hold30"), 1);
    state.clearTrack(0);
    step(1);
    EXPECT_EQ(count("end hold30"), 1);
    EXPECT_EQ(current(), "-");
    EXPECT_FLOAT_EQ(arm().getRotation(), 30);  // a cleared track leaves the pose as it was
}

// The mix belongs to the ordered pair from hold90 to hold30 and lasts 0.5 s. After 0.25 s the
// alpha is 0.5, so the arm stands midway between 90 and 30, at 60.
TEST_F(PlaybackTest, CrossfadeBlendsBothAnimationsByTheMixAlpha) {
    state.setMix(anim("hold90"), anim("hold30"), 0.5f);
    state.setAnimation(0, anim("hold90"), true);
    step(2);
    TrackEntry* next = state.setAnimation(0, anim("hold30"), true);
    EXPECT_FLOAT_EQ(next->getMixDuration(), 0.5f);
    step(2);  // half way
    EXPECT_NEAR(arm().getRotation(), 60, 1e-3);
    step(2);
    EXPECT_NEAR(arm().getRotation(), 30, 1e-3);
    step(1);
    EXPECT_EQ(next->getMixingFrom(), nullptr);  // the faded-out entry is let go after a full-strength pass
}

// The new animation has no key for the leg, so the fade itself must bring the leg home. From 13
// towards the setup 3 over 0.5 s it is at 8 half way.
TEST_F(PlaybackTest, BonesOnlyTheOldAnimationMovedFadeBackToSetup) {
    state.setDefaultMix(0.5f);
    state.setAnimation(0, anim("kick"), true);
    step(1);
    EXPECT_FLOAT_EQ(leg().getX(), 13);
    state.setAnimation(0, anim("hold30"), true);  // does not key the leg
    step(2);
    EXPECT_NEAR(leg().getX(), 8, 1e-3);
    step(2);
    EXPECT_NEAR(leg().getX(), 3, 1e-3);
    // Without a mix the leg snaps back on the first pass.
    state.setDefaultMix(0);
    state.setAnimation(0, anim("kick"), true);
    step(1);
    state.setAnimation(0, anim("hold90"), true);
    step(1);
    EXPECT_FLOAT_EQ(leg().getX(), 3);
}

// hold90 lasts 1 s, so the delay of -0.5 starts hold30 at 0.5. Six steps reach 0.75, half of the
// 0.5 s fade, and the arm is midway between 90 and 30. The mix set for the pair applies to queued
// entries too, not just to setAnimation.
TEST_F(PlaybackTest, QueuedEntryUsesTheMixOfItsPair) {
    state.setMix(anim("hold90"), anim("hold30"), 0.5f);
    state.setAnimation(0, anim("hold90"), false);
    state.addAnimation(0, anim("hold30"), true, -0.5f);  // starts at 0.5 so the fade ends at 1.0
    step(6);                                             // 0.75: a quarter second into the fade
    EXPECT_NEAR(arm().getRotation(), 60, 1e-3);
}

// Tracks with different bones show side by side, here the arm from track 0 and the leg from track
// 1. Where both key the arm, track 1 wins at full strength: 30, not a sum with the 90 below.
TEST_F(PlaybackTest, HigherTracksLayerOverLowerOnes) {
    state.setAnimation(0, anim("hold90"), true);
    state.setAnimation(1, anim("kick"), true);
    step(1);
    EXPECT_FLOAT_EQ(arm().getRotation(), 90);
    EXPECT_FLOAT_EQ(leg().getX(), 13);
    state.setAnimation(1, anim("hold30"), true);
    step(1);
    EXPECT_FLOAT_EQ(arm().getRotation(), 30);
    EXPECT_FLOAT_EQ(leg().getX(), 3);  // the leg rests at what track 0 shows: setup
}

// A bone the upper track lets go of fades to what the lower track shows there, not to setup.
TEST_F(PlaybackTest, BonesAnUpperTrackLetsGoFadeToTheLowerTracksPose) {
    // Both tracks hold the leg at 13. Half way through the upper fade it must still read 13, since
    // the lower track shows 13 there; a fade towards setup would give 8.
    state.setDefaultMix(0.5f);
    state.setAnimation(0, anim("kick"), true);
    state.setAnimation(1, anim("kick"), true);
    step(1);
    state.setAnimation(1, anim("hold30"), true);  // does not key the leg
    step(2);
    EXPECT_FLOAT_EQ(leg().getX(), 13);
    state.setAnimation(0, anim("hold90"), true);  // now neither track keys it: back to setup
    step(4);
    EXPECT_NEAR(leg().getX(), 3, 1e-3);
}

// The state's scale and the entry's scale each stop time on their own. After the freeze, an entry
// scale of 2 turns one step of 0.125 into 0.25, taking the track from 0.25 to 0.5.
TEST_F(PlaybackTest, TimeScaleZeroFreezesThePose) {
    TrackEntry* e = state.setAnimation(0, anim("wave"), true);
    step(2);
    state.setTimeScale(0);
    step(20);
    EXPECT_FLOAT_EQ(e->getTrackTime(), 0.25f);
    EXPECT_NEAR(arm().getRotation(), 35, 1e-3);
    EXPECT_EQ(count("complete wave"), 0);
    state.setTimeScale(1);
    e->setTimeScale(0);
    step(20);
    EXPECT_FLOAT_EQ(e->getTrackTime(), 0.25f);
    e->setTimeScale(2);
    step(1);
    EXPECT_FLOAT_EQ(e->getTrackTime(), 0.5f);
}

// setAnimation alone leaves the skeleton untouched, so the arm still reads 10. One pass with a dt
// of 0 is enough to start the entry, report it and pose the arm.
TEST_F(PlaybackTest, ZeroLengthUpdateAppliesThePoseAtOnce) {
    state.setTimeScale(0);  // frozen, as a story card holds its first frame
    state.setAnimation(0, anim("hold90"), false);
    EXPECT_FLOAT_EQ(arm().getRotation(), 10);
    step(1, 0);
    EXPECT_FLOAT_EQ(arm().getRotation(), 90);
    EXPECT_EQ(events, Events{"start hold90"});
}

// The stepped curve holds 10 through seven steps (0.875 s) and jumps to 110 on the eighth, at the
// key itself.
TEST_F(PlaybackTest, CurvesShapeTheValueBetweenKeys) {
    // ease: control points (0, 1), (0, 1) give x = t³, y = 1 − (1 − t)³: at x = 1/8, t = ½ → 7/8.
    struct Case {
        const char* animation;
        int steps;
        float rotation;
    } cases[] = {{"wave", 1, 10 + 12.5f}, {"ease", 1, 10 + 87.5f}, {"steps", 7, 10}, {"steps", 8, 110}};
    // A new skeleton and state per case keep one pose from leaking into the next. Playing without
    // looping matters for the case of eight steps: at 1.0 s a loop would wrap to the first key.
    for (const auto& c : cases) {
        Skeleton s(data);
        AnimationState st;
        st.setAnimation(0, anim(c.animation), false);
        for (int i = 0; i < c.steps; ++i) st.update(kStep);
        st.apply(s);
        EXPECT_NEAR(s.getBones()[1].getRotation(), c.rotation, 1e-3) << c.animation << " after " << c.steps;
    }
}

// x is the share of the time between two keys and the result is the share of the value change. In
// the case that is flat in x at the middle, the slope of x is zero at t = 0.5, so a solver that
// divides by the slope needs another way there.
TEST(SkeletonCurve, BezierIsSolvedForTimeThenValue) {
    struct Case {
        KeyCurve curve;
        float x, y;
    } cases[] = {
        {{KeyCurve::Linear}, 0.3f, 0.3f},
        {{KeyCurve::Stepped}, 0.99f, 0},
        {{KeyCurve::Stepped}, 1, 1},
        {{KeyCurve::Bezier, 1 / 3.0f, 1 / 3.0f, 2 / 3.0f, 2 / 3.0f}, 0.3f, 0.3f},  // the straight line
        {{KeyCurve::Bezier, 0, 1, 0, 1}, 0.001f, 0.271f},                          // t = 0.1: 1 − 0.9³
        {{KeyCurve::Bezier, 1, 0, 0, 1}, 0.5f, 0.5f},                              // flat in x at the middle
        {{KeyCurve::Bezier, 0.25f, 0, 0.75f, 1}, 0, 0},
        {{KeyCurve::Bezier, 0.25f, 0, 0.75f, 1}, 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.curve.apply(c.x), c.y, 1e-4) << int(c.curve.kind) << " at " << c.x;
    // From 350 to 10 the short way is +20, half of it +10, giving 360. The result is not wrapped
    // back to 0. The other direction goes -20 and gives 0.
    EXPECT_NEAR(mixAngle(350, 10, 0.5f), 360, 1e-4);  // the short way round
    EXPECT_NEAR(mixAngle(10, 350, 0.5f), 0, 1e-4);
    EXPECT_FLOAT_EQ(mixAngle(10, 370, 1), 370);  // full strength is the key's own value
}

// Attachment and draw order keys act once, when the time reaches them, and are not written again
// on later passes. That is why "other" survives at 0.375 s and gives way to "closed" at 0.5.
// Colour is blended on the way from ffffffff to 00000000, so red and alpha are both 0.5 there. At
// 1.0 the loop reaches the key at 0 again.
TEST_F(PlaybackTest, DiscreteKeysTakeEffectWhenReachedAndColourIncludesAlpha) {
    Slot& eye = skeleton.getSlots()[0];
    state.setAnimation(0, anim("blink"), true);
    step(2);
    EXPECT_EQ(eye.getAttachment()->getName(), "open");
    skeleton.setAttachment("eye", "other");  // a replaced part survives until the next key
    step(1);
    EXPECT_EQ(eye.getAttachment()->getName(), "other");
    EXPECT_EQ(skeleton.getDrawOrder()[0]->getName(), "eye");
    step(1);  // 0.5
    EXPECT_EQ(eye.getAttachment()->getName(), "closed");
    EXPECT_EQ(skeleton.getDrawOrder()[0]->getName(), "mouth");
    EXPECT_NEAR(eye.getColor().a, 0.5f, 1e-4);
    EXPECT_NEAR(eye.getColor().r, 0.5f, 1e-4);
    step(4);  // the loop starts again
    EXPECT_EQ(eye.getAttachment()->getName(), "open");
}

TEST_F(PlaybackTest, CompleteListenerMayQueueAndReplaceOnItsOwnTrack) {
    // The "fall back to idle" pattern: every completion queues the idle loop again.
    state.setCompleteListener([this](TrackEntry* e) {
        // Replaces the recording listener, so it must log the completion itself for the counts
        // below.
        events.push_back("complete " + e->getAnimationName());
        state.addAnimation(0, anim("wave"), true, 0);
    });
    state.setAnimation(0, anim("hold30"), false);
    step(5);
    EXPECT_EQ(current(), "wave");
    step(80);  // ten loops of idle, each queueing the next
    EXPECT_EQ(current(), "wave");
    EXPECT_GE(count("complete wave"), 9);
    EXPECT_LT(state.getCurrent(0)->getTrackTime(), 1.0f);  // each queued loop took over: no backlog

    // Replacing the entry that is completing, from its own listener.
    AnimationState s;
    // hold30 and kick both last 0.5 s, so 5 s hold about ten swaps. The limit of 9 leaves room for
    // one at the boundary.
    int swaps = 0;
    s.setCompleteListener([&](TrackEntry* e) {
        ++swaps;
        // The name is read to pick the next animation before setAnimation replaces the entry e
        // points to.
        s.setAnimation(0, e->getAnimationName() == "hold30" ? anim("kick") : anim("hold30"), false);
    });
    s.setAnimation(0, anim("hold30"), false);
    for (int i = 0; i < 40; ++i) s.update(kStep);  // 5 s of half-second one-offs
    EXPECT_GE(swaps, 9);
    EXPECT_TRUE(s.getCurrent(0));
}

// An end listener that sets a new animation ends the one before, which calls the listener again,
// without end. A single update has to return all the same and log one line about it.
TEST_F(PlaybackTest, ListenerThatNeverLetsGoIsCutOffWithOneLogLine) {
    skeleton_test::LogCapture log;
    state.setEndListener([this](TrackEntry*) { state.setAnimation(0, anim("hold30"), true); });
    state.setAnimation(0, anim("wave"), true);
    state.setAnimation(0, anim("hold90"), true);
    step(1);
    EXPECT_EQ(log.lines().size(), 1u) << log.joined();
    // With the listener gone the chain cannot start again, and the next step shows that the state
    // still plays normally after the cut.
    state.setEndListener(nullptr);
    step(1);
    EXPECT_EQ(current(), "hold30");
    EXPECT_NEAR(arm().getRotation(), 30, 1e-3);
}
