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

// --- Lists, guidance and effects, skeleton parts (declared in the block below) --------
#include <unordered_map>
#include <vector>
namespace engine {
class Animation;
class Image;
class Sprite;
class SpriteFrame;
}  // namespace engine
class SpineNode;

class GameOther {
public:
    // --- Lists, guidance and effects, skeleton parts ------------------------------------
    // The list picture being pressed (never more than one in the game), or null; not owned:
    // its icon forgets it when it leaves the stage.
    static engine::Sprite* listTouchingNode;
    // The frame each pressed picture showed when pressed (each frame retained while kept).
    static std::unordered_map<engine::Node*, engine::SpriteFrame*> listSpriteFrameMap;
    // Drops the pressed state (releasing the kept frames) without touching the picture.
    static void forgetListPress();

    // The pointer arrow of arrowFunc (retained while shown), or null.
    static engine::Sprite* arrowSprite;
    static bool isLightCircleShow;
    // The stars of starEffect, each retained until clearEffect.
    static std::vector<engine::Sprite*> starVector;
    // List categories the hair salon queues for graying.
    static std::vector<int> grayDressupVector;
    static int _babyExpAddValue;

    // A copy made from the whole texture: rotation, flips, scales, anchor, name, content
    // size, opacity; children copied two levels deep, a "nengliangtiao" child as a new
    // loading bar at 0 %. Null for null. The copy is autoreleased.
    static engine::Sprite* cloneSprite(engine::Sprite* sprite);
    // A copy made from the sprite frame (user string "frame"), uniform scale; only visible
    // children, two levels. Null for null.
    static engine::Sprite* cloneSpriteFrame(engine::Sprite* sprite);
    // The displayed frame drawn upright into a new image; the caller owns the reference.
    // Null (logged) when the picture is smaller than one pixel or missing.
    static engine::Image* createImageFromSprite(engine::Sprite* sprite);
    static void setGray(engine::Node* node);
    static void setWhite(engine::Node* node);
    // The integer after `prefix` in `text` ("lipstick12", "lipstick" → 12); 0 without digits
    // or for a text shorter than the prefix; clamped to the int range.
    static int getStrNumber(const std::string& text, const std::string& prefix);

    // Guide arrow (tag 9988) wiggling left of `position`, removed after 3 wiggles; nothing
    // when `parent` shows one. Scaled like `scaleFrom`, else by getWindowSmallScale. With
    // `inNode`, `position` is first converted by it into world space (the caller's variable).
    static void arrowGuide(engine::Node* parent, engine::Vec2& position, engine::Node* scaleFrom,
                           engine::Node* inNode);
    static void arrowGuide1(engine::Node* parent, engine::Vec2 position);
    // A second arrow (tag 9989), always added, shown after `delay` seconds.
    static void arrowGuide2(engine::Node* parent, engine::Vec2 position, float delay);
    static void removeArrowGuide(engine::Node* parent);
    // The one pointer arrow ("noclick"), pulsing 5 times, then gone; `up` 0 points down.
    static void arrowFunc(engine::Node* parent, engine::Vec2 position, int up);
    static void arrowRemoveFunc();
    // A hand (tag 1001) sliding 3 times from `from` to `to` (world positions of nodes).
    static void handFunc(engine::Node* parent, engine::Node* from, engine::Node* to);
    // The same towards a bone of `armature`, aiming at the middle of what the bone shows.
    static void handFunc(engine::Node* parent, engine::Node* from, const engine::Bone* to,
                         engine::SkeletonNode* armature);
    static void removeHandFunc(engine::Node* parent);
    // A hand beside `node` (in its parent) shaking sideways 3 times.
    static void shakeHand(engine::Node* node);
    // The two-picture tapping hand (tags 1003, 1004) over `target`, 3 taps; `flag` unused.
    static void clickHandFunc(engine::Node* parent, engine::Node* target, float fx, float fy, bool flag);
    static void removeClickHandFunc(engine::Node* parent);
    // One blinking light ring at a time.
    static void lightCircleFunc(engine::Node* node);
    static void lightCircleRemoveFunc(engine::Node* node);
    // A 0.25 s button squeeze, only when the node runs no action.
    static void anniuEffect1(engine::Node* node);
    // Squash-and-stretch pulses around scale `s`, once or for ever.
    static void setIconAnimation(engine::Node* node, bool forever, float s);
    static void setIconAnimation2(engine::Node* node, bool forever, float s);
    static void setIconAnimation3(engine::Node* node, bool forever, float s);
    // Blinks for ever: hidden 2 s, shown 0.1 s.
    static void zhayan(engine::Node* node);
    // 0: the two tweezers frames at 0.1 s each; other kinds: empty at 0.3 s. Autoreleased.
    static engine::Animation* createAnimation(int kind);
    // Trail markers: a stroke passes a group of markers in order. The group n is every marker
    // of `trailMarkers` whose name begins with the digit n; it is shown and the others are
    // hidden. A marker is passed (opacity 254, for good) when `point` is within it widened by
    // `widen` (getIsClickRectNode, visibility not tested), and only once the marker before it
    // in `order` is passed.
    enum class TrailOrder { Forward, Backward };
    struct TrailCheck {
        std::vector<engine::Node*> markers;  // the group, in trail order; fresh on every call
        int passed = 0;                      // of them, after this point
        bool wasComplete = false;            // every one was passed before this point
        bool complete() const { return !markers.empty() && passed == int(markers.size()); }
    };
    static TrailCheck checkMovePoint(engine::Vec2 point, const std::vector<engine::Node*>& trailMarkers, int n,
                                     int widen, TrailOrder order = TrailOrder::Forward);
    // Appends frame `name` to `animation`: from the frame sheets when one lists it, else the
    // picture of that name as a whole frame.
    static void addFrame(engine::Animation* animation, const std::string& name);
    static void addBabyExp(int n);
    // 30 twinkling stars on `node`, kept until clearEffect; `k` scales them.
    static void starEffect(engine::Node* node, float k);
    // 10 stars that fade in, twinkle and remove themselves.
    static void starEffectFadeout(engine::Node* node, float k);
    // Fades out and forgets every star of starEffect (the vector is empty at once).
    static void clearEffect();

    // Shows in each slot of `slotNames`, in order, the part skin `skinName` has for it; the
    // answer of the last slot (false for none or a null node).
    static bool replacementParts(SpineNode* node, const std::string& skinName,
                                 const std::vector<std::string>& slotNames);
    // name.json + name.atlas on `parent` at `position`, posed at once, looping `animation`
    // on track 0 and falling back to it whenever an animation completes. Autoreleased.
    static SpineNode* create_skeleton(engine::Node* parent, const std::string& name,
                                      const std::string& animation, engine::Vec2 position);
    // --- End of lists, guidance and effects, skeleton parts ------------------------------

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
