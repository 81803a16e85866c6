/*
 * Loads atlases and skeletons from assets and shares the results through caches of weak pointers.
 * A load tries the cache, then reads the text, parses it and stores the result; a failure is
 * reported to MissingAssets and returned as null. Failures are not cached, so the next request
 * tries again.
 */
#include "engine/skeleton/SkeletonFiles.h"

#include <map>
#include <optional>

#include "engine/core/Log.h"
#include "engine/io/AssetPack.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"

namespace engine {

namespace {

// An absent asset gives nullopt, which callers can tell apart from a file that is present but
// empty.
std::optional<std::string> readText(const std::string& name) {
    auto bytes = readAsset(name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Weak: data lives as long as some skeleton uses it, and is read again after that.
std::map<std::string, std::weak_ptr<const Atlas>>& atlasCache() {
    // Allocated once and never deleted, so the map is not destroyed during program exit while
    // other static objects may still use it.
    static auto* cache = new std::map<std::string, std::weak_ptr<const Atlas>>();
    return *cache;
}

std::map<std::string, std::weak_ptr<const SkeletonData>>& dataCache() {
    static auto* cache = new std::map<std::string, std::weak_ptr<const SkeletonData>>();
    return *cache;
}

}  // namespace

std::string skeletonDisplayName(const std::string& jsonFile) {
    std::string name = jsonFile;
    if (size_t slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    // "heroes/Chris.json" becomes "Chris"; a file called just ".json" keeps its name, so the
    // result is not emptied.
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) name.resize(name.size() - 5);
    return name;
}

std::shared_ptr<const Atlas> loadAtlas(const std::string& atlasFile) {
    auto& cache = atlasCache();
    if (auto it = cache.find(atlasFile); it != cache.end())
        if (auto atlas = it->second.lock()) return atlas;
    auto text = readText(atlasFile);
    if (!text) {
        MissingAssets::getInstance().report("atlas", atlasFile);
        return nullptr;
    }
    auto atlas = Atlas::parse(*text, atlasFile);
    if (!atlas) {
        MissingAssets::getInstance().reportRefused("atlas", atlasFile);
        return nullptr;
    }
    cache[atlasFile] = atlas;
    return atlas;
}

std::shared_ptr<const SkeletonData> loadSkeletonData(const std::string& jsonFile,
                                                     const std::string& atlasFile, float scale) {
    // Everything that shapes the result is in the key. The newlines keep the parts apart, so that
    // "ab" with "c" and "a" with "bc" do not meet.
    std::string key = jsonFile + '\n' + atlasFile + '\n' + std::to_string(scale);
    auto& cache = dataCache();
    if (auto it = cache.find(key); it != cache.end())
        if (auto data = it->second.lock()) return data;
    // The skeleton file first: a skeleton that is missing altogether is reported as such.
    auto text = readText(jsonFile);
    if (!text) {
        MissingAssets::getInstance().report("skeleton", jsonFile);
        return nullptr;
    }
    auto atlas = loadAtlas(atlasFile);
    // No report here, since loadAtlas has already made one.
    if (!atlas) return nullptr;
    auto data = readSkeletonJson(*text, atlas, scale, skeletonDisplayName(jsonFile));
    if (!data) {
        MissingAssets::getInstance().reportRefused("skeleton", jsonFile);
        return nullptr;
    }
    cache[key] = data;
    return data;
}

// Works with an atlas the caller already holds. It has no atlas file name to form a key from, so
// it bypasses the cache: each call reads and parses the file and returns separate data.
std::shared_ptr<const SkeletonData> loadSkeletonData(const std::string& jsonFile,
                                                     std::shared_ptr<const Atlas> atlas, float scale) {
    auto text = readText(jsonFile);
    if (!text) {
        MissingAssets::getInstance().report("skeleton", jsonFile);
        return nullptr;
    }
    auto data = readSkeletonJson(*text, std::move(atlas), scale, skeletonDisplayName(jsonFile));
    if (!data) MissingAssets::getInstance().reportRefused("skeleton", jsonFile);
    return data;
}

}  // namespace engine
