/*
 * Advances animation entries along tracks, crossfades between them and poses a skeleton from the
 * result. _entries owns the entries; tracks, fade chains and events hold plain pointers to them,
 * and sweep frees an entry once it has ended, is out of any fade and has no listener call pending.
 * update moves time, starts queued entries and collects events, then dispatch calls the listeners
 * and sweeps. apply blends each track from its oldest fading entry to the current one and marks
 * finished fades, which the next update cuts off.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine {

namespace {

constexpr int kMaxTracks = 64;
// Crossfades deeper than this (animations changed faster than they fade) drop the oldest.
constexpr int kMaxMixDepth = 8;
// A listener that keeps replacing its own entry would otherwise never let go.
constexpr size_t kMaxEventsPerUpdate = 10000;
// Loops counted in one update; a giant step must not flood the listeners.
constexpr double kMaxLoopsPerUpdate = 100;
constexpr int kPoseValues = 7;  // x, y, rotation, scaleX, scaleY, shearX, shearY

bool usable(float v) {
    return std::isfinite(v) && v >= 0;
}

}  // namespace

// --- TrackEntry -----------------------------------------------------------------------

const std::string& TrackEntry::getAnimationName() const {
    static const std::string none;
    return _animation ? _animation->getName() : none;
}

float TrackEntry::getAnimationTime() const {
    double duration = _animation ? _animation->getDuration() : 0;
    if (duration <= 0) return 0;
    // With a duration of 2 and a track time of 5, a looping entry is at 1 and a non-looping one
    // holds at 2.
    if (_loop) return float(std::fmod(_trackTime, duration));
    return float(std::min(_trackTime, duration));
}

void TrackEntry::setTrackTime(float t) {
    if (usable(t)) _trackTime = t;
}

void TrackEntry::setTimeScale(float scale) {
    if (usable(scale)) _timeScale = scale;
}

void TrackEntry::setMixDuration(float seconds) {
    if (usable(seconds)) _mixDuration = seconds;
}

float TrackEntry::mixAlpha() const {
    return _mixDuration > 0 ? std::min(1.0f, _mixTime / _mixDuration) : 1.0f;
}

// --- AnimationState: changes ----------------------------------------------------------

AnimationState::AnimationState() = default;
AnimationState::~AnimationState() = default;

AnimationState::Track* AnimationState::track(int index, bool create) {
    if (index < 0 || index >= kMaxTracks) return nullptr;
    if (size_t(index) >= _tracks.size()) {
        if (!create) return nullptr;
        // Growing can move the Track objects, so a Track pointer or reference must not be held
        // across a creating call. TrackEntry pointers stay valid, being allocated one by one.
        _tracks.resize(size_t(index) + 1);
    }
    return &_tracks[size_t(index)];
}

TrackEntry* AnimationState::newEntry(int trackIndex, const SkeletonAnimation* animation, bool loop) {
    _entries.push_back(std::make_unique<TrackEntry>());
    TrackEntry* e = _entries.back().get();
    e->_animation = animation;
    e->_track = trackIndex;
    e->_loop = loop;
    return e;
}

void AnimationState::queueEvent(EventType type, TrackEntry* entry) {
    ++entry->_pendingEvents;
    _events.push_back(Event{type, entry});
}

void AnimationState::endEntry(TrackEntry* entry) {
    // Keeps an end from being reported twice. The listener call itself waits for dispatch.
    if (entry->_ended) return;
    entry->_ended = true;
    queueEvent(EventType::End, entry);
}

TrackEntry* AnimationState::setAnimation(int trackIndex, const SkeletonAnimation* animation, bool loop) {
    Track* t = animation ? track(trackIndex, true) : nullptr;
    if (!t) return nullptr;
    // The arguments are checked before this, so a rejected call leaves the track as it was.
    // Dropped entries report End although they never started.
    for (TrackEntry* queued : t->queue) endEntry(queued);
    t->queue.clear();
    TrackEntry* e = newEntry(trackIndex, animation, loop);
    if (t->current) replaceCurrent(*t, e);
    t->current = e;
    return e;
}

void AnimationState::replaceCurrent(Track& t, TrackEntry* next) {
    TrackEntry* current = t.current;
    // Suppose A is playing, B replaces it and C replaces B before any update or apply. B was never
    // shown, so C fades from A, with the mix set for A to C.
    if (current->_lastApplied >= 0 || current->_started) {
        next->_mixingFrom = current;
        current->_mixingOut = true;
    } else {
        // Never shown: fade from whatever it was itself fading from.
        next->_mixingFrom = current->_mixingFrom;
        current->_mixingFrom = nullptr;
    }
    next->_mixDuration = next->_mixingFrom ? getMix(next->_mixingFrom->_animation, next->_animation) : 0;
    next->_mixTime = 0;
    // End is queued when the entry is replaced, not when its fade finishes; _mixingOut keeps a
    // fading one alive beyond that.
    endEntry(current);
    t.current = next;
}

TrackEntry* AnimationState::addAnimation(int trackIndex, const SkeletonAnimation* animation, bool loop,
                                         float delay) {
    Track* t = animation ? track(trackIndex, true) : nullptr;
    if (!t) return nullptr;
    if (!std::isfinite(delay)) delay = 0;
    TrackEntry* e = newEntry(trackIndex, animation, loop);
    TrackEntry* previous = t->queue.empty() ? t->current : t->queue.back();
    if (!previous) {
        e->_delay = std::max(0.0f, delay);
        t->current = e;
        return e;
    }
    double startAt = delay;
    if (delay <= 0) {
        double duration = previous->_animation->getDuration();
        double end = duration;
        // A looping current entry ends with the loop in progress: duration 2 at track time 5 gives
        // (floor(2.5) + 1) × 2 = 6, and a delay of −0.5 makes startAt 5.5. A queued previous entry
        // has not begun, so its end is one duration.
        if (previous == t->current && previous->_loop && duration > 0)
            end = (std::floor(previous->_trackTime / duration) + 1) * duration;
        startAt = std::max(0.0, end + delay);
    }
    e->_startAt = startAt;
    e->_mixDuration = getMix(previous->_animation, animation);
    t->queue.push_back(e);
    return e;
}

void AnimationState::clearTrack(int trackIndex) {
    Track* t = track(trackIndex, false);
    if (!t) return;
    for (TrackEntry* queued : t->queue) endEntry(queued);
    t->queue.clear();
    if (TrackEntry* current = t->current) {
        endEntry(current);
        // With _mixingOut cleared, sweep can free the fading entries. The older link is read
        // before it is cut.
        for (TrackEntry* from = current->_mixingFrom; from;) {
            TrackEntry* older = from->_mixingFrom;
            from->_mixingFrom = nullptr;
            from->_mixingOut = false;
            from = older;
        }
        current->_mixingFrom = nullptr;
        t->current = nullptr;
    }
}

void AnimationState::clearTracks() {
    for (size_t i = 0; i < _tracks.size(); ++i) clearTrack(int(i));
}

TrackEntry* AnimationState::getCurrent(int trackIndex) const {
    if (trackIndex < 0 || size_t(trackIndex) >= _tracks.size()) return nullptr;
    return _tracks[size_t(trackIndex)].current;
}

void AnimationState::setMix(const SkeletonAnimation* from, const SkeletonAnimation* to, float seconds) {
    if (!from || !to || !usable(seconds)) return;
    _mixes[{from, to}] = seconds;
}

void AnimationState::setDefaultMix(float seconds) {
    if (usable(seconds)) _defaultMix = seconds;
}

float AnimationState::getMix(const SkeletonAnimation* from, const SkeletonAnimation* to) const {
    auto it = _mixes.find({from, to});
    return it == _mixes.end() ? _defaultMix : it->second;
}

void AnimationState::setTimeScale(float scale) {
    if (usable(scale)) _timeScale = scale;
}

// --- AnimationState: time -------------------------------------------------------------

void AnimationState::queueCompletions(TrackEntry* e, float from, float to) {
    double duration = e->_animation->getDuration();
    if (!e->_loop) {
        // Track time runs on past the end, so the count stops a second report. A non-looping
        // animation of zero length completes in its first update.
        if (e->_completions == 0 && to >= duration) {
            e->_completions = 1;
            queueEvent(EventType::Complete, e);
        }
        return;
    }
    if (duration <= 0) return;
    // Counts the loop ends crossed: duration 2, from 1.5 to 6.1, gives 3 − 0 = 3.
    double loops = std::floor(double(to) / duration) - std::floor(double(from) / duration);
    for (int i = 0; i < int(std::min(loops, kMaxLoopsPerUpdate)); ++i) {
        ++e->_completions;
        queueEvent(EventType::Complete, e);
    }
}

void AnimationState::advanceMixes(TrackEntry* entry, float delta) {
    // The fade runs at the entry's time scale: 1 second at scale 2 takes 0.5. The entry's own
    // track time is advanced by update.
    entry->_mixTime += delta * entry->_timeScale;
    // Older entries keep playing, and each may still be part way through its own fade. Their loop
    // ends are not reported.
    for (TrackEntry* from = entry->_mixingFrom; from; from = from->_mixingFrom) {
        from->_trackTime += double(delta * from->_timeScale);
        from->_mixTime += delta * from->_timeScale;
    }
}

void AnimationState::pruneMixes(TrackEntry* entry) {
    int depth = 0;
    for (TrackEntry* e = entry; e; e = e->_mixingFrom, ++depth) {
        // Cuts below the first entry found that was applied at full mix or lies eight links down.
        // Testing _mixApplied and not the clock matters: applyTrack returns bones to rest only
        // while the older entries that animate them are in the chain, so cutting before an apply
        // at full mix would leave those bones short of rest.
        if (!e->_mixingFrom || (!e->_mixApplied && depth < kMaxMixDepth)) continue;
        // Everything older than an entry shown at full strength no longer contributes.
        for (TrackEntry* from = e->_mixingFrom; from;) {
            TrackEntry* older = from->_mixingFrom;
            from->_mixingFrom = nullptr;
            from->_mixingOut = false;
            from = older;
        }
        e->_mixingFrom = nullptr;
        return;
    }
}

void AnimationState::update(float dt) {
    // A bad dt counts as 0 and the rest still runs, so update(0) delivers calls queued by
    // setAnimation or clearTrack.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    float delta = dt * _timeScale;
    for (Track& t : _tracks) {
        TrackEntry* current = t.current;
        if (!current) continue;
        pruneMixes(current);
        float step = delta * current->_timeScale;
        if (current->_delay > 0) {
            current->_delay -= step;
            if (current->_delay > 0) continue;
            step = -current->_delay;
            current->_delay = 0;
        }
        advanceMixes(current, delta);
        if (!current->_started) {
            current->_started = true;
            queueEvent(EventType::Start, current);
        }
        // Rounded to float just as at the end of the last update, so no loop end is missed or
        // counted twice in between.
        float before = float(current->_trackTime);
        current->_trackTime += step;
        queueCompletions(current, before, float(current->_trackTime));
        // Several entries may start in one update, each startAt being on the clock of the entry
        // before. With the current entry at 3.5, B with startAt 2 begins at 1.5, then C with
        // startAt 1 begins at 0.5.
        while (!t.queue.empty() && current->_trackTime >= t.queue.front()->_startAt) {
            TrackEntry* next = t.queue.front();
            t.queue.erase(t.queue.begin());
            double overshoot = current->_trackTime - next->_startAt;
            // replaceCurrent overwrites the duration with the pair's present mix, so the entry's
            // own is saved and put back.
            float mix = next->_mixDuration;  // chosen when it was queued (or set on the entry)
            replaceCurrent(t, next);
            next->_mixDuration = mix;
            next->_started = true;
            queueEvent(EventType::Start, next);
            next->_trackTime = overshoot;
            queueCompletions(next, 0, float(overshoot));
            current = next;
        }
    }
    // Called after the loop because listeners may change _tracks and the queues it walks.
    dispatch();
}

// --- AnimationState: pose -------------------------------------------------------------

void AnimationState::apply(Skeleton& skeleton) {
    _lower.clear();
    for (Track& t : _tracks) {
        if (!t.current || t.current->_delay > 0) continue;
        // This track's animations join _lower only afterwards, so while it is posed the list holds
        // just the tracks beneath.
        applyTrack(skeleton, t.current, !_lower.empty());
        for (TrackEntry* e = t.current; e; e = e->_mixingFrom) _lower.push_back(e->_animation);
    }
}

bool AnimationState::lowerKeys(int boneProperty) const {
    for (const SkeletonAnimation* animation : _lower)
        if (animation->keys(boneProperty)) return true;
    return false;
}

void AnimationState::applyTrack(Skeleton& skeleton, TrackEntry* current, bool hasLower) {
    std::vector<Bone>& bones = skeleton.getBones();
    _chain.clear();
    for (TrackEntry* e = current; e; e = e->_mixingFrom) _chain.push_back(e);
    std::reverse(_chain.begin(), _chain.end());

    // What a bone rests at when no entry of this track animates it any more: what the lower
    // tracks show where they animate it, the setup pose elsewhere.
    if (hasLower && _chain.size() > 1) {
        // Must be taken before the loop below poses this track, while the bones still hold what
        // the lower tracks left.
        _base.resize(bones.size() * kPoseValues);
        for (size_t i = 0; i < bones.size(); ++i) {
            const Bone& b = bones[i];
            float* v = &_base[i * kPoseValues];
            v[0] = b.getX(), v[1] = b.getY(), v[2] = b.getRotation(), v[3] = b.getScaleX(),
            v[4] = b.getScaleY();
            v[5] = b.getShearX(), v[6] = b.getShearY();
        }
    }
    _resetMark.resize(bones.size() * kBonePropertyCount, 0);

    for (size_t i = 0; i < _chain.size(); ++i) {
        TrackEntry* e = _chain[i];
        // The oldest entry has nothing beneath it to blend with, so it is applied in full even if
        // pruning cut its own fade short.
        float alpha = i == 0 ? 1.0f : e->mixAlpha();
        if (i > 0) {
            // Bones the older entries animate and this one does not fade back to rest.
            if (++_resetGeneration == 0) {
                // After wrapping round, old marks could match reused generations, so they are
                // wiped; 0 stays reserved for unmarked slots.
                std::fill(_resetMark.begin(), _resetMark.end(), 0u);
                _resetGeneration = 1;
            }
            for (size_t j = 0; j < i; ++j) {
                for (int p : _chain[j]->_animation->getBoneProperties()) {
                    // Properties this entry animates are left to its own apply below. The size
                    // test skips bones this skeleton does not have.
                    if (e->_animation->keys(p) || size_t(p) >= _resetMark.size()) continue;
                    // Several older entries may animate the same property; a second blend would
                    // pull it too far towards rest.
                    if (_resetMark[size_t(p)] == _resetGeneration) continue;
                    _resetMark[size_t(p)] = _resetGeneration;
                    Bone& bone = bones[size_t(p / kBonePropertyCount)];
                    const BoneData& setup = bone.getData();
                    bool fromLower = hasLower && lowerKeys(p);
                    const float* base =
                        fromLower ? &_base[size_t(p / kBonePropertyCount) * kPoseValues] : nullptr;
                    auto rest = [&](int k, float setupValue) { return base ? base[k] : setupValue; };
                    switch (BoneProperty(p % kBonePropertyCount)) {
                        case BoneProperty::Rotate:
                            bone.setRotation(mixAngle(bone.getRotation(), rest(2, setup.rotation), alpha));
                            break;
                        case BoneProperty::Translate:
                            bone.setPosition(mixValue(bone.getX(), rest(0, setup.x), alpha),
                                             mixValue(bone.getY(), rest(1, setup.y), alpha));
                            break;
                        case BoneProperty::Scale:
                            bone.setScale(mixValue(bone.getScaleX(), rest(3, setup.scaleX), alpha),
                                          mixValue(bone.getScaleY(), rest(4, setup.scaleY), alpha));
                            break;
                        case BoneProperty::Shear:
                            bone.setShearX(mixValue(bone.getShearX(), rest(5, setup.shearX), alpha));
                            bone.setShearY(mixValue(bone.getShearY(), rest(6, setup.shearY), alpha));
                            break;
                    }
                }
            }
        }
        // An entry fading out keeps setting attachments and draw order until half way.
        bool discrete = i + 1 == _chain.size() || _chain[i + 1]->mixAlpha() < 0.5f;
        float time = e->getAnimationTime();
        e->_animation->apply(skeleton, e->_lastApplied, time, alpha, discrete, &e->_keyHints);
        // Stored after the call, which takes the previous value. Once it is no longer negative,
        // replaceCurrent knows the entry has been shown.
        e->_lastApplied = time;
        if (i > 0 && alpha >= 1) e->_mixApplied = true;
    }
}

// --- AnimationState: listeners --------------------------------------------------------

void AnimationState::dispatch() {
    // A listener may call update: the nested call returns here and the outer loop picks up the
    // events it queued.
    if (_dispatching) return;
    _dispatching = true;
    size_t i = 0;
    for (; i < _events.size() && i < kMaxEventsPerUpdate; ++i) {
        Event event = _events[i];  // a copy: listeners may append to _events
        TrackEntry* e = event.entry;
        // Copies, because a listener may replace itself while it runs, which would destroy the
        // function being executed.
        Listener own, shared;
        switch (event.type) {
            case EventType::Start:
                own = e->_onStart, shared = _onStart;
                break;
            case EventType::Complete:
                own = e->_onComplete, shared = _onComplete;
                break;
            case EventType::End:
                own = e->_onEnd, shared = _onEnd;
                break;
        }
        if (own) own(e);
        if (shared) shared(e);
        --e->_pendingEvents;
    }
    if (i < _events.size()) {
        log("skeleton", "listeners keep changing animations: %zu calls dropped", _events.size() - i);
        // Dropped calls must still be counted off, or sweep would keep their entries for good.
        for (; i < _events.size(); ++i) --_events[i].entry->_pendingEvents;
    }
    _events.clear();
    _dispatching = false;
    // Runs after _events is cleared, since events point at entries that may be freed now.
    sweep();
}

void AnimationState::sweep() {
    std::erase_if(_entries, [](const std::unique_ptr<TrackEntry>& e) {
        return e->_ended && !e->_mixingOut && e->_pendingEvents == 0;
    });
}

}  // namespace engine
