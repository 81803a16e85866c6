#pragma once
// Moves along a cardinal spline through control points. The points split the duration into
// segments of equal time, whatever their lengths; `tension` 0 gives the rounded curve, 1
// straight lines between the points. CatmullRom is the tension 0.5 form. Position actions
// (PositionAction): outside moves shift the rest of the path. Main thread only.
#include <vector>

#include "engine/action/ActionInterval.h"
#include "engine/core/Geometry.h"

namespace engine {

// The point at `t` in [0, 1] of the segment p1 → p2, with p0 and p3 its neighbours.
Vec2 cardinalSplineAt(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float tension, float t);

// Through the points, in the parent's space. Fails on an empty list.
class CardinalSplineTo : public PositionAction {
public:
    static CardinalSplineTo* create(float duration, const std::vector<Vec2>& points, float tension) {
        return createObject<CardinalSplineTo>(duration, points, tension);
    }
    bool init(float duration, const std::vector<Vec2>& points, float tension);
    void update(float t) override;
    CardinalSplineTo* clone() const override { return create(_duration, _points, _tension); }
    // The same points in reverse order.
    FiniteTimeAction* reverse() const override;
    const std::vector<Vec2>& getPoints() const { return _points; }
    float getTension() const { return _tension; }

protected:
    // The point on the curve at progress t (the ends extend the first and last segments).
    Vec2 pointAt(float t) const;
    std::vector<Vec2> _points;
    float _tension = 0;
};

// Through the points taken relative to where the target starts.
class CardinalSplineBy : public CardinalSplineTo {
public:
    static CardinalSplineBy* create(float duration, const std::vector<Vec2>& points, float tension) {
        return createObject<CardinalSplineBy>(duration, points, tension);
    }
    void update(float t) override;
    CardinalSplineBy* clone() const override { return create(_duration, _points, _tension); }
    // Back along the same curve from where this one ends.
    FiniteTimeAction* reverse() const override;
};

class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create(float duration, const std::vector<Vec2>& points) {
        return createObject<CatmullRomTo>(duration, points, 0.5f);
    }
    CatmullRomTo* clone() const override { return create(_duration, _points); }
};

class CatmullRomBy : public CardinalSplineBy {
public:
    static CatmullRomBy* create(float duration, const std::vector<Vec2>& points) {
        return createObject<CatmullRomBy>(duration, points, 0.5f);
    }
    CatmullRomBy* clone() const override { return create(_duration, _points); }
};

}  // namespace engine
