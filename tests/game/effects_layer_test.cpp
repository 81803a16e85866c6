// The effects layer: the singleton, particle systems recorded by owner (the earliest record
// of an owner is the one moved and removed), placement under a parent or below the layer's
// own children, and particle sizes kept across screen scales.
#include <gtest/gtest.h>

#include "engine/scene/ParticleSystem.h"
#include "game/app/GameEffectLayer.h"
#include "tests/game/GameFixture.h"
#include "tests/game/interaction_support.h"

using namespace engine;
using testing_support::GameFixture;

namespace {

// Built after the GameFixture and destroyed before it, since the layer lives in that game's scene.
// The static instance is cleared first, so a pointer left by an earlier test is not picked up
// again.
struct EffectsScene {
    explicit EffectsScene(GameFixture& game) {
        // A start size of 12 with a variance of 4, the values the size test divides by the screen
        // scale.
        pack.writeParticles("spray_android.plist", 12, 4);
        GameEffectLayer::_s_instance = nullptr;
        layer = GameEffectLayer::getInstance();
        // The scene's reference is what keeps the layer alive; without a parent it would go with
        // the next frame.
        game.harness().scene()->addChild(layer, 11, 1114);
    }
    testing_support::QuietLog quiet;  // the particle file names no picture
    interaction_test::TempPack pack;
    // Not owned here: the scene holds the layer.
    GameEffectLayer* layer;
};

}  // namespace

TEST(GameEffectLayer, OneLayerUntilItGoes) {
    GameFixture game;
    GameEffectLayer::_s_instance = nullptr;
    GameEffectLayer* layer = GameEffectLayer::getInstance();
    EXPECT_EQ(GameEffectLayer::getInstance(), layer);
    game.harness().frames(1);  // never added: the pool drops it
    EXPECT_EQ(GameEffectLayer::_s_instance, nullptr);
    // Once the old layer has cleared the static, asking again builds a new one.
    EXPECT_NE(GameEffectLayer::getInstance(), nullptr);
}

TEST(GameEffectLayer, RecordsByOwnerActOnTheEarliest) {
    GameFixture game;
    EffectsScene s(game);
    Node* owner = Node::create();
    Node* other = Node::create();
    // The same owner is recorded first and third with another between, so the tests can tell the
    // earliest record from the latest one and from a neighbour.
    s.layer->addParticleSystemQuad("spray_android.plist", owner, Vec2(10, 10), nullptr, false, 0);
    s.layer->addParticleSystemQuad("spray_android.plist", other, Vec2(20, 20), nullptr, false, 0);
    s.layer->addParticleSystemQuad("spray_android.plist", owner, Vec2(30, 30), nullptr, false, 0);
    ASSERT_EQ(s.layer->getParticleRecords().size(), 3u);
    ParticleSystem* first = s.layer->getParticleRecords()[0].system.get();
    ParticleSystem* second = s.layer->getParticleRecords()[1].system.get();
    ParticleSystem* third = s.layer->getParticleRecords()[2].system.get();

    s.layer->moveParticleSystemQuad(owner, Vec2(99, 98));
    EXPECT_EQ(first->getPosition(), Vec2(99, 98));
    EXPECT_EQ(third->getPosition(), Vec2(30, 30));

    s.layer->removeParticleSystemQuad(owner);
    // Removing stops the system as well as dropping its record.
    EXPECT_FALSE(first->isActive());
    EXPECT_TRUE(third->isActive());
    ASSERT_EQ(s.layer->getParticleRecords().size(), 2u);
    // The rest close up in their order: the third system moves from place 2 to place 1.
    EXPECT_EQ(s.layer->getParticleRecords()[1].system.get(), third);
    // With the first record gone, the third system is now the earliest for this owner and is the
    // one that moves.
    s.layer->moveParticleSystemQuad(owner, Vec2(1, 2));
    EXPECT_EQ(third->getPosition(), Vec2(1, 2));

    // Unknown owners change nothing.
    s.layer->moveParticleSystemQuad(nullptr, Vec2(5, 5));
    s.layer->removeParticleSystemQuad(s.layer);
    EXPECT_EQ(s.layer->getParticleRecords().size(), 2u);

    s.layer->allRemoveParticleSystemQuad();
    EXPECT_TRUE(s.layer->getParticleRecords().empty());
    EXPECT_FALSE(second->isActive());
    EXPECT_FALSE(third->isActive());
}

TEST(GameEffectLayer, PlacementTurnMirrorAndSize) {
    // The particle sizes are divided by this scale of 2: 12 becomes 6 and the variance of 4
    // becomes 2.
    GameFixture game(Size(1536, 2048));  // small scale 2
    EffectsScene s(game);
    Node* dragged = Node::create();
    // Added before the particles and at order 0, so just the order of -1 can put a system below
    // it.
    s.layer->addChild(dragged);
    Node* hair = Node::create();
    game.harness().scene()->addChild(hair);

    // No parent is given, so the system goes on the layer itself; the true mirrors it by a
    // horizontal scale of -1, and the 30 is its rotation. The second call names a parent and is
    // placed there at order 1, above the parent's drawing.
    s.layer->addParticleSystemQuad("spray_android.plist", hair, Vec2(40, 50), nullptr, true, 30);
    s.layer->addParticleSystemQuad("spray_android.plist", hair, Vec2(60, 70), hair, false, 0);
    ParticleSystem* onLayer = s.layer->getParticleRecords()[0].system.get();
    ParticleSystem* onParent = s.layer->getParticleRecords()[1].system.get();

    EXPECT_EQ(onLayer->getParent(), s.layer);
    EXPECT_EQ(onLayer->getLocalZOrder(), -1);
    EXPECT_EQ(s.layer->getChildren().front(), onLayer);  // drawn below the dragged copies
    EXPECT_EQ(onLayer->getPosition(), Vec2(40, 50));
    EXPECT_EQ(onLayer->getRotation(), 30);
    EXPECT_FLOAT_EQ(onLayer->getScaleX(), -1);
    EXPECT_FLOAT_EQ(onLayer->getScaleY(), 1);
    EXPECT_FLOAT_EQ(onLayer->getStartSize(), 6);
    EXPECT_FLOAT_EQ(onLayer->getStartSizeVar(), 2);

    EXPECT_EQ(onParent->getParent(), hair);
    EXPECT_EQ(onParent->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(onParent->getScaleX(), 1);
}

TEST(GameEffectLayer, MissingFileRecordsNothing) {
    GameFixture game;
    EffectsScene s(game);
    s.layer->addParticleSystemQuad("nowhere_android.plist", s.layer, Vec2(1, 1), nullptr, false, 0);
    EXPECT_TRUE(s.layer->getParticleRecords().empty());
    // The failed load must also leave no empty node behind on the layer.
    EXPECT_EQ(s.layer->getChildrenCount(), 0u);
}

TEST(GameEffectLayer, RecordsOutliveTheirParentsSafely) {
    GameFixture game;
    EffectsScene s(game);
    // The owner is in no scene, so it needs this reference to survive the frame below; the calls
    // after it still look the record up by this pointer.
    RefPtr<Node> owner(Node::create());
    Node* hair = Node::create();
    game.harness().scene()->addChild(hair);
    s.layer->addParticleSystemQuad("spray_android.plist", owner.get(), Vec2(1, 1), hair, false, 0);
    hair->removeFromParent();  // the parent goes; the record still reaches its system
    // The frame lets go of what was waiting to be freed. The system has lost its parent by then,
    // and the reference in the record is what keeps it.
    game.harness().frames(1);
    s.layer->moveParticleSystemQuad(owner.get(), Vec2(2, 2));
    EXPECT_EQ(s.layer->getParticleRecords()[0].system->getPosition(), Vec2(2, 2));
    s.layer->removeParticleSystemQuad(owner.get());
    EXPECT_TRUE(s.layer->getParticleRecords().empty());
}
