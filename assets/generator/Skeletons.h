#pragma once
// Skeleton sources (assets/skeletons/*.json, docs/formats/skeleton.md plus per-attachment
// paint hints): the pictures of their regions are drawn and packed into the skeleton's atlas.
#include <string>
#include <utility>
#include <vector>

#include "assets/generator/Pictures.h"
#include "assets/generator/Source.h"

namespace assetgen {

struct SkeletonSource {
    std::string name;  // file stem: served as name.json, name.atlas, name.png
    SourceFile file;
    Json stripped;                                                    // without "paint" hints
    std::vector<std::pair<std::string, PictureDescription>> regions;  // atlas region → look, first use first
};

// Checks the attachments and finds each region's look: the attachment's paint hint, else the
// manifest picture "<region>.png".
SkeletonSource readSkeleton(const std::string& name, SourceFile file, const PictureBook& book);

struct BuiltSkeleton {
    std::string json, atlas, page;  // file bytes; page is the PNG
};

// Draws and packs the regions, writes the atlas and checks both files with the engine's
// readers (a rejection fails with the engine's reason).
BuiltSkeleton buildSkeleton(const SkeletonSource& skeleton);

}  // namespace assetgen
