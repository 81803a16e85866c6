/*
 * Writes timed input events as script lines, putting a wait before an event when its frame lies
 * ahead of _cursor, the number of frames the replay will have run by then. A file must be open
 * first; without one, write does nothing.
 */
#include "runner/ScriptRecorder.h"

#include <cerrno>
#include <cstring>
#include <sstream>

namespace runner {

bool ScriptRecorder::open(const std::filesystem::path& file, const std::string& header, std::string* error) {
    close();
    _file = std::fopen(file.c_str(), "w");
    if (!_file) {
        if (error) *error = "cannot write " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    std::istringstream lines(header);
    for (std::string line; std::getline(lines, line);) std::fprintf(_file, "# %s\n", line.c_str());
    _cursor = 0;
    return true;
}

void ScriptRecorder::close() {
    if (!_file) return;
    std::fclose(_file);
    _file = nullptr;
}

void ScriptRecorder::write(uint64_t frame, const char* command, const engine::Vec2* p, int framesTaken) {
    if (!_file) return;
    // Two touches on frame 10 of a new file: the first gives "wait 0.166667" and leaves the cursor
    // at 11, so the second gets no wait and replays one frame later.
    if (frame > _cursor) {
        // Six decimals: wait rounds to whole frames, and 1/60 s needs more than three.
        std::fprintf(_file, "wait %.6f\n", double(frame - _cursor) / 60.0);
        _cursor = frame;
    }
    if (p)
        std::fprintf(_file, "%s %.2f %.2f\n", command, double(p->x), double(p->y));
    else
        std::fprintf(_file, "%s\n", command);
    _cursor += uint64_t(framesTaken);
    std::fflush(_file);
}

}  // namespace runner
