/*
 * Keeps a queue of names and a map of entries under one mutex, and decodes them one at a time on a
 * background thread. prefetch() fills both and starts the thread when first needed; run() takes an
 * entry from Queued through Decoding to Decoded or Failed, releasing the mutex around the decode;
 * take() waits on _done and removes the entry. An empty path on an entry being decoded is how
 * clear() tells run() that the result is unwanted.
 */
#include "engine/render/PictureWorker.h"

#include "engine/io/AssetPack.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ImageCodecs.h"

namespace engine {
namespace {

// The same decode as Texture2D::initWithImageData, without its log lines.
bool decodeQuietly(const std::string& path, PictureWorker::Picture& picture) {
    auto bytes = readWholeFile(path);
    if (!bytes) return false;
    std::string error;
    if (!decodeImage(bytes->data(), bytes->size(), pixelTargetInto(picture.pixels), picture.width,
                     picture.height, error))
        return false;
    fitPixels(picture.pixels, picture.width, picture.height);
    return true;
}

}  // namespace

PictureWorker& PictureWorker::getInstance() {
    static PictureWorker* instance = new PictureWorker();  // lives until the process ends
    return *instance;
}

PictureWorker::~PictureWorker() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

void PictureWorker::prefetch(const std::vector<std::string>& names) {
    // Files are located before the mutex is taken, so a slow search holds up neither the decoding
    // thread nor a take().
    std::vector<std::pair<std::string, std::string>> found;
    for (const std::string& name : names) {
        if (!AssetPack::isSafeName(name)) continue;
        if (auto path = locateAsset(name)) found.emplace_back(name, path->string());
    }
    {
        std::lock_guard lock(_mutex);
        if (!_enabled) return;
        for (auto& [name, path] : found) {
            // A name already known in any state is left alone, so a duplicate in the list is
            // queued once.
            if (_entries.count(name)) continue;
            _entries[name].path = std::move(path);
            _queue.push_back(name);
        }
        if (!_thread.joinable()) _thread = std::thread([this] { run(); });
    }
    _wake.notify_one();
}

std::optional<PictureWorker::Picture> PictureWorker::take(const std::string& name) {
    std::unique_lock lock(_mutex);
    auto it = _entries.find(name);
    if (it == _entries.end()) return std::nullopt;
    if (it->second.state == State::Queued) {
        // Not started: quicker for the caller to decode it than to wait behind the queue.
        std::erase(_queue, name);
        _entries.erase(it);
        return std::nullopt;
    }
    _done.wait(lock, [&] {
        // Looked up afresh at each wake-up: the mutex is free during the wait, and another caller
        // may have erased the entry, leaving the old iterator dangling.
        it = _entries.find(name);
        return it == _entries.end() || it->second.state != State::Decoding;
    });
    if (it == _entries.end()) return std::nullopt;
    std::optional<Picture> picture;
    if (it->second.state == State::Decoded) picture = std::move(it->second.picture);
    // A failed entry goes too, so a later prefetch() of the same name can try again.
    _entries.erase(it);
    return picture;
}

void PictureWorker::clear() {
    std::lock_guard lock(_mutex);
    _queue.clear();
    // The one being decoded stays until it ends (run() then drops it, seeing it unwanted).
    std::erase_if(_entries, [](const auto& e) { return e.second.state != State::Decoding; });
    for (auto& [name, entry] : _entries) entry.path.clear();
}

void PictureWorker::setEnabled(bool enabled) {
    std::lock_guard lock(_mutex);
    _enabled = enabled;
}

size_t PictureWorker::pending() const {
    std::lock_guard lock(_mutex);
    return _entries.size();
}

void PictureWorker::run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
        if (_stopping) return;
        const std::string name = std::move(_queue.front());
        _queue.pop_front();
        auto it = _entries.find(name);
        if (it == _entries.end()) continue;
        it->second.state = State::Decoding;
        // Copied because clear() may empty the entry's path while the decode runs without the
        // mutex.
        const std::string path = it->second.path;
        lock.unlock();
        Picture picture;
        const bool ok = decodeQuietly(path, picture);
        lock.lock();
        it = _entries.find(name);
        if (it != _entries.end()) {
            if (it->second.path.empty()) {
                _entries.erase(it);  // cleared while it was decoded
            } else {
                it->second.state = ok ? State::Decoded : State::Failed;
                it->second.picture = std::move(picture);
            }
        }
        _done.notify_all();
    }
}

}  // namespace engine
