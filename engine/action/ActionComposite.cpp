/*
 * Plays actions inside other actions: in a row, side by side, repeated, or at another speed. In
 * the composites step() and update() both become a seek() to an absolute time in seconds, which
 * advanceTo() uses to start, seek and end the children due by then, so time past one child's end
 * falls to the next. A child may stop or restart the composite that is calling it; start and stop
 * therefore change _run, and advanceTo() returns once stillRunning() fails for the value it was
 * given. Speed stands apart and scales dt instead.
 */
#include "engine/action/ActionComposite.h"

#include <algorithm>
#include <cmath>

#include "engine/action/ActionInterval.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// An infinite, NaN or negative duration counts as 0, so it cannot spoil the sums and comparisons
// below.
double durationOf(const FiniteTimeAction* action) {
    float d = action->getDuration();
    return std::isfinite(d) && d > 0 ? d : 0;
}

}  // namespace

// --- CompositeAction ------------------------------------------------------------------

void CompositeAction::startWithTarget(Node* target) {
    ++_run;
    ActionInterval::startWithTarget(target);
}

void CompositeAction::stop() {
    ++_run;
    ActionInterval::stop();
}

void CompositeAction::step(float dt) {
    _elapsed += std::max(0.0f, dt);
    // Once done by the float duration, make sure every child really reaches its end.
    seek(isDone() ? std::max(_elapsed, _total) : _elapsed);
}

void CompositeAction::update(float t) {
    seek(t == 1 ? _total : double(t) * _total);
}

void CompositeAction::seek(double seconds) {
    // stop() clears the target, so a seek after it does nothing.
    if (!_target) return;
    // The node may lose its last other owner to one of the children (RemoveSelf).
    RefPtr<Node> keep(_target);
    advanceTo(seconds, _run);
}

// --- Sequence -------------------------------------------------------------------------

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    // Lays the children end to end: durations 1, 0 and 2 give the spans 0 to 1, 1 to 1 and 1 to 3,
    // and a total of 3. Null entries are skipped.
    double t = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        double d = durationOf(a);
        _children.push_back({a, t, t + d});
        t += d;
    }
    _total = t;
    initWithDuration(float(t));
    return true;
}

void Sequence::startWithTarget(Node* target) {
    if (_childRunning) stop();
    CompositeAction::startWithTarget(target);
    _next = 0;
    _childRunning = false;
}

void Sequence::stop() {
    if (_childRunning) {
        // Cleared before the call, so that a stop() coming back from inside the child does not
        // stop it twice.
        _childRunning = false;
        _children[_next].action->stop();
    }
    CompositeAction::stop();
}

void Sequence::advanceTo(double seconds, uint64_t run) {
    // Goes forwards only, through as many children as the time covers. With spans 0 to 1, 1 to 1
    // and 1 to 3, a jump to 1.5 ends the first, runs the second whole and seeks the third to 0.5.
    while (_next < _children.size()) {
        Child& child = _children[_next];
        if (!_childRunning) {
            if (seconds + kActionEndTolerance < child.start) return;
            _childRunning = true;
            child.action->startWithTarget(_target);
            if (!stillRunning(run)) return;
        }
        if (seconds + kActionEndTolerance < child.end) {
            child.action->seek(seconds - child.start);
            return;
        }
        child.action->update(1);
        // If the run has ended, _next and _childRunning may already belong to a new one and must
        // not be touched.
        if (!stillRunning(run)) return;
        // The state moves on before the child's stop(), so a stop() of the sequence from in there
        // does not reach the finished child again.
        _childRunning = false;
        ++_next;
        child.action->stop();
        if (!stillRunning(run)) return;
    }
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> actions;
    for (const Child& c : _children) actions.push_back(c.action->clone());
    return createWithVector(actions);
}

FiniteTimeAction* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> actions;
    for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
        FiniteTimeAction* r = it->action->reverse();
        // One child without a reverse leaves the whole sequence without one.
        if (!r) return nullptr;
        actions.push_back(r);
    }
    return createWithVector(actions);
}

// --- Spawn ----------------------------------------------------------------------------

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    double longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        double d = durationOf(a);
        _children.push_back({a, d});
        longest = std::max(longest, d);
    }
    _total = longest;
    initWithDuration(float(longest));
    return true;
}

void Spawn::startWithTarget(Node* target) {
    stop();
    CompositeAction::startWithTarget(target);
    for (Child& c : _children) c.running = true;
    for (Child& c : _children) c.action->startWithTarget(target);
}

void Spawn::stop() {
    for (Child& c : _children)
        if (c.running) {
            c.running = false;
            c.action->stop();
        }
    CompositeAction::stop();
}

void Spawn::advanceTo(double seconds, uint64_t run) {
    for (Child& c : _children) {
        if (!c.running) continue;
        // Each child has its own end: with ends 1 and 3, at 2 s the first is stopped and the
        // second seeks to 2.
        if (seconds + kActionEndTolerance < c.end) {
            c.action->seek(seconds);
        } else {
            c.action->update(1);
            if (!stillRunning(run)) return;
            c.running = false;
            c.action->stop();
        }
        if (!stillRunning(run)) return;
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> actions;
    for (const Child& c : _children) actions.push_back(c.action->clone());
    return createWithVector(actions);
}

FiniteTimeAction* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> actions;
    for (const Child& c : _children) {
        FiniteTimeAction* r = c.action->reverse();
        if (!r) return nullptr;
        // Shorter children wait so that the reversal mirrors the timing: with a total of 3, a
        // child that ended at 1 gets a delay of 2 and plays from 2 to 3.
        double lead = _total - c.end;
        if (lead > kActionEndTolerance) r = Sequence::create(DelayTime::create(float(lead)), r);
        actions.push_back(r);
    }
    return createWithVector(actions);
}

// --- Repeat ---------------------------------------------------------------------------

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    _inner = action;
    _times = times;
    _total = durationOf(action) * times;
    initWithDuration(float(_total));
    return true;
}

void Repeat::startWithTarget(Node* target) {
    if (_innerRunning) stop();
    CompositeAction::startWithTarget(target);
    _round = 0;
}

void Repeat::stop() {
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    CompositeAction::stop();
}

void Repeat::advanceTo(double seconds, uint64_t run) {
    double d = durationOf(_inner.get());
    while (_round < _times) {
        if (!_innerRunning) {
            _innerRunning = true;
            _inner->startWithTarget(_target);
            if (!stillRunning(run)) return;
        }
        // Computed from the round number, so no rounding error builds up. With d = 0.5 and 1.2 s,
        // rounds 0 and 1 end and round 2 seeks to 0.2. If d is 0, all rounds finish in one call.
        double roundStart = d * _round;
        if (seconds + kActionEndTolerance < roundStart + d) {
            _inner->seek(seconds - roundStart);
            return;
        }
        _inner->update(1);
        if (!stillRunning(run)) return;
        _innerRunning = false;
        ++_round;
        _inner->stop();
        if (!stillRunning(run)) return;
    }
}

Repeat* Repeat::clone() const {
    return create(_inner->clone(), _times);
}

FiniteTimeAction* Repeat::reverse() const {
    FiniteTimeAction* r = _inner->reverse();
    return r ? create(r, _times) : nullptr;
}

// --- RepeatForever --------------------------------------------------------------------

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    _inner = action;
    initWithDuration(0);
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    if (_innerRunning) stop();
    CompositeAction::startWithTarget(target);
    _roundStart = 0;
}

void RepeatForever::stop() {
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    CompositeAction::stop();
}

void RepeatForever::advanceTo(double seconds, uint64_t run) {
    if (!_innerRunning) {
        _innerRunning = true;
        _inner->startWithTarget(_target);
        if (!stillRunning(run)) return;
    }
    double d = durationOf(_inner.get());
    // Rounds end while the step still has time left; without a duration, one round a step.
    bool once = d <= 0;
    while (once || seconds - _roundStart + kActionEndTolerance >= d) {
        _inner->update(1);
        if (!stillRunning(run)) return;
        _innerRunning = false;
        _inner->stop();
        if (!stillRunning(run)) return;
        // Moves on by d, not to the current time, so the surplus counts for the next round.
        _roundStart = once ? seconds : _roundStart + d;
        _innerRunning = true;
        _inner->startWithTarget(_target);
        if (!stillRunning(run)) return;
        // Without a duration the loop condition stays true, so this return is what ends it.
        if (once) return;
    }
    // The tolerance can end a round up to a microsecond early, which would make the difference
    // negative.
    _inner->seek(std::max(0.0, seconds - _roundStart));
}

RepeatForever* RepeatForever::clone() const {
    return create(_inner->clone());
}

FiniteTimeAction* RepeatForever::reverse() const {
    // The cast gives null both when there is no reverse and when it is not an ActionInterval.
    auto* r = dynamic_cast<ActionInterval*>(_inner->reverse());
    return r ? create(r) : nullptr;
}

// --- Speed ----------------------------------------------------------------------------

bool Speed::init(ActionInterval* action, float speed) {
    if (!action) return false;
    _inner = action;
    setSpeed(speed);
    return true;
}

void Speed::setSpeed(float speed) {
    // Zero freezes the inner action; negative and non-finite speeds are treated the same way.
    _speed = std::isfinite(speed) && speed > 0 ? speed : 0;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _innerRunning = true;
    _inner->startWithTarget(target);
}

void Speed::stop() {
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    Action::stop();
}

void Speed::step(float dt) {
    _inner->step(dt * _speed);
}

Speed* Speed::clone() const {
    return create(_inner->clone(), _speed);
}

}  // namespace engine
