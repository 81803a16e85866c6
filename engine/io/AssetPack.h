#pragma once
// The asset pack: a root folder plus an index (root/index.json) from the logical names the
// game asks for ("guanka1_ui.csb", "buttonup.mp3", "Default.png" …) to files below the root.
// Names missing from the index resolve to root/name when that file exists. No name can leave
// the root: absolute names, ".." components and symlinks pointing outside are refused with a
// log line. Set up on the main thread before loading; the const lookups may then run on any
// thread.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetPack {
public:
    static AssetPack& getInstance();

    // Uses `root` (an existing folder) and loads its index.json, if any; a malformed index is
    // logged and treated as empty. Returns false (and leaves no root set) when `root` is not a
    // folder.
    bool setRoot(const std::filesystem::path& root);
    // Forgets the root and the index: every name is then unresolved.
    void clear();
    // The canonical root, empty when none is set.
    const std::filesystem::path& getRoot() const { return _root; }

    // The canonical path of the regular file serving `name`, or nullopt when there is no
    // root, no such file, or the name (or its index entry) is refused.
    std::optional<std::filesystem::path> resolve(std::string_view name) const;
    bool exists(std::string_view name) const { return resolve(name).has_value(); }
    std::optional<std::vector<uint8_t>> readFile(std::string_view name) const;
    std::optional<std::string> readText(std::string_view name) const;

    // True for a name that cannot climb out of a folder: not empty, not absolute, no ".."
    // component, no NUL byte. Logs nothing.
    static bool isSafeName(std::string_view name);
    // Whether `path`, made canonical (symlinks followed), lies inside the root.
    bool contains(const std::filesystem::path& path) const;

private:
    AssetPack() = default;
    void loadIndex();

    std::filesystem::path _root;
    // Logical name → relative target; an empty target marks an entry refused at load time.
    std::map<std::string, std::string, std::less<>> _index;
};

// Whether a file name read from inside an asset (a layout's picture or sheet, an atlas page, a
// frame sheet's or a particle file's texture) may be looked up at all. Such a name comes from
// the pack, so one that is absolute or climbs out with ".." is refused: logged naming the
// asset `from` and reported missing as `kind`, so that it is never opened as a plain path.
bool acceptNameFromAsset(std::string_view name, std::string_view from, const char* kind);

// Finds a file by logical name in the pack first, then as a plain (absolute or relative)
// path. Plain paths are not refused: they come from the program, not from the pack (names
// read from pack files pass acceptNameFromAsset first).
std::optional<std::filesystem::path> locateAsset(std::string_view name);
// The bytes of locateAsset(name); nullopt when it is missing or unreadable (nothing logged).
std::optional<std::vector<uint8_t>> readAsset(std::string_view name);

}  // namespace engine
