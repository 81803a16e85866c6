/*
 * Turns logical asset names into files below one canonical root and reads them. `setRoot` stores
 * the root and loads the index; `resolve` then checks the name as text, maps it through the index,
 * follows symlinks and checks the result against the root again. `readFile` and `readText` build
 * on `resolve`, while `locateAsset` and `readAsset` also fall back to plain paths. Names found
 * inside assets go through `acceptNameFromAsset` before such a lookup.
 */
#include "engine/io/AssetPack.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr const char* kIndexName = "index.json";

// Component-wise prefix test on canonical paths, so that "/pack-other" is not inside "/pack".
bool isInside(const fs::path& root, const fs::path& path) {
    auto r = root.begin(), p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // the empty last component of a root ending in '/'
        if (p == path.end() || *r != *p) return false;
    }
    return true;
}

}  // namespace

AssetPack& AssetPack::getInstance() {
    static AssetPack* instance = new AssetPack();  // lives until the process ends
    return *instance;
}

// Looks at whole components between slashes, so "a..b/c" passes while "ui/../x" is refused even
// though it would stay inside the folder.
bool AssetPack::isSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

bool AssetPack::contains(const fs::path& path) const {
    std::error_code ec;
    // weakly_canonical also accepts a path whose last parts do not exist, so a file need not be
    // there to be tested.
    fs::path full = fs::weakly_canonical(path, ec);
    return !_root.empty() && !ec && isInside(_root, full);
}

bool AssetPack::setRoot(const fs::path& root) {
    // The old root and index go first, so a failed call leaves the pack empty rather than on its
    // former folder.
    clear();
    std::error_code ec;
    fs::path canonical = fs::canonical(root, ec);
    if (ec || !fs::is_directory(canonical, ec)) {
        log("assets", "pack root \"%s\" is not a folder", root.c_str());
        return false;
    }
    // Must be set before `loadIndex`, which looks for the index below it. It is canonical because
    // `isInside` compares components literally.
    _root = canonical;
    loadIndex();
    return true;
}

void AssetPack::clear() {
    _root.clear();
    _index.clear();
}

void AssetPack::loadIndex() {
    fs::path path = _root / kIndexName;
    std::error_code ec;
    // A pack without an index is normal, so nothing is logged.
    if (!fs::exists(path, ec)) return;
    auto bytes = readWholeFile(path, &ec);
    if (!bytes) {
        log("assets", "%s: unreadable (%s); using no index", path.c_str(), ec.message().c_str());
        return;
    }
    try {
        // With exceptions off, a syntax error gives a discarded value, which the next test
        // catches; the surrounding try covers whatever else throws.
        auto json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, /*allow_exceptions=*/false);
        if (json.is_discarded() || !json.is_object()) {
            log("assets", "%s: not a JSON object of names; using no index", path.c_str());
            return;
        }
        for (const auto& [name, target] : json.items()) {
            if (!target.is_string()) {
                log("assets", "%s: entry \"%s\" is not a file name; skipped", path.c_str(), name.c_str());
                continue;
            }
            std::string file = target.get<std::string>();
            if (!isSafeName(file)) {
                log("assets", "%s: entry \"%s\" → \"%s\" leaves the pack; refused", path.c_str(),
                    name.c_str(), file.c_str());
                // The refused entry is stored empty instead of being skipped; without it `resolve`
                // would find no entry and fall back to the file of that name below the root.
                file.clear();
            }
            _index[name] = std::move(file);
        }
    } catch (const std::exception& e) {
        log("assets", "%s: %s; using no index", path.c_str(), e.what());
        // Drops the entries read before the failure, so a half-loaded index is never used.
        _index.clear();
    }
}

std::optional<fs::path> AssetPack::resolve(std::string_view name) const {
    if (_root.empty()) return std::nullopt;
    // A string_view need not end in a NUL, so the name is printed with an explicit length, capped
    // at 400 bytes to keep the log line short.
    const int n = int(std::min<size_t>(name.size(), 400));
    if (!isSafeName(name)) {
        log("assets", "refused name \"%.*s\": absolute or climbing out of the pack", n, name.data());
        return std::nullopt;
    }
    std::string_view target = name;
    if (auto it = _index.find(name); it != _index.end()) {
        if (it->second.empty()) {
            log("assets", "refused \"%.*s\": its index entry leaves the pack", n, name.data());
            return std::nullopt;
        }
        target = it->second;
    }
    std::error_code ec;
    // The textual check cannot see symlinks. This follows them, and the test below then compares
    // the real location with the root.
    fs::path full = fs::weakly_canonical(_root / fs::path(target), ec);
    if (ec) return std::nullopt;
    if (!isInside(_root, full)) {
        log("assets", "refused \"%.*s\": it resolves outside the pack, to %s", n, name.data(), full.c_str());
        return std::nullopt;
    }
    // A missing file or a folder gives nullopt without a log line; reporting it is left to the
    // caller.
    if (!fs::is_regular_file(full, ec)) return std::nullopt;
    return full;
}

std::optional<std::vector<uint8_t>> AssetPack::readFile(std::string_view name) const {
    auto path = resolve(name);
    if (!path) return std::nullopt;
    std::error_code ec;
    auto bytes = readWholeFile(*path, &ec);
    if (!bytes) log("assets", "%s: unreadable (%s)", path->c_str(), ec.message().c_str());
    return bytes;
}

std::optional<std::string> AssetPack::readText(std::string_view name) const {
    auto bytes = readFile(name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool acceptNameFromAsset(std::string_view name, std::string_view from, const char* kind) {
    if (AssetPack::isSafeName(name)) return true;
    const int n = int(std::min<size_t>(name.size(), 200)), f = int(std::min<size_t>(from.size(), 200));
    log("assets", "%.*s: refused %s name \"%.*s\": absolute or climbing out of the pack", f, from.data(),
        kind, n, name.data());
    // Recorded under its first 200 bytes, so longer names that share them count as one entry.
    MissingAssets::getInstance().reportRefused(kind, std::string(name.substr(0, 200)));
    return false;
}

std::optional<fs::path> locateAsset(std::string_view name) {
    const AssetPack& pack = AssetPack::getInstance();
    // The name is tested here first because `resolve` logs a refusal, while an absolute path is
    // legitimate for this function and is tried as a plain path below.
    if (!pack.getRoot().empty() && AssetPack::isSafeName(name)) {
        if (auto path = pack.resolve(name)) return path;
    }
    if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
    std::error_code ec;
    // A relative name is taken from the working directory here, not from the pack root.
    fs::path plain{std::string(name)};
    if (fs::is_regular_file(plain, ec)) return plain;
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> readAsset(std::string_view name) {
    auto path = locateAsset(name);
    if (!path) return std::nullopt;
    return readWholeFile(*path);
}

}  // namespace engine
