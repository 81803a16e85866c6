#pragma once
// Interval actions on one property of the target: position (move, jump), scale, rotation,
// opacity, colour, and the plain delay. Durations are in seconds; a duration of 0 (or a bad
// one) makes the action act at once, like an instant. The "To" forms read the start value
// when they start, so they end exactly at the given value; the "By" forms add to it.
// Main thread only.
#include <cstdint>

#include "engine/action/Action.h"
#include "engine/core/Color.h"
#include "engine/core/Geometry.h"

namespace engine {

// Base of actions that drive the position along a path from where the target started.
// Whatever else moves the node meanwhile (another action in a Spawn, a drag) shifts the
// rest of the path by the same amount, so position actions combine instead of fighting.
class PositionAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;

protected:
    // Puts the target at `p` plus every outside shift seen so far.
    void setPathPosition(Vec2 p);
    Vec2 _start;

private:
    Vec2 _shift, _previous;
};

class MoveBy : public PositionAction {
public:
    static MoveBy* create(float duration, const Vec2& delta) { return createObject<MoveBy>(duration, delta); }
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override { return create(_duration, _delta); }
    FiniteTimeAction* reverse() const override { return create(_duration, -_delta); }

protected:
    Vec2 _delta, _end;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position) {
        return createObject<MoveTo>(duration, position);
    }
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override { return create(_duration, _to); }
    FiniteTimeAction* reverse() const override { return nullptr; }

private:
    Vec2 _to;
};

// `jumps` hops of `height` points (parabolas) while moving by `delta`.
class JumpBy : public PositionAction {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps) {
        return createObject<JumpBy>(duration, delta, height, jumps);
    }
    bool init(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override { return create(_duration, _delta, _height, _jumps); }
    FiniteTimeAction* reverse() const override { return create(_duration, -_delta, _height, _jumps); }

protected:
    Vec2 _delta, _end;
    float _height = 0;
    int _jumps = 0;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps) {
        return createObject<JumpTo>(duration, position, height, jumps);
    }
    bool init(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpTo* clone() const override { return create(_duration, _to, _height, _jumps); }
    FiniteTimeAction* reverse() const override { return nullptr; }

private:
    Vec2 _to;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) {
        return createObject<ScaleTo>(duration, scale, scale);
    }
    static ScaleTo* create(float duration, float sx, float sy) {
        return createObject<ScaleTo>(duration, sx, sy);
    }
    bool init(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override { return create(_duration, _x, _y); }
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float _x = 1, _y = 1;  // the "To" scale, or the "By" factor
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1;
};

// Multiplies the scale by the factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale) {
        return createObject<ScaleBy>(duration, scale, scale);
    }
    static ScaleBy* create(float duration, float sx, float sy) {
        return createObject<ScaleBy>(duration, sx, sy);
    }
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override { return create(_duration, _x, _y); }
    // Null when a factor is 0 (nothing undoes it).
    FiniteTimeAction* reverse() const override;
};

// Turns to an angle in degrees the shortest way (the difference taken in (-180, 180]);
// ends at exactly the given angle, which looks the same as the path's end.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees) {
        return createObject<RotateTo>(duration, degrees);
    }
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override { return create(_duration, _to); }
    FiniteTimeAction* reverse() const override { return nullptr; }

private:
    float _to = 0, _start = 0, _diff = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees) {
        return createObject<RotateBy>(duration, degrees);
    }
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override { return create(_duration, _angle); }
    FiniteTimeAction* reverse() const override { return create(_duration, -_angle); }

private:
    float _angle = 0, _start = 0;
};

// Opacity 0..255, rounded to the nearest step.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity) { return createObject<FadeTo>(duration, opacity); }
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override { return create(_duration, _to); }
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    uint8_t _to = 255, _from = 255;
};

// From the current opacity to 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration) { return createObject<FadeIn>(duration); }
    bool init(float duration) { return FadeTo::init(duration, 255); }
    FadeIn* clone() const override { return create(_duration); }
    FiniteTimeAction* reverse() const override;
};

// From the current opacity to 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration) { return createObject<FadeOut>(duration); }
    bool init(float duration) { return FadeTo::init(duration, 0); }
    FadeOut* clone() const override { return create(_duration); }
    FiniteTimeAction* reverse() const override { return FadeIn::create(_duration); }
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color) {
        return createObject<TintTo>(duration, color);
    }
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b) {
        return createObject<TintTo>(duration, Color3B(r, g, b));
    }
    bool init(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override { return create(_duration, _to); }
    FiniteTimeAction* reverse() const override { return nullptr; }

private:
    Color3B _to, _from;
};

// Adds signed amounts to each colour channel (the result is kept within 0..255).
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db) {
        return createObject<TintBy>(duration, dr, dg, db);
    }
    bool init(float duration, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override { return create(_duration, _dr, _dg, _db); }
    FiniteTimeAction* reverse() const override;

private:
    int16_t _dr = 0, _dg = 0, _db = 0;
    Color3B _from;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration) { return createObject<DelayTime>(duration); }
    bool init(float duration) { return initWithDuration(duration); }
    DelayTime* clone() const override { return create(_duration); }
    FiniteTimeAction* reverse() const override { return create(_duration); }
};

}  // namespace engine
