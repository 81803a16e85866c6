#pragma once
// Plays animations on a skeleton: numbered tracks (lower tracks first, later ones layered
// over them), each with a current entry, a queue of entries waiting their turn and, after a
// change, the entries it is still crossfading from. Time enters only through update(dt).
// Listener calls are collected while the state changes and made once it is consistent, so a
// listener may set or queue animations freely. Rules: docs/formats/skeleton.md, "Playback".
// Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class SkeletonAnimation;
class Skeleton;
class AnimationState;

class TrackEntry {
public:
    using Listener = std::function<void(TrackEntry*)>;

    const SkeletonAnimation* getAnimation() const { return _animation; }
    const std::string& getAnimationName() const;
    int getTrackIndex() const { return _track; }
    bool getLoop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }
    // Seconds this entry has played (its own time scale applied).
    float getTrackTime() const { return float(_trackTime); }
    void setTrackTime(float t);
    // The time within the animation: wrapped when looping, held at the end otherwise.
    float getAnimationTime() const;
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float scale);
    // Seconds left before it starts (entries added to an empty track with a delay).
    float getDelay() const { return _delay; }
    float getMixDuration() const { return _mixDuration; }
    void setMixDuration(float seconds);
    float getMixTime() const { return _mixTime; }
    // The entry this one is crossfading from, null when none.
    TrackEntry* getMixingFrom() const { return _mixingFrom; }
    // Whether a non-looping entry has played to its end (looping: at least one loop).
    bool isComplete() const { return _completions > 0; }

    // Called for this entry only, before the state's listener of the same kind.
    void setStartListener(Listener l) { _onStart = std::move(l); }
    void setCompleteListener(Listener l) { _onComplete = std::move(l); }
    void setEndListener(Listener l) { _onEnd = std::move(l); }

private:
    friend class AnimationState;
    float mixAlpha() const;

    const SkeletonAnimation* _animation = nullptr;
    int _track = 0;
    bool _loop = false;
    double _trackTime = 0;  // double: an idle loop may run for hours
    float _timeScale = 1;
    float _delay = 0;     // while on an empty track: seconds before it starts
    double _startAt = 0;  // while queued: the previous entry's track time at which it starts
    float _mixDuration = 0, _mixTime = 0;
    bool _mixApplied = false;         // applied at full mix: what it fades from can go
    float _lastApplied = -1;          // animation time applied last, −1 before the first time
    std::vector<uint32_t> _keyHints;  // the keys its animation's timelines reached last
    TrackEntry* _mixingFrom = nullptr;
    bool _started = false, _ended = false, _mixingOut = false;
    int _completions = 0;
    int _pendingEvents = 0;
    Listener _onStart, _onComplete, _onEnd;
};

class AnimationState {
public:
    using Listener = TrackEntry::Listener;

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Advances every track by dt seconds × the time scale, then calls the listeners.
    void update(float dt);
    // Poses the skeleton from the current entries and their crossfades. Does not update
    // world transforms.
    void apply(Skeleton& skeleton);

    // Plays `animation` now, dropping the queue; crossfades from the current entry by the mix
    // set for the pair. Returns the new entry (owned by the state, valid until its end has
    // been reported), null for a null animation or a negative track.
    TrackEntry* setAnimation(int track, const SkeletonAnimation* animation, bool loop);
    // Queues `animation` after the last entry of the track (or plays it, after `delay`, on
    // an empty track). delay > 0: seconds after the previous entry starts; delay ≤ 0: at the
    // end of the previous entry (a looping one: the end of the loop in progress) plus delay.
    TrackEntry* addAnimation(int track, const SkeletonAnimation* animation, bool loop, float delay);
    // Ends every entry of the track (the pose stays as it is).
    void clearTrack(int track);
    void clearTracks();
    TrackEntry* getCurrent(int track) const;
    size_t getTrackCount() const { return _tracks.size(); }

    // Crossfade durations in seconds: one per ordered pair, else the default.
    void setMix(const SkeletonAnimation* from, const SkeletonAnimation* to, float seconds);
    void setDefaultMix(float seconds);
    float getMix(const SkeletonAnimation* from, const SkeletonAnimation* to) const;

    // Multiplies every update's dt; 0 freezes the pose.
    void setTimeScale(float scale);
    float getTimeScale() const { return _timeScale; }

    void setStartListener(Listener l) { _onStart = std::move(l); }
    void setCompleteListener(Listener l) { _onComplete = std::move(l); }
    void setEndListener(Listener l) { _onEnd = std::move(l); }

private:
    enum class EventType { Start, Complete, End };
    struct Event {
        EventType type;
        TrackEntry* entry;
    };
    struct Track {
        TrackEntry* current = nullptr;
        std::vector<TrackEntry*> queue;
    };

    Track* track(int index, bool create);
    TrackEntry* newEntry(int track, const SkeletonAnimation* animation, bool loop);
    void queueEvent(EventType type, TrackEntry* entry);
    void endEntry(TrackEntry* entry);
    void queueCompletions(TrackEntry* entry, float from, float to);
    void replaceCurrent(Track& t, TrackEntry* next);
    void advanceMixes(TrackEntry* entry, float delta);
    void pruneMixes(TrackEntry* entry);
    void applyTrack(Skeleton& skeleton, TrackEntry* current, bool hasLower);
    void dispatch();
    void sweep();

    std::vector<Track> _tracks;
    std::vector<std::unique_ptr<TrackEntry>> _entries;
    std::vector<Event> _events;
    bool _dispatching = false;
    std::map<std::pair<const SkeletonAnimation*, const SkeletonAnimation*>, float> _mixes;
    float _defaultMix = 0;
    float _timeScale = 1;
    Listener _onStart, _onComplete, _onEnd;
    // Scratch for apply, kept to avoid allocations per frame.
    std::vector<TrackEntry*> _chain;
    std::vector<float> _base;
    std::vector<unsigned> _resetMark;
    unsigned _resetGeneration = 0;
    // The animations of the tracks applied so far in this apply (a handful), and whether
    // one of them animates a bone property.
    std::vector<const SkeletonAnimation*> _lower;
    bool lowerKeys(int boneProperty) const;
};

}  // namespace engine
