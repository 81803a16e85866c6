// Frame animation: which frame shows when, loops, restoring the sprite's own frame, reverse.
#include <gtest/gtest.h>

#include <vector>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionManager.h"
#include "engine/action/Animation.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/action/ActionProbe.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {

// A 40 × 10 texture: frame i is the 10 × 10 square at x = 10 i; the sprite's own picture is
// the whole strip, so the shown frame can be read off the texture rectangle.
struct Fixture {
    testing_support::Harness harness;
    RefPtr<Texture2D> texture;
    std::vector<RefPtr<SpriteFrame>> frames;
    Sprite* sprite = nullptr;

    Fixture() {
        texture = Texture2D::create();
        texture->initWithSize(40, 10);
        for (int i = 0; i < 3; ++i)
            frames.push_back(
                SpriteFrame::createWithTexture(texture.get(), Rect(10.0f * float(i), 0, 10, 10)));
        sprite = Sprite::createWithTexture(texture.get());
        harness.scene()->addChild(sprite);
    }
    // The frame on show, or -1 for the sprite's own picture.
    int shown() const {
        const Rect& r = sprite->getTextureRect();
        return r.size.width == 40 ? -1 : int(r.origin.x / 10);
    }
    Animate* animate(unsigned loops, bool restore) {
        std::vector<SpriteFrame*> raw;
        for (const auto& frame : frames) raw.push_back(frame.get());
        Animation* animation = Animation::createWithSpriteFrames(raw, 0.1f, loops);
        animation->setRestoreOriginalFrame(restore);
        return Animate::create(animation);
    }
};

}  // namespace

TEST(Animate, SwitchesEachFrameWhenItsTimeIsReached) {
    struct {
        float dt;
        int framesPerPicture;
    } rates[] = {{1 / 60.0f, 6}, {1 / 30.0f, 3}, {0.05f, 2}, {0.1f, 1}};
    for (const auto& r : rates) {
        Fixture f;
        Animate* animate = f.animate(2, false);
        EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
        f.sprite->runAction(animate);
        EXPECT_EQ(f.shown(), -1);
        Director::getInstance()->tick(0);
        EXPECT_EQ(f.shown(), 0);
        int total = 6 * r.framesPerPicture;
        for (int k = 1; k <= total + 2; ++k) {
            Director::getInstance()->tick(r.dt);
            int want = k >= total ? 2 : (k / r.framesPerPicture) % 3;
            ASSERT_EQ(f.shown(), want) << "dt " << r.dt << " frame " << k;
        }
        EXPECT_EQ(f.sprite->getNumberOfRunningActions(), 0u);
    }
}

TEST(Animate, RestoresTheOriginalFrameWhenAskedAtTheEndOrWhenStopped) {
    struct {
        bool restore;
        float runFor;
        int want;
    } cases[] = {{true, 1, -1}, {false, 1, 2}, {true, 0.15f, -1}, {false, 0.15f, 1}};
    for (const auto& c : cases) {
        Fixture f;
        f.sprite->runAction(f.animate(1, c.restore));
        Director::getInstance()->tick(c.runFor);
        f.sprite->stopAllActions();
        EXPECT_EQ(f.shown(), c.want) << c.restore << " " << c.runFor;
    }
}

TEST(Animate, ReversePlaysTheFramesBackwards) {
    Fixture f;
    f.sprite->runAction(f.animate(1, false)->reverse());
    std::vector<int> seen;
    for (int k = 0; k < 3; ++k) {
        Director::getInstance()->tick(k == 0 ? 0 : 0.1f);
        seen.push_back(f.shown());
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));
}

TEST(Animate, EmptyAnimationsAndOtherTargetsDoNothingHarmful) {
    Fixture f;
    // No frames (what the game builds for an unknown kind): done at once.
    f.sprite->runAction(Animate::create(Animation::createWithSpriteFrames({}, 0.3f)));
    Director::getInstance()->tick(0);
    EXPECT_EQ(f.shown(), -1);
    EXPECT_EQ(f.sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    Node* plain = Node::create();
    f.harness.scene()->addChild(plain);
    plain->runAction(f.animate(1, true));
    action_test::advance(0.5, 0.1f);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

TEST(Animate, SpriteDestroyedMidAnimationIsNotRestored) {
    Fixture f;
    f.harness.frames(1);  // the scene is now the sprite's only owner
    f.sprite->runAction(RepeatForever::create(f.animate(1, true)));
    Director::getInstance()->tick(0.15f);
    // Without cleanup the actions stop only from the node's destructor.
    f.sprite->removeFromParentAndCleanup(false);
    Director::getInstance()->tick(0.1f);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}
