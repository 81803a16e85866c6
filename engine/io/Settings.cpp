/*
 * Keeps typed settings in memory and in one XML file that is read on first use. A file is accepted
 * only as a whole; one that cannot be read or parsed is renamed to a numbered copy and the
 * settings start empty. set changes memory and marks the key, and flush rereads the file, lays the
 * marked keys over it and writes the result. When a bad file cannot be renamed, writing stays
 * blocked until setDirectory is called, so its content is not overwritten.
 */
#include "engine/io/Settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr size_t kMaxSettingsBytes = size_t(4) << 20;
constexpr int kMaxCorruptCopies = 10000;

// Length of the valid UTF-8 sequence starting at s[i] (overlong forms, surrogates and values
// past U+10FFFF excluded), 0 when there is none.
size_t utf8Length(std::string_view s, size_t i) {
    auto at = [&](size_t k) { return uint8_t(s[k]); };
    uint8_t c = at(i);
    // Lead bytes C2 to DF start two bytes, E0 to EF three and F0 to F4 four. 80 to BF are
    // continuation bytes, and C0 and C1 could only start overlong forms, so these get 0.
    size_t n = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
    if (c > 0xf4 || n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((at(i + k) & 0xc0) != 0x80) return 0;
    }
    // Four lead bytes allow a narrower range for the second byte: E0 80 80 and F0 80 80 80 would
    // be overlong, ED A0 80 is the surrogate U+D800, and F4 90 80 80 would be U+110000. n is at
    // least 2 here, so the read stays inside s.
    uint8_t second = at(i + 1);
    if (c == 0xe0 && second < 0xa0) return 0;
    if (c == 0xed && second >= 0xa0) return 0;
    if (c == 0xf0 && second < 0x90) return 0;
    if (c == 0xf4 && second >= 0x90) return 0;
    return n;
}

// Keys and strings are arbitrary bytes, XML attributes are not: control bytes, '%', DEL and
// bytes outside valid UTF-8 become %XX; pugixml then escapes & < > " itself.
std::string encode(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        uint8_t c = uint8_t(s[i]);
        if (c >= 0x80) {
            if (size_t n = utf8Length(s, i)) {
                out.append(s.substr(i, n));
                i += n;
                continue;
            }
        } else if (c >= 0x20 && c != '%' && c != 0x7f) {
            out += char(c);
            ++i;
            continue;
        }
        // Escapes one byte at a time: "50%" followed by a newline becomes "50%25%0A". Escaping '%'
        // itself is what makes decode exact, and escaping control bytes keeps attribute parsing
        // from turning tabs and newlines into spaces.
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
        ++i;
    }
    return out;
}

// Reverses encode and refuses a '%' without two hex digits after it, such as "%4" or "%4G". In the
// second case from_chars stops after the 4, so end falls short of the expected place.
std::optional<std::string> decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        unsigned value = 0;
        if (i + 2 >= s.size()) return std::nullopt;
        auto [end, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, value, 16);
        if (ec != std::errc() || end != s.data() + i + 3) return std::nullopt;
        out += char(value);
        i += 2;
    }
    return out;
}

// Gives all values or none, with the reason in why. It neither logs nor touches the file;
// parseSettings and readFile decide what follows.
std::optional<SettingValues> parseDocument(const uint8_t* data, size_t size, std::string& why) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(data, size, pugi::parse_default);
    if (!parsed) {
        why = std::string("not XML: ") + parsed.description() + " at byte " + std::to_string(parsed.offset);
        return std::nullopt;
    }
    pugi::xml_node root = doc.document_element();
    int elements = 0;
    // document_element gives the first top-level element only, so the count is what rules out a
    // second one.
    for (pugi::xml_node n : doc.children()) elements += n.type() == pugi::node_element;
    if (elements != 1 || std::string_view(root.name()) != "settings" ||
        std::string_view(root.attribute("version").value()) != "1") {
        why = "not a <settings version=\"1\"> document";
        return std::nullopt;
    }
    SettingValues values;
    for (pugi::xml_node entry : root.children()) {
        if (entry.type() == pugi::node_pcdata || entry.type() == pugi::node_cdata) {
            why = "stray text inside <settings>";
            return std::nullopt;
        }
        if (entry.type() != pugi::node_element) continue;
        std::string_view type = entry.name();
        pugi::xml_attribute keyAttr = entry.attribute("key"), valueAttr = entry.attribute("value");
        size_t attributes = 0;
        for ([[maybe_unused]] pugi::xml_attribute a : entry.attributes()) ++attributes;
        auto key = decode(keyAttr.value());
        auto text = decode(valueAttr.value());
        // decode gives an empty string for a missing attribute, so the handles are tested as well.
        // Exactly two attributes, with both names present, leaves no room for an unknown or
        // repeated one.
        if (!keyAttr || !valueAttr || attributes != 2 || !entry.first_child().empty() || !key || !text) {
            why =
                "malformed entry <" + std::string(type) + "> at byte " + std::to_string(entry.offset_debug());
            return std::nullopt;
        }
        SettingValue value;
        if (type == "bool" && (*text == "true" || *text == "false")) {
            value = *text == "true";
        } else if (type == "int") {
            int number = 0;
            auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), number);
            // The whole text must be one int: "12x", "+5" and "" are refused, and a number too
            // large for int fails through ec.
            if (text->empty() || ec != std::errc() || end != text->data() + text->size()) {
                why = "bad integer for key \"" + encode(*key) + "\"";
                return std::nullopt;
            }
            value = number;
        } else if (type == "string") {
            value = std::move(*text);
        } else {
            why = "unknown entry <" + std::string(type) + "> for key \"" + encode(*key) + "\"";
            return std::nullopt;
        }
        if (!values.emplace(std::move(*key), std::move(value)).second) {
            // The key is taken from the attribute again because emplace may already have moved
            // from *key.
            why = "key \"" + encode(entry.attribute("key").value()) + "\" appears twice";
            return std::nullopt;
        }
    }
    return values;
}

// Renames `file` to the first free "<file>.corrupt-N"; never replaces an existing copy.
std::optional<fs::path> moveAside(const fs::path& file, std::string& why) {
    for (int n = 1; n <= kMaxCorruptCopies; ++n) {
        fs::path target = file.string() + ".corrupt-" + std::to_string(n);
        // RENAME_NOREPLACE tests for the name and renames in one step, so a copy that appears in
        // between is not overwritten.
        int rc = ::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // No RENAME_NOREPLACE on this file system: link() refuses an existing name too.
            rc = ::link(file.c_str(), target.c_str());
            if (rc == 0) ::unlink(file.c_str());
        }
        if (rc == 0) return target;
        if (errno != EEXIST) {
            why = std::strerror(errno);
            return std::nullopt;
        }
    }
    why = "too many corrupt copies already";
    return std::nullopt;
}

}  // namespace

std::optional<SettingValues> parseSettings(const uint8_t* data, size_t size, const std::string& source) {
    std::string why;
    auto values = parseDocument(data, size, why);
    if (!values) log("settings", "%s: refused: %s", source.c_str(), why.c_str());
    return values;
}

std::string writeSettings(const SettingValues& values) {
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("settings");
    root.append_attribute("version") = "1";
    for (const auto& [key, value] : values) {
        const char* type = std::holds_alternative<bool>(value)  ? "bool"
                           : std::holds_alternative<int>(value) ? "int"
                                                                : "string";
        std::string text = std::holds_alternative<bool>(value)  ? (std::get<bool>(value) ? "true" : "false")
                           : std::holds_alternative<int>(value) ? std::to_string(std::get<int>(value))
                                                                : encode(std::get<std::string>(value));
        pugi::xml_node entry = root.append_child(type);
        entry.append_attribute("key") = encode(key).c_str();
        entry.append_attribute("value") = text.c_str();
    }
    struct StringWriter : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
    } writer;
    doc.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
    return writer.text;
}

Settings& Settings::getInstance() {
    static Settings* instance = new Settings();  // lives until the process ends
    return *instance;
}

// Clearing the flags makes the next access load from the new folder and lifts an earlier write
// block. Changes not yet flushed are dropped.
void Settings::setDirectory(const fs::path& folder) {
    _directory = folder;
    _loaded = false;
    _writeBlocked = false;
    _blockReported = false;
    _values.clear();
    _changed.clear();
}

fs::path Settings::getDirectory() const {
    if (!_directory.empty()) return _directory;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return fs::path(xdg) / "amber-trail";  // relative values are ignored
    const char* home = std::getenv("HOME");
    if (home && home[0]) return fs::path(home) / ".local/share/amber-trail";
    return {};
}

// Used for the first load and again by flush. A missing file counts as empty settings, and so does
// a refused or unreadable one once it has been moved aside. nullopt means it is still in place and
// writing is now blocked.
std::optional<SettingValues> Settings::readFile() {
    fs::path file = getFilePath();
    std::error_code ec;
    auto bytes = readWholeFile(file, &ec, kMaxSettingsBytes);
    std::string why;
    if (bytes) {
        if (auto values = parseDocument(bytes->data(), bytes->size(), why)) return values;
    } else if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) {
        return SettingValues{};
    } else {
        why = "unreadable: " + ec.message();
    }
    if (setAside(why)) return SettingValues{};
    return std::nullopt;
}

// True means that the file's name is free again. On failure both flags are set: _writeBlocked
// keeps flush from replacing the file, and _blockReported keeps it from logging the same trouble a
// second time.
bool Settings::setAside(const std::string& why) {
    fs::path file = getFilePath();
    std::string moveWhy;
    if (auto target = moveAside(file, moveWhy)) {
        log("settings", "%s: %s; moved to %s, starting empty", file.c_str(), why.c_str(), target->c_str());
        return true;
    }
    if (!_writeBlocked)
        log("settings", "%s: %s; cannot move it aside (%s), so it will not be written", file.c_str(),
            why.c_str(), moveWhy.c_str());
    _writeBlocked = _blockReported = true;
    return false;
}

void Settings::ensureLoaded() {
    if (_loaded) return;
    // Set before the work, so a failed load is not repeated by each later access.
    _loaded = true;
    _values.clear();
    if (getDirectory().empty()) {
        log("settings", "no data folder (neither XDG_DATA_HOME nor HOME is set); settings stay in memory");
        return;
    }
    if (int removed = removeStaleTemporaries(getFilePath()))
        log("settings", "%s: removed %d temporary file(s) of an interrupted write", getDirectory().c_str(),
            removed);
    if (auto values = readFile()) _values = std::move(*values);
}

namespace {

const char* typeName(const SettingValue& value) {
    return std::holds_alternative<bool>(value)  ? "boolean"
           : std::holds_alternative<int>(value) ? "integer"
                                                : "string";
}

}  // namespace

template <class T>
T Settings::get(const std::string& key, const T& fallback) {
    ensureLoaded();
    auto it = _values.find(key);
    if (it == _values.end()) return fallback;
    // The stored type must match T exactly; an int is not read as a bool.
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    // A key in _changed got its type from set in this process, so the file is not to blame; with
    // writing blocked, moving the file has already failed.
    if (_changed.count(key) || _writeBlocked) return fallback;
    // The file says something the game never wrote: trust none of it.
    if (!setAside("key \"" + encode(key) + "\" holds a " + typeName(it->second) + " where a " +
                  typeName(SettingValue(T())) + " is expected"))
        return fallback;
    // With the file moved away, values that came from it are forgotten and those set since the
    // last flush stay: if a, b and c are held and only a was changed, just a is left.
    SettingValues kept;
    for (const std::string& k : _changed) kept[k] = _values[k];
    _values = std::move(kept);
    return fallback;
}

void Settings::set(const std::string& key, SettingValue value) {
    ensureLoaded();
    _values[key] = std::move(value);
    _changed.insert(key);
}

bool Settings::getBoolForKey(const std::string& key, bool fallback) {
    return get(key, fallback);
}

int Settings::getIntegerForKey(const std::string& key, int fallback) {
    return get(key, fallback);
}

std::string Settings::getStringForKey(const std::string& key, const std::string& fallback) {
    return get(key, fallback);
}

bool Settings::flush() {
    ensureLoaded();
    fs::path folder = getDirectory();
    if (folder.empty() || _writeBlocked) {
        // Said once: the game flushes after every change.
        if (!_blockReported)
            log("settings", "not written: %s",
                folder.empty() ? "no data folder" : "the old file could not be moved aside");
        _blockReported = true;
        return false;
    }
    if (_changed.empty()) return true;
    // Reading again instead of writing _values keeps entries that were added to the file since the
    // load. Where both have a key, the changed one wins: a file with a=1 and b=2, and b set to 5,
    // gives a=1 and b=5.
    std::optional<SettingValues> merged = readFile();
    if (!merged) return false;
    for (const std::string& key : _changed) (*merged)[key] = _values[key];
    std::string text = writeSettings(*merged);
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string error;
    if (ec) {
        error = "cannot create " + folder.string() + ": " + ec.message();
    } else if (writeFileAtomically(getFilePath(), text.data(), text.size(), &error)) {
        // Memory takes over the merged result, and clearing _changed marks it as written. On a
        // failure both stay as they were, so the next flush tries the same keys again.
        _values = std::move(*merged);
        _changed.clear();
        return true;
    }
    log("settings", "not written: %s", error.c_str());
    return false;
}

}  // namespace engine
