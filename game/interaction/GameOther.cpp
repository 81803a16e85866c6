/*
 * Computes window-to-design ratios and searches node trees, keeping no state between calls. The
 * ratios are read from the director on each call, so they follow the current window size.
 */
#include "game/interaction/GameOther.h"

#include "engine/runtime/Director.h"

using namespace engine;

namespace {
float widthRatio() { return Director::getInstance()->getWinSize().width / 768; }
float heightRatio() { return Director::getInstance()->getWinSize().height / 1024; }
}  // namespace

// A 1536 × 1024 window has ratios 2 and 1, so this gives 1 and getWindowBigScale gives 2.
float GameOther::getWindowSmallScale() {
    float w = widthRatio(), h = heightRatio();
    return w > h ? h : w;
}

float GameOther::getWindowBigScale() {
    float w = widthRatio(), h = heightRatio();
    return w > h ? w : h;
}

float GameOther::getWindwoWidthScale() { return widthRatio(); }

float GameOther::getWindwoHeightScale() { return heightRatio(); }

// The recursion stops at the first match, so with duplicate tags an earlier child's whole subtree
// wins over a later sibling.
Node* GameOther::seekNodeByTag(Node* root, int tag) {
    if (!root) return nullptr;
    if (root->getTag() == tag) return root;
    for (Node* child : root->getChildren())
        if (Node* found = seekNodeByTag(child, tag)) return found;
    return nullptr;
}

Node* GameOther::seekNodeByName(Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (Node* child : root->getChildren())
        if (Node* found = seekNodeByName(child, name)) return found;
    return nullptr;
}

std::string GameOther::getPlatformPlist(const std::string& baseName) { return baseName + "_android" + ".plist"; }

bool GameOther::isRewardLock(Node* node) { return node && node->getChildByName("RewardLock") != nullptr; }
