#pragma once
// Apple XML property lists (frame sheets, particle files): a value tree, a strict reader and a
// writer. Reentrant; a value is a plain object with no sharing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type { String, Integer, Real, Bool, Date, Data, Array, Dict };
    using Array = std::vector<PlistValue>;
    // Keys keep the order of the file.
    using Dict = std::vector<std::pair<std::string, PlistValue>>;

    PlistValue() = default;  // an empty string
    static PlistValue string(std::string text) { return PlistValue(Type::String, std::move(text)); }
    static PlistValue integer(int64_t value);
    static PlistValue real(double value);
    static PlistValue boolean(bool value);
    // The date's text as written ("2024-01-31T12:00:00Z"); not interpreted.
    static PlistValue date(std::string text) { return PlistValue(Type::Date, std::move(text)); }
    // Base64 text without white space; not decoded.
    static PlistValue data(std::string base64) { return PlistValue(Type::Data, std::move(base64)); }
    static PlistValue array(Array items = {});
    static PlistValue dict(Dict entries = {});

    Type type() const { return _type; }
    bool isDict() const { return _type == Type::Dict; }
    bool isArray() const { return _type == Type::Array; }

    // Lenient reads with a fallback: strings holding a number count as numbers, numbers as
    // booleans (non-zero), "true"/"YES"/"1" strings as true; anything else gives `fallback`.
    std::string asString(const std::string& fallback = "") const;
    int64_t asInt(int64_t fallback = 0) const;
    double asDouble(double fallback = 0) const;
    float asFloat(float fallback = 0) const { return float(asDouble(fallback)); }
    bool asBool(bool fallback = false) const;

    // Dictionary lookup; null when this is not a dict or lacks the key.
    const PlistValue* get(std::string_view key) const;
    bool contains(std::string_view key) const { return get(key) != nullptr; }
    // The items of an array or the entries of a dict (empty for other types).
    const Array& items() const { return _array; }
    const Dict& entries() const { return _dict; }

    // Building: `set` replaces or appends a dict entry, `push` appends an array item; both turn
    // a value of another type into a container first. Return this for chaining.
    PlistValue& set(std::string key, PlistValue value);
    PlistValue& push(PlistValue value);

    bool operator==(const PlistValue& other) const;

private:
    PlistValue(Type type, std::string text) : _type(type), _text(std::move(text)) {}

    Type _type = Type::String;
    std::string _text;
    int64_t _integer = 0;
    double _real = 0;
    bool _bool = false;
    Array _array;
    Dict _dict;
};

// Containers nested deeper than this are refused, so hostile files cannot exhaust the stack.
inline constexpr int kMaxPlistDepth = 64;

// Parses a whole <plist> document. Malformed XML or structure (a key without a value, an
// unknown element, a bad number …) yields nullopt and one log line naming `source`.
std::optional<PlistValue> parsePropertyList(const uint8_t* data, size_t size, const std::string& source);
std::optional<PlistValue> parsePropertyList(std::string_view text, const std::string& source);
// Reads a property list by asset name (the pack first, then a plain path); a missing file logs
// one line too.
std::optional<PlistValue> loadPropertyList(const std::string& assetName);
// An XML document that parsePropertyList reads back to an equal value.
std::string writePropertyList(const PlistValue& value);

}  // namespace engine
