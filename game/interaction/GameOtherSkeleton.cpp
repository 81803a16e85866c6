// Part replacement over several slots and the looping skeletons rooms place.
#include "game/interaction/GameOther.h"
#include "game/interaction/SpineNode.h"

using namespace engine;

bool GameOther::replacementParts(SpineNode* node, const std::string& skinName,
                                 const std::vector<std::string>& slotNames) {
    bool result = false;
    if (!node) return result;
    for (const std::string& slot : slotNames) result = node->replacementParts(skinName, slot);
    return result;
}

SpineNode* GameOther::create_skeleton(Node* parent, const std::string& name, const std::string& animation,
                                      Vec2 position) {
    SpineNode* node = SpineNode::createWithFile(name + ".json", name + ".atlas", 1);
    if (!node) return nullptr;
    if (parent) parent->addChild(node);
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(position);
    // Posed before the first frame is drawn.
    node->update(0);
    node->setAnimation(0, animation, true);
    // A one-off a room plays on track 0 falls back to the loop when it ends. The listener
    // belongs to the node's own state, so the node outlives every call.
    node->setCompleteListener([node, animation](TrackEntry*) { node->addAnimation(0, animation, true, 0); });
    return node;
}
