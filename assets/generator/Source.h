#pragma once
// A JSON source file of the asset pack with the line of every value, so that semantic errors
// (a missing key, an unknown picture) can name FILE:LINE like syntax errors do.
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace assetgen {

// Key order of the sources is kept so that copies written into the pack read like the sources.
using Json = nlohmann::ordered_json;
using Pointer = Json::json_pointer;

// The one error type of the generator: "FILE:LINE: message". Caught in main.
class GenError : public std::runtime_error {
public:
    explicit GenError(const std::string& what) : std::runtime_error(what) {}
};

[[noreturn]] void fail(const std::string& file, int line, const std::string& message);

class SourceFile {
public:
    // Reads and parses `path`; `displayName` is what error messages call it. Throws GenError
    // with the line of a syntax error.
    static SourceFile load(const std::filesystem::path& path, const std::string& displayName);
    static SourceFile fromText(std::string text, const std::string& displayName);

    const Json& json() const { return _json; }
    const std::string& name() const { return _name; }
    // Line (1-based) where the value at `at` starts; the nearest ancestor's when unknown.
    int line(const Pointer& at) const;
    [[noreturn]] void fail(const Pointer& at, const std::string& message) const;

private:
    void indexLines(const std::string& text);

    std::string _name;
    Json _json;
    std::map<std::string, int> _lines;  // JSON pointer text → line
};

// 1-based line of byte offset `pos` in `text`.
int lineAt(const std::string& text, size_t pos);

}  // namespace assetgen
