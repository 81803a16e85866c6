/*
 * Reshapes the progress of a wrapped interval action. Each ease starts and stops its inner action
 * along with itself, and update() bends the progress with a curve before handing it to the inner
 * update(); the inner step() is not used. Reversing goes through the inner action first and gives
 * null when that yields no interval.
 */
#include "engine/action/ActionEase.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace ease {

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kPi = 3.14159265358979323846f;
}  // namespace

float backIn(float t) {
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}

float backOut(float t) {
    // Equals 1 - backIn(1 - t): at 0.5 this gives about 1.088 where backIn gives -0.088.
    t -= 1;
    return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}

float elasticIn(float t, float period) {
    if (t == 0 || t == 1) return t;
    t -= 1;
    // The quarter-period shift puts the sine at -1 when the shifted t is 0, so the curve meets 1
    // at its end. At the start a remnant of up to 2^-10 could stay, hence the early return.
    return -std::pow(2.0f, 10 * t) * std::sin((t - period / 4) * kTwoPi / period);
}

float elasticOut(float t, float period) {
    if (t == 0 || t == 1) return t;
    return std::pow(2.0f, -10 * t) * std::sin((t - period / 4) * kTwoPi / period) + 1;
}

// Powers of a negative progress (an outer back ease) would be NaN; hold them at 0.
float in(float t, float rate) {
    return std::pow(std::max(t, 0.0f), rate);
}

float out(float t, float rate) {
    return std::pow(std::max(t, 0.0f), 1 / rate);
}

float inOut(float t, float rate) {
    t *= 2;
    // Two half-size curves meet at 0.5: with rate 2, progress 0.25 gives 0.125 and 0.75 gives
    // 0.875.
    if (t < 1) return 0.5f * std::pow(std::max(t, 0.0f), rate);
    return 1 - 0.5f * std::pow(std::max(2 - t, 0.0f), rate);
}

float sineInOut(float t) {
    return -0.5f * (std::cos(kPi * t) - 1);
}

}  // namespace ease

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    _inner = action;
    initWithDuration(action->getDuration());
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Set before the inner start, so a stop() arriving during that call still reaches the inner
    // action.
    _innerRunning = true;
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    _inner->update(ease(t));
}

ActionInterval* ActionEase::reversedInner() const {
    return dynamic_cast<ActionInterval*>(_inner->reverse());
}

bool EaseElastic::initWithAction(ActionInterval* action, float period) {
    _period = std::isfinite(period) && period > 0 ? period : 0.3f;
    return ActionEase::initWithAction(action);
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    // The rate is an exponent and, in out(), a divisor, so zero, negatives, NaN and infinity are
    // replaced.
    _rate = std::isfinite(rate) && rate > 0 ? rate : 1;
    return ActionEase::initWithAction(action);
}

// Reversing runs the curve backwards in time, which mirrors it: in ↔ out.
FiniteTimeAction* EaseBackIn::reverse() const {
    ActionInterval* r = reversedInner();
    return r ? EaseBackOut::create(r) : nullptr;
}

FiniteTimeAction* EaseBackOut::reverse() const {
    ActionInterval* r = reversedInner();
    return r ? EaseBackIn::create(r) : nullptr;
}

FiniteTimeAction* EaseElasticIn::reverse() const {
    ActionInterval* r = reversedInner();
    return r ? EaseElasticOut::create(r, _period) : nullptr;
}

FiniteTimeAction* EaseElasticOut::reverse() const {
    ActionInterval* r = reversedInner();
    return r ? EaseElasticIn::create(r, _period) : nullptr;
}

FiniteTimeAction* EaseIn::reverse() const {
    ActionInterval* r = reversedInner();
    return r ? EaseOut::create(r, _rate) : nullptr;
}

FiniteTimeAction* EaseOut::reverse() const {
    ActionInterval* r = reversedInner();
    return r ? EaseIn::create(r, _rate) : nullptr;
}

FiniteTimeAction* EaseInOut::reverse() const {
    ActionInterval* r = reversedInner();
    // The curve is symmetric about its midpoint, so played backwards it keeps its shape and rate.
    return r ? EaseInOut::create(r, _rate) : nullptr;
}

FiniteTimeAction* EaseSineInOut::reverse() const {
    ActionInterval* r = reversedInner();
    return r ? EaseSineInOut::create(r) : nullptr;
}

}  // namespace engine
