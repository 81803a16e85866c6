// The shared slot flash: gray at 166/255, back to full colour in 23 frames, each flash
// stepping its own kind's slots; a new flash replaces the running one or joins it.
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/interaction/DropMediator.h"
#include "game/interaction/SlotFlash.h"
#include "tests/game/GameFixture.h"

using namespace engine;
using testing_support::GameFixture;

namespace {

// Two kinds, one slot each, on a bare node that runs the frames.
struct FlashScene {
    explicit FlashScene(GameFixture& game, SlotFlash::Rule rule) : harness(game.harness()) {
        harness.runScene(Scene::create());
        owner = Node::create();
        harness.scene()->addChild(owner);
        for (int i = 0; i < 2; ++i) {
            slotData[i].index = i;
            slotData[i].color = Color4F(1, 1, 1, 1);
        }
        flash = std::make_unique<SlotFlash>(
            owner, [this](int kind) { return std::vector<Slot*>{&slots[kind]}; }, rule);
    }
    float gray(int kind) const { return slots[kind].getColor().r; }

    testing_support::Harness& harness;
    Node* owner;
    BoneData boneData;
    Bone bone{boneData, nullptr};
    SlotData slotData[2];
    Slot slots[2] = {Slot(slotData[0], bone), Slot(slotData[1], bone)};
    std::unique_ptr<SlotFlash> flash;
};

}  // namespace

TEST(SlotFlash, GraysThenComesBackInTwentyThreeFramesWhateverListIsOpen) {
    GameFixture game;
    FlashScene s(game, SlotFlash::Rule::Replace);
    s.flash->start(1);
    EXPECT_FLOAT_EQ(s.gray(1), 166 / 255.0f);
    EXPECT_FLOAT_EQ(s.gray(0), 1);
    DropMediator::_curListType = 0;  // another list opened meanwhile: the flash still runs its own
    s.harness.frames(22);
    EXPECT_LT(s.gray(1), 1);
    s.harness.frames(1);
    EXPECT_FLOAT_EQ(s.gray(1), 1);
    s.harness.frames(1);
    EXPECT_TRUE(s.flash->queue().empty());
    EXPECT_FALSE(s.owner->isScheduled("SlotFlash"));
}

TEST(SlotFlash, ANewFlashReplacesOrJoinsTheRunningOne) {
    struct Case {
        SlotFlash::Rule rule;
        std::vector<int> queue;
        bool firstBack;  // the first kind's slot is back at full colour in the end
    } cases[] = {{SlotFlash::Rule::Replace, {1}, false}, {SlotFlash::Rule::Join, {0, 1}, true}};
    for (const Case& c : cases) {
        GameFixture game;
        FlashScene s(game, c.rule);
        s.flash->start(0);
        s.harness.frames(5);
        s.flash->start(1);
        EXPECT_EQ(s.flash->queue(), c.queue);
        s.harness.frames(30);
        EXPECT_TRUE(s.flash->queue().empty());
        EXPECT_FLOAT_EQ(s.gray(1), 1);
        EXPECT_EQ(s.gray(0) == 1, c.firstBack);
    }
}
