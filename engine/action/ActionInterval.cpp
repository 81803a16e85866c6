/*
 * Drives one property of a node from progress t. init() stores the parameters, startWithTarget()
 * reads the node's current value and settles the end, and update() computes from those stored
 * values, so a later start begins afresh from wherever the node is then. Position actions also
 * pass through setPathPosition(), which carries outside moves along. Without a target, starting
 * uses default values and update() changes nothing.
 */
#include "engine/action/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {

// Exact at both ends, so "To" actions land on their value and not an ulp beside it.
float tween(float from, float to, float t) {
    // Progress outside [0, 1], as back and elastic eases give, runs past the ends: 0 to 100 at 1.1
    // gives 110.
    return t == 1 ? to : from + (to - from) * t;
}

uint8_t toByte(float v) {
    // Clamped before the cast, because eased progress can overshoot and a bare cast would wrap:
    // 280 would become 24 instead of 255.
    return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

// --- Position -------------------------------------------------------------------------

void PositionAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both start equal, so the first update sees no outside move; the shift is cleared because an
    // action can be started again.
    _start = _previous = target ? target->getPosition() : Vec2::ZERO;
    _shift = Vec2::ZERO;
}

void PositionAction::setPathPosition(Vec2 p) {
    if (!_target) return;
    // Any difference from where this action last left the node came from outside. If it left x at
    // 30 and a drag made it 35, the shift grows by 5 and a path point of 40 is set as 45.
    _shift += _target->getPosition() - _previous;
    _target->setPosition(p + _shift);
    // Read back rather than taken from p + _shift, so a value the node adjusts on setting is not
    // counted as an outside move next time.
    _previous = _target->getPosition();
}

bool MoveBy::init(float duration, const Vec2& delta) {
    initWithDuration(duration);
    _delta = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    PositionAction::startWithTarget(target);
    _end = _start + _delta;
}

void MoveBy::update(float t) {
    setPathPosition(t == 1 ? _end : _start + _delta * t);
}

bool MoveTo::init(float duration, const Vec2& position) {
    initWithDuration(duration);
    _to = position;
    return true;
}

void MoveTo::startWithTarget(Node* target) {
    PositionAction::startWithTarget(target);
    // The end is the given position itself, as _start + _delta may round. _delta is worked out
    // anew at each start, which lets MoveBy::update() serve both classes.
    _end = _to;
    _delta = _to - _start;
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    initWithDuration(duration);
    _delta = delta;
    _height = finiteOr(height, 0);
    // With 0 jumps the hop is always 0 and the node moves in a straight line.
    _jumps = std::max(0, jumps);
    return true;
}

void JumpBy::startWithTarget(Node* target) {
    PositionAction::startWithTarget(target);
    _end = _start + _delta;
}

void JumpBy::update(float t) {
    if (t == 1) {
        setPathPosition(_end);
        return;
    }
    // Each hop is a parabola over 1/jumps of the time, peaking at `height`.
    float frac = std::fmod(t * float(_jumps), 1.0f);
    // With 2 jumps and height 50, t = 0.25 gives frac 0.5 and a hop of 50, the peak; t = 0.5 gives
    // frac 0, back on the line.
    float hop = _height * 4 * frac * (1 - frac);
    setPathPosition(_start + _delta * t + Vec2(0, hop));
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    // The zero delta is only a placeholder; startWithTarget() sets the real one once the start is
    // known.
    JumpBy::init(duration, Vec2::ZERO, height, jumps);
    _to = position;
    return true;
}

void JumpTo::startWithTarget(Node* target) {
    PositionAction::startWithTarget(target);
    _end = _to;
    _delta = _to - _start;
}

// --- Scale ----------------------------------------------------------------------------

bool ScaleTo::init(float duration, float sx, float sy) {
    initWithDuration(duration);
    _x = finiteOr(sx, 1);
    _y = finiteOr(sy, 1);
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target ? target->getScaleX() : 1;
    _startY = target ? target->getScaleY() : 1;
    _endX = _x;
    _endY = _y;
}

void ScaleTo::update(float t) {
    if (_target) _target->setScale(tween(_startX, _endX, t), tween(_startY, _endY, t));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Here _x and _y are factors: a start of 2 with factor 1.5 ends at 3. The base call must come
    // first, since it fills in the start values and sets ends that are replaced here.
    _endX = _startX * _x;
    _endY = _startY * _y;
}

FiniteTimeAction* ScaleBy::reverse() const {
    if (_x == 0 || _y == 0) return nullptr;
    return create(_duration, 1 / _x, 1 / _y);
}

// --- Rotation -------------------------------------------------------------------------

bool RotateTo::init(float duration, float degrees) {
    initWithDuration(duration);
    _to = finiteOr(degrees, 0);
    return true;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target ? target->getRotation() : 0;
    // From 350 to 10 the remainder is -340, which becomes +20: the node turns through 370 and is
    // then set to 10. A half turn comes out as +180 whichever sign it had.
    float diff = std::fmod(_to - _start, 360.0f);  // (-360, 360)
    if (diff > 180) diff -= 360;
    if (diff <= -180) diff += 360;
    _diff = diff;
}

void RotateTo::update(float t) {
    if (_target) _target->setRotation(t == 1 ? _to : _start + _diff * t);
}

bool RotateBy::init(float duration, float degrees) {
    initWithDuration(duration);
    _angle = finiteOr(degrees, 0);
    return true;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target ? target->getRotation() : 0;
}

void RotateBy::update(float t) {
    // The angle is not reduced, so 720 makes two full turns.
    if (_target) _target->setRotation(_start + _angle * t);
}

// --- Opacity --------------------------------------------------------------------------

bool FadeTo::init(float duration, uint8_t opacity) {
    initWithDuration(duration);
    _to = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(toByte(tween(_from, _to, t)));
}

FiniteTimeAction* FadeIn::reverse() const {
    // Fades to 0, not back to the opacity the fade-in started from.
    return FadeOut::create(_duration);
}

// --- Colour ---------------------------------------------------------------------------

bool TintTo::init(float duration, const Color3B& color) {
    initWithDuration(duration);
    _to = color;
    return true;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target ? target->getColor() : Color3B::WHITE;
}

void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor(Color3B(toByte(tween(_from.r, _to.r, t)), toByte(tween(_from.g, _to.g, t)),
                              toByte(tween(_from.b, _to.b, t))));
}

bool TintBy::init(float duration, int16_t dr, int16_t dg, int16_t db) {
    initWithDuration(duration);
    _dr = dr;
    _dg = dg;
    _db = db;
    return true;
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target ? target->getColor() : Color3B::WHITE;
}

void TintBy::update(float t) {
    if (!_target) return;
    // Only the written colour is clamped; the sum starts from _from each time, so a channel held
    // at a limit does not distort later steps.
    _target->setColor(
        Color3B(toByte(_from.r + _dr * t), toByte(_from.g + _dg * t), toByte(_from.b + _db * t)));
}

FiniteTimeAction* TintBy::reverse() const {
    // Negates the amounts without knowing of any clamping: 200 plus 100 stops at 255, and the
    // reverse then ends at 155.
    return create(_duration, int16_t(-_dr), int16_t(-_dg), int16_t(-_db));
}

}  // namespace engine
