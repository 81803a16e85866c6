/*
 * Evaluates keyed animation on a skeleton: a time is turned into a key position, the key's curve
 * turns that into a blend fraction, and the result is mixed into bones or slots by alpha.
 * SkeletonAnimation::apply drives it, posing the bone timelines first in one tight pass that
 * shares key hints and a single remembered Bezier solve, then calling the other timelines
 * virtually. Interpolated timelines depend on the time alone, while attachment and draw order
 * timelines also compare it with the previous time to decide whether to act. Key times must be in
 * non-decreasing order, because lookups are binary searches.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace engine {

// --- Curves ---------------------------------------------------------------------------

namespace {

// One coordinate of a cubic Bezier whose end points are fixed at 0 and 1, so only the two inner
// control values are passed. The same function serves x and y. With p1 = 0, p2 = 1 and t = 0.5 it
// gives 0.375 + 0.125 = 0.5.
float bezier(float p1, float p2, float t) {
    float u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

// Derivative of bezier() by t, which the Newton step divides by; the two must be changed together.
float bezierSlope(float p1, float p2, float t) {
    float u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

}  // namespace

float KeyCurve::bezierAt(float x) const {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    // With control x values in 0..1 the curve's x is monotonic: find t with x(t) = x, by
    // Newton's method from t = x, falling back to bisection where the slope is flat.
    float t = x;
    constexpr float kTolerance = 1e-6f;
    bool solved = false;
    for (int i = 0; i < 6; ++i) {
        float error = bezier(cx1, cx2, t) - x;
        if (std::fabs(error) < kTolerance) {
            solved = true;
            break;
        }
        float slope = bezierSlope(cx1, cx2, t);
        // Dividing by a nearly flat slope would throw t far away, so the solve is left to
        // bisection.
        if (std::fabs(slope) < 1e-4f) break;
        t -= error / slope;
        // A step outside 0..1 has left the curve; solved stays false and bisection starts over.
        if (t < 0 || t > 1) break;
    }
    if (!solved) {
        float low = 0, high = 1;
        t = x;
        // Each pass halves the interval that brackets the answer, so thirty passes narrow it to
        // about one part in a billion, whatever the slope.
        for (int i = 0; i < 30; ++i) {
            t = (low + high) / 2;
            if (bezier(cx1, cx2, t) < x)
                low = t;
            else
                high = t;
        }
    }
    return bezier(cy1, cy2, t);
}

// The turn is reduced to at most 180 degrees either way. From 350 to 10 the difference is −340,
// the remainder is 20, and alpha 0.5 gives 360, not 180. Results are not wrapped into 0..360, and
// full alpha returns `to` exactly as given.
float mixAngle(float from, float to, float alpha) {
    if (alpha >= 1) return to;
    // Within half a turn the remainder is the difference itself (exactly), without the call.
    const float difference = to - from;
    float delta = std::fabs(difference) <= 180.0f ? difference : std::remainder(difference, 360.0f);
    return from + delta * alpha;
}

// --- KeyCurve timelines ------------------------------------------------------------------

void CurveTimeline::addKey(float time, const float* values, const KeyCurve& curve) {
    _times.push_back(time);
    _values.insert(_values.end(), values, values + _stride);
    _curves.push_back(curve);
}

// Returns an index from 0 (before the first key) to n (at or past the last). A hint is accepted
// only if it passes the same test the search would satisfy, so a stale one costs time but never
// changes the answer. Among keys with equal times the last wins: for times 0, 1, 1, 2 and time 1
// the result is 3.
size_t CurveTimeline::findNext(float time, size_t hint) const {
    size_t n = _times.size();
    // The first key after `time`, as a search would find it.
    auto isNext = [&](size_t i) {
        return i <= n && (i == 0 || _times[i - 1] <= time) && (i == n || time < _times[i]);
    };
    if (isNext(hint)) return hint;
    if (isNext(hint + 1)) return hint + 1;
    return size_t(std::upper_bound(_times.begin(), _times.end(), time) - _times.begin());
}

// The pass over an animation's bone timelines is the hot loop of playback: its steps are
// inlined into it (a call per timeline and its spills cost a tenth of the pass).
template <int Stride, class Curve>
[[gnu::always_inline]] inline void CurveTimeline::valuesAt(float time, float (&out)[Stride], uint32_t& hint,
                                                           Curve& curve) const {
    // There must be at least one key, and Stride must equal the _stride used by addKey; callers
    // check keyCount() first, since the clamped branch reads a key without testing.
    const size_t n = _times.size();
    const float* times = _times.data();
    size_t next = hint;
    // Mostly the time is still between the two keys it was between last time.
    if (!(next >= 1 && next < n && times[next - 1] <= time && time < times[next]))
        next = findNext(time, next);
    // Stored before the early return, so that the hint also follows times outside the keyed range.
    hint = uint32_t(next);
    const float* values = _values.data();
    if (next == 0 || next == n) {
        size_t k = next == 0 ? 0 : n - 1;
        for (int i = 0; i < Stride; ++i) out[i] = values[k * Stride + size_t(i)];
        return;
    }
    size_t k = next - 1;
    float span = times[next] - times[k];
    // Keys at 1 and 3 seconds with time 1.5 give x = 0.25.
    float x = span > 0 ? (time - times[k]) / span : 1;
    // The curve belongs to the key being left, so the last key's curve is not used. A Bezier with
    // control y values outside 0..1 can make f leave that range too, and the value then overshoots
    // the keys.
    float f = curve(_curves[k], x);
    const float* a = values + k * Stride;
    const float* b = values + next * Stride;
    for (int i = 0; i < Stride; ++i) out[i] = a[i] + (b[i] - a[i]) * f;
}

namespace {

// Each key's curve worked out afresh.
struct DirectCurve {
    float operator()(const KeyCurve& curve, float x) const { return curve.apply(x); }
};

struct MemoCurve {
    CurveMemo& memo;
    float operator()(const KeyCurve& curve, float x) const { return memo.apply(curve, x); }
};

}  // namespace

// Holds one result, replaced by each new solve. The curve's kind is not stored because only Bezier
// curves get here from CurveMemo::apply.
float CurveMemo::solve(const KeyCurve& curve, float x) {
    _value = curve.apply(x);
    _x = x, _cx1 = curve.cx1, _cy1 = curve.cy1, _cx2 = curve.cx2, _cy2 = curve.cy2;
    _valid = true;
    return _value;
}

// The standalone route: with a throwaway hint and no memo, each call searches for its key and
// solves its own curve.
void BoneTimeline::apply(Skeleton& skeleton, float, float time, float alpha) const {
    uint32_t hint = kSearchKey;
    DirectCurve direct;
    poseWith(skeleton.getBones().data(), skeleton.getBones().size(), time, alpha, hint, direct);
}

[[gnu::always_inline]] inline void BoneTimeline::pose(Bone* bones, size_t boneCount, float time, float alpha,
                                                      uint32_t& hint, CurveMemo& memo) const {
    MemoCurve curve{memo};
    poseWith(bones, boneCount, time, alpha, hint, curve);
}

template <class Curve>
[[gnu::always_inline]] inline void BoneTimeline::poseWith(Bone* bones, size_t boneCount, float time,
                                                          float alpha, uint32_t& hint, Curve& curve) const {
    // Animations of another skeleton's data must not reach past this one's bones.
    if (keyCount() == 0 || size_t(_bone) >= boneCount) return;
    Bone& bone = bones[size_t(_bone)];
    const BoneData& setup = bone.getData();
    // Rotation is handled apart because its keys hold one number and the others two, and the array
    // size selects the stride valuesAt steps by.
    if (_property == BoneProperty::Rotate) {
        float v[1];
        valuesAt(time, v, hint, curve);
        // The key is an offset from the setup angle: setup 30 and key 15 aim at 45, and alpha 0.5
        // from a current 35 gives 40.
        bone.setRotation(mixAngle(bone.getRotation(), setup.rotation + v[0], alpha));
        return;
    }
    float v[2];
    valuesAt(time, v, hint, curve);
    switch (_property) {
        case BoneProperty::Rotate:
            break;
        case BoneProperty::Translate:
            bone.setPosition(mixValue(bone.getX(), setup.x + v[0], alpha),
                             mixValue(bone.getY(), setup.y + v[1], alpha));
            break;
        case BoneProperty::Scale:
            // Scale keys are factors, so a key of 1 means the setup scale. Setup 2 with key 1.5
            // aims at 3.
            bone.setScale(mixValue(bone.getScaleX(), setup.scaleX * v[0], alpha),
                          mixValue(bone.getScaleY(), setup.scaleY * v[1], alpha));
            break;
        case BoneProperty::Shear:
            bone.setShearX(mixValue(bone.getShearX(), setup.shearX + v[0], alpha));
            bone.setShearY(mixValue(bone.getShearY(), setup.shearY + v[1], alpha));
            break;
    }
}

void ColorTimeline::apply(Skeleton& skeleton, float, float time, float alpha) const {
    if (keyCount() == 0 || size_t(_slot) >= skeleton.getSlots().size()) return;
    // A reference into the slot, so the assignment below changes the skeleton. Colour keys are
    // absolute and, unlike bone keys, are not combined with the setup value.
    Color4F& c = skeleton.getSlots()[size_t(_slot)].getColor();
    float v[4];
    uint32_t hint = kSearchKey;
    DirectCurve direct;
    valuesAt(time, v, hint, direct);
    c = Color4F(mixValue(c.r, v[0], alpha), mixValue(c.g, v[1], alpha), mixValue(c.b, v[2], alpha),
                mixValue(c.a, v[3], alpha));
}

// --- Discrete timelines ---------------------------------------------------------------

namespace {

// The key in effect at `time`: the last one at or before it, −1 before the first.
long keyAt(const std::vector<float>& times, float time) {
    return long(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
}

// A discrete key takes effect on the first application, when the time wraps round (a loop)
// and when the key in effect changes.
long reachedKey(const std::vector<float>& times, float lastTime, float time) {
    long key = keyAt(times, time);
    if (key < 0) return -1;
    if (lastTime < 0 || time < lastTime || keyAt(times, lastTime) != key) return key;
    return -1;
}

}  // namespace

void AttachmentTimeline::addKey(float time, std::string name) {
    _times.push_back(time);
    _names.push_back(std::move(name));
}

void AttachmentTimeline::apply(Skeleton& skeleton, float lastTime, float time, float) const {
    long key = reachedKey(_times, lastTime, time);
    if (key < 0 || size_t(_slot) >= skeleton.getSlots().size()) return;
    Slot& slot = skeleton.getSlots()[size_t(_slot)];
    const std::string& name = _names[size_t(key)];
    // Attachments cannot be blended, so alpha is ignored and the switch is complete at any weight.
    slot.setAttachment(name.empty() ? nullptr : skeleton.getAttachment(_slot, name));
}

void DrawOrderTimeline::addKey(float time, std::vector<int> order) {
    _times.push_back(time);
    _orders.push_back(std::move(order));
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float lastTime, float time, float) const {
    long key = reachedKey(_times, lastTime, time);
    if (key < 0) return;
    std::vector<Slot*>& drawOrder = skeleton.getDrawOrder();
    std::vector<Slot>& slots = skeleton.getSlots();
    const std::vector<int>& order = _orders[size_t(key)];
    // The order is checked in full before drawOrder is cleared, so a list that does not fit this
    // skeleton leaves the current order as it was.
    if (!order.empty() && order.size() != slots.size()) return;
    for (int index : order)
        if (size_t(index) >= slots.size()) return;
    drawOrder.clear();
    if (order.empty()) {
        for (Slot& s : slots) drawOrder.push_back(&s);
    } else {
        // The draw order holds pointers into the skeleton's slot vector, which must not reallocate
        // while they are in use.
        for (int index : order) drawOrder.push_back(&slots[size_t(index)]);
    }
}

// --- SkeletonAnimation ------------------------------------------------------------------------

SkeletonAnimation::SkeletonAnimation(std::string name, float duration,
                                     std::vector<std::unique_ptr<Timeline>> timelines, size_t boneCount)
    : _name(std::move(name)), _duration(duration), _timelines(std::move(timelines)) {
    // One flag per bone and property, indexed by the property key: bone 3 with Scale (2) is 3 * 4
    // + 2 = 14.
    _keyed.assign(boneCount * kBonePropertyCount, 0);
    for (const auto& t : _timelines) {
        // Both lists borrow from _timelines, which owns the objects and must keep them as long as
        // the lists are used.
        if (auto* bone = dynamic_cast<const BoneTimeline*>(t.get()))
            _boneTimelines.push_back(bone);
        else
            _otherTimelines.push_back(t.get());
        int p = t->boneProperty();
        // Skips slot timelines (−1), bones beyond boneCount and properties already listed, so each
        // key appears once in _boneProperties.
        if (p < 0 || size_t(p) >= _keyed.size() || _keyed[size_t(p)]) continue;
        _keyed[size_t(p)] = 1;
        _boneProperties.push_back(p);
    }
}

void SkeletonAnimation::apply(Skeleton& skeleton, float lastTime, float time, float alpha, bool discrete,
                              std::vector<uint32_t>* keyHints) const {
    uint32_t search = kSearchKey;
    CurveMemo memo;
    // A different count means the hints came from another animation. Zero is a valid starting
    // guess, as findNext checks it.
    if (keyHints && keyHints->size() != _boneTimelines.size()) keyHints->assign(_boneTimelines.size(), 0);
    Bone* bones = skeleton.getBones().data();
    const size_t boneCount = skeleton.getBones().size();
    // Without caller hints, `search` is reset for each timeline, because valuesAt writes the key
    // it found back into it.
    for (size_t i = 0; i < _boneTimelines.size(); ++i)
        _boneTimelines[i]->pose(bones, boneCount, time, alpha,
                                keyHints ? (*keyHints)[i] : (search = kSearchKey), memo);
    for (const Timeline* t : _otherTimelines)
        if (discrete || !t->isDiscrete()) t->apply(skeleton, lastTime, time, alpha);
}

}  // namespace engine
