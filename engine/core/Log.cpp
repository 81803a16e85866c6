/*
 * Formats printf-style messages into tagged lines, keeps the newest in a bounded deque and passes
 * each on to stderr and an optional sink. Names of missing assets go into a second store, which
 * logs through the first. Each store is a function-local static guarded by its own mutex; the
 * LogRecord and MissingAssets objects hold no data themselves. Neither mutex is held while a line
 * is printed or handed to the sink.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>
#include <set>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::deque<std::string> lines;
    size_t capacity = 200;
    bool echo = true;
    std::function<void(const std::string&)> sink;
};

LogState& state() {
    static LogState s;
    return s;
}

// `seen` answers the duplicate test and `ordered` keeps the order of first reports; both change
// under one lock so that they list the same keys.
struct MissingState {
    std::mutex mutex;
    std::vector<std::string> ordered;
    std::set<std::string> seen;
};

MissingState& missing() {
    static MissingState s;
    return s;
}

}  // namespace

void logv(const char* tag, const char* format, va_list args) {
    // Text past 1023 bytes is cut off by vsnprintf; the tag is added afterwards and does not count
    // towards that limit.
    char buffer[1024];
    vsnprintf(buffer, sizeof buffer, format, args);
    LogRecord::getInstance().append(std::string(tag ? tag : "") + ": " + buffer);
}

void log(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logv(tag, format, args);
    va_end(args);
}

LogRecord& LogRecord::getInstance() {
    static LogRecord instance;
    return instance;
}

void LogRecord::append(const std::string& line) {
    // Echo flag and sink are copied under the lock and used after it is released, so a sink may
    // call back into LogRecord without deadlocking on the mutex.
    std::function<void(const std::string&)> sink;
    bool echo;
    {
        std::lock_guard lock(state().mutex);
        auto& s = state();
        s.lines.push_back(line);
        while (s.lines.size() > s.capacity) s.lines.pop_front();
        echo = s.echo;
        sink = s.sink;
    }
    if (echo) fprintf(stderr, "%s\n", line.c_str());
    if (sink) sink(line);
}

std::vector<std::string> LogRecord::recentLines() const {
    std::lock_guard lock(state().mutex);
    return {state().lines.begin(), state().lines.end()};
}

void LogRecord::setCapacity(size_t capacity) {
    std::lock_guard lock(state().mutex);
    // At least one line is kept: setCapacity(0) acts as setCapacity(1). Surplus lines go at once,
    // oldest first.
    state().capacity = std::max<size_t>(1, capacity);
    while (state().lines.size() > state().capacity) state().lines.pop_front();
}

void LogRecord::setEchoToStderr(bool echo) {
    std::lock_guard lock(state().mutex);
    state().echo = echo;
}

bool LogRecord::echoToStderr() const {
    std::lock_guard lock(state().mutex);
    return state().echo;
}

void LogRecord::setSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(state().mutex);
    state().sink = std::move(sink);
}

void LogRecord::clear() {
    // Only the lines go; capacity, echo and sink stay as set.
    std::lock_guard lock(state().mutex);
    state().lines.clear();
}

MissingAssets& MissingAssets::getInstance() {
    static MissingAssets instance;
    return instance;
}

namespace {

// True the first time `kind`:`name` is listed.
bool list(const std::string& kind, const std::string& name) {
    std::string key = kind + ":" + name;
    std::lock_guard lock(missing().mutex);
    if (!missing().seen.insert(key).second) return false;
    missing().ordered.push_back(key);
    return true;
}

}  // namespace

void MissingAssets::report(const std::string& kind, const std::string& name) {
    // `list` has released its lock by now, so logging never runs under the missing-assets mutex.
    if (list(kind, name)) log("assets", "missing %s \"%s\"", kind.c_str(), name.c_str());
}

void MissingAssets::reportRefused(const std::string& kind, const std::string& name) {
    list(kind, name);
}

std::vector<std::string> MissingAssets::names() const {
    std::lock_guard lock(missing().mutex);
    return missing().ordered;
}

bool MissingAssets::contains(const std::string& kind, const std::string& name) const {
    std::lock_guard lock(missing().mutex);
    return missing().seen.count(kind + ":" + name) > 0;
}

void MissingAssets::clear() {
    std::lock_guard lock(missing().mutex);
    missing().ordered.clear();
    missing().seen.clear();
}

}  // namespace engine
