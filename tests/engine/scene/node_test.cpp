/*
 * Checks the node tree and the sprites built on it: child order and lookup, transforms both ways,
 * inherited colour and opacity, entering and leaving the stage, and what happens to timers on
 * removal. Many tests work on nodes without a parent, whose world space is simply the space they
 * are placed in. Those about running or timers add the node to h.scene() first, because a node
 * outside the running scene is not running. Bad input is covered too: values that are not finite,
 * cycles in the tree and missing pictures must leave usable objects behind.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// The tolerance is needed because rotation and inversion in floats do not give round numbers.
void expectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

// Both overrides write their entry before they call the base class, which passes the event on to
// the children. That puts a parent ahead of its child in the log; calling the base first would
// turn the order round.
struct LifeRecorder : Node {
    static LifeRecorder* create(std::vector<std::string>* log, std::string name) {
        // The log and the name are set after creation, so the node must not enter a scene before
        // create() returns: onEnter() uses `_log` unchecked.
        auto* n = createObject<LifeRecorder>();
        n->_log = log;
        n->setName(name);
        return n;
    }
    void onEnter() override {
        _log->push_back("enter " + getName());
        Node::onEnter();
    }
    void onExit() override {
        _log->push_back("exit " + getName());
        Node::onExit();
    }
    std::vector<std::string>* _log = nullptr;
};

}  // namespace

// Sorted by z the children are b and e at -1, c at 0, a and d at 1, with arrival deciding between
// equals: "becad". Moving c to 5 puts it last. No frame runs in between, so the list must be in
// order whenever it is asked for.
TEST(Node, ChildrenSortByZThenArrival) {
    Harness h;
    Node* parent = Node::create();
    const char* names[] = {"a", "b", "c", "d", "e"};
    int zs[] = {1, -1, 0, 1, -1};
    for (int i = 0; i < 5; ++i) parent->addChild(Node::create(), zs[i], std::string(names[i]));
    std::string order;
    for (Node* c : parent->getChildren()) order += c->getName();
    EXPECT_EQ(order, "becad");
    parent->getChildByName("c")->setLocalZOrder(5);
    order.clear();
    for (Node* c : parent->getChildren()) order += c->getName();
    EXPECT_EQ(order, "beadc");
    EXPECT_EQ(parent->getChildByName("zz"), nullptr);
}

TEST(Node, LookupByTagAndName) {
    Harness h;
    Node* parent = Node::create();
    // The type of the third argument picks the overload: a number is a tag, a string is a name. A
    // child added by name keeps INVALID_TAG.
    parent->addChild(Node::create(), 0, 7);
    parent->addChild(Node::create(), 0, std::string("x"));
    EXPECT_NE(parent->getChildByTag(7), nullptr);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    EXPECT_EQ(parent->getChildByName("x")->getTag(), Node::INVALID_TAG);
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

// Local points count from the corner of the content, not from the anchor. In the scale row the
// point (20, 10) lies (10, 5) from the anchor, which becomes (20, 15) when scaled by 2 and 3 and
// lands on (120, 115). In the skew row a height of 10 at 45° shifts x by 10.
TEST(Node, TransformsTable) {
    Harness h;
    struct Case {
        const char* what;
        Vec2 position, anchor;
        Size size;
        float sx, sy, rotation, skewX;
        Vec2 local, world;
    } cases[] = {
        {"identity", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, 0, {3, 4}, {3, 4}},
        {"anchor centre", {100, 100}, {0.5f, 0.5f}, {20, 10}, 1, 1, 0, 0, {10, 5}, {100, 100}},
        {"scale about anchor", {100, 100}, {0.5f, 0.5f}, {20, 10}, 2, 3, 0, 0, {20, 10}, {120, 115}},
        {"rotation is clockwise", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, 0, {1, 0}, {0, -1}},
        {"negative scale mirrors", {50, 0}, {0, 0}, {10, 10}, -1, 1, 0, 0, {10, 0}, {40, 0}},
        {"skew x shears along x", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, 45, {0, 10}, {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = Node::create();
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rotation);
        n->setSkewX(c.skewX);
        expectNear(n->convertToWorldSpace(c.local), c.world);
        // Each row is also run backwards, so a new row needs a transform that can be inverted; a
        // scale of 0 does not fit in here.
        expectNear(n->convertToNodeSpace(c.world), c.local);
    }
}

// The bounding box is in the parent's space, so its middle is the child's position (5, 5),
// untouched by the parent's scale. The AR calls count from the anchor: the child's anchor is at
// 100 + 2 × 5 = 110 and 200 + 2 × 5 = 210, whatever its rotation.
TEST(Node, NestedWorldTransformAndBoundingBox) {
    Harness h;
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(10, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(5, 5);
    child->setRotation(90);
    parent->addChild(child);
    // Rotated 90° the 10×20 box spans 20 × 10 around its position.
    Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 10, 1e-3);
    EXPECT_NEAR(box.getMidX(), 5, 1e-3);
    EXPECT_NEAR(box.getMidY(), 5, 1e-3);
    expectNear(child->convertToWorldSpaceAR(Vec2::ZERO), Vec2(110, 210));
    expectNear(child->convertToNodeSpaceAR(Vec2(110, 210)), Vec2::ZERO);
}

// A scale of 0 has no inverse, so there is no true local point. The result must fall outside the
// box, or a node too small to see could be hit.
TEST(Node, AZeroScaleNodeContainsNoPoint) {
    Harness h;
    Node* n = Node::create();
    n->setContentSize(Size(100, 100));
    n->setScale(0);
    Vec2 local = n->convertToNodeSpace(Vec2(0, 0));
    EXPECT_FALSE(Rect(0, 0, 100, 100).containsPoint(local));
}

TEST(Node, NonFiniteValuesAreIgnored) {
    Harness h;
    Node* n = Node::create();
    n->setPosition(3, 4);
    // The whole call is ignored, so the position set before it stays. A NaN that got through would
    // spread by way of the matrix and would not even equal itself in the checks below.
    n->setPosition(NAN, INFINITY);
    n->setScale(NAN);
    n->setRotation(INFINITY);
    n->setContentSize(Size(-5, NAN));
    EXPECT_EQ(n->getPosition(), Vec2(3, 4));
    EXPECT_EQ(n->getScaleX(), 1);
    EXPECT_EQ(n->getRotation(), 0);
    EXPECT_EQ(n->getContentSize(), Size(0, 0));
    EXPECT_TRUE(n->getNodeToWorldTransform().isFinite());
}

// Displayed values are the product along the parents, scaled to 255: opacity 128 × 128 / 255 is
// 64, red 255 × 128 / 255 is 128, and blue stays 0 because `a` has none. `b` sets no colour and
// shows that of `a`.
TEST(Node, OpacityAndColourCascade) {
    Harness h;
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(b);
    b->addChild(c);
    a->setOpacity(128);
    b->setOpacity(255);
    c->setOpacity(128);
    a->setColor(Color3B(255, 128, 0));
    c->setColor(Color3B(128, 255, 255));
    EXPECT_EQ(c->getOpacity(), 128);  // own value untouched
    EXPECT_EQ(c->getDisplayedOpacity(), 64);
    EXPECT_EQ(c->getDisplayedColor(), Color3B(128, 128, 0));
    EXPECT_EQ(b->getDisplayedColor(), Color3B(255, 128, 0));
}

TEST(Node, EnterAndExitReachTheWholeSubtreeOnce) {
    Harness h;
    std::vector<std::string> log;
    auto* p = LifeRecorder::create(&log, "p");
    // Nothing is logged here, as `p` is not on stage yet; both entries come when it is added to
    // the scene.
    p->addChild(LifeRecorder::create(&log, "c"));
    h.scene()->addChild(p);
    EXPECT_TRUE(p->isRunning());
    EXPECT_TRUE(p->getChildByName("c")->isRunning());
    // Keeps `p` alive after the scene lets go of it, since its state is read after the removal.
    p->retain();
    p->removeFromParent();
    EXPECT_FALSE(p->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"enter p", "enter c", "exit p", "exit c"}));
    p->release();
}

TEST(Node, RemovalWithCleanupStopsActionsAndTimers) {
    Harness h;
    Node* n = Node::create();
    h.scene()->addChild(n);
    int fired = 0;
    n->schedule([&](float) { ++fired; }, 0, "tick");
    h.frames(2);
    EXPECT_EQ(fired, 2);
    n->retain();
    // Plain removal also cleans up: the timer is gone, so adding the node again does not bring it
    // back and the count stays at 2.
    n->removeFromParent();
    h.scene()->addChild(n);
    h.frames(2);
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(n->isScheduled("tick"));
    // Without cleanup the timer survives the move to a new parent.
    n->schedule([&](float) { ++fired; }, 0, "tick");
    n->removeFromParentAndCleanup(false);
    h.frames(1);
    EXPECT_EQ(fired, 2);  // off stage: paused
    h.scene()->addChild(n);
    // The timer is still scheduled, so returning to the stage is enough to make it fire again.
    h.frames(1);
    EXPECT_EQ(fired, 3);
    n->release();
}

TEST(Node, UserData) {
    Harness h;
    Node* n = Node::create();
    n->setUserInt(3);
    n->setUserFloat(0.5f);
    n->setUserString("frame");
    // Nothing is copied to this node: it shows the defaults, and that values set on one node do
    // not turn up on another.
    Node* copyTarget = Node::create();
    EXPECT_EQ(copyTarget->getUserInt(), 0);
    EXPECT_EQ(copyTarget->getUserString(), "");
    EXPECT_EQ(n->getUserString(), "frame");
}

// Both calls would make `a` its own ancestor, and a walk through the tree would not end. They are
// refused and change nothing: `a` keeps no parent and `b` as its only child.
TEST(Node, RejectsCycles) {
    Harness h;
    testing_support::QuietLog quiet;
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    b->addChild(a);
    a->addChild(a);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getChildrenCount(), 1u);
}

TEST(Sprite, MissingPictureGivesEmptySpriteAndOneReport) {
    Harness h;
    testing_support::QuietLog quiet;
    Sprite* s = Sprite::create("no_such_picture.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    EXPECT_EQ(s->getTexture(), nullptr);
    // Asks for the same picture again; the count of 1 below shows that a repeated miss is listed
    // once.
    Sprite::create("no_such_picture.png");
    auto missing = MissingAssets::getInstance().names();
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "picture:no_such_picture.png"), 1);
    Sprite* framed = Sprite::createWithSpriteFrameName("no_such_frame");
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(framed->getContentSize(), Size(0, 0));
}

// A plain rectangle gives the sprite its own size. A trimmed frame gives the size of the untrimmed
// picture, and the offset is where the drawn part starts in it: (32 - 16) / 2 + 2 = 10 and (16 -
// 8) / 2 - 1 = 3.
TEST(Sprite, TextureRectAndFrameOffsets) {
    Harness h;
    RefPtr<Texture2D> texture(Texture2D::create());
    ASSERT_TRUE(texture->initWithSize(64, 32));
    Sprite* s = Sprite::createWithTexture(texture.get(), Rect(8, 8, 16, 8));
    EXPECT_EQ(s->getContentSize(), Size(16, 8));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // A trimmed frame: 16×8 drawn inside a 32×16 picture, centre offset (2, -1).
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture.get(), Rect(0, 0, 16, 8), false, Vec2(2, -1), Size(32, 16));
    s->setSpriteFrame(frame);
    EXPECT_EQ(s->getContentSize(), Size(32, 16));
    EXPECT_EQ(s->getOffsetPosition(), Vec2(10, 3));
    EXPECT_TRUE(s->isFrameMatching(frame));
}
