/*
 * Turns XML property lists into trees of PlistValue and back. pugixml first builds its node tree,
 * then Reader walks that tree recursively, and the first fault ends the walk with one log line and
 * nullopt. Reading is strict about structure and number syntax, while the conversions on a
 * finished value are lenient. Writing mirrors the walk: writeValue appends nodes to a document
 * that is then saved into a string. No state outlives a call.
 */
#include "engine/io/PropertyList.h"

#include <charconv>
#include <cmath>
#include <pugixml.hpp>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/io/AssetPack.h"

namespace engine {

// ---- values ----------------------------------------------------------------------------------

PlistValue PlistValue::integer(int64_t value) {
    PlistValue v(Type::Integer, "");
    v._integer = value;
    return v;
}

PlistValue PlistValue::real(double value) {
    PlistValue v(Type::Real, "");
    v._real = value;
    return v;
}

PlistValue PlistValue::boolean(bool value) {
    PlistValue v(Type::Bool, "");
    v._bool = value;
    return v;
}

PlistValue PlistValue::array(Array items) {
    PlistValue v(Type::Array, "");
    v._array = std::move(items);
    return v;
}

PlistValue PlistValue::dict(Dict entries) {
    PlistValue v(Type::Dict, "");
    v._dict = std::move(entries);
    return v;
}

namespace {

std::string_view trim(std::string_view s) {
    const char* space = " \t\r\n";
    size_t first = s.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// Accepts a number only when it takes up the whole trimmed text, so "12 " gives 12 while "12px"
// and "" give nullopt. Values out of range for T are refused through ec, not clamped. from_chars
// ignores the locale, so the decimal separator is a point.
template <class T>
std::optional<T> parseNumber(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // from_chars reads "inf" and "nan" as valid floating-point numbers; they are turned away here.
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) return std::nullopt;
    }
    return value;
}

// Without a precision argument to_chars writes the shortest text that reads back to the same
// double, for example 0.1 as "0.1", so writing and parsing a finite real loses nothing.
std::string formatReal(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : "0";
}

}  // namespace

// Numbers come out in the form the reader parses, which lets writeValue use this for the leaves
// that hold text. Only arrays and dicts give the fallback.
std::string PlistValue::asString(const std::string& fallback) const {
    switch (_type) {
        case Type::String:
        case Type::Date:
        case Type::Data:
            return _text;
        case Type::Integer:
            return std::to_string(_integer);
        case Type::Real:
            return formatReal(_real);
        case Type::Bool:
            return _bool ? "true" : "false";
        default:
            return fallback;
    }
}

int64_t PlistValue::asInt(int64_t fallback) const {
    switch (_type) {
        case Type::Integer:
            return _integer;
        case Type::Bool:
            return _bool ? 1 : 0;
        case Type::Real:
            // Out-of-range conversions are undefined: keep the fallback for those.
            return std::fabs(_real) < 9.2e18 ? int64_t(_real) : fallback;
        case Type::String: {
            // Trying the integer first keeps all 64 bits: 9007199254740993 would become
            // 9007199254740992 as a double. Text such as "3.7" stops at the point, fails there,
            // and gives 3 through the second attempt.
            if (auto i = parseNumber<int64_t>(_text)) return *i;
            if (auto d = parseNumber<double>(_text); d && std::fabs(*d) < 9.2e18) return int64_t(*d);
            return fallback;
        }
        default:
            return fallback;
    }
}

double PlistValue::asDouble(double fallback) const {
    switch (_type) {
        case Type::Integer:
            return double(_integer);
        case Type::Real:
            return _real;
        case Type::Bool:
            return _bool ? 1 : 0;
        case Type::String:
            return parseNumber<double>(_text).value_or(fallback);
        default:
            return fallback;
    }
}

bool PlistValue::asBool(bool fallback) const {
    switch (_type) {
        case Type::Bool:
            return _bool;
        case Type::Integer:
            return _integer != 0;
        case Type::Real:
            return _real != 0;
        case Type::String: {
            std::string_view t = trim(_text);
            // Only these exact spellings count: "True" or "2" gives the fallback, although the
            // integer 2 reads as true.
            if (t == "true" || t == "YES" || t == "yes" || t == "1") return true;
            if (t == "false" || t == "NO" || t == "no" || t == "0") return false;
            return fallback;
        }
        default:
            return fallback;
    }
}

// Scans the entries in order and gives the first match. The pointer refers into this value, so a
// later set may invalidate it.
const PlistValue* PlistValue::get(std::string_view key) const {
    if (_type != Type::Dict) return nullptr;
    for (const auto& [k, v] : _dict) {
        if (k == key) return &v;
    }
    return nullptr;
}

PlistValue& PlistValue::set(std::string key, PlistValue value) {
    // The assignment replaces the whole object, so whatever a value of another type held before is
    // gone.
    if (_type != Type::Dict) *this = dict();
    for (auto& [k, v] : _dict) {
        if (k == key) {
            v = std::move(value);
            return *this;
        }
    }
    _dict.emplace_back(std::move(key), std::move(value));
    return *this;
}

PlistValue& PlistValue::push(PlistValue value) {
    if (_type != Type::Array) *this = array();
    _array.push_back(std::move(value));
    return *this;
}

// Types must match first, so integer 1 and real 1.0 differ. Dicts are compared entry by entry, so
// the same keys in another order are unequal too.
bool PlistValue::operator==(const PlistValue& o) const {
    if (_type != o._type) return false;
    switch (_type) {
        case Type::Integer:
            return _integer == o._integer;
        case Type::Real:
            return _real == o._real;
        case Type::Bool:
            return _bool == o._bool;
        case Type::Array:
            return _array == o._array;
        case Type::Dict:
            return _dict == o._dict;
        default:
            return _text == o._text;
    }
}

// ---- reading ---------------------------------------------------------------------------------

namespace {

// A step returns false once something is wrong and its callers pass that straight up, so out is
// meaningful only after true. One instance serves one document, because the recorded error is
// never cleared.
class Reader {
public:
    const std::string& error() const { return _error; }

    // Containers recurse through readDict or readArray, which call back here for their children;
    // for a leaf the text is gathered first and then checked by type.
    bool readValue(pugi::xml_node node, int depth, PlistValue& out) {
        std::string_view name = node.name();
        if (name == "dict" || name == "array") {
            // depth is the number of containers around this node. The value under plist starts at
            // 0, so 64 nested containers pass and the 65th is refused; a leaf inside the 64th is
            // still read.
            if (depth >= kMaxPlistDepth) return fail(node, "containers nested deeper than the limit");
            return name == "dict" ? readDict(node, depth + 1, out) : readArray(node, depth + 1, out);
        }
        std::string text;
        if (!readText(node, text)) return false;
        if (name == "string") {
            out = PlistValue::string(std::move(text));
        } else if (name == "integer") {
            auto value = parseNumber<int64_t>(text);
            if (!value) return fail(node, "<integer> holds \"" + clip(text) + "\"");
            out = PlistValue::integer(*value);
        } else if (name == "real") {
            auto value = parseNumber<double>(text);
            if (!value) return fail(node, "<real> holds \"" + clip(text) + "\"");
            out = PlistValue::real(*value);
        } else if (name == "true" || name == "false") {
            if (!trim(text).empty()) return fail(node, "<" + std::string(name) + "> is not empty");
            out = PlistValue::boolean(name == "true");
        } else if (name == "date") {
            out = PlistValue::date(std::string(trim(text)));
        } else if (name == "data") {
            std::string base64;
            for (char c : text) {
                if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
                bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '+' || c == '/' || c == '=';
                // Once a '=' has been taken, only further '=' may follow: "QQ==" passes and "Q=Q"
                // is refused.
                if (!ok || (!base64.empty() && base64.back() == '=' && c != '=')) {
                    return fail(node, "<data> is not base64");
                }
                base64 += c;
            }
            out = PlistValue::data(std::move(base64));
        } else {
            return fail(node, "unknown element <" + clip(std::string(name)) + ">");
        }
        return true;
    }

    // Keeps only the first message and returns false, so a check can record the fault and leave in
    // one statement. The byte offset is left out when pugixml cannot tell it and reports a
    // negative one.
    bool fail(pugi::xml_node node, std::string what) {
        if (_error.empty()) {
            ptrdiff_t offset = node.offset_debug();
            _error = offset >= 0 ? what + " (at byte " + std::to_string(offset) + ")" : what;
        }
        return false;
    }

    // Elements of a container, skipping the white space between them.
    bool elements(pugi::xml_node parent, std::vector<pugi::xml_node>& out) {
        for (pugi::xml_node child : parent.children()) {
            if (child.type() == pugi::node_element) {
                out.push_back(child);
            } else if ((child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) &&
                       !trim(child.value()).empty()) {
                return fail(child,
                            "stray text \"" + clip(child.value()) + "\" inside <" + parent.name() + ">");
            }
        }
        return true;
    }

private:
    static std::string clip(std::string s) {
        if (s.size() > 40) s = s.substr(0, 40) + "…";
        return s;
    }

    // Joins the text and CDATA pieces of a leaf, since pugixml stores each as its own node: "a"
    // followed by a CDATA section "b" gives "ab". An element without text gives an empty string.
    bool readText(pugi::xml_node node, std::string& text) {
        for (pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                text += child.value();
            } else if (child.type() == pugi::node_element) {
                return fail(child, "<" + clip(child.name()) + "> inside <" + node.name() + ">");
            }
        }
        return true;
    }

    bool readDict(pugi::xml_node node, int depth, PlistValue& out) {
        std::vector<pugi::xml_node> children;
        if (!elements(node, children)) return false;
        PlistValue::Dict entries;
        std::unordered_set<std::string> keys;  // a sheet may hold many thousand frames
        for (size_t i = 0; i < children.size(); i += 2) {
            if (std::string_view(children[i].name()) != "key") {
                return fail(children[i],
                            "<" + clip(children[i].name()) + "> in a dict where a <key> belongs");
            }
            std::string key;
            if (!readText(children[i], key)) return false;
            // A key in the value's place means the value was left out; readValue would only call
            // it an unknown element.
            if (i + 1 >= children.size() || std::string_view(children[i + 1].name()) == "key") {
                return fail(children[i], "key \"" + clip(key) + "\" has no value");
            }
            // Refusing duplicates keeps get unambiguous, as it would return just the first match.
            // insert copies the key, which is still needed for the entry below.
            if (!keys.insert(key).second) return fail(children[i], "key \"" + clip(key) + "\" appears twice");
            PlistValue value;
            if (!readValue(children[i + 1], depth, value)) return false;
            entries.emplace_back(std::move(key), std::move(value));
        }
        out = PlistValue::dict(std::move(entries));
        return true;
    }

    bool readArray(pugi::xml_node node, int depth, PlistValue& out) {
        std::vector<pugi::xml_node> children;
        if (!elements(node, children)) return false;
        PlistValue::Array items(children.size());
        for (size_t i = 0; i < children.size(); ++i) {
            if (!readValue(children[i], depth, items[i])) return false;
        }
        out = PlistValue::array(std::move(items));
        return true;
    }

    std::string _error;
};

}  // namespace

// Exceptions derived from std::exception, such as a failed allocation, are reported like any other
// fault and do not reach the caller.
std::optional<PlistValue> parsePropertyList(const uint8_t* data, size_t size, const std::string& source) {
    try {
        pugi::xml_document doc;
        // Keep a string's white space when it is all the string holds, and keep carriage
        // returns as they are (the writer cannot escape them, so normalising would not round-trip).
        unsigned options = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;
        pugi::xml_parse_result parsed = doc.load_buffer(data, size, options);
        if (!parsed) {
            log("plist", "%s: not XML: %s (at byte %td)", source.c_str(), parsed.description(),
                parsed.offset);
            return std::nullopt;
        }
        Reader reader;
        std::vector<pugi::xml_node> top;
        PlistValue value;
        bool ok = reader.elements(doc, top);
        // pugixml accepts several top-level elements, so the count must be checked here. The
        // elements helper then serves for plist itself, which must hold exactly one value.
        if (ok && (top.size() != 1 || std::string_view(top[0].name()) != "plist")) {
            ok = reader.fail(top.empty() ? doc : top[0], "the document is not one <plist> element");
        }
        std::vector<pugi::xml_node> values;
        if (ok) ok = reader.elements(top[0], values);
        if (ok && values.size() != 1) ok = reader.fail(top[0], "<plist> must hold exactly one value");
        if (ok) ok = reader.readValue(values[0], 0, value);
        if (!ok) {
            log("plist", "%s: %s", source.c_str(), reader.error().c_str());
            return std::nullopt;
        }
        return value;
    } catch (const std::exception& e) {
        log("plist", "%s: %s", source.c_str(), e.what());
        return std::nullopt;
    }
}

std::optional<PlistValue> parsePropertyList(std::string_view text, const std::string& source) {
    return parsePropertyList(reinterpret_cast<const uint8_t*>(text.data()), text.size(), source);
}

std::optional<PlistValue> loadPropertyList(const std::string& assetName) {
    auto bytes = readAsset(assetName);
    if (!bytes) {
        log("plist", "no property list \"%s\"", assetName.c_str());
        return std::nullopt;
    }
    return parsePropertyList(bytes->data(), bytes->size(), assetName);
}

// ---- writing ---------------------------------------------------------------------------------

namespace {

// The mirror of Reader::readValue: appends one element for the value to parent and recurses into
// containers. The element names must stay those that readValue recognises.
void writeValue(pugi::xml_node parent, const PlistValue& value) {
    using Type = PlistValue::Type;
    auto element = [&](const char* name, const std::string& text) {
        pugi::xml_node node = parent.append_child(name);
        // Empty text gets no text node; the element is then written without content and readText
        // gives back an empty string.
        if (!text.empty()) node.append_child(pugi::node_pcdata).set_value(text.c_str());
    };
    switch (value.type()) {
        case Type::String:
            element("string", value.asString());
            break;
        case Type::Integer:
            element("integer", value.asString());
            break;
        case Type::Real:
            element("real", value.asString());
            break;
        case Type::Bool:
            parent.append_child(value.asBool() ? "true" : "false");
            break;
        case Type::Date:
            element("date", value.asString());
            break;
        case Type::Data:
            element("data", value.asString());
            break;
        case Type::Array: {
            pugi::xml_node node = parent.append_child("array");
            for (const PlistValue& item : value.items()) writeValue(node, item);
            break;
        }
        case Type::Dict: {
            pugi::xml_node node = parent.append_child("dict");
            for (const auto& [key, item] : value.entries()) {
                // Key and value are written as siblings, in the order of entries, which is the
                // pairing readDict expects.
                node.append_child("key").append_child(pugi::node_pcdata).set_value(key.c_str());
                writeValue(node, item);
            }
            break;
        }
    }
}

}  // namespace

std::string writePropertyList(const PlistValue& value) {
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    // pugixml puts the DOCTYPE markup around this text. The parse options above do not keep such
    // nodes, so the reader never meets it.
    doc.append_child(pugi::node_doctype)
        .set_value(
            "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    pugi::xml_node plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    writeValue(plist, value);
    struct StringWriter : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
    } writer;
    // The indentation adds white space between elements, which Reader::elements skips.
    doc.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
    return writer.text;
}

}  // namespace engine
