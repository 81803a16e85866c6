#pragma once
// Instant actions: each does its one thing at its first step (or when a sequence reaches
// it) and is done. Reversing an instant gives the same instant, except Show ↔ Hide.
// Main thread only.
#include <functional>

#include "engine/action/Action.h"
#include "engine/core/Geometry.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create() { return createObject<Show>(); }
    bool init() { return true; }
    void update(float t) override;
    Show* clone() const override { return create(); }
    FiniteTimeAction* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create() { return createObject<Hide>(); }
    bool init() { return true; }
    void update(float t) override;
    Hide* clone() const override { return create(); }
    FiniteTimeAction* reverse() const override { return Show::create(); }
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create() { return createObject<ToggleVisibility>(); }
    bool init() { return true; }
    void update(float t) override;
    ToggleVisibility* clone() const override { return create(); }
    FiniteTimeAction* reverse() const override { return create(); }
};

// Moves the target to a position in its parent's space.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position) { return createObject<Place>(position); }
    bool init(const Vec2& position);
    void update(float t) override;
    Place* clone() const override { return create(_position); }
    FiniteTimeAction* reverse() const override { return clone(); }

private:
    Vec2 _position;
};

// Removes the target from its parent, stopping its actions and timers when `cleanup`.
// The action manager keeps the node alive until the step that removed it is over.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true) { return createObject<RemoveSelf>(cleanup); }
    bool init(bool cleanup);
    void update(float t) override;
    RemoveSelf* clone() const override { return create(_cleanup); }
    FiniteTimeAction* reverse() const override { return clone(); }

private:
    bool _cleanup = true;
};

// Calls a function. An empty function makes create() fail.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> func) { return createObject<CallFunc>(std::move(func)); }
    bool init(std::function<void()> func);
    void update(float t) override;
    CallFunc* clone() const override { return create(_func); }
    FiniteTimeAction* reverse() const override { return clone(); }

private:
    std::function<void()> _func;
};

// Calls a function with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> func) {
        return createObject<CallFuncN>(std::move(func));
    }
    bool init(std::function<void(Node*)> func);
    void update(float t) override;
    CallFuncN* clone() const override { return create(_func); }
    FiniteTimeAction* reverse() const override { return clone(); }

private:
    std::function<void(Node*)> _func;
};

}  // namespace engine
