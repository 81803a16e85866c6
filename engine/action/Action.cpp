/*
 * Keeps the clock of timed actions: each step adds to the elapsed seconds and turns them into a
 * progress from 0 to 1 for update().
 */
#include "engine/action/Action.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool ActionInterval::initWithDuration(float duration) {
    _duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    _elapsed = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
}

void ActionInterval::step(float dt) {
    _elapsed += std::max(0.0f, dt);
    if (_duration <= 0) {
        update(1);
        return;
    }
    // Within the tolerance t is exactly 1: of a duration of 1 s, 0.9999995 s is enough.
    double t = _elapsed + kActionEndTolerance >= _duration ? 1.0 : _elapsed / _duration;
    update(float(std::clamp(t, 0.0, 1.0)));
}

bool ActionInterval::isDone() const {
    return _elapsed + kActionEndTolerance >= _duration;
}

}  // namespace engine
