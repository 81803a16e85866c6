#pragma once
// Per-frame times for --frame-times: one CSV line per frame, "frame,update_ms,draw_ms", timed
// with the steady clock around the director's tick (draw_ms is 0 on frames not drawn).
// Main thread only.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/runtime/Director.h"

namespace runner {

class FrameTimes {
public:
    // False (with `error`) when the file cannot be written.
    bool open(const std::filesystem::path& file, std::string* error);
    bool isOpen() const { return _out.is_open(); }
    // One tick of the director, timed and written.
    void tick(engine::Director* director, float dt);

private:
    using Clock = std::chrono::steady_clock;
    std::ofstream _out;
    Clock::time_point _start, _updated, _drawn;
    bool _wasDrawn = false;
};

}  // namespace runner
