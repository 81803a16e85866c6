#pragma once
// Tagged logging. Every line goes to the sinks (stderr by default) and into a ring of the
// most recent lines that the state dump reads. Thread safe.
#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

namespace engine {

void log(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logv(const char* tag, const char* format, va_list args);

class LogRecord {
public:
    static LogRecord& getInstance();
    // The last `capacity` lines, oldest first, each as "tag: text".
    std::vector<std::string> recentLines() const;
    void setCapacity(size_t capacity);
    // Lines also go to stderr unless muted (tests mute the expected noise).
    void setEchoToStderr(bool echo);
    bool echoToStderr() const;
    // Extra sink; null removes it.
    void setSink(std::function<void(const std::string& line)> sink);
    void clear();
    void append(const std::string& line);

private:
    LogRecord() = default;
};

// Every asset name the engine failed to find, once each, in the order first missed:
// "picture:foo.png", "layout:bar.csb", "node:parent/child", "animation:skel/run" …
class MissingAssets {
public:
    static MissingAssets& getInstance();
    // Logs one line the first time a name is reported.
    void report(const std::string& kind, const std::string& name);
    // Lists an asset that was there but refused, whose reader has logged why: no second line.
    void reportRefused(const std::string& kind, const std::string& name);
    std::vector<std::string> names() const;
    bool contains(const std::string& kind, const std::string& name) const;
    void clear();

private:
    MissingAssets() = default;
};

}  // namespace engine
