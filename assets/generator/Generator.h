#pragma once
// The whole run: read every source under the assets folder, draw, pack and synthesise, and
// write the pack with its index. Throws GenError ("FILE:LINE: message") at the first fault;
// nothing is left in `outDir`'s place then.
#include <filesystem>
#include <string>

namespace assetgen {

struct RunStats {
    size_t files = 0;
    uintmax_t bytes = 0;
    size_t pictures = 0, layouts = 0, skeletons = 0, sheets = 0, particles = 0, sounds = 0;
    size_t replaced = 0;  // logical names served by real art from assets/art/
};

RunStats generatePack(const std::filesystem::path& sourceDir, const std::filesystem::path& outDir, int jobs);

}  // namespace assetgen
