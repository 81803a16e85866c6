/*
 * Turns JSON text into a parsed tree plus a map from JSON pointer text to the line where each
 * value starts. Text is parsed first and indexed second, because the scanner that fills the map
 * checks no syntax itself. Errors found later by other code look up their line in that map and
 * leave as a GenError.
 */
#include "assets/generator/Source.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace assetgen {

void fail(const std::string& file, int line, const std::string& message) {
    throw GenError(file + ":" + std::to_string(line) + ": " + message);
}

// Counts the newlines before pos, so a pos past the end gives the last line. In "{\n]" the bracket
// is at offset 2, one newline precedes it, and the result is 2.
int lineAt(const std::string& text, size_t pos) {
    int line = 1;
    for (size_t i = 0; i < pos && i < text.size(); ++i) line += text[i] == '\n';
    return line;
}

SourceFile SourceFile::load(const std::filesystem::path& path, const std::string& displayName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) assetgen::fail(displayName, 0, "cannot read the file");
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return fromText(buffer.str(), displayName);
}

SourceFile SourceFile::fromText(std::string text, const std::string& displayName) {
    SourceFile file;
    file._name = displayName;
    try {
        file._json = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // e.byte is 1-based and points just past the offending character.
        size_t at = e.byte > 0 ? e.byte - 1 : 0;
        std::string what = e.what();
        // The library's message starts with its own position text. Cutting it at "syntax error"
        // avoids giving the position twice.
        auto colon = what.find("syntax error");
        assetgen::fail(displayName, lineAt(text, at),
                       "malformed JSON: " + (colon == std::string::npos ? what : what.substr(colon)));
    }
    file.indexLines(text);
    return file;
}

int SourceFile::line(const Pointer& at) const {
    Pointer p = at;
    while (true) {
        auto it = _lines.find(p.to_string());
        if (it != _lines.end()) return it->second;
        if (p.empty()) return 1;
        p = p.parent_pointer();
    }
}

void SourceFile::fail(const Pointer& at, const std::string& message) const {
    assetgen::fail(_name, line(at), message);
}

namespace {

// Walks text that the JSON parser has already accepted, recording where each value starts.
class LineScanner {
public:
    LineScanner(const std::string& text, std::map<std::string, int>& lines) : _s(text), _lines(lines) {}

    void run() {
        skipSpace();
        value("");
    }

private:
    void skipSpace() {
        while (_i < _s.size() && (_s[_i] == ' ' || _s[_i] == '\t' || _s[_i] == '\r' || _s[_i] == '\n')) {
            _line += _s[_i] == '\n';
            ++_i;
        }
    }

    // Expects _i on the opening quote and leaves it just past the closing one. Valid JSON has no
    // raw newline inside a string, so _line needs no update here.
    std::string string() {
        std::string out;
        ++_i;  // opening quote
        while (_i < _s.size() && _s[_i] != '"') {
            if (_s[_i] == '\\' && _i + 1 < _s.size()) {
                ++_i;
                char c = _s[_i];
                out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
                if (c == 'u') _i += 4;  // rare in keys; the pointer only needs to be unique
            } else {
                out += _s[_i];
            }
            ++_i;
        }
        ++_i;  // closing quote
        return out;
    }

    // Keys must be escaped as in Pointer::to_string(), or lookups would miss: "a/b" becomes
    // "a~1b".
    static std::string escape(const std::string& key) {
        std::string out;
        for (char c : key) {
            if (c == '~')
                out += "~0";
            else if (c == '/')
                out += "~1";
            else
                out += c;
        }
        return out;
    }

    // Records the line, then moves _i past the whole value, recursing into children. For
    // {"a":[1,\n2]} the map gets "" → 1, "/a" → 1, "/a/0" → 1 and "/a/1" → 2.
    void value(const std::string& pointer) {
        _lines[pointer] = _line;
        if (_i >= _s.size()) return;
        char c = _s[_i];
        if (c == '{') {
            ++_i;
            skipSpace();
            while (_i < _s.size() && _s[_i] != '}') {
                std::string key = string();
                skipSpace();
                ++_i;  // ':'
                skipSpace();
                value(pointer + "/" + escape(key));
                skipSpace();
                if (_i < _s.size() && _s[_i] == ',') ++_i;
                skipSpace();
            }
            ++_i;
        } else if (c == '[') {
            ++_i;
            skipSpace();
            int index = 0;
            while (_i < _s.size() && _s[_i] != ']') {
                value(pointer + "/" + std::to_string(index++));
                skipSpace();
                if (_i < _s.size() && _s[_i] == ',') ++_i;
                skipSpace();
            }
            ++_i;
        } else if (c == '"') {
            string();
        } else {
            while (_i < _s.size() && _s[_i] != ',' && _s[_i] != '}' && _s[_i] != ']' && _s[_i] != ' ' &&
                   _s[_i] != '\n' && _s[_i] != '\r' && _s[_i] != '\t')
                ++_i;
        }
    }

    const std::string& _s;
    std::map<std::string, int>& _lines;
    size_t _i = 0;
    int _line = 1;
};

}  // namespace

void SourceFile::indexLines(const std::string& text) {
    // A UTF-8 byte order mark is accepted by the parser; skip it here too.
    size_t bom = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    // The scanner keeps only a reference to its text, so this copy has to outlive run().
    std::string body = text.substr(bom);
    LineScanner(body, _lines).run();
}

}  // namespace assetgen
