// Hit tests of GameOther: the edges of each box, the forgiving panel square, the integer
// half sizes, the usable-node rule, the skeleton box that starts at the origin, the scale
// side effect of getIsSkeletonNode, slots, attachments and bones.
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/interaction/GameOther.h"
#include "tests/game/GameFixture.h"

using namespace engine;
using testing_support::GameFixture;

namespace {

// A 40 × 30 node whose bottom-left corner sits at (100, 200) in world space (anchor 0.5,
// so the position is its centre).
Node* box(Node* parent) {
    // The parent is left as the caller made it, so the world corners (100, 200) and (140, 230)
    // quoted in the tests hold only while that parent stands unscaled at the origin. A moved or
    // scaled parent would shift the edges.
    Node* node = Node::create();
    node->setContentSize(Size(40, 30));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(120, 215);
    parent->addChild(node);
    return node;
}

// A character whose drawn parts reach from (-20, 0) to (20, 60) around its origin: a body
// on "body" and an arm on "arm" at (30, 40); "hat" shows nothing and "mark" a bounding box.
std::shared_ptr<const SkeletonData> character() {
    // The body picture is centred at (0, 30) and 40 × 60, so it covers x -20 to 20 and y 0 to 60.
    // The arm picture is 10 × 20 around its bone at (30, 40), which gives x 25 to 35 and y 30 to
    // 50. Changing a number here moves the expected points in the skeleton, slot, attachment and
    // bone tests.
    return readSkeletonJson(
        R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 30, "y": 40}],
        "slots": [{"name": "body", "bone": "root", "attachment": "body"},
                  {"name": "arm", "bone": "arm", "attachment": "arm"},
                  {"name": "hat", "bone": "root"},
                  {"name": "mark", "bone": "root", "attachment": "mark"}],
        "skins": [{"name": "default", "attachments": [
          {"slot": "body", "name": "body", "y": 30, "width": 40, "height": 60},
          {"slot": "arm", "name": "arm", "width": 10, "height": 20},
          {"slot": "mark", "name": "mark", "type": "boundingbox", "vertices": [0, 0, 10, 0, 10, 10]}]}]})",
        nullptr, 1, "character");
}

// The skeleton is placed and joined to its parent first, and then updated by zero seconds, so the
// tests query it after one update without any time having passed. The scene is the parent in these
// tests, so `at` is also the world position of the skeleton's origin.
SkeletonNode* placedCharacter(Node* parent, Vec2 at) {
    SkeletonNode* skeleton = SkeletonNode::createWithData(character());
    skeleton->setPosition(at);
    parent->addChild(skeleton);
    skeleton->update(0);
    return skeleton;
}

}  // namespace

// The box is closed on its four sides: the corners themselves hit, while a point half a unit
// beyond one side misses even though its other coordinate is in range.
TEST(GameOtherHit, ContentBoxEdgesCountAsInside) {
    GameFixture game;
    Node* node = box(game.harness().scene());
    struct Case {
        Vec2 point;
        bool hit;
    } cases[] = {
        {{100, 200}, true},     {{140, 230}, true},     {{140, 200}, true},    {{100, 230}, true},
        {{140.5f, 215}, false}, {{120, 230.5f}, false}, {{99.5f, 215}, false}, {{120, 199.5f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameOther::getIsClickNode(node, c.point, false), c.hit) << c.point.x << "," << c.point.y;
}

// The first point is chosen to fail if rotation or the parent's scale were ignored. (305, 230)
// lies (5, -70) from the parent, which the scale of 2 turns into (2.5, -35), and undoing the
// clockwise turn gives (35, 2.5), inside 40 × 10.
TEST(GameOtherHit, ContentBoxFollowsRotationAndScaleOfTheWholeTree) {
    GameFixture game;
    Node* parent = Node::create();
    parent->setScale(2);
    parent->setPosition(300, 300);
    game.harness().scene()->addChild(parent);
    Node* node = Node::create();
    node->setContentSize(Size(40, 10));
    node->setRotation(90);  // clockwise: the 40-unit side now points down
    parent->addChild(node);
    EXPECT_TRUE(GameOther::getIsClickNode(node, Vec2(305, 230), false));
    // Without the rotation this point would be (15, 2.5) and count as a hit. With it the point
    // becomes (-2.5, 15) in the node's own space, which is outside on both axes.
    EXPECT_FALSE(GameOther::getIsClickNode(node, Vec2(330, 305), false));
}

// The box from (100, 200) to (140, 230) grows to (90, 190) to (150, 240), and points on the new
// border still hit. The four corners are in the table because a round reach of ten units would
// miss them, since they lie about 14 units from the real corners.
TEST(GameOtherHit, PanelItemsForgiveTenUnitsOnEverySide) {
    GameFixture game;
    Node* node = box(game.harness().scene());
    struct Case {
        Vec2 point;
        bool hit;
    } cases[] = {
        {{90, 215}, true},        {{150, 215}, true},     {{120, 190}, true},     {{120, 240}, true},
        {{90, 190}, true},        {{150, 240}, true},     {{90, 240}, true},      {{150, 190}, true},
        {{89.5f, 215}, false},    {{150.5f, 215}, false}, {{120, 189.5f}, false}, {{120, 240.5f}, false},
        {{89.5f, 189.5f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameOther::getIsClickButtonMediatorNode(node, c.point), c.hit)
            << c.point.x << "," << c.point.y;
}

// Three box tests share one signature, so one table can drive them through a function pointer.
// They turn the point into a square of side `size` in node space and ask whether it meets the box,
// where touching an edge is enough.
TEST(GameOtherHit, RectangleFamilyUsesIntegerHalfSizesAndItsOwnBoxes) {
    GameFixture game;
    Node* node = box(game.harness().scene());
    // Scaling happens around the centred anchor at x 120, so the node grows from 100–140 to 80–160
    // and its left edge moves to 80.
    node->setScale(2, 1);  // the rectangle test scales its box; the origin stays at (80, 200)
    // World x = 80 + 2 × local x, so local x 82 (one past the scaled 80-wide box) is world 244.
    using Fn = bool (*)(Node*, Vec2, int, bool);
    // Points come in pairs just at and just past an edge. With size 25 the half is 12, so local x
    // 92 reaches back to 80 and touches, while 92.5 reaches only 80.5. A half of 12.5 would make
    // that second point a hit. For the quarter box, local y 5 reaches up to 7 and misses the
    // bottom at 7.5, while 5.5 just touches it.
    struct Case {
        const char* what;
        Fn test;
        Vec2 point;
        int size;
        bool hit;
    } cases[] = {
        // Box (0, 0, 80, 30) in node space; 25 has a half of 12: the square starts 12 left.
        {"rect, odd size reaches 12", GameOther::getIsClickRectNode, {80 + 2 * 92, 215}, 25, true},
        {"rect, not 12.5", GameOther::getIsClickRectNode, {80 + 2 * 92.5f, 215}, 25, false},
        {"rect, even size", GameOther::getIsClickRectNode, {80 + 2 * 90, 215}, 20, true},
        {"rect, past even size", GameOther::getIsClickRectNode, {80 + 2 * 90.5f, 215}, 20, false},
        // Box (0, 0, 5, 5).
        {"size-scale, inside 5", GameOther::getIsClickRectNodeSizeScale, {80 + 2 * 7, 207}, 4, true},
        {"size-scale, past 5", GameOther::getIsClickRectNodeSizeScale, {80 + 2 * 8, 207}, 4, false},
        // Box (10, 7.5, 10, 7.5) of the unscaled 40 × 30.
        {"quarter, below", GameOther::getIsClickRectNodeScale, {80 + 2 * 15, 200 + 5}, 4, false},
        {"quarter, touching", GameOther::getIsClickRectNodeScale, {80 + 2 * 15, 200 + 5.5f}, 4, true},
        {"quarter, right", GameOther::getIsClickRectNodeScale, {80 + 2 * 22, 210}, 4, true},
        {"quarter, past right", GameOther::getIsClickRectNodeScale, {80 + 2 * 22.5f, 210}, 4, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.test(node, c.point, c.size, false), c.hit) << c.what;
}

// The point is the centre of the box throughout, so a miss can come only from the state of the
// node or its parent, not from the geometry.
TEST(GameOtherHit, HiddenTransparentOrUnderHiddenParentIsNeverHitUnlessStateIsIgnored) {
    GameFixture game;
    const Vec2 centre(120, 215);
    enum Change { Hidden, Transparent, ParentHidden };
    // The three flags are the answers that may differ between cases. The plain click and panel
    // tests have no column because they must refuse the touch in all three states, a hidden parent
    // included.
    struct Case {
        Change change;
        bool clickIgnoring, clickRect, clickRectIgnoring;
    } cases[] = {
        {Hidden, true, false, true},
        {Transparent, true, false, true},
        // The rectangle family does not look at the parent.
        {ParentHidden, true, true, true},
    };
    for (const Case& c : cases) {
        // Each case builds its own parent and node, so a state set by one case does not leak into
        // the next. The parent stays at the origin, which keeps the box centred on (120, 215).
        Node* parent = Node::create();
        game.harness().scene()->addChild(parent);
        Node* node = box(parent);
        if (c.change == Hidden) node->setVisible(false);
        if (c.change == Transparent) node->setOpacity(0);
        if (c.change == ParentHidden) parent->setVisible(false);
        EXPECT_FALSE(GameOther::getIsClickNode(node, centre, false)) << c.change;
        EXPECT_FALSE(GameOther::getIsClickButtonMediatorNode(node, centre)) << c.change;
        EXPECT_EQ(GameOther::getIsClickNode(node, centre, true), c.clickIgnoring) << c.change;
        EXPECT_EQ(GameOther::getIsClickRectNode(node, centre, 10, false), c.clickRect) << c.change;
        EXPECT_EQ(GameOther::getIsClickRectNode(node, centre, 10, true), c.clickRectIgnoring) << c.change;
    }
    // Ignoring the state does not mean skipping the null check: a null node is a miss even when
    // the last argument is true.
    EXPECT_FALSE(GameOther::getIsClickNode(nullptr, centre, true));
    EXPECT_FALSE(GameOther::getIsClickRectNode(nullptr, centre, 10, true));
    EXPECT_FALSE(GameOther::getIsClickButtonMediatorNode(nullptr, centre));
}

// Both children occupy the same box, so the same point tests them in turn. The named decoration
// alone gives a miss, and adding an ordinary item on the same spot turns the answer into a hit.
TEST(GameOtherHit, ChildTestSkipsNoclickAndHiddenOwners) {
    GameFixture game;
    Node* owner = Node::create();
    game.harness().scene()->addChild(owner);
    Node* decoration = box(owner);
    decoration->setName("noclick");
    EXPECT_FALSE(GameOther::getIsChildClickNode(owner, Vec2(120, 215)));
    Node* item = box(owner);
    EXPECT_TRUE(GameOther::getIsChildClickNode(owner, Vec2(120, 215)));
    item->setOpacity(0);
    EXPECT_FALSE(GameOther::getIsChildClickNode(owner, Vec2(120, 215)));
    // The item is made opaque again before the owner turns transparent, so the next miss can be
    // blamed on the owner alone.
    item->setOpacity(255);
    owner->setOpacity(0);
    EXPECT_FALSE(GameOther::getIsChildClickNode(owner, Vec2(120, 215)));
    EXPECT_FALSE(GameOther::getIsChildClickNode(nullptr, Vec2(120, 215)));
}

TEST(GameOtherHit, SkeletonBoxStartsAtTheOriginWhateverIsDrawn) {
    GameFixture game;
    // Drawn from (-20, 0) to (35, 60) around (300, 300); the test box is (0, 0, 55, 60).
    SkeletonNode* skeleton = placedCharacter(game.harness().scene(), Vec2(300, 300));
    // The cases below depend on this size, so the test stops here if it changes. Body and arm
    // together reach from x -20 to 35, which is 55 wide, and from y 0 to 60. The hit box keeps
    // that size but drops the -20 offset.
    ASSERT_EQ(skeleton->getSkeletonBounds(), Rect(-20, 0, 55, 60));
    // `rect` is the answer for a square around the point and `contains` the answer for the point
    // itself. At (290, 330) the local x is -10: size 21 has a half of 10 and reaches x 0, so only
    // the square hits. At (300, 299) a half of 1 lifts the square from y -1 to the edge at 0.
    struct Case {
        Vec2 point;
        int size;
        bool rect, contains;
    } cases[] = {
        {{310, 330}, 2, true, true},   {{290, 330}, 2, false, false},  // drawn, but left of the origin
        {{290, 330}, 21, true, false},                                 // the square reaches back to x 0
        {{355, 360}, 2, true, true},                                   // the far corner
        {{356, 330}, 1, false, false},                                 // 1 / 2 == 0: a point square
        {{300, 299}, 2, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameOther::getIsSkeletonRectNode(skeleton, c.point, c.size), c.rect)
            << c.point.x << " " << c.size;
        // The final true keeps the node's scale. With false the call would set the scale to 0.5
        // and spoil the cases that follow.
        EXPECT_EQ(GameOther::getIsSkeletonNode(skeleton, skeleton, c.point, true), c.contains) << c.point.x;
    }
    skeleton->setVisible(false);
    EXPECT_FALSE(GameOther::getIsSkeletonRectNode(skeleton, Vec2(310, 330), 2));
    EXPECT_FALSE(GameOther::getIsSkeletonNode(skeleton, skeleton, Vec2(310, 330), true));
}

TEST(GameOtherHit, SkeletonTestWithoutKeepScaleConvertsAtScaleOneAndLeavesHalf) {
    GameFixture game;
    // The start at 0.5 is the telling one: converting at that scale would give (100, 100) and
    // miss, so the hit shows that the call goes to scale 1 first. Starting from 2 shows that the
    // old scale is not put back.
    for (float before : {0.5f, 1.0f, 2.0f}) {
        SkeletonNode* skeleton = placedCharacter(game.harness().scene(), Vec2(300, 300));
        skeleton->setScale(before);
        // At scale 1 the point (350, 350) is (50, 50) inside the 55 × 60 box.
        EXPECT_TRUE(GameOther::getIsSkeletonNode(skeleton, skeleton, Vec2(350, 350), false)) << before;
        // The check that follows with the scale kept relies on this leftover 0.5, so the order of
        // the two calls matters.
        EXPECT_FLOAT_EQ(skeleton->getScaleX(), 0.5f);
        EXPECT_FLOAT_EQ(skeleton->getScaleY(), 0.5f);
        // Kept at 0.5 the same point is (100, 100): outside.
        EXPECT_FALSE(GameOther::getIsSkeletonNode(skeleton, skeleton, Vec2(350, 350), true));
    }
    // No change when the skeleton is not usable.
    SkeletonNode* hidden = placedCharacter(game.harness().scene(), Vec2(300, 300));
    // At scale 2 the point (350, 350) is (25, 25), inside the box, so the miss below comes from
    // the opacity. The scale must still be 2 afterwards, which means the usability check runs
    // before the scale is touched.
    hidden->setScale(2);
    hidden->setOpacity(0);
    EXPECT_FALSE(GameOther::getIsSkeletonNode(hidden, hidden, Vec2(350, 350), false));
    EXPECT_FLOAT_EQ(hidden->getScaleX(), 2);
}

// The box runs from (385, 410) to (395, 430), so (395, 430) is a corner hit. With size 4 the half
// is 2, and a square at x 397 still touches 395. With size 1 the half is 0, and the point at x 396
// misses.
TEST(GameOtherHit, SlotBoxSurroundsTheBoneWithTheUnscaledAttachmentSize) {
    GameFixture game;
    SkeletonNode* skeleton = placedCharacter(game.harness().scene(), Vec2(300, 300));
    skeleton->setScale(3);  // node scale does not grow the slot box; it moves the bone
    const Slot* arm = skeleton->findSlot("arm");
    // The arm bone stands at (30, 40) × 3 + (300, 300) = (390, 420); box 10 × 20 around it.
    struct Case {
        const char* slot;
        Vec2 point;
        int size;
        bool rect, contains;
    } cases[] = {
        {"arm", {390, 420}, 2, true, true},     {"arm", {395, 430}, 2, true, true},
        {"arm", {396, 420}, 1, false, false},   {"arm", {397, 420}, 4, true, false},
        {"hat", {300, 300}, 40, false, false},   // nothing shown
        {"mark", {300, 300}, 40, false, false},  // bounding boxes are not parts
    };
    for (const Case& c : cases) {
        // The slot is looked up by name for each case, while `arm` above serves the null-skeleton
        // check after the loop, where only one argument may be null.
        const Slot* slot = skeleton->findSlot(c.slot);
        EXPECT_EQ(GameOther::getIsRectSlotNode(skeleton, slot, c.point, c.size), c.rect)
            << c.slot << c.point.x;
        EXPECT_EQ(GameOther::getIsSlotNode(skeleton, slot, c.point), c.contains) << c.slot << c.point.x;
    }
    EXPECT_FALSE(GameOther::getIsRectSlotNode(nullptr, arm, Vec2(390, 420), 2));
    EXPECT_FALSE(GameOther::getIsRectSlotNode(skeleton, nullptr, Vec2(390, 420), 2));
}

// The caller's centre replaces the bone position: the arm bone stands at (30, 40), yet the box is
// laid around (100, 100), from (95, 90) to (105, 110). In the square variant size 10 has a half of
// 5, so x 110 reaches the edge at 105 and x 111 stops at 106.
TEST(GameOtherHit, AttachmentBoxesAroundAGivenCentre) {
    GameFixture game;
    SkeletonNode* skeleton = placedCharacter(game.harness().scene(), Vec2(0, 0));
    const Attachment* arm = skeleton->getAttachment("arm", "arm");  // 10 × 20
    ASSERT_TRUE(arm);
    const Vec2 centre(100, 100);
    EXPECT_TRUE(GameOther::getIsSkeletonAttachmentNode(skeleton, centre, arm, Vec2(105, 110)));
    EXPECT_FALSE(GameOther::getIsSkeletonAttachmentNode(skeleton, centre, arm, Vec2(105.5f, 110)));
    EXPECT_TRUE(GameOther::getIsClickRectSkeletonAttachmentNode(skeleton, centre, arm, Vec2(110, 100), 10));
    EXPECT_FALSE(GameOther::getIsClickRectSkeletonAttachmentNode(skeleton, centre, arm, Vec2(111, 100), 10));
    EXPECT_FALSE(GameOther::getIsSkeletonAttachmentNode(nullptr, centre, arm, centre));
    EXPECT_FALSE(GameOther::getIsSkeletonAttachmentNode(skeleton, centre, nullptr, centre));
}

// Only the size is multiplied by the window scale, not the origin, so the box covers (325, 330) to
// (345, 370). The point (344, 369) proves the doubling, because the plain 10 × 20 box would end at
// (335, 350). Size 2 has a half of 1, so x 347 reaches 346 and misses.
TEST(GameOtherHit, BoneTestUsesWhatTheBoneShowsScaledToTheWindow) {
    GameFixture game(Size(1536, 2048));  // small scale 2
    SkeletonNode* skeleton = placedCharacter(game.harness().scene(), Vec2(300, 300));
    Bone* arm = skeleton->findBone("arm");
    // The arm shows (25, 30)–(35, 50) in skeleton space: origin (325, 330) in the world,
    // size 10 × 20 doubled to 20 × 40.
    struct Case {
        Vec2 point;
        bool hit;
    } cases[] = {{{326, 331}, true}, {{344, 369}, true}, {{347, 350}, false}, {{320, 350}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(GameOther::getIsBoneClickRectNode(arm, skeleton, c.point, 2), c.hit) << c.point.x;
    // The point (330, 340) used next is well inside the box, so the slot's alpha is the only
    // reason for the miss.
    skeleton->findSlot("arm")->getColor().a = 0;  // a see-through bone is not there
    EXPECT_FALSE(GameOther::getIsBoneClickRectNode(arm, skeleton, Vec2(330, 340), 2));
    EXPECT_FALSE(GameOther::getIsBoneClickRectNode(nullptr, skeleton, Vec2(330, 340), 2));
}

// The colour change reaches the node and its direct children but not deeper, which the grandchild
// shows. Halfway through the second the node is neither gray nor white.
TEST(GameOtherColour, GrayThenWhiteOverOneSecondForTheNodeAndItsChildren) {
    GameFixture game;
    Node* node = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    node->addChild(child);
    child->addChild(grandchild);
    game.harness().scene()->addChild(node);
    GameOther::changeGRAYNodeToWhite(node);
    EXPECT_TRUE(GameOther::isGray(node));
    EXPECT_TRUE(GameOther::isGray(child));
    EXPECT_FALSE(GameOther::isGray(grandchild));
    game.harness().seconds(0.5f);
    EXPECT_FALSE(GameOther::isGray(node));
    EXPECT_NE(node->getColor(), Color3B::WHITE);
    // The extra 0.05 seconds carries the clock past the full second, so rounding in the frame
    // steps cannot leave the fade just short of white.
    game.harness().seconds(0.55f);
    EXPECT_EQ(node->getColor(), Color3B::WHITE);
    EXPECT_EQ(child->getColor(), Color3B::WHITE);
    // A colour of 165 in the three channels is accepted by isCanMove but is not what isGray looks
    // for, so the two checks must not be swapped for one another.
    node->setColor(Color3B(165, 165, 165));
    EXPECT_TRUE(GameOther::isCanMove(node));
    EXPECT_FALSE(GameOther::isGray(node));
}

// The result multiplies the node's own scale with its parent's, axis by axis: 2 × 0.5 is 1 and 3 ×
// 4 is 12. Unequal factors reveal swapped axes.
TEST(GameOtherColour, ScaleThroughTheTree) {
    GameFixture game;
    Node* a = Node::create();
    Node* b = Node::create();
    a->setScale(2, 3);
    b->setScale(0.5f, 4);
    a->addChild(b);
    EXPECT_EQ(GameOther::getNodeToParentScale(b), Vec2(1, 12));
}
