/*
 * Plays timed sprite frames on a Sprite and keeps named animations in a shared map. An Animation
 * holds frames with lengths in delay units; Animate fixes its total duration from them in init and
 * turns them into start times in seconds when it starts. Each update then maps progress to a round
 * and a time within it to pick the frame. The sprite pointer is borrowed, and is null for other
 * targets and after stop.
 */
#include "engine/action/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace engine {

// --- Animation ------------------------------------------------------------------------

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    for (SpriteFrame* f : frames) addSpriteFrame(f);
    setDelayPerUnit(delayPerUnit);
    _loops = loops;
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame) return;
    // A non-finite or negative length becomes 0, so the frame shares its start time with the next
    // one and is passed over, unless it is the last.
    _frames.push_back({frame, std::isfinite(delayUnits) && delayUnits > 0 ? delayUnits : 0});
}

void Animation::addSpriteFrameWithName(const std::string& frameName) {
    addSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(frameName));
}

void Animation::addSpriteFrameWithFile(const std::string& fileName) {
    Texture2D* texture = TextureCache::getInstance().addImage(fileName);
    if (!texture) return;
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
    if (!frame) return;
    frame->setName(fileName);
    addSpriteFrame(frame);
}

void Animation::setDelayPerUnit(float seconds) {
    _delayPerUnit = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

float Animation::getTotalDelayUnits() const {
    float units = 0;
    for (const Frame& f : _frames) units += f.delayUnits;
    return units;
}

Animation* Animation::clone() const {
    Animation* copy = create();
    if (!copy) return nullptr;
    copy->_frames = _frames;
    copy->_delayPerUnit = _delayPerUnit;
    copy->_loops = _loops;
    copy->_restoreOriginalFrame = _restoreOriginalFrame;
    return copy;
}

// --- Animate --------------------------------------------------------------------------

bool Animate::init(Animation* animation) {
    if (!animation) return false;
    _animation = animation;
    initWithDuration(animation->getDuration() * float(animation->getLoops()));
    return true;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _sprite = dynamic_cast<Sprite*>(target);
    _originalFrame = _sprite && _animation->getRestoreOriginalFrame() ? _sprite->getSpriteFrame() : nullptr;
    _nextFrame = 0;
    _round = 0;
    _frameStarts.clear();
    double t = 0;
    // Frames of 1, 2 and 1 units at 0.1 s start at 0, 0.1 and 0.3.
    for (const Animation::Frame& f : _animation->getFrames()) {
        _frameStarts.push_back(t);
        t += double(f.delayUnits) * _animation->getDelayPerUnit();
    }
}

void Animate::stop() {
    // Not while the sprite is being destroyed (its actions are stopped from ~Node).
    if (_sprite && _originalFrame && _target->getReferenceCount() > 0)
        _sprite->setSpriteFrame(_originalFrame.get());
    _sprite = nullptr;
    _originalFrame.reset();
    ActionInterval::stop();
}

void Animate::update(float t) {
    const std::vector<Animation::Frame>& frames = _animation->getFrames();
    if (!_sprite || frames.empty() || frames.size() != _frameStarts.size()) return;  // changed while playing
    unsigned rounds = std::max(1u, _animation->getLoops());
    double roundLength = _duration / rounds;
    // At the end (or with nothing to time) the last frame of the last round shows.
    unsigned round = rounds - 1;
    double local = _frameStarts.back();
    if (t < 1 && roundLength > 0) {
        double time = double(t) * _duration;
        // Two rounds of 0.4 s last 0.8 s: at t 0.75 the time is 0.6, which falls in round 1
        // (counted from 0) with local 0.2, so starts 0, 0.1 and 0.3 select the second frame. The
        // tolerance lets a time just short of a boundary count as having reached it.
        double q = std::floor((time + kActionEndTolerance) / roundLength);
        round = q <= 0 ? 0 : q >= rounds - 1 ? rounds - 1 : unsigned(q);
        local = time - round * roundLength;
    }
    if (round != _round) {
        _round = round;
        _nextFrame = 0;
    }
    // _nextFrame is one past the frame on show, and 0 when this round has shown none. The search
    // goes only forwards, so a long step jumps straight to the latest frame reached, and progress
    // that moves back within a round changes nothing.
    size_t show = _nextFrame;
    while (show < frames.size() && _frameStarts[show] <= local + kActionEndTolerance) ++show;
    if (show == _nextFrame) return;
    _nextFrame = show;
    _sprite->setSpriteFrame(frames[show - 1].spriteFrame.get());
}

Animate* Animate::clone() const {
    // The copy gets its own Animation, so editing one frame list leaves the other's playback
    // alone.
    return create(_animation->clone());
}

FiniteTimeAction* Animate::reverse() const {
    const Animation* source = _animation.get();
    Animation* backwards = Animation::create();
    if (!backwards) return nullptr;
    for (auto it = source->getFrames().rbegin(); it != source->getFrames().rend(); ++it)
        backwards->addSpriteFrame(it->spriteFrame.get(), it->delayUnits);
    backwards->setDelayPerUnit(source->getDelayPerUnit());
    backwards->setLoops(source->getLoops());
    backwards->setRestoreOriginalFrame(source->getRestoreOriginalFrame());
    return create(backwards);
}

// --- AnimationCache -------------------------------------------------------------------

AnimationCache& AnimationCache::getInstance() {
    static AnimationCache cache;
    return cache;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) {
        _animations.erase(name);
        return;
    }
    _animations[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = _animations.find(name);
    // The cache keeps its reference; the caller gets a borrowed pointer and must retain it to
    // outlast a removal or replacement.
    return it == _animations.end() ? nullptr : it->second.get();
}

}  // namespace engine
