#pragma once
// Option values both programs parse the same way.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string_view>

#include "engine/core/Geometry.h"

namespace runner {

// Walks a program's arguments: each option in turn, and the values that follow it.
class ArgumentReader {
public:
    ArgumentReader(int argc, char** argv) : _argc(argc), _argv(argv) {}
    // Moves to the next option; false when none is left.
    bool next() { return ++_index < _argc; }
    std::string_view option() const { return _argv[_index]; }
    // The argument after the current one, consumed as its value; nullopt at the end.
    std::optional<std::string_view> value() {
        if (_index + 1 >= _argc) return std::nullopt;
        return std::string_view(_argv[++_index]);
    }

private:
    int _argc;
    char** _argv;
    int _index = 0;
};

// Writes the usage for --help / -h or "PROGRAM VERSION" for --version to `out`; true when
// `option` was one of them (the program then exits with success).
bool answerHelpOrVersion(std::string_view option, const char* program, const char* version, const char* usage,
                         std::ostream& out);

// A whole decimal number and nothing else.
std::optional<uint64_t> parseUnsigned(std::string_view text);
// A count of threads to composite frames on, 1 … engine::Renderer::kMaxThreads.
std::optional<int> parseRenderThreads(std::string_view text);
// The message for a --render-threads value parseRenderThreads refuses.
extern const char* const kRenderThreadsWanted;
// "WxH" with each side in [minSide, 8192].
std::optional<engine::Size> parseWindowSize(std::string_view text, uint64_t minSide);

}  // namespace runner
