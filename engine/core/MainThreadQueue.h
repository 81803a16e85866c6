#pragma once
// Work handed to the main thread from any thread; the director runs it at the start of
// each frame, in the order it was posted. Thread safe.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    static MainThreadQueue& getInstance();
    void post(std::function<void()> work);
    // Runs everything posted so far; work posted meanwhile waits for the next call.
    // Main thread only. A throwing task is logged and does not stop the others.
    void runPending();
    size_t pendingCount() const;

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _pending;
};

}  // namespace engine
