#pragma once
// Writes live input (the desktop window's) as a runner script that replays it: each event is
// stamped with the frame that delivers it, and the gaps become "wait" lines. Several events
// delivered in one frame replay on consecutive frames. Main thread only.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Geometry.h"

namespace runner {

class ScriptRecorder {
public:
    ScriptRecorder() = default;
    ~ScriptRecorder() { close(); }
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    // Starts the file with `header` as comment lines; false with `error` when it cannot be written.
    bool open(const std::filesystem::path& file, const std::string& header, std::string* error);
    bool isOpen() const { return _file != nullptr; }
    void close();

    // `frame`: the director's frame count when the event was queued (it is delivered during
    // that frame). Points in window points, y up.
    void touchDown(uint64_t frame, engine::Vec2 p) { write(frame, "down", &p, 1); }
    void touchMove(uint64_t frame, engine::Vec2 p) { write(frame, "move", &p, 1); }
    void touchUp(uint64_t frame, engine::Vec2 p) { write(frame, "up", &p, 1); }
    // A back key press (down and up) lasts two frames.
    void keyBack(uint64_t frame) { write(frame, "key back", nullptr, 2); }
    // Background and foreground take no frame.
    void background(uint64_t frame) { write(frame, "background", nullptr, 0); }
    void foreground(uint64_t frame) { write(frame, "foreground", nullptr, 0); }
    // A screenshot taken after `frame` frames have run: the replay takes the same one.
    void shot(uint64_t frame, const std::string& name) { write(frame, ("shot " + name).c_str(), nullptr, 0); }

private:
    void write(uint64_t frame, const char* command, const engine::Vec2* p, int framesTaken);

    std::FILE* _file = nullptr;
    uint64_t _cursor = 0;  // frames the script has run so far
};

}  // namespace runner
