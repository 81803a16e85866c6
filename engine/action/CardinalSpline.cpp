/*
 * Computes points on a cardinal spline and moves a target along them. Each update turns progress
 * into a segment and a position within it, blends four neighbouring control points and passes the
 * result to setPathPosition.
 */
#include "engine/action/CardinalSpline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

Vec2 cardinalSplineAt(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float tension, float t) {
    float t2 = t * t;
    float t3 = t2 * t;
    // Tangents are (1 - tension) / 2 times the chord across each point's neighbours.
    float s = (1 - tension) / 2;
    // The weights add up to 1; at t 0 only b2 is left and at t 1 only b3, so the curve passes
    // through p1 and p2.
    float b1 = s * ((-t3 + (2 * t2)) - t);
    float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    float b3 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2);
    float b4 = s * (t3 - t2);
    return Vec2(p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4);
}

bool CardinalSplineTo::init(float duration, const std::vector<Vec2>& points, float tension) {
    if (points.empty()) return false;
    initWithDuration(duration);
    _points = points;
    _tension = std::isfinite(tension) ? tension : 0;
    return true;
}

Vec2 CardinalSplineTo::pointAt(float t) const {
    size_t n = _points.size();
    // One point makes no segment, and the clamp below would get an upper limit under its lower
    // one.
    if (n == 1) return _points[0];
    float segments = float(n - 1);
    float x = std::isfinite(t) ? t * segments : 0;
    size_t p = size_t(std::clamp(std::floor(x), 0.0f, segments - 1));
    // With 4 points, t 0.5 gives x 1.5: segment 1, local 0.5. An overshoot to t 1.1 gives x 3.3,
    // held to segment 2 with local 1.3.
    float local = x - float(p);
    auto at = [&](ptrdiff_t i) { return _points[size_t(std::clamp<ptrdiff_t>(i, 0, ptrdiff_t(n) - 1))]; };
    ptrdiff_t i = ptrdiff_t(p);
    return cardinalSplineAt(at(i - 1), at(i), at(i + 1), at(i + 2), _tension, local);
}

void CardinalSplineTo::update(float t) {
    setPathPosition(pointAt(t));
}

FiniteTimeAction* CardinalSplineTo::reverse() const {
    std::vector<Vec2> points(_points.rbegin(), _points.rend());
    return create(_duration, points, _tension);
}

void CardinalSplineBy::update(float t) {
    setPathPosition(_start + pointAt(t));
}

FiniteTimeAction* CardinalSplineBy::reverse() const {
    // Offsets from the end of this path, walked backwards.
    std::vector<Vec2> points;
    // Offsets (0,0), (10,0), (10,5) become (0,0), (0,-5), (-10,-5).
    Vec2 last = _points.back();
    for (auto it = _points.rbegin(); it != _points.rend(); ++it) points.push_back(*it - last);
    return create(_duration, points, _tension);
}

}  // namespace engine
