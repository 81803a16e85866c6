#pragma once
// Class-level helpers shared by every screen: window ratios against the 768 × 1024 design
// frame, tree searches, file-name conventions, the reward marker test, and the hit tests
// rooms use to tell what the finger is on. Points are in world (window) coordinates, sizes
// in integer units. Nothing here keeps state; only getIsSkeletonNode changes a node.
// Main thread only.
#include <string>

#include "engine/scene/Node.h"

namespace engine {
class Attachment;
class Bone;
class SkeletonNode;
class Slot;
}  // namespace engine

class GameOther {
public:
    // min(w / 768, h / 1024): fits the design frame inside the window.
    static float getWindowSmallScale();
    // max(w / 768, h / 1024): covers the window with the design frame.
    static float getWindowBigScale();
    static float getWindwoWidthScale();
    static float getWindwoHeightScale();

    // Depth-first, pre-order over the subtree, `root` itself first; null when none.
    static engine::Node* seekNodeByTag(engine::Node* root, int tag);
    static engine::Node* seekNodeByName(engine::Node* root, const std::string& name);

    // baseName + "_android.plist": the particle files' platform suffix.
    static std::string getPlatformPlist(const std::string& baseName);

    // Whether `node` carries the reward badge (a child named "RewardLock").
    static bool isRewardLock(engine::Node* node);

    // --- Hit tests on nodes ----------------------------------------------------------
    // "Usable": visible, parent visible, own opacity not 0. The content box is
    // (0, 0, content size) in the node's own space; the point is converted into it.
    // The content box holds the point (edges inside). `ignoreState` skips the usable test.
    static bool getIsClickNode(engine::Node* node, engine::Vec2 point, bool ignoreState);
    // The forgiving panel test: the content box meets the 20 × 20 square around the point.
    static bool getIsClickButtonMediatorNode(engine::Node* node, engine::Vec2 point);
    // The box (0, 0, width × scaleX, height × scaleY) meets the `size` square around the
    // point (half size by integer division). Tests visibility and opacity, not the parent.
    static bool getIsClickRectNode(engine::Node* node, engine::Vec2 point, int size, bool ignoreState);
    // As getIsClickRectNode with the box (0, 0, 5, 5).
    static bool getIsClickRectNodeSizeScale(engine::Node* node, engine::Vec2 point, int size, bool ignoreState);
    // As getIsClickRectNode with the box (w / 4, h / 4, w / 4, h / 4) of the unscaled size.
    static bool getIsClickRectNodeScale(engine::Node* node, engine::Vec2 point, int size, bool ignoreState);
    // A usable child (not named "noclick") of a visible, opaque node holds the point.
    static bool getIsChildClickNode(engine::Node* node, engine::Vec2 point);

    // --- Hit tests on skeletons -------------------------------------------------------
    // The box (0, 0, bounds width, bounds height) in the skeleton's space meets the `size`
    // square around the converted point. Only the bounds' size is used, not their origin.
    static bool getIsSkeletonRectNode(engine::SkeletonNode* skeleton, engine::Vec2 point, int size);
    // The same box holds the point converted into `node`'s space. Unless `keepScale`, the
    // conversion is made at `node` scale 1 and `node` is left at scale 0.5 (the map's
    // skeletons stand at 0.5 and rely on it).
    static bool getIsSkeletonNode(engine::SkeletonNode* skeleton, engine::Node* node, engine::Vec2 point,
                                  bool keepScale);
    // The slot's shown region or mesh, w × h around its bone's world position (no node
    // scale), meets the `size` square around the point. Any other attachment, or none: false.
    static bool getIsRectSlotNode(engine::SkeletonNode* skeleton, const engine::Slot* slot, engine::Vec2 point,
                                  int size);
    // The same slot box holds the point.
    static bool getIsSlotNode(engine::SkeletonNode* skeleton, const engine::Slot* slot, engine::Vec2 point);
    // The attachment's size around `centre` (world) holds / meets the square around the point.
    static bool getIsSkeletonAttachmentNode(engine::SkeletonNode* skeleton, engine::Vec2 centre,
                                            const engine::Attachment* attachment, engine::Vec2 point);
    static bool getIsClickRectSkeletonAttachmentNode(engine::SkeletonNode* skeleton, engine::Vec2 centre,
                                                     const engine::Attachment* attachment, engine::Vec2 point,
                                                     int size);
    // A bone of `armature` is shown by the slots on it with a region or mesh and non-zero
    // alpha; their box (origin to world by the armature, size × getWindowSmallScale) meets
    // the `size` square around the point. A bone showing nothing is never hit.
    static bool getIsBoneClickRectNode(const engine::Bone* bone, engine::SkeletonNode* armature,
                                       engine::Vec2 point, int size);

    // --- Colour state -----------------------------------------------------------------
    // Gray at once, then back to white over 1 s; the same for each direct child.
    static void changeGRAYNodeToWhite(engine::Node* node);
    // Colour is (166, 166, 166).
    static bool isGray(engine::Node* node);
    // Colour is (165, 165, 165).
    static bool isCanMove(engine::Node* node);
    // The product of the x (and y) scales of the node and all its ancestors.
    static engine::Vec2 getNodeToParentScale(engine::Node* node);

    GameOther() = delete;
};
