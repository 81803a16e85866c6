#pragma once
// Base classes of actions. An action is started on a target node, stepped with the frame's
// dt by the action manager, and removed once done. Time passed to `step` beyond an
// action's end is not lost: sequences and repeats hand it to what follows.
#include "engine/core/Create.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;

// Sums of frame steps drift by a few ulps; an action (or a child inside a composite) ends
// once its time is this close to its end, in seconds.
inline constexpr double kActionEndTolerance = 1e-6;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual void startWithTarget(Node* target) { _target = target; }
    // Called when the action is removed from its target, done or not.
    virtual void stop() { _target = nullptr; }
    // Advances by dt seconds of the target's time.
    virtual void step(float dt) = 0;
    // Sets the progress directly, t in [0, 1].
    virtual void update(float /*t*/) {}
    virtual bool isDone() const = 0;
    // A fresh copy that has not started.
    virtual Action* clone() const = 0;

    Node* getTarget() const { return _target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
};

// An action with a duration in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }
    // The reversed action, or null where none exists.
    virtual FiniteTimeAction* reverse() const { return nullptr; }
    FiniteTimeAction* clone() const override = 0;
    // Shows the state `seconds` after the start (not clamped; eases may go outside). Composites
    // override it so that nested timelines keep double precision; others map it to update().
    virtual void seek(double seconds) { update(_duration > 0 ? float(seconds / _duration) : 1.0f); }

protected:
    float _duration = 0;
};

// Fires `update(1)` at its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void step(float) override {
        _done = true;
        update(1);
    }
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        _done = false;
    }
    bool isDone() const override { return _done; }

protected:
    bool _done = false;
};

// Runs over a duration; progress t = elapsed / duration, clamped to [0, 1].
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    ActionInterval* clone() const override = 0;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return _elapsed; }
    // Time beyond the end after the last step (0 while running).
    double getOvershoot() const { return _elapsed > _duration ? _elapsed - _duration : 0; }

protected:
    double _elapsed = 0;
};

}  // namespace engine
