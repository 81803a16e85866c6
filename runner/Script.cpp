/*
 * Turns script text into a list of commands, checking syntax as it goes and stopping at the first
 * bad line. parseScript cuts the text into numbered lines and hands each to parseLine, which
 * strips the comment, splits the rest into tokens and fills a Command according to its first word.
 * The number and query helpers report bad input as nullopt and parseLine words the message;
 * point() words its own. An empty error string is what separates a blank line from a bad one, so a
 * failing path has to leave a message.
 */
#include "runner/Script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

namespace runner {
namespace {

// The text is a view into the line given to tokenize, so that line must outlive the tokens and
// stay unchanged.
struct Token {
    std::string_view text;
    size_t end;  // offset just past the token in the line
};

std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > start) tokens.push_back({line.substr(start, i - start), i});
    }
    return tokens;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The whole text must be one finite number: "12px" fails because parsing stops before its end,
// "1e999" because it is out of range, "inf" because of the finite check. from_chars takes no
// leading plus, so one is removed first.
std::optional<double> number(std::string_view text) {
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Unlike number(), this takes no leading plus and no fraction: "1.5" stops at the point and
// "3000000000" overflows a 32-bit int, so both give nullopt.
std::optional<int> integer(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Seconds are finite, not negative, and below a day (a typo like "wait 10000000" would hang).
std::optional<double> seconds(std::string_view text) {
    auto value = number(text);
    if (!value || *value < 0 || *value > 86400) return std::nullopt;
    return value;
}

// json_pointer throws on text that is neither empty nor starts with "/", and on a "~" not followed
// by 0 or 1. Catching that here turns it into an ordinary parse error with a line number.
bool validPointer(const std::string& pointer) {
    try {
        nlohmann::json::json_pointer p(pointer);
        (void)p;
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// Splits a node query at its first colon: "@start:/scale/0" gives the reference "@start" and the
// pointer "/scale/0". Without a colon the pointer stays empty and selects the node's whole object.
std::optional<Query> parseQuery(std::string_view text) {
    Query query;
    query.text = std::string(text);
    if (text.starts_with('/')) {
        query.pointer = std::string(text);
    } else if (text.starts_with('@')) {
        size_t colon = text.find(':');
        query.node = parseNodeRef(text.substr(0, colon));
        if (!query.node) return std::nullopt;
        if (colon != std::string_view::npos) query.pointer = std::string(text.substr(colon + 1));
    } else {
        return std::nullopt;
    }
    if (!validPointer(query.pointer)) return std::nullopt;
    return query;
}

// One table serves both directions: parseLine looks operators up by text, opText by value.
const std::map<std::string_view, CompareOp, std::less<>>& ops() {
    static const std::map<std::string_view, CompareOp, std::less<>> table{
        {"==", CompareOp::Equal},     {"!=", CompareOp::NotEqual}, {"<", CompareOp::Less},
        {"<=", CompareOp::LessEqual}, {">", CompareOp::Greater},   {">=", CompareOp::GreaterEqual}};
    return table;
}

// Reads a point at tokens[i] (one token for "@ref", two for "X Y") and advances i.
std::optional<ScriptPoint> point(const std::vector<Token>& tokens, size_t& i, std::string* error) {
    if (i >= tokens.size()) {
        *error = "a point is missing";
        return std::nullopt;
    }
    ScriptPoint p;
    if (tokens[i].text.starts_with('@')) {
        p.node = parseNodeRef(tokens[i].text);
        if (!p.node) {
            *error = "bad node reference \"" + clipped(tokens[i].text) + "\"";
            return std::nullopt;
        }
        ++i;
        return p;
    }
    auto x = number(tokens[i].text);
    // The bound is checked before the second token is read, so "tap 100" ends in the bad point
    // message and not in a read past the end.
    auto y = i + 1 < tokens.size() ? number(tokens[i + 1].text) : std::nullopt;
    if (!x || !y) {
        *error = "bad point \"" + clipped(tokens[i].text) +
                 (i + 1 < tokens.size() ? " " + std::string(tokens[i + 1].text) : "") +
                 "\" (want X Y or @NAME)";
        return std::nullopt;
    }
    p.xy = engine::Vec2(float(*x), float(*y));
    i += 2;
    return p;
}

}  // namespace

std::string ScriptPoint::text() const {
    if (node) return node->text();
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%g %g", double(xy.x), double(xy.y));
    return buffer;
}

const char* opText(CompareOp op) {
    for (const auto& [text, value] : ops()) {
        // The key views a string literal, so data() ends in a zero and stays valid after the
        // return.
        if (value == op) return text.data();
    }
    return "?";
}

// Tracks whether it is inside quotes, so that a "#" there is kept: expect /name == "a#1" # note
// becomes expect /name == "a#1". A backslash shields the next character, so an escaped quote does
// not end the string.
std::string stripComment(std::string_view line) {
    bool inString = false, escaped = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '#') {
            line = line.substr(0, i);
            break;
        }
    }
    return std::string(trim(line));
}

// The limit counts bytes. If byte 200 is inside a UTF-8 character, the cut moves back to where
// that character starts: a three-byte one at bytes 199 to 201 leaves 199 bytes plus "...".
std::string clipped(std::string_view text) {
    constexpr size_t kMost = 200;
    if (text.size() <= kMost) return std::string(text);
    size_t end = kMost;
    while (end > 0 && (uint8_t(text[end]) & 0xc0) == 0x80) --end;  // not inside a UTF-8 character
    return std::string(text.substr(0, end)) + "...";
}

std::optional<Command> parseLine(std::string_view rawLine, int number, std::string* error) {
    std::string line = stripComment(rawLine);
    error->clear();
    std::vector<Token> t = tokenize(line);
    if (t.empty()) return std::nullopt;
    Command c;
    c.line = number;
    c.source = line;
    std::string_view word = t[0].text;
    // Index of the first token not yet used. Branches move it past their arguments, so the check
    // at the end catches leftovers: "wait 1 2" fails with unexpected "2".
    size_t i = 1;
    auto fail = [&](std::string message) -> std::optional<Command> {
        *error = std::move(message);
        return std::nullopt;
    };
    // When this gives false, point() has already set the error, so callers return nullopt without
    // calling fail.
    auto points = [&](size_t count) {
        for (size_t k = 0; k < count; ++k) {
            auto p = point(t, i, error);
            if (!p) return false;
            c.points.push_back(*p);
        }
        return true;
    };
    auto secondsAt = [&](size_t at) {
        auto s = at < t.size() ? seconds(t[at].text) : std::nullopt;
        if (s) c.seconds = *s;
        return s.has_value();
    };

    if (word == "wait") {
        c.kind = Command::Kind::Wait;
        if (!secondsAt(1)) return fail("wait wants seconds (a number from 0 to 86400)");
        i = 2;
    } else if (word == "tap" || word == "down" || word == "move" || word == "up") {
        c.kind = word == "tap"    ? Command::Kind::Tap
                 : word == "down" ? Command::Kind::Down
                 : word == "move" ? Command::Kind::Move
                                  : Command::Kind::Up;
        if (!points(1)) return std::nullopt;
    } else if (word == "drag") {
        c.kind = Command::Kind::Drag;
        if (!points(2)) return std::nullopt;
        // By now i is past both points, one token for a node reference and two for coordinates: in
        // "drag @a 10 20 0.5" it is 4, the index of the seconds.
        if (!secondsAt(i)) return fail("drag wants two points and seconds");
        ++i;
    } else if (word == "hold") {
        c.kind = Command::Kind::Hold;
        if (!points(1)) return std::nullopt;
        if (!secondsAt(i)) return fail("hold wants a point and seconds");
        ++i;
    } else if (word == "key") {
        c.kind = Command::Kind::KeyBack;
        if (t.size() < 2 || t[1].text != "back") return fail("the only key is \"back\"");
        i = 2;
    } else if (word == "host") {
        if (t.size() >= 2 && t[1].text == "banner") {
            c.kind = Command::Kind::HostBanner;
            i = 2;
        } else if (t.size() >= 4 && t[1].text == "reward") {
            c.kind = Command::Kind::HostReward;
            if (t[2].text != "true" && t[2].text != "false")
                return fail("host reward wants READY (true or false)");
            c.ready = t[2].text == "true";
            auto count = integer(t[3].text);
            if (!count) return fail("host reward wants COUNT (an integer)");
            c.count = *count;
            i = 4;
        } else {
            return fail("host wants \"reward READY COUNT\" or \"banner\"");
        }
    } else if (word == "background" || word == "foreground") {
        c.kind = word == "background" ? Command::Kind::Background : Command::Kind::Foreground;
    } else if (word == "seed") {
        c.kind = Command::Kind::Seed;
        auto value = t.size() >= 2 ? integer(t[1].text) : std::nullopt;
        if (!value || *value < 0) return fail("seed wants N (an integer of 0 or more)");
        c.count = *value;
        i = 2;
    } else if (word == "shot") {
        c.kind = Command::Kind::Shot;
        if (t.size() < 2 || t[1].text.find('/') != std::string_view::npos || t[1].text == "..") {
            return fail("shot wants a NAME (no \"/\")");
        }
        c.name = std::string(t[1].text);
        i = 2;
    } else if (word == "dump") {
        c.kind = Command::Kind::Dump;
        if (t.size() < 2) return fail("dump wants a FILE");
        c.name = std::string(t[1].text);
        i = 2;
    } else if (word == "expect") {
        c.kind = Command::Kind::Expect;
        if (t.size() < 4) return fail("expect wants QUERY OP VALUE");
        auto query = parseQuery(t[1].text);
        if (!query) return fail("bad query \"" + clipped(t[1].text) + "\" (want /pointer or @NAME:/pointer)");
        c.query = *query;
        auto op = ops().find(t[2].text);
        if (op == ops().end()) return fail("bad operator \"" + clipped(t[2].text) + "\" (== != < <= > >=)");
        c.op = op->second;
        // The value is the rest of the line, not one token, so JSON with blanks works: in expect
        // /a == [1, 2] the operator ends at offset 12 and the value is [1, 2].
        std::string_view valueText = trim(std::string_view(line).substr(t[2].end));
        // The false turns exceptions off, so bad JSON comes back as a discarded value.
        c.value = nlohmann::json::parse(valueText, nullptr, false);
        if (c.value.is_discarded()) return fail("bad JSON value \"" + clipped(valueText) + "\"");
        // Returns before the leftover check, because the value may span several tokens and i was
        // not moved past them.
        return c;
    } else {
        return fail("unknown command \"" + clipped(word) + "\"");
    }
    if (i < t.size()) return fail("unexpected \"" + clipped(t[i].text) + "\"");
    return c;
}

ParsedScript parseScript(std::string_view text) {
    ParsedScript script;
    int number = 0;
    size_t start = 0;
    // With <=, the empty piece after a final newline still counts as one more blank line, and so
    // does an empty text. The break below ends the loop at the last line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        ++number;
        std::string error;
        auto command = parseLine(line, number, &error);
        if (!error.empty()) {
            script.error = ScriptError{number, error};
            return script;
        }
        if (command) script.commands.push_back(std::move(*command));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return script;
}

}  // namespace runner
