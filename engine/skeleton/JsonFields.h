#pragma once
// Careful field access for the skeleton and atlas readers: nothing here throws. Each getter
// leaves the first fault in `Faults` and returns false; a missing optional key keeps the
// default. Numbers must be finite and of sane magnitude (a float cast of anything larger is
// undefined). Main thread only (like the readers).
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace engine::skeleton_json {

using Json = nlohmann::json;

// Coordinates, sizes and times beyond this are certainly broken data.
inline constexpr double kMaxMagnitude = 1e7;

class Faults {
public:
    bool fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (_message.empty()) {
            char buffer[512];
            va_list args;
            va_start(args, format);
            vsnprintf(buffer, sizeof buffer, format, args);
            va_end(args);
            _message = buffer;
        }
        return false;
    }
    // Says where the fault lies ("skin \"pifu1\": width is not a number"); returns false.
    bool in(const std::string& where) {
        if (!ok()) _message = where + ": " + _message;
        return false;
    }
    bool ok() const { return _message.empty(); }
    const std::string& message() const { return _message; }

private:
    std::string _message;
};

inline const Json* member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

inline bool toNumber(const Json& value, const char* what, float& out, Faults& faults) {
    if (!value.is_number()) return faults.fail("%s is not a number", what);
    double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > kMaxMagnitude) return faults.fail("%s is out of range", what);
    out = float(v);
    return true;
}

inline bool optNumber(const Json& object, const char* key, float& out, Faults& faults) {
    const Json* v = member(object, key);
    return !v || toNumber(*v, key, out, faults);
}

inline bool toInt(const Json& value, const char* what, long long low, long long high, long long& out,
                  Faults& faults) {
    if (!value.is_number_integer()) return faults.fail("%s is not an integer", what);
    // Unsigned values above the signed range read back as negative: check both forms.
    if (value.is_number_unsigned() && value.get<unsigned long long>() > (unsigned long long)high)
        return faults.fail("%s is out of range", what);
    long long v = value.get<long long>();
    if (v < low || v > high) return faults.fail("%s is out of range", what);
    out = v;
    return true;
}

inline bool optInt(const Json& object, const char* key, long long low, long long high, int& out,
                   Faults& faults) {
    const Json* v = member(object, key);
    if (!v) return true;
    long long value = 0;
    if (!toInt(*v, key, low, high, value, faults)) return false;
    out = int(value);
    return true;
}

inline bool optBool(const Json& object, const char* key, bool& out, Faults& faults) {
    const Json* v = member(object, key);
    if (!v) return true;
    if (!v->is_boolean()) return faults.fail("%s is not true or false", key);
    out = v->get<bool>();
    return true;
}

inline bool optString(const Json& object, const char* key, std::string& out, Faults& faults) {
    const Json* v = member(object, key);
    if (!v) return true;
    if (!v->is_string()) return faults.fail("%s is not a string", key);
    out = v->get<std::string>();
    return true;
}

inline bool needString(const Json& object, const char* key, std::string& out, Faults& faults) {
    const Json* v = member(object, key);
    if (!v) return faults.fail("%s is missing", key);
    if (!v->is_string() || v->get_ref<const std::string&>().empty())
        return faults.fail("%s is not a non-empty string", key);
    out = v->get<std::string>();
    return true;
}

// An array under `key`; a missing key gives the empty array.
inline const Json& optArray(const Json& object, const char* key, Faults& faults) {
    static const Json empty = Json::array();
    const Json* v = member(object, key);
    if (!v) return empty;
    if (!v->is_array()) {
        faults.fail("%s is not an array", key);
        return empty;
    }
    return *v;
}

// Two numbers [x, y].
inline bool optPair(const Json& object, const char* key, float& x, float& y, Faults& faults) {
    const Json* v = member(object, key);
    if (!v) return true;
    if (!v->is_array() || v->size() != 2) return faults.fail("%s is not a pair of numbers", key);
    return toNumber((*v)[0], key, x, faults) && toNumber((*v)[1], key, y, faults);
}

}  // namespace engine::skeleton_json
