#pragma once
// Where the programs find the asset pack, and the check that a folder is one.
#include <filesystem>
#include <optional>
#include <string>

namespace runner {

// The folder of the running program (from /proc/self/exe); empty when unknown.
std::filesystem::path programDir();

// The first pack found: $AMBER_ASSETS, then <program>/../pack (the build tree), then
// <program>/../share/amber-trail (an install prefix). Nullopt when none holds an index.json.
std::optional<std::filesystem::path> findDefaultPack();

// A usable pack: a folder holding a readable index.json that is a JSON object. On failure
// `error` says, in one line, what is wrong.
bool checkPack(const std::filesystem::path& dir, std::string* error);

// checkPack, then makes `dir` the engine's asset pack.
bool usePack(const std::filesystem::path& dir, std::string* error);

}  // namespace runner
