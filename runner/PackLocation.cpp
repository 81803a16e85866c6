/*
 * Locates the asset pack, checks it and hands it to the engine. findDefaultPack() only proposes a
 * folder; usePack() does the full check before it sets the engine's root, so a folder that fails
 * the check leaves the engine's pack as it was.
 */
#include "runner/PackLocation.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/io/AssetPack.h"
#include "engine/io/FileUtils.h"

namespace runner {

std::filesystem::path programDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

std::optional<std::filesystem::path> findDefaultPack() {
    std::vector<std::filesystem::path> candidates;
    // A variable set to an empty string counts as unset.
    if (const char* env = std::getenv("AMBER_ASSETS"); env && *env) candidates.emplace_back(env);
    std::filesystem::path dir = programDir();
    if (!dir.empty()) {
        // For a program in /opt/x/bin this looks in /opt/x/pack, then in /opt/x/share/amber-trail.
        candidates.push_back(dir.parent_path() / "pack");
        candidates.push_back(dir.parent_path() / "share" / "amber-trail");
    }
    for (const auto& candidate : candidates) {
        std::error_code ec;
        // The file's presence is enough here, so a folder with a broken index.json still wins over
        // later ones.
        if (std::filesystem::is_regular_file(candidate / "index.json", ec)) return candidate;
    }
    return std::nullopt;
}

// `error` is written without a null test, so callers must pass a string.
bool checkPack(const std::filesystem::path& dir, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        *error = "asset pack " + dir.string() +
                 (std::filesystem::exists(dir, ec) ? ": not a folder" : ": no such folder");
        return false;
    }
    std::filesystem::path index = dir / "index.json";
    if (!std::filesystem::exists(index, ec)) {
        *error = "asset pack " + dir.string() + ": no index.json (is this the built pack?)";
        return false;
    }
    auto bytes = engine::readWholeFile(index, &ec);
    if (!bytes) {
        *error = "asset pack " + dir.string() + ": cannot read index.json (" + ec.message() + ")";
        return false;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
    // catches.
    auto json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        *error = "asset pack " + dir.string() + ": index.json is not a JSON object";
        return false;
    }
    return true;
}

bool usePack(const std::filesystem::path& dir, std::string* error) {
    if (!checkPack(dir, error)) return false;
    if (!engine::AssetPack::getInstance().setRoot(dir)) {
        *error = "asset pack " + dir.string() + ": cannot be used";
        return false;
    }
    return true;
}

}  // namespace runner
