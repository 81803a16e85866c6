#pragma once
// A fixed set of worker threads that share out the bands of one job: run(count, work) calls
// work(band) once for every band, on the workers and on the calling thread, and returns when
// all of them are done. Used from one thread at a time (the renderer's).
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class BandPool {
public:
    // `threads` counts the caller: 1 runs every band on the calling thread.
    explicit BandPool(int threads);
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    int threads() const { return int(_workers.size()) + 1; }
    // A job follows soon: the workers wake now and stay awake a little while (yielding the
    // processor) so that waking them is not on the job's own time.
    void prepare();
    void run(int count, const std::function<void(int)>& work);

private:
    struct Job {
        const std::function<void(int)>* work = nullptr;
        int count = 0;
        int next = 0;  // the next band not yet taken (guarded by the mutex)
    };
    void workerLoop();
    // Takes and runs bands of the current job until none is left.
    void drain(Job& job);

    std::vector<std::thread> _workers;
    std::mutex _mutex;
    std::condition_variable _wake, _idle;
    Job* _job = nullptr;       // the job being run, null between jobs
    uint64_t _generation = 0;  // of jobs posted
    uint64_t _alerts = 0;      // of prepare calls
    int _busy = 0;             // workers inside drain
    bool _stop = false;
};

}  // namespace engine
