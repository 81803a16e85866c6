#pragma once
// Typed, checked access to one value of a SourceFile: every failure names FILE:LINE and what
// was expected.
#include <array>
#include <string>

#include "assets/generator/Source.h"

namespace assetgen {

class View {
public:
    View(const SourceFile& file, Pointer at) : _file(&file), _at(std::move(at)), _v(&file.json()[_at]) {}
    explicit View(const SourceFile& file) : View(file, Pointer()) {}

    const Json& json() const { return *_v; }
    const Pointer& pointer() const { return _at; }
    const SourceFile& file() const { return *_file; }
    int line() const { return _file->line(_at); }
    [[noreturn]] void fail(const std::string& message) const { _file->fail(_at, message); }

    bool has(const std::string& key) const { return _v->is_object() && _v->contains(key); }
    // A required member of an object.
    View operator[](const std::string& key) const;
    View at(size_t index) const;
    size_t size() const;  // of an array (fails on anything else)

    View& expectObject();
    const View& expectObject() const;
    std::string str() const;
    double num() const;
    int integer() const;
    bool boolean() const;
    // [a, b] of two numbers.
    std::array<double, 2> pair() const;

    // Optional members: the fallback when absent, a failure when present with the wrong type.
    std::string str(const std::string& key, const std::string& fallback) const;
    double num(const std::string& key, double fallback) const;
    int integer(const std::string& key, int fallback) const;
    bool boolean(const std::string& key, bool fallback) const;

    // Fails on any member not in `allowed` (catches typos such as "colour").
    void allowKeys(std::initializer_list<const char*> allowed) const;

private:
    const SourceFile* _file;
    Pointer _at;
    const Json* _v;
};

}  // namespace assetgen
