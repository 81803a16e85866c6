#pragma once
// Eases: wrappers that run an interval action over the same duration with its progress
// reshaped by a curve. Each holds one reference to its inner action. Reversing an ease
// gives the mirrored ease of the reversed inner action (back-in ↔ back-out, in ↔ out).
// Main thread only.
#include "engine/action/Action.h"
#include "engine/core/RefPtr.h"

namespace engine {

// The curves: progress t in [0, 1] to eased progress; each maps 0 to 0 and 1 to 1, and
// back and elastic curves leave [0, 1] in between.
namespace ease {
inline constexpr float kBackOvershoot = 1.70158f;
float backIn(float t);
float backOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float in(float t, float rate);
float out(float t, float rate);
float inOut(float t, float rate);
float sineInOut(float t);
}  // namespace ease

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    virtual float ease(float t) const = 0;
    ActionInterval* getInnerAction() const { return _inner.get(); }

protected:
    // Fails on a null action.
    bool initWithAction(ActionInterval* action);
    // The reversed inner action as an interval, or null.
    ActionInterval* reversedInner() const;
    RefPtr<ActionInterval> _inner;

private:
    bool _innerRunning = false;
};

class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action) { return createObject<EaseBackIn>(action); }
    bool init(ActionInterval* action) { return initWithAction(action); }
    float ease(float t) const override { return ease::backIn(t); }
    EaseBackIn* clone() const override { return create(_inner->clone()); }
    FiniteTimeAction* reverse() const override;
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action) { return createObject<EaseBackOut>(action); }
    bool init(ActionInterval* action) { return initWithAction(action); }
    float ease(float t) const override { return ease::backOut(t); }
    EaseBackOut* clone() const override { return create(_inner->clone()); }
    FiniteTimeAction* reverse() const override;
};

// Elastic eases; `period` in units of progress (a bad one falls back to 0.3).
class EaseElastic : public ActionEase {
public:
    float getPeriod() const { return _period; }

protected:
    bool initWithAction(ActionInterval* action, float period);
    float _period = 0.3f;
};

class EaseElasticIn : public EaseElastic {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = 0.3f) {
        return createObject<EaseElasticIn>(action, period);
    }
    bool init(ActionInterval* action, float period) { return initWithAction(action, period); }
    float ease(float t) const override { return ease::elasticIn(t, _period); }
    EaseElasticIn* clone() const override { return create(_inner->clone(), _period); }
    FiniteTimeAction* reverse() const override;
};

class EaseElasticOut : public EaseElastic {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f) {
        return createObject<EaseElasticOut>(action, period);
    }
    bool init(ActionInterval* action, float period) { return initWithAction(action, period); }
    float ease(float t) const override { return ease::elasticOut(t, _period); }
    EaseElasticOut* clone() const override { return create(_inner->clone(), _period); }
    FiniteTimeAction* reverse() const override;
};

// Power eases t^rate; a bad rate (not > 0) falls back to 1, linear.
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return _rate; }

protected:
    bool initWithAction(ActionInterval* action, float rate);
    float _rate = 1;
};

class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate) { return createObject<EaseIn>(action, rate); }
    bool init(ActionInterval* action, float rate) { return initWithAction(action, rate); }
    float ease(float t) const override { return ease::in(t, _rate); }
    EaseIn* clone() const override { return create(_inner->clone(), _rate); }
    FiniteTimeAction* reverse() const override;
};

class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate) { return createObject<EaseOut>(action, rate); }
    bool init(ActionInterval* action, float rate) { return initWithAction(action, rate); }
    float ease(float t) const override { return ease::out(t, _rate); }
    EaseOut* clone() const override { return create(_inner->clone(), _rate); }
    FiniteTimeAction* reverse() const override;
};

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate) {
        return createObject<EaseInOut>(action, rate);
    }
    bool init(ActionInterval* action, float rate) { return initWithAction(action, rate); }
    float ease(float t) const override { return ease::inOut(t, _rate); }
    EaseInOut* clone() const override { return create(_inner->clone(), _rate); }
    FiniteTimeAction* reverse() const override;
};

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action) { return createObject<EaseSineInOut>(action); }
    bool init(ActionInterval* action) { return initWithAction(action); }
    float ease(float t) const override { return ease::sineInOut(t); }
    EaseSineInOut* clone() const override { return create(_inner->clone()); }
    FiniteTimeAction* reverse() const override;
};

}  // namespace engine
