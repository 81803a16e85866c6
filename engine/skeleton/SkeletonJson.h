#pragma once
// Reads our skeleton JSON format (docs/formats/skeleton.md) into shared skeleton data.
// Main thread only.
#include <memory>
#include <string>

namespace engine {

class Atlas;
class SkeletonData;

// `name` names the skeleton in logs and missing-asset reports; positions, lengths and
// attachment sizes are multiplied by `scale` (> 0). Attachments find their pictures in
// `atlas`; a region the atlas lacks is reported missing and that attachment draws nothing.
// A null atlas is allowed (nothing will draw). Any fault in the text: one log line, null.
std::shared_ptr<const SkeletonData> readSkeletonJson(const std::string& text,
                                                     std::shared_ptr<const Atlas> atlas, float scale,
                                                     const std::string& name);

}  // namespace engine
