/*
 * Collects tasks under a mutex and runs them in batches outside it.
 */
#include "engine/core/MainThreadQueue.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine {

MainThreadQueue& MainThreadQueue::getInstance() {
    static MainThreadQueue instance;
    return instance;
}

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(_mutex);
    _pending.push_back(std::move(work));
}

void MainThreadQueue::runPending() {
    // Swapping the batch out keeps the lock short and lets a task call `post` without deadlocking;
    // what it posts lands in the emptied `_pending`, so a task that reposts itself cannot keep
    // this loop going.
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(_mutex);
        batch.swap(_pending);
    }
    for (auto& work : batch) {
        try {
            work();
        } catch (const std::exception& e) {
            log("engine", "main-thread task failed: %s", e.what());
        } catch (...) {
            log("engine", "main-thread task failed");
        }
    }
}

size_t MainThreadQueue::pendingCount() const {
    std::lock_guard lock(_mutex);
    return _pending.size();
}

}  // namespace engine
