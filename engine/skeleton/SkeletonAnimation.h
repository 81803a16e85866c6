#pragma once
// Animations: keyed timelines over bones (rotate, translate, scale, shear) and slots
// (attachment, colour) plus the draw order. Part of the shared skeleton data. Times are
// seconds of animation time. Main thread only.
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Bone;
class Skeleton;

// How a value moves from one key to the next. Bezier: a cubic from (0, 0) to (1, 1) with the
// control points (cx1, cy1), (cx2, cy2); x is the fraction of time, y the fraction of value.
struct KeyCurve {
    enum Kind : uint8_t { Linear, Stepped, Bezier };
    Kind kind = Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // The value fraction at time fraction `x` (0..1).
    float apply(float x) const {
        if (kind == Stepped) return x >= 1 ? 1.0f : 0.0f;
        if (kind == Linear) return x;
        return bezierAt(x);
    }

private:
    float bezierAt(float x) const;
};

// Remembers the last Bezier value worked out in one pass over an animation's timelines: bones
// keyed at the same times with the same easing (as animations are usually made) then share
// one solve. It hands back the curve's own value, so poses are the same as without it.
class CurveMemo {
public:
    float apply(const KeyCurve& curve, float x) {
        if (curve.kind != KeyCurve::Bezier) return curve.apply(x);
        // Bit patterns, not values: −0 and NaN must not stand in for anything else.
        if (_valid && same(x, _x) && same(curve.cx1, _cx1) && same(curve.cx2, _cx2) &&
            same(curve.cy1, _cy1) && same(curve.cy2, _cy2))
            return _value;
        return solve(curve, x);
    }

private:
    static bool same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
    float solve(const KeyCurve& curve, float x);

    float _x = 0, _cx1 = 0, _cy1 = 0, _cx2 = 0, _cy2 = 0, _value = 0;
    bool _valid = false;
};

// What a bone timeline changes; with the bone index it makes a property key for mixing.
enum class BoneProperty : uint8_t { Rotate, Translate, Scale, Shear };
inline constexpr int kBonePropertyCount = 4;

class Timeline {
public:
    virtual ~Timeline() = default;
    // Poses `skeleton` at animation time `time`, blending by `alpha` (0..1) from what it
    // shows now. `lastTime` is the time applied before (−1 for the first application), so
    // that discrete keys (attachments, draw order) take effect when they are reached.
    virtual void apply(Skeleton& skeleton, float lastTime, float time, float alpha) const = 0;
    // The bone property key (bone × kBonePropertyCount + property), −1 for slot timelines.
    virtual int boneProperty() const { return -1; }
    virtual bool isDiscrete() const { return false; }
    virtual float lastKeyTime() const = 0;
};

// A key hint that remembers nothing: the key is searched for.
inline constexpr uint32_t kSearchKey = UINT32_MAX;

// Keys with one or two numbers each, interpolated by each key's curve toward the next.
class CurveTimeline : public Timeline {
public:
    CurveTimeline(int valuesPerKey) : _stride(valuesPerKey) {}
    // Keys must be added in non-decreasing time. `values` has valuesPerKey numbers.
    void addKey(float time, const float* values, const KeyCurve& curve);
    size_t keyCount() const { return _times.size(); }
    float lastKeyTime() const override { return _times.empty() ? 0 : _times.back(); }

protected:
    // Interpolated values at `time` (held before the first and after the last key), each
    // key's curve worked out by `curve(keyCurve, x)`. Stride is the values per key. `hint` is
    // the index of the first key after the time last asked for: playback moves a key at a
    // time, so it is checked, then the key after it, before searching.
    template <int Stride, class Curve>
    void valuesAt(float time, float (&out)[Stride], uint32_t& hint, Curve& curve) const;

private:
    size_t findNext(float time, size_t hint) const;

    int _stride;
    std::vector<float> _times;
    std::vector<float> _values;
    std::vector<KeyCurve> _curves;
};

// Values are added to the setup pose (rotate: degrees, translate: units, shear: degrees) or
// multiply it (scale).
class BoneTimeline : public CurveTimeline {
public:
    BoneTimeline(BoneProperty property, int bone)
        : CurveTimeline(property == BoneProperty::Rotate ? 1 : 2), _property(property), _bone(bone) {}
    void apply(Skeleton& skeleton, float lastTime, float time, float alpha) const override;
    // The same, remembering the key reached in `hint` (see valuesAt) and sharing Bezier
    // solves through `memo` within one pass.
    // `bones` are the skeleton's (`boneCount` of them).
    void pose(Bone* bones, size_t boneCount, float time, float alpha, uint32_t& hint, CurveMemo& memo) const;
    int boneProperty() const override { return _bone * kBonePropertyCount + int(_property); }
    BoneProperty getProperty() const { return _property; }
    int getBone() const { return _bone; }

private:
    template <class Curve>
    void poseWith(Bone* bones, size_t boneCount, float time, float alpha, uint32_t& hint, Curve& curve) const;

    BoneProperty _property;
    int _bone;
};

// Slot colour r, g, b, a (0..1), blended from the slot's current colour.
class ColorTimeline : public CurveTimeline {
public:
    explicit ColorTimeline(int slot) : CurveTimeline(4), _slot(slot) {}
    void apply(Skeleton& skeleton, float lastTime, float time, float alpha) const override;

private:
    int _slot;
};

class AttachmentTimeline : public Timeline {
public:
    explicit AttachmentTimeline(int slot) : _slot(slot) {}
    // An empty name clears the slot.
    void addKey(float time, std::string name);
    void apply(Skeleton& skeleton, float lastTime, float time, float alpha) const override;
    bool isDiscrete() const override { return true; }
    float lastKeyTime() const override { return _times.empty() ? 0 : _times.back(); }

private:
    int _slot;
    std::vector<float> _times;
    std::vector<std::string> _names;
};

class DrawOrderTimeline : public Timeline {
public:
    // `order` lists slot indexes in drawing order; empty means the setup order.
    void addKey(float time, std::vector<int> order);
    void apply(Skeleton& skeleton, float lastTime, float time, float alpha) const override;
    bool isDiscrete() const override { return true; }
    float lastKeyTime() const override { return _times.empty() ? 0 : _times.back(); }

private:
    std::vector<float> _times;
    std::vector<std::vector<int>> _orders;
};

class SkeletonAnimation {
public:
    SkeletonAnimation(std::string name, float duration, std::vector<std::unique_ptr<Timeline>> timelines,
                      size_t boneCount);
    const std::string& getName() const { return _name; }
    float getDuration() const { return _duration; }
    const std::vector<std::unique_ptr<Timeline>>& getTimelines() const { return _timelines; }

    // Applies every timeline at `time`; discrete timelines only when `discrete` is true.
    // `keyHints`, kept by the caller from one application to the next (one playing entry),
    // remembers each bone timeline's key so that most evaluations need no search.
    void apply(Skeleton& skeleton, float lastTime, float time, float alpha, bool discrete,
               std::vector<uint32_t>* keyHints = nullptr) const;
    // The bone property keys this animation animates, and a test for one.
    const std::vector<int>& getBoneProperties() const { return _boneProperties; }
    bool keys(int boneProperty) const {
        return boneProperty >= 0 && size_t(boneProperty) < _keyed.size() && _keyed[size_t(boneProperty)];
    }

private:
    std::string _name;
    float _duration;
    std::vector<std::unique_ptr<Timeline>> _timelines;
    // Bone timelines (in their order) are posed in one pass with no virtual call; they touch
    // nothing the others touch, so the others may follow them.
    std::vector<const BoneTimeline*> _boneTimelines;
    std::vector<const Timeline*> _otherTimelines;
    std::vector<int> _boneProperties;
    std::vector<uint8_t> _keyed;
};

// Blending helpers shared by the timelines and the animation state.
float mixAngle(float from, float to, float alpha);  // the short way round
inline float mixValue(float from, float to, float alpha) {
    return alpha >= 1 ? to : from + (to - from) * alpha;
}

}  // namespace engine
