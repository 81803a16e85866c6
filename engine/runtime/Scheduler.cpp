/*
 * Runs per-frame updates in priority order and then keyed timers, all from update(). Targets are
 * only compared as addresses, and pausing is held per target in _paused, so it covers a target's
 * updates and timers together. While a pass runs, removal only marks an entry; purgeRemoved()
 * erases the marked ones once the pass ends.
 */
#include "engine/runtime/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Slack in seconds for rounding in summed frame times: 0.0999995 elapsed counts as having reached
// an interval of 0.1.
constexpr double kTolerance = 1e-6;
}

void Scheduler::scheduleUpdate(const void* target, int priority, Callback callback, bool paused) {
    for (auto& u : _updates) {
        if (u->target == target && !u->removed) {
            u->priority = priority;
            u->callback = std::move(callback);
            _needsSort = true;
            if (paused) _paused.insert(target);
            return;
        }
    }
    _updates.push_back(std::make_unique<Update>(Update{target, priority, std::move(callback), _nextOrder++}));
    _needsSort = true;
    if (paused) _paused.insert(target);
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto& u : _updates)
        if (u->target == target) u->removed = true;
    // Erasing during a pass would shift the indexes update() is using and could destroy the entry
    // whose callback is running.
    if (!_updating) purgeRemoved();
}

void Scheduler::schedule(const void* target, const std::string& key, Callback callback, float interval,
                         unsigned repeat, float delay, bool paused) {
    // A negative, infinite or NaN interval becomes 0, which means once per frame.
    if (!std::isfinite(interval) || interval < 0) interval = 0;
    if (!std::isfinite(delay) || delay < 0) delay = 0;
    if (paused) _paused.insert(target);
    for (auto& t : _timers) {
        if (t->target == target && t->key == key && !t->removed) {
            // Elapsed time and the run count are left as they are, so rescheduling does not
            // restart the timer's progress.
            t->callback = std::move(callback);
            t->interval = interval;
            t->repeat = repeat;
            t->delay = delay;
            t->useDelay = delay > 0;
            return;
        }
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = interval;
    timer->repeat = repeat;
    timer->delay = delay;
    timer->useDelay = delay > 0;
    _timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    for (auto& t : _timers)
        if (t->target == target && t->key == key) t->removed = true;
    if (!_updating) purgeRemoved();
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    for (auto& t : _timers)
        if (t->target == target && t->key == key && !t->removed) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& t : _timers)
        if (t->target == target) t->removed = true;
    for (auto& u : _updates)
        if (u->target == target) u->removed = true;
    // Without this, something scheduled later under the same address would start out paused.
    _paused.erase(target);
    if (!_updating) purgeRemoved();
}

void Scheduler::unscheduleAll() {
    for (auto& t : _timers) t->removed = true;
    for (auto& u : _updates) u->removed = true;
    _paused.clear();
    if (!_updating) purgeRemoved();
}

void Scheduler::pauseTarget(const void* target) { _paused.insert(target); }
void Scheduler::resumeTarget(const void* target) { _paused.erase(target); }
bool Scheduler::isTargetPaused(const void* target) const { return _paused.count(target) > 0; }

size_t Scheduler::timerCount() const {
    return size_t(std::count_if(_timers.begin(), _timers.end(), [](auto& t) { return !t->removed; }));
}

void Scheduler::fire(Timer& timer, float dt) {
    // Copy: the callback may reschedule its own key, replacing timer.callback.
    Callback callback = timer.callback;
    callback(dt);
}

void Scheduler::update(float dt) {
    // A bad dt still runs the pass with 0, so updates and timers with an interval of 0 are called
    // all the same.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    dt *= _timeScale;
    _updating = true;
    if (_needsSort) {
        std::stable_sort(_updates.begin(), _updates.end(), [](auto& a, auto& b) {
            return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
        });
        _needsSort = false;
    }
    // Entries added during the pass start with the next frame.
    size_t updateCount = _updates.size();
    // Callbacks may append and make the vector reallocate, so entries are reached by index; the
    // entries themselves stay put behind their unique_ptr.
    for (size_t i = 0; i < updateCount; ++i) {
        Update* u = _updates[i].get();
        if (u->removed || _paused.count(u->target)) continue;
        // The copy keeps the running function alive if it calls scheduleUpdate() for its own
        // target and replaces u->callback.
        Callback callback = u->callback;
        callback(dt);
    }
    size_t timerCount = _timers.size();
    for (size_t i = 0; i < timerCount; ++i) {
        Timer* t = _timers[i].get();
        // A paused timer gathers no time, so resuming it does not set off a burst of missed
        // firings.
        if (t->removed || _paused.count(t->target)) continue;
        t->elapsed += dt;
        if (t->useDelay) {
            if (t->elapsed + kTolerance < t->delay) continue;
            // Time beyond the delay counts toward the interval. With delay 0.5, interval 0.2 and a
            // first frame of 1.0, the timer fires once for the delay and, if repeat allows, twice
            // more below, leaving 0.1.
            t->elapsed -= t->delay;
            t->useDelay = false;
            fire(*t, t->delay);
            if (t->removed) continue;
            // The count is compared before it grows, so repeat 2 gives three firings: 0 and 1
            // pass, and 2 ends the timer.
            if (t->timesExecuted++ >= t->repeat && t->repeat != REPEAT_FOREVER) {
                t->removed = true;
                continue;
            }
        }
        if (t->interval <= 0) {
            // Once per frame for an interval of 0.
            float elapsed = float(t->elapsed);
            t->elapsed = 0;
            fire(*t, elapsed);
            if (!t->removed && t->repeat != REPEAT_FOREVER && t->timesExecuted++ >= t->repeat) t->removed = true;
            continue;
        }
        while (!t->removed && t->elapsed + kTolerance >= t->interval) {
            t->elapsed -= t->interval;
            // The tolerance can let a timer fire slightly early, which would leave a tiny negative
            // remainder.
            if (t->elapsed < 0) t->elapsed = 0;
            fire(*t, t->interval);
            if (t->removed) break;
            if (t->repeat != REPEAT_FOREVER && t->timesExecuted++ >= t->repeat) t->removed = true;
        }
    }
    _updating = false;
    purgeRemoved();
}

void Scheduler::purgeRemoved() {
    std::erase_if(_updates, [](auto& u) { return u->removed; });
    std::erase_if(_timers, [](auto& t) { return t->removed; });
}

}  // namespace engine
