// The touch mediator base: the listener routed to the most derived handlers, the swallow
// flag, one listener per mediator, the one-shot closing transitions, the sliding head and
// the back key's host alert.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "game/interaction/GameMediator.h"
#include "tests/game/GameFixture.h"
#include "tests/game/interaction_support.h"

using namespace engine;
using testing_support::GameFixture;

namespace {

// Records every touch callback; claims touches when asked to.
class ProbeMediator : public GameMediator {
public:
    static ProbeMediator* create() { return createObject<ProbeMediator>(); }
    // A probe that does not claim hands the decision to the base class, so the recorded sequence
    // then shows the base's own answer. The call is recorded before that decision.
    bool onTouchBegan(Touch* t, Event* e) override {
        seen.push_back("began");
        return claims || GameMediator::onTouchBegan(t, e);
    }
    void onTouchMoved(Touch*, Event*) override { seen.push_back("moved"); }
    void onTouchEnded(Touch*, Event*) override { seen.push_back("ended"); }
    void onTouchCancelled(Touch*, Event*) override { seen.push_back("cancelled"); }
    // The count tells the two ways of closing apart: onEndAction arrives here when it finishes,
    // while onEnd does not.
    void onVirtualEndAction() override { ++endActions; }

    bool claims = false;
    std::vector<std::string> seen;
    int endActions = 0;
};

// A layer under the mediators that hears whatever reaches it.
struct Floor {
    // The listener captures `this`, so a Floor must stay at one address while touches are sent;
    // copying or moving it would leave the count in the old object. It claims the touch after
    // counting it.
    explicit Floor(Node* stage) {
        node = Node::create();
        stage->addChild(node);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) { return ++began, true; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    }
    Node* node;
    int began = 0;
};

}  // namespace

// The floor joins the scene before the mediator and so lies beneath it, hearing a touch only after
// the mediator has let it pass. The mediator receives the same began and ended calls with either
// flag; only the floor's count changes.
TEST(GameMediator, SwallowFlagDecidesWhetherAClaimedTouchGoesOnDown) {
    for (bool swallow : {true, false}) {
        GameFixture game;
        Floor floor(game.harness().scene());
        ProbeMediator* mediator = ProbeMediator::create();
        mediator->claims = true;
        mediator->setSwallowTouches(swallow);
        game.harness().scene()->addChild(mediator);
        game.harness().tap(Vec2(10, 10));
        EXPECT_EQ(mediator->seen, (std::vector<std::string>{"began", "ended"})) << swallow;
        EXPECT_EQ(floor.began, swallow ? 0 : 1);
    }
}

// The drag and the cancelled touch each leave one "began" and nothing more, because a listener
// that declines a touch hears no more of it.
TEST(GameMediator, AnUnclaimedTouchBringsNoMovesNorEnd) {
    GameFixture game;
    ProbeMediator* mediator = ProbeMediator::create();
    game.harness().scene()->addChild(mediator);
    game.harness().drag(Vec2(10, 10), Vec2(100, 100), 0.1f);
    game.harness().touchDown(Vec2(10, 10), 1);
    game.harness().touchCancel(Vec2(10, 10), 1);
    EXPECT_EQ(mediator->seen, (std::vector<std::string>{"began", "began"}));
}

TEST(GameMediator, EnteringTheStageAgainKeepsOneListener) {
    GameFixture game;
    ProbeMediator* mediator = ProbeMediator::create();
    // Leaving the scene drops the scene's reference, so this extra one keeps the mediator alive
    // until it is added again. It is released only after the second addChild, when the scene holds
    // it once more.
    mediator->retain();
    game.harness().scene()->addChild(mediator);
    mediator->removeFromParentAndCleanup(false);
    game.harness().scene()->addChild(mediator);
    mediator->release();
    game.harness().touchDown(Vec2(10, 10));
    // A second listener left over from the first entry would record "began" twice for this single
    // touch.
    EXPECT_EQ(mediator->seen, (std::vector<std::string>{"began"}));
}

// Whichever closing call comes first wins. After onEnd the mediator leaves its parent and
// endActions stays 0; after onEndAction it stays on stage and endActions becomes 1, whatever is
// called next.
TEST(GameMediator, ClosingTransitionsRunOnce) {
    struct Case {
        const char* what;
        void (*close)(GameMediator*);
        float seconds;
        bool removed;
        int endActions;
    } cases[] = {
        {"onEnd twice", [](GameMediator* m) { m->onEnd(), m->onEnd(); }, 0.55f, true, 0},
        {"onEndAction after onEnd", [](GameMediator* m) { m->onEnd(), m->onEndAction(1); }, 0.9f, true, 0},
        {"onEndAction twice", [](GameMediator* m) { m->onEndAction(1), m->onEndAction(2); }, 0.9f, false, 1},
        {"onEnd after onEndAction", [](GameMediator* m) { m->onEndAction(2), m->onEnd(); }, 0.9f, false, 1},
    };
    for (const Case& c : cases) {
        GameFixture game;
        Node* reader = Node::create();
        reader->setScale(1.5f);
        game.harness().scene()->addChild(reader);
        ProbeMediator* mediator = ProbeMediator::create();
        mediator->setReaderUINode(reader);
        game.harness().scene()->addChild(mediator);
        // onEnd takes the mediator off the stage, which could destroy it, so this reference lets
        // the checks after the wait still read it.
        RefPtr<ProbeMediator> hold(mediator);
        c.close(mediator);
        // The sum covers both nodes because one transition runs on the reader and another on the
        // mediator. A total above one would mean that the second call had started its own.
        EXPECT_LE(reader->getNumberOfRunningActions() + mediator->getNumberOfRunningActions(), 1u) << c.what;
        game.harness().seconds(c.seconds);
        EXPECT_EQ(mediator->getParent() == nullptr, c.removed) << c.what;
        EXPECT_EQ(mediator->endActions, c.endActions) << c.what;
    }
}

// Mode 1 scales the reader node and mode 2 slides the mediator vertically. The reader's unequal
// scale of 1.5 and 2 shows that opening returns to the scale it had before, not to 1, and x 30
// shows that the slide leaves the horizontal position alone.
TEST(GameMediator, TransitionsScaleTheReaderNodeOrSlideTheMediator) {
    GameFixture game;
    Node* reader = Node::create();
    reader->setScale(1.5f, 2);
    game.harness().scene()->addChild(reader);
    ProbeMediator* mediator = ProbeMediator::create();
    mediator->setReaderUINode(reader);
    mediator->setPositionX(30);
    game.harness().scene()->addChild(mediator);

    mediator->onAction();
    EXPECT_EQ(reader->getScaleX(), 0);
    game.harness().seconds(0.55f);
    EXPECT_FLOAT_EQ(reader->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(reader->getScaleY(), 2);

    mediator->onStartAction(2);
    EXPECT_EQ(mediator->getPosition(), Vec2(30, 512));
    game.harness().seconds(0.85f);
    EXPECT_EQ(mediator->getPosition(), Vec2(30, 0));

    mediator->onEndAction(1);
    game.harness().seconds(0.85f);
    EXPECT_EQ(reader->getScaleX(), 0);
    EXPECT_EQ(mediator->endActions, 1);
}

// The opening calls have nothing to scale here, yet onEnd must still take the mediator off the
// stage, or a layer without a reader node could never be closed.
TEST(GameMediator, TransitionsWithoutAReaderNodeAreLoggedNotFatal) {
    GameFixture game;
    testing_support::QuietLog quiet;
    ProbeMediator* mediator = ProbeMediator::create();
    game.harness().scene()->addChild(mediator);
    RefPtr<ProbeMediator> hold(mediator);
    mediator->onAction();
    mediator->onStartAction(1);
    mediator->onEnd();
    game.harness().seconds(0.9f);
    EXPECT_EQ(mediator->getParent(), nullptr);
}

TEST(GameMediator, OneMoveHeadComesBackOpaqueAtItsStartAfterEveryFade) {
    GameFixture game;
    // The picture goes into the texture cache first, since addOneMoveHead receives only a parent
    // and two positions.
    interaction_test::registerPicture("head.png", 20, 10);
    Node* parent = Node::create();
    game.harness().scene()->addChild(parent);
    ProbeMediator* mediator = ProbeMediator::create();
    game.harness().scene()->addChild(mediator);
    mediator->addOneMoveHead(parent, Vec2(10, 10), Vec2(200, 10));
    Sprite* head = mediator->getHead();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->getParent(), parent);
    EXPECT_EQ(head->getAnchorPoint(), Vec2(0, 0.5f));
    mediator->addHead(parent, Vec2(99, 99));  // a second head is not made
    EXPECT_EQ(mediator->getHead(), head);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    // Two rounds show that the walk repeats and does not stop after the first fade.
    for (int round = 0; round < 2; ++round) {
        game.harness().seconds(1.6f);
        EXPECT_NEAR(head->getPositionX(), 200, 4) << round;
        // Frame by frame through the fade until the head is opaque again.
        int frames = 0;
        uint8_t lowest = 255;
        // Opacity is 255 both before and after the fade, so the loop ends only when it is 255
        // again and a lower value has been seen. Readings of 255, 120, 255 stop at the third. The
        // limit of 60 frames keeps a head that never fades from hanging the test.
        do {
            game.harness().frames(1);
            lowest = std::min(lowest, head->getOpacity());
        } while ((head->getOpacity() != 255 || lowest == 255) && ++frames < 60);
        // Opacity is sampled once per frame and may jump over zero, so the test asks for a value
        // below 20.
        EXPECT_LT(lowest, 20) << round;
        EXPECT_EQ(head->getOpacity(), 255) << round;
        EXPECT_LT(head->getPositionX(), 14) << round;
    }
    mediator->removeHead();
    EXPECT_EQ(mediator->getHead(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // Removing a head that is already gone must do nothing.
    mediator->removeHead();
}

TEST(GameMediator, BackKeyAsksTheHostForItsAlert) {
    GameFixture game;
    game.offerAdMethods();
    ProbeMediator* mediator = ProbeMediator::create();
    mediator->onKeyReleased(EventKeyboard::KeyCode::KEY_MENU, nullptr);
    // The menu key must leave the host untouched, so the single call found after the back key can
    // only come from that key.
    EXPECT_TRUE(game.host().methodNames().empty());
    mediator->onKeyReleased(EventKeyboard::KeyCode::KEY_BACK, nullptr);
    EXPECT_EQ(game.host().methodNames(), std::vector<std::string>{"showMessage"});
}

TEST(GameMediator, TheRunningRoomPointerDoesNotOutliveItsMediator) {
    GameFixture game;
    {
        RefPtr<ProbeMediator> mediator(ProbeMediator::create());
        GameMediator::instance = mediator.get();
    }
    // The block has dropped its own reference; running a frame lets the autorelease pool drop what
    // it may still hold before the shared pointer is checked.
    game.harness().frames(1);
    EXPECT_EQ(GameMediator::instance, nullptr);
}
