// Property actions, eases and splines: value at the start, half way, at the end and past it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/CardinalSpline.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/engine/action/ActionProbe.h"
#include "tests/support/Harness.h"

using namespace engine;
using action_test::advance;
using Values = std::vector<float>;

namespace {

// Runs actions on a real node in a scene and compares the node's own properties with worked
// numbers. Most tests are tables: a row prepares the node, makes its action and gives the expected
// values, and a new Fixture per row keeps one row's state out of the next. Time is stepped by hand
// through the shared Director, so a harness has to exist before the ticks, and the node is
// prepared before runAction so that the action starts from that state. The small readers beginning
// here turn properties of one to three numbers into a list of floats, so a single comparison
// serves them all.
Values position(const Node* n) {
    return {n->getPositionX(), n->getPositionY()};
}
Values scale(const Node* n) {
    return {n->getScaleX(), n->getScaleY()};
}
Values rotation(const Node* n) {
    return {n->getRotation()};
}
// The 8-bit value converts to float exactly, so under the 1e-3 tolerance a result one step off,
// such as 177 for 178, still fails.
Values opacity(const Node* n) {
    return {float(n->getOpacity())};
}
Values color(const Node* n) {
    return {float(n->getColor().r), float(n->getColor().g), float(n->getColor().b)};
}

// A size mismatch leaves only this helper, because ASSERT returns from the function it stands in;
// the calling test goes on to its next check. The size test comes first since the loop indexes
// want by the length of got.
void expectValues(const Values& got, const Values& want, const char* when, const char* name) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-3) << name << " " << when << " [" << i << "]";
}

// Members are built in the order declared, so the harness is up before the node is created. The
// node pointer is plain and is not deleted here; the scene takes the node in the constructor body.
struct Fixture {
    testing_support::Harness harness;
    Node* node = Node::create();
    Fixture() { harness.scene()->addChild(node); }
};

}  // namespace

TEST(IntervalActions, ValueAtStartHalfEndAndPastTheEnd) {
    struct Case {
        const char* name;
        std::function<void(Node*)> setup;
        // A factory rather than a ready action: the table is filled before any Fixture exists, and
        // each row needs its action made inside its own harness.
        std::function<FiniteTimeAction*()> make;
        Values (*probe)(const Node*);
        // Expected at 0, 0.5 and 1 second. By forms apply to the value set up: ScaleBy 3 from 2
        // ends at 6 and passes 4, the middle of a straight line. TintBy is clipped per channel:
        // blue 10 - 15 and 10 - 30 both give 0, green 220 + 50 gives 255.
        Values start, half, end;
    };
    using Setup = std::function<void(Node*)>;
    // These helpers return a setup to be run later, so the inner lambda must copy its arguments;
    // references would dangle once the helper has returned.
    auto at = [](float x, float y) -> Setup { return [=](Node* n) { n->setPosition(x, y); }; };
    auto scaled = [](float x, float y) -> Setup { return [=](Node* n) { n->setScale(x, y); }; };
    auto turned = [](float r) -> Setup { return [=](Node* n) { n->setRotation(r); }; };
    auto faded = [](uint8_t o) -> Setup { return [=](Node* n) { n->setOpacity(o); }; };
    auto tinted = [](uint8_t r, uint8_t g, uint8_t b) -> Setup {
        return [=](Node* n) { n->setColor(Color3B(r, g, b)); };
    };
    // Rows with this setup rely on the node's defaults, which their start columns spell out: scale
    // 1, rotation 0, opacity 255 and white.
    Setup none = [](Node*) {};
    // clang-format off
    const Case cases[] = {
        {"MoveTo", at(10, 10), [] { return MoveTo::create(1, Vec2(100, 50)); },
         position, {10, 10}, {55, 30}, {100, 50}},
        {"MoveBy", at(10, 10), [] { return MoveBy::create(1, Vec2(100, -20)); },
         position, {10, 10}, {60, 0}, {110, -10}},
        // One hop peaks half way; two hops are back on the line half way.
        {"JumpTo", at(0, 0), [] { return JumpTo::create(1, Vec2(100, 0), 40, 1); },
         position, {0, 0}, {50, 40}, {100, 0}},
        {"JumpBy", at(5, 5), [] { return JumpBy::create(1, Vec2(60, 10), 30, 2); },
         position, {5, 5}, {35, 10}, {65, 15}},
        {"ScaleTo", none, [] { return ScaleTo::create(1, 3); }, scale, {1, 1}, {2, 2}, {3, 3}},
        {"ScaleToXY", none, [] { return ScaleTo::create(1, 2, 0.5f); },
         scale, {1, 1}, {1.5f, 0.75f}, {2, 0.5f}},
        {"ScaleBy", scaled(2, 2), [] { return ScaleBy::create(1, 3); }, scale, {2, 2}, {4, 4}, {6, 6}},
        {"ScaleByXY", scaled(2, 4), [] { return ScaleBy::create(1, 0.5f, 2); },
         scale, {2, 4}, {1.5f, 6}, {1, 8}},
        {"RotateTo", none, [] { return RotateTo::create(1, 90); }, rotation, {0}, {45}, {90}},
        {"RotateBy", turned(10), [] { return RotateBy::create(1, 360); }, rotation, {10}, {190}, {370}},
        // Opacity rounds to the nearest step: 177.5 → 178, 127.5 → 128.
        {"FadeTo", none, [] { return FadeTo::create(1, 100); }, opacity, {255}, {178}, {100}},
        {"FadeIn", faded(0), [] { return FadeIn::create(1); }, opacity, {0}, {128}, {255}},
        {"FadeOut", none, [] { return FadeOut::create(1); }, opacity, {255}, {128}, {0}},
        {"TintTo", none, [] { return TintTo::create(1, Color3B(0, 100, 255)); }, color,
         {255, 255, 255}, {128, 178, 255}, {0, 100, 255}},
        // Signed deltas, kept within 0..255.
        {"TintBy", tinted(200, 220, 10), [] { return TintBy::create(1, -100, 50, -30); }, color,
         {200, 220, 10}, {150, 245, 0}, {100, 255, 0}},
        {"DelayTime", at(3, 4), [] { return DelayTime::create(1); }, position, {3, 4}, {3, 4}, {3, 4}},
    };
    // clang-format on
    for (const Case& c : cases) {
        Fixture f;
        c.setup(f.node);
        f.node->runAction(c.make());
        // A step of zero length lets the action write its start value without using up any of its
        // second.
        Director::getInstance()->tick(0);
        expectValues(c.probe(f.node), c.start, "start", c.name);
        // 0.5 is exact in binary, so two such steps add up to the duration of 1 with no rounding,
        // and the action must finish on the second one, not a frame later.
        Director::getInstance()->tick(0.5f);
        expectValues(c.probe(f.node), c.half, "half", c.name);
        EXPECT_EQ(f.node->getNumberOfRunningActions(), 1u) << c.name;
        Director::getInstance()->tick(0.5f);
        expectValues(c.probe(f.node), c.end, "end", c.name);
        EXPECT_EQ(f.node->getNumberOfRunningActions(), 0u) << c.name;
        // The action has already left the node, so this step shows that nothing moves the value on
        // or resets it.
        Director::getInstance()->tick(0.5f);
        expectValues(c.probe(f.node), c.end, "past the end", c.name);
    }
}

TEST(IntervalActions, ToActionsLandExactlyOnTheirValueAtAnyFrameRate) {
    // 0.7 does not divide the 1.3 second duration: the time goes from 0.7 to 1.4, so the end is
    // overshot and the progress has to be capped at 1.
    for (float dt : {1 / 60.0f, 1 / 30.0f, 0.7f}) {
        Fixture f;
        // Neither start value is exact in binary, so computing start + (end - start) can miss the
        // end by a rounding error. The comparisons below are exact, which makes the actions land
        // on the given value itself.
        f.node->setPosition(0.1f, 0.7f);
        f.node->runAction(Spawn::create(MoveTo::create(1.3f, Vec2(0.3f, 1234.567f)),
                                        ScaleTo::create(1.3f, 0.3f), RotateTo::create(1.3f, 33.3f)));
        advance(2.1, dt);
        EXPECT_EQ(f.node->getPosition(), Vec2(0.3f, 1234.567f)) << dt;
        EXPECT_EQ(f.node->getScale(), 0.3f) << dt;
        EXPECT_EQ(f.node->getRotation(), 33.3f) << dt;
    }
}

TEST(IntervalActions, ZeroOrBadDurationActsAtTheFirstStep) {
    // NaN needs its own case beside zero and negative, because a test such as d <= 0 is false for
    // it and dividing by it would put NaN into the position.
    for (float d : {0.0f, -1.0f, std::nanf("")}) {
        Fixture f;
        f.node->runAction(MoveTo::create(d, Vec2(7, 8)));
        // Even a step of no length has to finish the action and remove it, so no time is needed to
        // reach the target.
        Director::getInstance()->tick(0);
        EXPECT_EQ(f.node->getPosition(), Vec2(7, 8)) << d;
        EXPECT_EQ(f.node->getNumberOfRunningActions(), 0u) << d;
    }
}

TEST(IntervalActions, MovesAndJumpsCombineAndFollowOutsideMoves) {
    Fixture f;
    f.node->runAction(Spawn::create(MoveBy::create(1, Vec2(100, 0)), JumpBy::create(1, Vec2::ZERO, 50, 1)));
    // Half way the move has added 50 to x and the jump is at its peak of 50 in y. If either action
    // overwrote the whole position, the other's share would be lost.
    Director::getInstance()->tick(0.5f);
    EXPECT_NEAR(f.node->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(f.node->getPositionY(), 50, 1e-3);
    // A drag meanwhile shifts the rest of the path instead of being undone.
    f.node->setPosition(f.node->getPosition() + Vec2(0, 1000));
    Director::getInstance()->tick(0.5f);
    EXPECT_NEAR(f.node->getPositionX(), 100, 1e-3);
    // The jump is back down at 0, which leaves the 1000 of the drag. Writing a position computed
    // from the recorded start would bring y back to 0.
    EXPECT_NEAR(f.node->getPositionY(), 1000, 1e-3);
}

TEST(RotateTo, TakesTheShortestWayAndEndsOnTheAskedAngle) {
    struct {
        // The half value shows the way taken. From 350 to 10 the turn is +20, so it passes 360;
        // from 10 to 350 it is -20 and passes 0. Full turns drop out: 720 to 45 turns only +45,
        // passing 742.5. An exact half turn goes the positive way, so 0 to -180 passes 90.
        float from, to, half;
    } cases[] = {
        {0, 90, 45},   {0, 270, -45}, {350, 10, 360},        {10, 350, 0},
        {0, 180, 90},  {180, 0, 270}, {720, 45, 742.5f},     {-170, 170, -180},
        {0, -180, 90}, {45, 45, 45},  {-720, -719, -719.5f},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.node->setRotation(c.from);
        f.node->runAction(RotateTo::create(1, c.to));
        advance(0.5, 0.25f);
        EXPECT_NEAR(f.node->getRotation(), c.half, 1e-3) << c.from << " → " << c.to;
        advance(0.5, 0.25f);
        // Exact on purpose: 350 turned by +20 is 370, yet the node must read the 10 that was asked
        // for, and 0 to -180 must end on -180 though it turned through 90.
        EXPECT_EQ(f.node->getRotation(), c.to) << c.from << " → " << c.to;
    }
}

TEST(Eases, CurvesAtStartHalfAndEnd) {
    struct {
        const char* name;
        // A plain function pointer, so the lambdas can capture nothing, and each spells out its
        // return type because the conversion needs exactly this signature.
        ActionInterval* (*make)(ActionInterval*);
        // The curve's value at half time, as a fraction of the distance. Rate 2 gives 0.5² = 0.25
        // for in and 0.5^(1/2) = 0.7071 for out. Back and elastic curves may leave 0..1, so this
        // must not be clipped.
        float half;
    } cases[] = {
        {"BackIn", [](ActionInterval* a) -> ActionInterval* { return EaseBackIn::create(a); }, -0.0876975f},
        {"BackOut", [](ActionInterval* a) -> ActionInterval* { return EaseBackOut::create(a); }, 1.0876975f},
        // 2^-5 · sin(2.618 rad) + 1 with the default period 0.3.
        {"ElasticOut", [](ActionInterval* a) -> ActionInterval* { return EaseElasticOut::create(a); },
         1.015625f},
        {"ElasticIn", [](ActionInterval* a) -> ActionInterval* { return EaseElasticIn::create(a); },
         -0.015625f},
        {"In2", [](ActionInterval* a) -> ActionInterval* { return EaseIn::create(a, 2); }, 0.25f},
        {"Out2", [](ActionInterval* a) -> ActionInterval* { return EaseOut::create(a, 2); }, 0.70710678f},
        {"InOut3", [](ActionInterval* a) -> ActionInterval* { return EaseInOut::create(a, 3); }, 0.5f},
        {"SineInOut", [](ActionInterval* a) -> ActionInterval* { return EaseSineInOut::create(a); }, 0.5f},
        // A bad rate falls back to linear rather than to NaN.
        {"In0", [](ActionInterval* a) -> ActionInterval* { return EaseIn::create(a, 0); }, 0.5f},
    };
    for (const auto& c : cases) {
        Fixture f;
        // A distance of 1000 magnifies the curve: BackIn should stand at -87.6975 half way, and
        // the 1e-2 tolerance on x amounts to 1e-5 on the curve.
        f.node->runAction(c.make(MoveBy::create(2, Vec2(1000, 0))));
        Director::getInstance()->tick(0);
        EXPECT_NEAR(f.node->getPositionX(), 0, 1e-2) << c.name;
        Director::getInstance()->tick(1);
        EXPECT_NEAR(f.node->getPositionX(), 1000 * c.half, 1e-2) << c.name;
        Director::getInstance()->tick(1);
        EXPECT_NEAR(f.node->getPositionX(), 1000, 1e-2) << c.name;
        EXPECT_EQ(f.node->getNumberOfRunningActions(), 0u) << c.name;
    }
    // Quarter points tell in from out and pin the inOut halves.
    EXPECT_NEAR(ease::inOut(0.25f, 2), 0.125f, 1e-6);
    // The first half is 0.5 · (2t)^rate, here 0.5 · 0.5² = 0.125, and the second mirrors it as 1 -
    // 0.5 · 0.5² = 0.875. The half way row above cannot show this, since it gives 0.5 for any
    // rate.
    EXPECT_NEAR(ease::inOut(0.75f, 2), 0.875f, 1e-6);
}

TEST(Eases, ReverseMirrorsTheCurveAndReturnsToTheStart) {
    Fixture f;
    FiniteTimeAction* forward = EaseBackIn::create(MoveBy::create(1, Vec2(100, 0)));
    f.node->runAction(Sequence::create(forward, forward->reverse()));
    // One second out to 100, then a quarter of the way back. backOut(0.25) is about 0.817, so x
    // should be near 18.3, where a linear return would still be at 75.
    advance(1.25, 0.25f);
    // A quarter into back-out of the way back is a quarter into back-in mirrored.
    EXPECT_NEAR(f.node->getPositionX(), 100 * (1 - ease::backOut(0.25f)), 1e-2);
    advance(0.75, 0.25f);
    EXPECT_NEAR(f.node->getPositionX(), 0, 1e-3);
}

TEST(CardinalSpline, PassesThroughThePointsAtEqualTimeSegments) {
    // Three points make two segments of half the duration each, so the middle point is due at t =
    // 0.5 although the path turns a corner there.
    const std::vector<Vec2> points = {{0, 0}, {100, 0}, {100, 100}};
    struct {
        // Tension scales the bend: at t = 0.25 the last point pulls y to -100/16 = -6.25 with
        // tension 0, to half of that with 0.5 and not at all with 1. In x, (9 · 100 - 100)/16
        // gives 50.
        float tension, t;
        Vec2 want;
    } cases[] = {
        {0, 0, {0, 0}},
        {0, 0.5f, {100, 0}},
        {0, 1, {100, 100}},
        // Half way along the first segment: -p0/16 + 9 p1/16 + 9 p2/16 - p3/16 with p0 = p1.
        {0, 0.25f, {50, -6.25f}},
        {0.5f, 0.25f, {50, -3.125f}},
        // Tension 1 is a straight line between the points.
        {1, 0.25f, {50, 0}},
        {1, 0.75f, {100, 50}},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.node->runAction(CardinalSplineTo::create(1, points, c.tension));
        // A single step goes straight to t, which equals the fraction of the path because the
        // duration is 1.
        Director::getInstance()->tick(c.t);
        EXPECT_NEAR(f.node->getPositionX(), c.want.x, 1e-3) << c.tension << " @" << c.t;
        EXPECT_NEAR(f.node->getPositionY(), c.want.y, 1e-3) << c.tension << " @" << c.t;
    }
    // With no points there is no path, so create returns null instead of an action.
    EXPECT_EQ(CardinalSplineTo::create(1, {}, 0), nullptr);
}

TEST(CardinalSpline, ByIsRelativeToTheStartAndItsReverseComesBack) {
    Fixture f;
    f.node->setPosition(10, 20);
    // The points are offsets from where the node stands: from (10, 20) the middle one lies at (60,
    // 70) and the last at (110, 20).
    FiniteTimeAction* by = CatmullRomBy::create(1, {{0, 0}, {50, 50}, {100, 0}});
    f.node->runAction(Sequence::create(by, by->reverse()));
    Director::getInstance()->tick(0.5f);
    EXPECT_NEAR(f.node->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(f.node->getPositionY(), 70, 1e-3);
    Director::getInstance()->tick(0.5f);
    EXPECT_NEAR(f.node->getPositionX(), 110, 1e-3);
    EXPECT_NEAR(f.node->getPositionY(), 20, 1e-3);
    // The way back starts at (110, 20) and must cross the same middle point. Its offsets therefore
    // count from the new start, -50, 50 and then -100, 0; flipping the order of the old ones is
    // not enough.
    Director::getInstance()->tick(0.5f);
    EXPECT_NEAR(f.node->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(f.node->getPositionY(), 70, 1e-3);
    Director::getInstance()->tick(0.5f);
    EXPECT_NEAR(f.node->getPositionX(), 10, 1e-3);
    EXPECT_NEAR(f.node->getPositionY(), 20, 1e-3);
}

TEST(IntervalActions, ReversesUndoAndToFormsHaveNone) {
    struct {
        const char* name;
        FiniteTimeAction* (*make)();
    } undoable[] = {
        {"MoveBy", []() -> FiniteTimeAction* { return MoveBy::create(1, Vec2(30, -40)); }},
        {"JumpBy", []() -> FiniteTimeAction* { return JumpBy::create(1, Vec2(30, 10), 20, 3); }},
        {"ScaleBy", []() -> FiniteTimeAction* { return ScaleBy::create(1, 2, 4); }},
        {"RotateBy", []() -> FiniteTimeAction* { return RotateBy::create(1, 270); }},
        {"TintBy", []() -> FiniteTimeAction* { return TintBy::create(1, -50, 20, 0); }},
        {"Sequence",
         []() -> FiniteTimeAction* {
             return Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), RotateBy::create(0.5f, 90));
         }},
    };
    for (const auto& c : undoable) {
        Fixture f;
        // A start away from the origin tells a reverse that undoes the change from one that merely
        // returns to zero.
        f.node->setPosition(5, 5);
        // Mid grey leaves room for TintBy in both directions. From white, +20 would be clipped at
        // 255 and the -20 of the reverse could then end on 235.
        f.node->setColor(Color3B(100, 100, 100));
        FiniteTimeAction* action = c.make();
        f.node->runAction(Sequence::create(action, action->reverse()));
        // Each row lasts one second, the Sequence as 0.5 + 0.5, so two seconds cover the way out
        // and back.
        advance(2, 0.25f);
        EXPECT_NEAR(f.node->getPositionX(), 5, 1e-3) << c.name;
        EXPECT_NEAR(f.node->getPositionY(), 5, 1e-3) << c.name;
        EXPECT_NEAR(f.node->getScaleX(), 1, 1e-5) << c.name;
        EXPECT_NEAR(f.node->getScaleY(), 1, 1e-5) << c.name;
        EXPECT_NEAR(f.node->getRotation(), 0, 1e-3) << c.name;
        EXPECT_EQ(f.node->getColor(), Color3B(100, 100, 100)) << c.name;
    }
    testing_support::Harness h;
    // A To action holds only its target, not the value the node had before, so it has nothing to
    // go back to and reverse returns null.
    EXPECT_EQ(MoveTo::create(1, Vec2(1, 1))->reverse(), nullptr);
    EXPECT_EQ(ScaleTo::create(1, 2)->reverse(), nullptr);
    // Undoing a scale by 0 would take a factor of 1/0.
    EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr);
    // One child without a reverse is enough to make the whole sequence return null, rather than a
    // sequence that undoes only the move.
    EXPECT_EQ(Sequence::create(MoveBy::create(1, Vec2(1, 1)), RotateTo::create(1, 5))->reverse(), nullptr);
}

TEST(IntervalActions, InstantsActAtTheirFirstStep) {
    struct {
        const char* name;
        std::function<void(Node*)> setup;
        std::function<FiniteTimeAction*()> make;
        // Has to be false after setup and true after the step, which is why the Show row hides the
        // node first.
        std::function<bool(const Node*)> check;
    } cases[] = {
        {"Show", [](Node* n) { n->setVisible(false); }, [] { return Show::create(); },
         [](const Node* n) { return n->isVisible(); }},
        {"Hide", [](Node*) {}, [] { return Hide::create(); }, [](const Node* n) { return !n->isVisible(); }},
        {"Toggle", [](Node*) {}, [] { return ToggleVisibility::create(); },
         [](const Node* n) { return !n->isVisible(); }},
        {"HideReversed", [](Node* n) { n->setVisible(false); }, [] { return Hide::create()->reverse(); },
         [](const Node* n) { return n->isVisible(); }},
        {"Place", [](Node*) {}, [] { return Place::create(Vec2(4, 2)); },
         [](const Node* n) { return n->getPosition() == Vec2(4, 2); }},
    };
    for (const auto& c : cases) {
        Fixture f;
        c.setup(f.node);
        f.node->runAction(c.make());
        // runAction by itself must not change the node; the work waits for the manager's next
        // step, even one of zero length.
        EXPECT_FALSE(c.check(f.node)) << c.name << " acted before its step";
        Director::getInstance()->tick(0);
        EXPECT_TRUE(c.check(f.node)) << c.name;
        EXPECT_EQ(f.node->getNumberOfRunningActions(), 0u) << c.name;
    }
    testing_support::Harness h;
    EXPECT_EQ(CallFunc::create(nullptr), nullptr);
}

TEST(Actions, ClonesAreFreshAndIndependent) {
    Fixture f;
    Node* other = Node::create();
    f.harness.scene()->addChild(other);
    // Captured by reference, so the callback of the original and that of its clone add to the same
    // count.
    int calls = 0;
    // Timeline of one run: the move ends at 1 s, the callback fires there, and the two
    // quarter-second turns bring the rotation to 20 at 1.5 s. The clone, started at 0.5 s, reaches
    // each of these half a second later.
    auto* original = Sequence::create(MoveBy::create(1, Vec2(100, 0)), CallFunc::create([&] { ++calls; }),
                                      Repeat::create(RotateBy::create(0.25f, 10), 2));
    f.node->runAction(original);
    Director::getInstance()->tick(0.5f);
    other->runAction(original->clone());  // cloned half way: starts from the beginning
    Director::getInstance()->tick(0.5f);
    EXPECT_NEAR(f.node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(other->getPositionX(), 50, 1e-3);
    // Only the original has reached its callback; the clone is half way through its move. A clone
    // that kept the elapsed time would have made this 2.
    EXPECT_EQ(calls, 1);
    Director::getInstance()->tick(0.5f);
    EXPECT_NEAR(f.node->getRotation(), 20, 1e-3);
    EXPECT_NEAR(other->getPositionX(), 100, 1e-3);
    EXPECT_EQ(calls, 2);
    Director::getInstance()->tick(0.5f);
    EXPECT_NEAR(other->getRotation(), 20, 1e-3);
    // Both counts are unsigned, so a sum of 0 means that neither node has an action left.
    EXPECT_EQ(f.node->getNumberOfRunningActions() + other->getNumberOfRunningActions(), 0u);
}
