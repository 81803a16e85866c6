/*
 * Carries out the effect of each instant in update(), whatever progress is passed in. The instants
 * that change the node do nothing without a target, while CallFuncN hands its target on even when
 * null. The calling kinds refuse an empty function in init(), so update() calls without checking.
 */
#include "engine/action/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

void Show::update(float) {
    if (_target) _target->setVisible(true);
}

FiniteTimeAction* Show::reverse() const {
    // Defined here because the header declares Hide only after Show.
    return Hide::create();
}

void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

void ToggleVisibility::update(float) {
    if (_target) _target->setVisible(!_target->isVisible());
}

bool Place::init(const Vec2& position) {
    _position = position;
    return true;
}

void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

bool RemoveSelf::init(bool cleanup) {
    _cleanup = cleanup;
    return true;
}

void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

bool CallFunc::init(std::function<void()> func) {
    _func = std::move(func);
    return bool(_func);
}

void CallFunc::update(float) {
    // A copy: the call may stop this action or drop the last reference to what it captured.
    std::function<void()> func = _func;
    func();
}

bool CallFuncN::init(std::function<void(Node*)> func) {
    _func = std::move(func);
    return bool(_func);
}

void CallFuncN::update(float) {
    std::function<void(Node*)> func = _func;
    func(_target);
}

}  // namespace engine
