#pragma once
// The game's skeleton node: the engine's node plus part replacement, which shows in one slot
// the attachment another skin (a "pifu%d" variant) holds for it, without changing the
// current skin. Main thread only.
#include <memory>
#include <string>

#include "engine/skeleton/SkeletonNode.h"

class SpineNode : public engine::SkeletonNode {
public:
    // From loaded data, from a skeleton file and a loaded atlas, or from the two files. A
    // file that cannot be read gives an empty node. Autoreleased.
    static SpineNode* createWithData(std::shared_ptr<const engine::SkeletonData> data) {
        return engine::createObject<SpineNode>(std::move(data));
    }
    static SpineNode* createWithFile(const std::string& jsonFile, std::shared_ptr<const engine::Atlas> atlas,
                                     float scale) {
        return engine::createObject<SpineNode>(jsonFile, std::move(atlas), scale);
    }
    static SpineNode* createWithFile(const std::string& jsonFile, const std::string& atlasFile, float scale) {
        return engine::createObject<SpineNode>(jsonFile, atlasFile, scale);
    }
    using engine::SkeletonNode::init;
    ~SpineNode() override;

    // Shows in slot `slotName` the attachment that skin `skinName` stores under the name the
    // slot has in the current skin (or, with no current skin, its setup attachment name).
    // False for an empty or unknown skin name and for a slot the current skin (or the
    // skeleton) lacks; true otherwise, also when `skinName` has nothing for the slot (the
    // slot is then left as it was).
    bool replacementParts(const std::string& skinName, const std::string& slotName);
};
