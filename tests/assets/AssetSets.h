#pragma once
// The assets the built pack must hold, grouped by the issue that brings them. A room's issue
// adds its set (or moves names into it); every check in this folder runs over every set.
#include <string>
#include <vector>

namespace asset_checks {

struct AssetSet {
    std::string name;
    std::vector<std::string> layouts;    // ".csb" names, checked against the catalogue's node tables
    std::vector<std::string> skeletons;  // base names: N.json + N.atlas + the page
    std::vector<std::string> pictures;
    // Every catalogue picture of these families too, except atlas pages (their skeleton's set
    // checks them).
    std::vector<std::string> pictureFamilies;
    std::vector<std::string> sheets;     // frame sheets (".plist") with their catalogue frames
    std::vector<std::string> particles;  // particle files as the game asks for them
    std::vector<std::string> sounds;
};

const std::vector<AssetSet>& assetSets();

}  // namespace asset_checks
