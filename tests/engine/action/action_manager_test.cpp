// The action manager: tags and counts, nodes off stage, and nodes removed by their own actions.
#include <gtest/gtest.h>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/engine/action/ActionProbe.h"
#include "tests/support/Harness.h"

using namespace engine;
using action_test::advance;

namespace {

// Counts destructions, so a test can tell when the node really went.
struct TrackedNode : Node {
    static inline int destroyed = 0;
    static TrackedNode* create() { return createObject<TrackedNode>(); }
    ~TrackedNode() override { ++destroyed; }
};

Action* tagged(Action* action, int tag) {
    action->setTag(tag);
    return action;
}

}  // namespace

TEST(ActionManager, TagsAndCounts) {
    testing_support::Harness h;
    Node* node = Node::create();
    h.scene()->addChild(node);
    Action* first = node->runAction(tagged(MoveBy::create(1, Vec2(10, 0)), 2));
    node->runAction(tagged(RotateBy::create(1, 90), 2));
    node->runAction(tagged(FadeOut::create(0.5f), 3));
    node->runAction(tagged(DelayTime::create(2), 4));
    EXPECT_EQ(node->getNumberOfRunningActions(), 4u);
    EXPECT_EQ(node->getActionByTag(2), first);
    EXPECT_EQ(node->getActionByTag(99), nullptr);

    node->stopActionByTag(2);  // the first of that tag only
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    EXPECT_NE(node->getActionByTag(2), nullptr);
    EXPECT_NE(node->getActionByTag(2), first);

    advance(0.5, 1 / 60.0f);  // the fade ends and leaves
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(node->getActionByTag(3), nullptr);
    EXPECT_EQ(node->getPositionX(), 0);  // the stopped move never ran
    EXPECT_NEAR(node->getRotation(), 45, 1e-3);

    node->stopAllActionsByTag(2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST(ActionManager, ActionsOffStageWaitUntilTheNodeJoins) {
    testing_support::Harness h;
    RefPtr<Node> parent = Node::create();  // off stage, so nothing else keeps it
    Node* node = Node::create();
    parent->addChild(node);
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    h.seconds(1);
    EXPECT_EQ(node->getPositionX(), 0);
    h.scene()->addChild(parent.get());
    h.seconds(0.5f);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    // Leaving without cleanup pauses; coming back resumes where it was.
    parent->removeFromParentAndCleanup(false);
    h.seconds(1);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    h.scene()->addChild(parent.get());
    h.seconds(0.5f);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
}

TEST(ActionManager, StopsFromInsideAStepAndAddsWaitForTheNextFrame) {
    testing_support::Harness h;
    Node* node = Node::create();
    Node* other = Node::create();
    h.scene()->addChild(node);
    h.scene()->addChild(other);
    node->runAction(tagged(Sequence::create(CallFunc::create([node] { node->stopActionByTag(7); }),
                                            MoveBy::create(1, Vec2(100, 0))),
                           7));
    // Added during the pass, for a target stepped later in it: not stepped until the next pass.
    node->runAction(CallFunc::create([other] { other->runAction(Place::create(Vec2(9, 9))); }));
    other->runAction(DelayTime::create(10));
    h.frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(other->getPosition(), Vec2::ZERO);
    h.frames(1);
    EXPECT_EQ(other->getPosition(), Vec2(9, 9));
    h.seconds(1);
    EXPECT_EQ(node->getPositionX(), 0);
}

TEST(ActionManager, NodeRemovedByItsOwnActionLivesUntilTheStepEnds) {
    struct {
        const char* name;
        FiniteTimeAction* (*removal)(Node* node);
        bool restRuns;  // whether the rest of the sequence still runs in that step
    } cases[] = {
        {"RemoveSelf", [](Node*) -> FiniteTimeAction* { return RemoveSelf::create(); }, false},
        {"RemoveSelfNoCleanup", [](Node*) -> FiniteTimeAction* { return RemoveSelf::create(false); }, true},
        {"CallFunc",
         [](Node* n) -> FiniteTimeAction* { return CallFunc::create([n] { n->removeFromParent(); }); },
         false},
        {"CallFuncN",
         [](Node*) -> FiniteTimeAction* { return CallFuncN::create([](Node* n) { n->removeFromParent(); }); },
         false},
        // Deep inside composites, with more children after it at every level.
        {"Nested",
         [](Node* n) -> FiniteTimeAction* {
             return Spawn::create(
                 MoveBy::create(0.2f, Vec2(1, 1)),
                 Sequence::create(
                     DelayTime::create(0.05f),
                     Repeat::create(Sequence::create(CallFunc::create([n] { n->removeFromParent(); }),
                                                     MoveBy::create(0.1f, Vec2(5, 5))),
                                    2)));
         },
         false},
    };
    for (const auto& c : cases) {
        testing_support::Harness h;
        TrackedNode::destroyed = 0;
        TrackedNode* node = TrackedNode::create();
        h.scene()->addChild(node);
        h.frames(1);  // the scene is now its only owner
        bool restRan = false;
        node->runAction(
            Sequence::create(DelayTime::create(0.1f), c.removal(node),
                             CallFuncN::create([&](Node* n) { restRan = n->getParent() == nullptr; }),
                             MoveBy::create(1, Vec2(10, 10))));
        node->runAction(RotateBy::create(1, 90));
        Director::getInstance()->tick(0.2f);  // the removal happens inside this step
        EXPECT_EQ(restRan, c.restRuns) << c.name;
        EXPECT_EQ(TrackedNode::destroyed, 1) << c.name;
        EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u) << c.name;
        h.seconds(1);
    }
}

TEST(ActionManager, ANodeDestroyedByAnotherNodesActionIsNotStepped) {
    testing_support::Harness h;
    Node* killer = Node::create();
    TrackedNode::destroyed = 0;
    TrackedNode* victim = TrackedNode::create();
    h.scene()->addChild(killer);
    h.scene()->addChild(victim);
    h.frames(1);  // the scene is now the victim's only owner
    // The killer steps first and destroys the victim before its turn in the same pass.
    // Resumed after its removal, so only its empty entry tells that it is gone.
    killer->runAction(CallFunc::create([victim] {
        victim->retain();
        victim->removeFromParent();
        victim->resume();
        victim->release();
    }));
    victim->runAction(MoveBy::create(1, Vec2(10, 0)));
    h.frames(1);
    EXPECT_EQ(TrackedNode::destroyed, 1);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
    // A new node in its place gets a clean entry.
    Node* fresh = Node::create();
    h.scene()->addChild(fresh);
    fresh->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    h.seconds(0.5f);
    EXPECT_NEAR(fresh->getPositionX(), 10, 1e-3);
}
