#pragma once
// The stored key/value settings (booleans, integers, strings) kept in "settings.xml" in the
// data folder: $XDG_DATA_HOME/amber-trail (default ~/.local/share/amber-trail) or the folder
// given to setDirectory. Setters change memory only; flush() writes the file atomically. A
// corrupt or unreadable file, or one holding a key with another type than the one asked for,
// is renamed to settings.xml.corrupt-N (never overwritten), logged once, and the store starts
// empty. Temporary files a killed flush left beside it are removed when the file is first read.
// Format: docs/formats/settings.md. Main thread only.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>

namespace engine {

using SettingValue = std::variant<bool, int, std::string>;
using SettingValues = std::map<std::string, SettingValue>;

// Reads the settings document; nullopt and one log line naming `source` when it is malformed.
std::optional<SettingValues> parseSettings(const uint8_t* data, size_t size, const std::string& source);
// The settings document for `values`, which parseSettings reads back to the same values.
std::string writeSettings(const SettingValues& values);

class Settings {
public:
    // The store the game uses.
    static Settings& getInstance();

    Settings() = default;
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Uses `folder` from now on: values not yet flushed are dropped and the file there is read
    // on the next access. An empty path goes back to the XDG data folder.
    void setDirectory(const std::filesystem::path& folder);
    std::filesystem::path getDirectory() const;
    std::filesystem::path getFilePath() const { return getDirectory() / "settings.xml"; }

    // A missing key reads as `fallback`. So does one the file holds with another type (money
    // as a string): the file is then treated as corrupt (moved aside; the keys set in this run
    // are kept). A key this run set with another type is the program's own mistake.
    bool getBoolForKey(const std::string& key, bool fallback = false);
    int getIntegerForKey(const std::string& key, int fallback = 0);
    std::string getStringForKey(const std::string& key, const std::string& fallback = "");
    void setBoolForKey(const std::string& key, bool value) { set(key, value); }
    void setIntegerForKey(const std::string& key, int value) { set(key, value); }
    void setStringForKey(const std::string& key, const std::string& value) { set(key, value); }

    // Writes the keys set since the last flush over what the file holds now (so keys another
    // store wrote meanwhile are kept), creating the folder if needed. Returns false, with a log
    // line, when the file could not be replaced; the old file is then intact and the values
    // stay pending for the next flush.
    bool flush();

private:
    void ensureLoaded();
    template <class T>
    T get(const std::string& key, const T& fallback);
    // Moves the file aside because of `why`; false (and writing blocked) when it cannot be.
    bool setAside(const std::string& why);
    void set(const std::string& key, SettingValue value);
    // The file's values; a corrupt one is moved aside. Nullopt when it can be neither read nor
    // moved (the store must then not write over it).
    std::optional<SettingValues> readFile();

    std::filesystem::path _directory;
    bool _loaded = false;
    bool _writeBlocked = false;
    bool _blockReported = false;
    SettingValues _values;
    std::set<std::string> _changed;
};

}  // namespace engine
