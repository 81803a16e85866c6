#pragma once
// Frame animation: an Animation lists sprite frames, each shown for a number of delay units
// (one unit = getDelayPerUnit() seconds); Animate plays it on a Sprite target. The cache keeps
// animations by name. Main thread only.
#include <map>
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/core/RefPtr.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

class Sprite;

class Animation : public Ref {
public:
    struct Frame {
        RefPtr<SpriteFrame> spriteFrame;
        float delayUnits = 1;
    };

    static Animation* create() { return createObject<Animation>(); }
    // One unit per frame; `delayPerUnit` seconds per frame; played `loops` times.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1) {
        return createObject<Animation>(frames, delayPerUnit, loops);
    }
    bool init() { return true; }
    // Null frames are skipped.
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops);

    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1);
    // A frame of the sprite-frame cache; an unknown name is reported missing and skipped.
    void addSpriteFrameWithName(const std::string& frameName);
    // A whole picture as one frame; a missing picture is reported and skipped.
    void addSpriteFrameWithFile(const std::string& fileName);

    const std::vector<Frame>& getFrames() const { return _frames; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float seconds);
    // Rounds played by one Animate (0: it ends at once on the last frame).
    unsigned getLoops() const { return _loops; }
    void setLoops(unsigned loops) { _loops = loops; }
    // Whether Animate puts the sprite's own frame back when it stops.
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    float getTotalDelayUnits() const;
    // Seconds of one round.
    float getDuration() const { return getTotalDelayUnits() * _delayPerUnit; }
    // A copy sharing the sprite frames.
    Animation* clone() const;

private:
    std::vector<Frame> _frames;
    float _delayPerUnit = 0;
    unsigned _loops = 1;
    bool _restoreOriginalFrame = false;
};

// Plays an animation on a Sprite (other targets are left alone): each frame is set when its
// time is reached; the duration (fixed at creation) is frames × units × delay × loops. Holds one
// reference to the animation, which should not change while it plays.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation) { return createObject<Animate>(animation); }
    // Fails on a null animation.
    bool init(Animation* animation);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    // The frames in reverse order.
    FiniteTimeAction* reverse() const override;
    Animation* getAnimation() const { return _animation.get(); }

private:
    RefPtr<Animation> _animation;
    std::vector<double> _frameStarts;  // seconds into a round
    Sprite* _sprite = nullptr;
    RefPtr<SpriteFrame> _originalFrame;
    size_t _nextFrame = 0;
    unsigned _round = 0;
};

// Animations by name, shared. Main thread only.
class AnimationCache {
public:
    static AnimationCache& getInstance();
    // Replaces an older animation of that name; a null animation removes the name.
    void addAnimation(Animation* animation, const std::string& name);
    // Null when unknown.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name) { _animations.erase(name); }
    void removeAllAnimations() { _animations.clear(); }

private:
    std::map<std::string, RefPtr<Animation>> _animations;
};

}  // namespace engine
