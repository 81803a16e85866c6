/*
 * Shares out a job by letting the caller and the workers take band numbers from one counter, so a
 * slow band occupies only the thread running it. run posts the job and raises the generation,
 * which each worker compares with the last one it saw; prepare raises a second counter that only
 * wakes them early.
 */
#include "engine/render/BandPool.h"

#include <algorithm>
#include <chrono>

namespace engine {

BandPool::BandPool(int threads) {
    // The caller is one of the threads: 8 gives seven workers, 0 gives none.
    const int workers = std::clamp(threads, 1, 64) - 1;
    _workers.reserve(size_t(workers));
    for (int i = 0; i < workers; ++i) _workers.emplace_back([this] { workerLoop(); });
}

BandPool::~BandPool() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    for (std::thread& t : _workers) t.join();
}

void BandPool::drain(Job& job) {
    for (;;) {
        int band;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (job.next >= job.count) return;
            band = job.next++;
        }
        (*job.work)(band);
    }
}

void BandPool::prepare() {
    if (_workers.empty()) return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        ++_alerts;
    }
    _wake.notify_all();
}

void BandPool::workerLoop() {
    // Long enough to span the recording of a frame's draws, short enough to cost little
    // when no job comes.
    constexpr auto kStayAwake = std::chrono::milliseconds(3);
    uint64_t seen = 0, alerts = 0;
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _wake.wait(lock, [&] { return _stop || _generation != seen || _alerts != alerts; });
        if (_stop) return;
        alerts = _alerts;
        if (_generation == seen) {
            const auto until = std::chrono::steady_clock::now() + kStayAwake;
            while (!_stop && _generation == seen && _alerts == alerts &&
                   std::chrono::steady_clock::now() < until) {
                // Released on each turn so that run can get the mutex to post its job.
                lock.unlock();
                std::this_thread::yield();
                lock.lock();
            }
            if (_stop) return;
            if (_generation == seen) continue;
        }
        seen = _generation;
        Job* job = _job;
        if (!job) continue;  // woke after the job was already finished
        // Counted under the same lock that read _job, so run cannot see zero and return while this
        // worker still uses the job on run's stack.
        ++_busy;
        lock.unlock();
        drain(*job);
        lock.lock();
        if (--_busy == 0) _idle.notify_all();
    }
}

void BandPool::run(int count, const std::function<void(int)>& work) {
    if (count <= 0) return;
    Job job{&work, count, 0};
    if (_workers.empty() || count == 1) {
        drain(job);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _job = &job;
        ++_generation;
    }
    _wake.notify_all();
    drain(job);
    // Every band is taken; the workers still inside drain are finishing theirs.
    std::unique_lock<std::mutex> lock(_mutex);
    _idle.wait(lock, [&] { return _busy == 0; });
    // A worker that wakes late finds null and not a pointer to a finished job.
    _job = nullptr;
}

}  // namespace engine
