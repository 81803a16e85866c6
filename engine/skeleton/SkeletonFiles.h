#pragma once
// Skeleton files by name through the asset pack: a skeleton N is N + ".json" with the atlas
// N + ".atlas". What is loaded is shared while anything still uses it. A missing or broken
// file logs one line and gives null. Main thread only.
#include <memory>
#include <string>

namespace engine {

class Atlas;
class SkeletonData;

std::shared_ptr<const Atlas> loadAtlas(const std::string& atlasFile);
std::shared_ptr<const SkeletonData> loadSkeletonData(const std::string& jsonFile,
                                                     const std::string& atlasFile, float scale);
// With an atlas already loaded (null: the attachments draw nothing).
std::shared_ptr<const SkeletonData> loadSkeletonData(const std::string& jsonFile,
                                                     std::shared_ptr<const Atlas> atlas, float scale);
// "Chris" for "skeletons/Chris.json": how logs and missing-asset reports name a skeleton.
std::string skeletonDisplayName(const std::string& jsonFile);

}  // namespace engine
