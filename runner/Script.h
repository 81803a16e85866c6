#pragma once
// The runner's script language (docs/headless.md): one command a line, "#" starts a comment.
// Parsing checks everything that can be checked without running (commands, numbers, node
// reference syntax, queries, JSON values); node references are resolved when the line runs.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"
#include "runner/NodeRef.h"

namespace runner {

// "X Y" in window points (origin bottom left, y up) or a node reference (its centre).
struct ScriptPoint {
    std::optional<NodeRef> node;
    engine::Vec2 xy;
    std::string text() const;
};

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

// A JSON pointer into the dump ("/game/house") or into a node's object ("@start:/scale/0").
struct Query {
    std::optional<NodeRef> node;
    std::string pointer;  // a valid JSON pointer ("" is the whole value)
    std::string text;     // as written
};

struct Command {
    enum class Kind {
        Wait,
        Tap,
        Down,
        Move,
        Up,
        Drag,
        Hold,
        KeyBack,
        HostReward,
        HostBanner,
        Background,
        Foreground,
        Seed,
        Shot,
        Dump,
        Expect,
    };
    Kind kind = Kind::Wait;
    int line = 0;
    std::string source;               // the line without its comment, trimmed
    std::vector<ScriptPoint> points;  // tap/down/move/up/hold: 1, drag: 2
    double seconds = 0;               // wait, drag, hold
    bool ready = false;               // host reward
    int count = 0;                    // host reward, seed
    std::string name;                 // shot NAME, dump FILE
    Query query;                      // expect
    CompareOp op = CompareOp::Equal;  // expect
    nlohmann::json value;             // expect
};

struct ScriptError {
    int line = 0;
    std::string message;
    bool cannotWrite = false;  // a shot or dump that could not be written (not a bad line)
};

struct ParsedScript {
    std::vector<Command> commands;
    std::optional<ScriptError> error;  // the first bad line; commands then holds those before it
};

ParsedScript parseScript(std::string_view text);
// One line (comment and blanks allowed: nullopt without error).
std::optional<Command> parseLine(std::string_view line, int number, std::string* error);

// Script text as quoted in a message: at most its first 200 characters, "..." marking a cut.
std::string clipped(std::string_view text);

// The text of `line` before its comment ("#" outside a JSON string), trimmed.
std::string stripComment(std::string_view line);
const char* opText(CompareOp op);

}  // namespace runner
