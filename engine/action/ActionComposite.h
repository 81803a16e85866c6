#pragma once
// Actions made of other actions: Sequence, Spawn, Repeat, RepeatForever, and Speed.
//
// Time is handed on exactly: when a child ends inside a step, the rest of that step goes to
// what follows, so the outcome does not depend on the frame rate. A child is started when
// its place on the timeline is reached, gets update(1) once at its end and is then stopped;
// instants fire exactly when reached, several in one step in their order. If a child stops
// the composite (a callback that stops the node's actions, RemoveSelf) nothing more of the
// composite runs in that step, and the target stays alive until the step is over.
// The composite holds one reference to each child. Main thread only.
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/action/Action.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Shared time keeping of the composites; not created directly.
class CompositeAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    // t of the whole timeline; goes forward from where the children are.
    void update(float t) override;
    void seek(double seconds) final;

protected:
    // Brings the children to `seconds` after the start. Return at once when `stillRunning(run)`
    // turns false after a child call: this composite was stopped (or restarted) meanwhile.
    virtual void advanceTo(double seconds, uint64_t run) = 0;
    bool stillRunning(uint64_t run) const { return run == _run; }
    // Exact end of the timeline (the float duration may round it).
    double _total = 0;

private:
    uint64_t _run = 0;
};

// Runs its actions one after the other. Null entries are skipped, so a trailing nullptr
// (the older calling style) is harmless.
class Sequence : public CompositeAction {
public:
    template <class... Actions>
    requires(std::is_convertible_v<Actions, FiniteTimeAction*>&&...) static Sequence* create(
        Actions... actions) {
        return createWithVector(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions) {
        return createObject<Sequence>(actions);
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    Sequence* clone() const override;
    // The reversed children in reverse order; null if one of them has no reverse.
    FiniteTimeAction* reverse() const override;

protected:
    void advanceTo(double seconds, uint64_t run) override;

private:
    struct Child {
        RefPtr<FiniteTimeAction> action;
        double start, end;
    };
    std::vector<Child> _children;
    size_t _next = 0;
    bool _childRunning = false;
};

// Runs its actions together; it lasts as long as the longest, and each shorter one ends
// (update(1), stop) at its own end. Null entries are skipped.
class Spawn : public CompositeAction {
public:
    template <class... Actions>
    requires(std::is_convertible_v<Actions, FiniteTimeAction*>&&...) static Spawn* create(
        Actions... actions) {
        return createWithVector(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions) {
        return createObject<Spawn>(actions);
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    Spawn* clone() const override;
    // Each child reversed, a shorter one delayed so that it still ends where it began.
    FiniteTimeAction* reverse() const override;

protected:
    void advanceTo(double seconds, uint64_t run) override;

private:
    struct Child {
        RefPtr<FiniteTimeAction> action;
        double end;
        bool running = false;
    };
    std::vector<Child> _children;
};

// Runs an action `times` times (0: not at all); each round starts it afresh on the target.
class Repeat : public CompositeAction {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times) {
        return createObject<Repeat>(action, times);
    }
    bool init(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    Repeat* clone() const override;
    FiniteTimeAction* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return _inner.get(); }

protected:
    void advanceTo(double seconds, uint64_t run) override;

private:
    RefPtr<FiniteTimeAction> _inner;
    unsigned _times = 0;
    unsigned _round = 0;
    bool _innerRunning = false;
};

// Runs an action round after round until stopped; never done. Time beyond the end of a
// round goes to the next. An inner action of no duration runs once per step.
// It has no meaningful duration: do not put it inside a Sequence or Spawn.
class RepeatForever : public CompositeAction {
public:
    static RepeatForever* create(ActionInterval* action) { return createObject<RepeatForever>(action); }
    bool init(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void update(float) override {}
    RepeatForever* clone() const override;
    FiniteTimeAction* reverse() const override;
    ActionInterval* getInnerAction() const { return _inner.get(); }

protected:
    void advanceTo(double seconds, uint64_t run) override;

private:
    RefPtr<ActionInterval> _inner;
    double _roundStart = 0;
    bool _innerRunning = false;
};

// Runs an action with its time multiplied by `speed` (changeable while it runs).
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed) { return createObject<Speed>(action, speed); }
    bool init(ActionInterval* action, float speed);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return _inner->isDone(); }
    Speed* clone() const override;
    float getSpeed() const { return _speed; }
    void setSpeed(float speed);
    ActionInterval* getInnerAction() const { return _inner.get(); }

private:
    RefPtr<ActionInterval> _inner;
    float _speed = 1;
    bool _innerRunning = false;
};

}  // namespace engine
