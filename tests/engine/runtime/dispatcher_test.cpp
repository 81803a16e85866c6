/*
 * Sends touches and keys through a Harness and checks which listeners hear them, in what order,
 * and which ones get the rest of a touch after its start. The callbacks append strings to a list,
 * and nearly every test compares that list with an exact sequence, so a missing, extra or
 * misplaced call fails. Listeners are mostly bound to nodes under h.scene(), whose drawing order
 * then decides their turn. The Harness comes first in each test because the scene and the event
 * dispatcher are used right after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/InputQueue.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// The listeners keep a pointer to this object, so it must stay where it is while touches are
// delivered; a copy would not receive their entries.
struct Recorder {
    // One entry per callback, in the order of the calls, shared by all listeners of the test.
    std::vector<std::string> heard;

    // A node in `parent` with a touch listener that claims when `claim` and swallows when `swallow`.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // `name` and `claim` are captured by value because the parameters are gone when a touch
        // arrives. The returned value is the claim: without it this listener hears neither moves
        // nor the end of the touch.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            heard.push_back(name + ".began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { heard.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { heard.push_back(name + ".ended"); };
        // No expected sequence contains this entry, so a touch that is cancelled instead of ended
        // fails the comparison.
        l->onTouchCancelled = [this, name](Touch*, Event*) { heard.push_back(name + ".cancelled"); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
};

// Equal z keeps the order of the calls, which the tests use to put a later node above an earlier
// one. The parent keeps the node alive, so the pointer is good only until the node is removed.
Node* child(Node* parent, int z = 0) {
    Node* n = Node::create();
    parent->addChild(n, z);
    return n;
}

}  // namespace

// Touches are heard in the reverse of the drawing order, which here is back, middle, underFront,
// front, frontChild. The listeners are registered in another order, so neither that order nor its
// reverse would pass. Nobody claims, so every listener gets its turn and no ended entry follows.
TEST(EventDispatcher, TopmostDrawnHearsFirst) {
    Harness h;
    Recorder r;
    Node* back = child(h.scene(), -1);
    Node* middle = child(h.scene(), 0);
    Node* front = child(h.scene(), 0);   // same z, added later: drawn above `middle`
    Node* frontChild = child(front, 0);  // drawn after its parent
    Node* underFront = child(front, -1); // drawn before its parent
    r.listen(back, "back", false, false);
    r.listen(middle, "middle", false, false);
    r.listen(front, "front", false, false);
    r.listen(frontChild, "frontChild", false, false);
    r.listen(underFront, "underFront", false, false);
    h.tap(Vec2(1, 1));
    EXPECT_EQ(r.heard, (std::vector<std::string>{"frontChild.began", "front.began", "underFront.began",
                                                 "middle.began", "back.began"}));
}

// Negative priorities come before the listeners bound to nodes, positive ones after them. `last`
// is registered first, so the order of registration cannot give the expected result.
TEST(EventDispatcher, FixedPrioritiesSurroundTheSceneGraph) {
    Harness h;
    Recorder r;
    auto* first = EventListenerTouchOneByOne::create();
    first->onTouchBegan = [&](Touch*, Event*) { r.heard.push_back("fixed-5"); return false; };
    auto* last = EventListenerTouchOneByOne::create();
    last->onTouchBegan = [&](Touch*, Event*) { r.heard.push_back("fixed+5"); return false; };
    auto* d = Director::getInstance()->getEventDispatcher();
    d->addEventListenerWithFixedPriority(last, 5);
    d->addEventListenerWithFixedPriority(first, -5);
    r.listen(child(h.scene()), "node", false, false);
    h.tap(Vec2(1, 1));
    EXPECT_EQ(r.heard, (std::vector<std::string>{"fixed-5", "node.began", "fixed+5"}));
    // These two are bound to no node that would take them along, and their callbacks refer to the
    // local `r`, so they are removed by hand before it goes out of scope.
    d->removeEventListener(first);
    d->removeEventListener(last);
}

// Swallowing works only together with a claim. In the last row the top listener would swallow but
// returns false, so the bottom one still gets the touch, claims it and alone hears the move and
// the end.
TEST(EventDispatcher, ClaimingAndSwallowingTable) {
    struct Case {
        const char* what;
        // When the top listener claims and swallows, the bottom one is willing to claim too, so
        // its silence can only come from the swallowing.
        bool topClaims, topSwallows, bottomClaims;
        std::vector<std::string> expected;
    } cases[] = {
        {"nobody claims", false, false, false, {"top.began", "bottom.began"}},
        {"top claims, no swallow", true, false, true,
         {"top.began", "bottom.began", "top.moved", "bottom.moved", "top.ended", "bottom.ended"}},
        {"top claims and swallows", true, true, true, {"top.began", "top.moved", "top.ended"}},
        {"swallow without claim lets it through", false, true, true,
         {"top.began", "bottom.began", "bottom.moved", "bottom.ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Harness and Recorder for each row, so that no node, listener or entry of the row
        // before takes part.
        Harness h;
        Recorder r;
        // Both have z 0; `bottom` is added first, so `top` is drawn above it and is asked first.
        Node* bottom = child(h.scene());
        Node* top = child(h.scene());
        r.listen(bottom, "bottom", c.bottomClaims, false);
        r.listen(top, "top", c.topClaims, c.topSwallows);
        h.touchDown(Vec2(5, 5));
        h.touchMove(Vec2(6, 6));
        h.touchUp(Vec2(6, 6));
        EXPECT_EQ(r.heard, c.expected);
    }
}

// A claim holds for one touch, not for the listener: it claims id 2 only, so the move of id 1 from
// 10 to 30 leaves no entry.
TEST(EventDispatcher, TouchesCarryIdsAndLocations) {
    Harness h;
    std::vector<std::string> seen;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        seen.push_back("began " + std::to_string(t->getId()));
        return t->getId() == 2;
    };
    l->onTouchMoved = [&](Touch* t, Event*) {
        // For touch 2 the step is 25 - 20 = 5 and the start stays 20. The casts to int keep
        // decimals out of the text.
        seen.push_back("moved " + std::to_string(t->getId()) + " dx " + std::to_string(int(t->getDelta().x)) +
                       " from " + std::to_string(int(t->getStartLocation().x)));
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, child(h.scene()));
    h.touchDown(Vec2(10, 0), 1);
    h.touchDown(Vec2(20, 0), 2);
    h.touchMove(Vec2(30, 0), 1);
    h.touchMove(Vec2(25, 0), 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"began 1", "began 2", "moved 2 dx 5 from 20"}));
}

// The top listener returns true, but it went away with its node, so it gets no ended entry. The
// walk still reaches `bottom`, which claims the touch and hears its end.
TEST(EventDispatcher, NodeRemovingItselfDuringDispatchIsSafe) {
    Harness h;
    Recorder r;
    Node* bottom = child(h.scene());
    Node* top = child(h.scene());
    r.listen(bottom, "bottom", true, false);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&, top](Touch*, Event*) {
        r.heard.push_back("top.began");
        top->removeFromParent();  // destroys `top` and its listener while the walk goes on
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, top);
    h.touchDown(Vec2(1, 1));
    h.touchUp(Vec2(1, 1));
    EXPECT_EQ(r.heard, (std::vector<std::string>{"top.began", "bottom.began", "bottom.ended"}));
}

TEST(EventDispatcher, ListenerAddedDuringDispatchHearsTheNextTouch) {
    Harness h;
    Recorder r;
    Node* a = child(h.scene());
    // Lower z puts `b` after `a` in the walk, so a walk that took in new listeners at once would
    // reach it during the first tap and fail the test.
    Node* b = child(h.scene(), -1);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        r.heard.push_back("a.began");
        // The entry was pushed just before, so the size is 1 on the first tap and 2 on the second:
        // `b` gets exactly one listener.
        if (r.heard.size() == 1) r.listen(b, "b", false, false);
        return false;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, a);
    h.tap(Vec2(1, 1));
    h.tap(Vec2(1, 1));
    EXPECT_EQ(r.heard, (std::vector<std::string>{"a.began", "a.began", "b.began"}));
}

TEST(EventDispatcher, OffStageAndPausedNodesDoNotHear) {
    Harness h;
    Recorder r;
    Node* orphan = Node::create();
    // Our own reference keeps the node alive through the tap while it has no parent; the release
    // at the end pairs with it.
    orphan->retain();
    r.listen(orphan, "orphan", true, false);
    Node* paused = child(h.scene());
    r.listen(paused, "paused", true, false);
    paused->pause();
    h.tap(Vec2(1, 1));
    EXPECT_TRUE(r.heard.empty());
    h.scene()->addChild(orphan);
    paused->resume();
    h.tap(Vec2(1, 1));
    // Two listeners with began and ended each make four. Both claim and neither swallows, so one
    // does not silence the other.
    EXPECT_EQ(r.heard.size(), 4u);
    orphan->release();
}

// The number itself is compared, so a change of the enumerator's value is caught even though the
// name still compiles. One key() call gives both the press and the release.
TEST(EventDispatcher, BackKeyIsKeyCodeSix) {
    Harness h;
    std::vector<std::string> keys;
    auto* l = EventListenerKeyboard::create();
    l->onKeyPressed = [&](EventKeyboard::KeyCode c, Event*) { keys.push_back("down " + std::to_string(int(c))); };
    l->onKeyReleased = [&](EventKeyboard::KeyCode c, Event*) { keys.push_back("up " + std::to_string(int(c))); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, child(h.scene()));
    h.key(EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(keys, (std::vector<std::string>{"down 6", "up 6"}));
}

TEST(EventDispatcher, PressAndReleaseInOneFrameAreBothDelivered) {
    Harness h;
    Recorder r;
    r.listen(child(h.scene()), "n", true, false);
    // Both events are queued before the only frame runs. Looking just at the state at the end of
    // the frame would lose the touch, since the finger is up again by then.
    auto* q = Director::getInstance()->getInputQueue();
    q->touchDown(0, Vec2(1, 1));
    q->touchUp(0, Vec2(1, 1));
    h.frames(1);
    EXPECT_EQ(r.heard, (std::vector<std::string>{"n.began", "n.ended"}));
}

// The node and the running callback must outlive the handler although the scene has let go of
// them. The write to `touches` has no assertion of its own; the child count shows that the handler
// ran.
TEST(EventDispatcher, HandlerMayDestroyItsOwnNodeAndKeepUsingIt) {
    Harness h;
    struct Panel : Node {
        int touches = 0;
        bool init() override {
            auto* l = EventListenerTouchOneByOne::create();
            // Claims the touch, since otherwise onTouchEnded would not be called.
            l->onTouchBegan = [](Touch*, Event*) { return true; };
            l->onTouchEnded = [this](Touch*, Event*) {
                removeFromParent();  // the last reference goes with it …
                ++touches;           // … yet the node is still ours until the call returns
            };
            Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, this);
            return true;
        }
    };
    h.scene()->addChild(createObject<Panel>());
    h.tap(Vec2(1, 1));
    EXPECT_EQ(h.scene()->getChildrenCount(), 0u);
}
