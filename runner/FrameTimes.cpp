/*
 * Times one director tick at a time and appends a CSV row for it; open() has to succeed first for
 * the rows to reach a file.
 */
#include "runner/FrameTimes.h"

#include <cstdio>

namespace runner {

bool FrameTimes::open(const std::filesystem::path& file, std::string* error) {
    _out.open(file, std::ios::out | std::ios::trunc);
    if (!_out) {
        if (error) *error = "cannot write the frame times to " + file.string();
        return false;
    }
    _out << "frame,update_ms,draw_ms\n";
    return true;
}

void FrameTimes::tick(engine::Director* director, float dt) {
    const uint64_t frame = director->getTotalFrames();
    _wasDrawn = false;
    // The callback writes to this object's fields, so it is installed for this one tick and
    // cleared straight after.
    director->setTickObserver([this](engine::Director::TickPhase phase) {
        if (phase == engine::Director::TickPhase::Updated) {
            _updated = Clock::now();
        } else {
            _drawn = Clock::now();
            _wasDrawn = true;
        }
    });
    // Both marks start equal, so a tick that reports no Updated phase gives 0 for the update, not
    // a stale time.
    _start = _updated = Clock::now();
    director->tick(dt);
    director->setTickObserver(nullptr);
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    char line[96];
    std::snprintf(line, sizeof line, "%llu,%.4f,%.4f\n", static_cast<unsigned long long>(frame),
                  ms(_updated - _start), _wasDrawn ? ms(_drawn - _updated) : 0.0);
    _out << line;
}

}  // namespace runner
