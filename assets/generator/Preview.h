#pragma once
// A contact sheet of the pack's pictures for reviewing the placeholder art at a glance.
#include <filesystem>
#include <string>

namespace assetgen {

// Draws every PNG under packDir/<folder> whose name contains `filter` (or one of its
// comma-separated parts) as a labelled thumbnail
// into one picture at `outFile`. Returns the number of thumbnails.
int writePreview(const std::filesystem::path& packDir, const std::string& folder, const std::string& filter,
                 const std::filesystem::path& outFile);

}  // namespace assetgen
