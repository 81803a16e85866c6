#pragma once
// Decodes pictures on a thread of its own ahead of their use: the main thread names them
// (prefetch) while it still has time to spare, and the texture cache takes the pixels when the
// build asks (take), waiting for a decode not yet finished, so that a build sees the same
// pictures whatever the timing. The thread only reads files and decodes into plain buffers:
// no object of the scene, no reference count, no log line (a picture it cannot decode is
// decoded again by the main thread when asked for, which logs it). Any thread may call it.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/PixelRows.h"

namespace engine {

class PictureWorker {
public:
    struct Picture {
        PixelWords pixels;  // premultiplied, as textures hold them
        int width = 0, height = 0;
    };

    static PictureWorker& getInstance();
    PictureWorker() = default;
    ~PictureWorker();  // waits for the decode in progress
    PictureWorker(const PictureWorker&) = delete;
    PictureWorker& operator=(const PictureWorker&) = delete;

    // Queues the pictures of these names (asset names or plain paths, found here and now on the
    // calling thread) that are not queued yet. Unsafe or missing names are skipped.
    void prefetch(const std::vector<std::string>& names);
    // The pixels of `name` if it was queued and decoded (waiting for its decode when it is in
    // progress); nullopt when it was not queued, not started yet (it is then dropped from the
    // queue) or could not be decoded: the caller decodes it itself.
    std::optional<Picture> take(const std::string& name);
    // Drops everything queued or decoded and not taken; a decode in progress is dropped when
    // it ends.
    void clear();
    // Off: prefetch queues nothing (benchmarks of the main thread alone).
    void setEnabled(bool enabled);
    // Names queued or decoded and not yet taken (tests).
    size_t pending() const;

private:
    enum class State { Queued, Decoding, Decoded, Failed };
    struct Entry {
        std::string path;
        State state = State::Queued;
        Picture picture;
    };
    void run();

    mutable std::mutex _mutex;
    std::condition_variable _wake, _done;
    std::deque<std::string> _queue;
    std::map<std::string, Entry> _entries;
    std::thread _thread;
    bool _stopping = false, _enabled = true;
};

}  // namespace engine
