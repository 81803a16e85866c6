#pragma once
// Per-frame updates and keyed timers, advanced by the director once per frame.
// Callbacks may schedule or unschedule anything, themselves included: changes made during
// a pass take effect for the next one (an unscheduled timer never fires again, even later
// in the same pass). Time is the frame's dt only; there is no clock. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Scheduler {
public:
    static constexpr unsigned REPEAT_FOREVER = 0xFFFFFFFEu;
    static constexpr int PRIORITY_SYSTEM = INT32_MIN;
    using Callback = std::function<void(float)>;

    // Calls `callback(dt)` every frame; lower priority first, equal priority in order added.
    void scheduleUpdate(const void* target, int priority, Callback callback, bool paused);
    void unscheduleUpdate(const void* target);

    // A timer fires after `delay` (or `interval` when delay is 0), then every `interval`
    // seconds for `repeat` more times. A frame longer than the interval fires it once per
    // interval that has passed; the remainder carries over. An interval of 0 fires once per
    // frame. Scheduling an existing (target, key) updates its interval, repeat and delay.
    void schedule(const void* target, const std::string& key, Callback callback, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(const void* target, const std::string& key);
    bool isScheduled(const void* target, const std::string& key) const;
    // Removes the updates and timers of `target`.
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Multiplies every dt given to update().
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    void update(float dt);

    size_t timerCount() const;

private:
    struct Update {
        const void* target;
        int priority;
        Callback callback;
        uint64_t order;
        bool removed = false;
    };
    struct Timer {
        const void* target;
        std::string key;
        Callback callback;
        float interval;
        unsigned repeat;
        float delay;
        double elapsed = 0;
        unsigned timesExecuted = 0;
        bool useDelay;
        bool removed = false;
    };
    void fire(Timer& timer, float dt);
    void purgeRemoved();

    std::vector<std::unique_ptr<Update>> _updates;
    std::vector<std::unique_ptr<Timer>> _timers;
    std::unordered_set<const void*> _paused;
    uint64_t _nextOrder = 0;
    bool _updating = false;
    bool _needsSort = false;
    float _timeScale = 1;
};

}  // namespace engine
