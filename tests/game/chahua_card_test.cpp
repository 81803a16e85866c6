// The story card: which rooms show it, its fly-in with the frozen first pose and the voice
// line, the waits, skipping by touch, the fly-out and starting the room exactly once.
#include <algorithm>

#include "engine/skeleton/SkeletonNode.h"
#include "game/app/MenuLayer.h"
#include "game/app/RoomHooks.h"
#include "game/interaction/ButtonMediator.h"
#include "game/interaction/SpineNode.h"
#include "game/rooms/UI_chahua.h"
#include "tests/game/scene_fixture.h"

using namespace engine;
using testing_support::SceneTest;

namespace {

int count(const std::vector<std::string>& names, const std::string& name) {
    return int(std::count(names.begin(), names.end(), name));
}

// Counted by ProbeRoom::initUI(). It outlives a single test, so the fixture's constructor sets it
// back to zero.
int roomStarts = 0;

// A room that counts the touches that reach it.
class ProbeRoom : public ButtonMediator, public StoryRoomHooks {
public:
    static ButtonMediator* make() { return engine::createObject<ProbeRoom>(); }
    static inline int touches = 0;
    void initUI() override { ++roomStarts; }
    bool onTouchBegan(Touch*, Event*) override {
        ++touches;
        return true;
    }
};

// Uses the real story card but puts a ProbeRoom behind it in houses 1 to 7, so the tests can count
// room starts and the touches that get past the card.
class StoryCardTest : public SceneTest {
protected:
    StoryCardTest() {
        roomStarts = 0;
        ProbeRoom::touches = 0;
        GameSceneHouses::overrideStoryCardForTesting(&UI_chahua::createCard);
        for (int house = 1; house <= 7; ++house)
            GameSceneHouses::overrideContentForTesting(house, &ProbeRoom::make);
    }
    // Looks the card up afresh by its tag and gives null when there is no scene or the card has
    // gone. Tests use that to see that it was removed.
    static UI_chahua* card() {
        return GameScene::gameScene ? dynamic_cast<UI_chahua*>(GameScene::gameScene->getChildByTag(1116))
                                    : nullptr;
    }
    // Runs frames until the illustration has played; false after `limit` seconds.
    bool untilClosable(UI_chahua* c, float limit = 10) {
        // One second is 60 frames, so the default limit of 10 allows 600. The state is checked
        // once more after the last frame.
        for (int frame = 0; frame < int(limit * 60); ++frame) {
            if (c->isClosable()) return true;
            harness().frames(1);
        }
        return c->isClosable();
    }
    static Vec2 centre() { return Vec2(384, 512); }
};

TEST_F(StoryCardTest, OpensRoomsOneToSixButNotTheMapOrTheTotemRoom) {
    for (int house : {1, 2, 3, 4, 5, 6, 7, 14}) {
        start(house);
        // House 7 has a probe room like the first six, so it is the house number that keeps the
        // card away there.
        bool expected = house <= 6;
        EXPECT_EQ(card() != nullptr, expected) << house;
        if (!expected) continue;
        EXPECT_EQ(GameMediator::instance, card());
        SpineNode* illustration = card()->getIllustration();
        ASSERT_NE(illustration, nullptr);
        EXPECT_EQ(illustration->getSkeletonName().empty(), false) << house;
        EXPECT_EQ(illustration->getPosition(), UI_chahua::contentFor(house).position) << house;
        EXPECT_EQ(illustration->getParent(), card()->getPanel());
    }
}

TEST_F(StoryCardTest, FliesInFrozenThenPlaysTheVoiceLineAndTheIllustration) {
    start(3);
    UI_chahua* c = card();
    ASSERT_NE(c, nullptr);
    Node* panel = c->getPanel();
    // The height at which the panel's lower edge sits on the top of the 1024-high screen: 1536 at
    // a scale of 1. After one frame it may be slightly lower, hence the range below.
    float away = 1024 + 1024 * 0.5f * panel->getScaleY();
    // Just above the top edge, one frame into the fly-in.
    EXPECT_GT(panel->getPositionY(), 1300);
    EXPECT_LE(panel->getPositionY(), away);
    // The animation is already set but runs at speed 0, which holds it on its first pose during
    // the fly-in.
    EXPECT_EQ(c->getIllustration()->getTimeScale(), 0);
    EXPECT_EQ(c->getIllustration()->getAnimationName(0), "animation");
    // The two steps reach 0.9 and 1.05 seconds, one on each side of the moment the panel arrives.
    // Voice and illustration must start between them.
    harness().seconds(0.9f);
    EXPECT_EQ(c->getIllustration()->getCurrent(0)->getTrackTime(), 0);
    EXPECT_EQ(count(game().audio().played(), "chahua_velda3.mp3"), 0);
    harness().seconds(0.15f);
    EXPECT_FLOAT_EQ(panel->getPositionY(), 512);
    EXPECT_EQ(count(game().audio().played(), "chahua_velda3.mp3"), 1);
    EXPECT_EQ(c->getIllustration()->getTimeScale(), 1);
    EXPECT_FALSE(c->isClosable());
}

TEST_F(StoryCardTest, TouchesBeforeTheIllustrationEndsDoNothingAndAreSwallowed) {
    start(1);
    UI_chahua* c = card();
    // The times add up, so the taps fall at 0.5, 1.5 and 3 seconds: one during the fly-in, the
    // others while the illustration plays.
    for (float t : {0.5f, 1.0f, 1.5f}) {
        harness().seconds(t);
        harness().tap(centre());
    }
    EXPECT_FALSE(c->isClosable());
    EXPECT_EQ(card(), c);
    EXPECT_FLOAT_EQ(c->getPanel()->getPositionY(), 512);
    EXPECT_EQ(ProbeRoom::touches, 0);
    EXPECT_EQ(roomStarts, 0);
}

TEST_F(StoryCardTest, ATouchWhileWaitingClosesItAndTheRoomStartsOnce) {
    // Early in the wait, and just before the wait's own timer fires during the fly-out.
    for (float touchAfter : {0.5f, 2.9f}) {
        roomStarts = 0;
        ProbeRoom::touches = 0;
        start(1);
        UI_chahua* c = card();
        ASSERT_TRUE(untilClosable(c));
        harness().seconds(touchAfter);
        harness().tap(centre());
        // The card stops being closable at the touch itself, well before it has left the screen.
        EXPECT_FALSE(c->isClosable());
        harness().seconds(0.9f);
        EXPECT_GT(c->getPanel()->getPositionY(), 1000);
        EXPECT_EQ(roomStarts, 0);
        harness().seconds(0.15f);
        EXPECT_EQ(card(), nullptr) << touchAfter;
        EXPECT_EQ(roomStarts, 1) << touchAfter;
        EXPECT_EQ(GameMediator::instance, nullptr);
        // Four more seconds go past the end of the 3-second wait, so a second start from the timer
        // would show up here.
        harness().seconds(4.0f);
        EXPECT_EQ(roomStarts, 1) << touchAfter;
        // With the card gone, touches reach the room.
        harness().tap(centre());
        // The count is exactly 1 because the tap that closed the card did not reach the room.
        EXPECT_EQ(ProbeRoom::touches, 1) << touchAfter;
    }
}

TEST_F(StoryCardTest, WaitsPerRoomAfterTheIllustration) {
    for (int house = 1; house <= 6; ++house) {
        roomStarts = 0;
        start(house);
        UI_chahua* c = card();
        ASSERT_TRUE(untilClosable(c)) << house;
        float wait = UI_chahua::contentFor(house).wait;
        // Checks 0.05 seconds before and after the end of the wait. For house 2 that is 7.95
        // seconds, still closable, and 8.05, already closing.
        harness().seconds(wait - 0.05f);
        EXPECT_TRUE(c->isClosable()) << house;
        harness().seconds(0.1f);
        EXPECT_FALSE(c->isClosable()) << house;
        // Together with the 0.05 seconds already gone, this is enough for the fly-out to finish
        // and the room to start.
        harness().seconds(1.0f);
        EXPECT_EQ(roomStarts, 1) << house;
        EXPECT_EQ(card(), nullptr) << house;
    }
    // The loop takes its waits from contentFor() itself, so it would accept any value. These lines
    // pin the actual numbers.
    EXPECT_FLOAT_EQ(UI_chahua::contentFor(2).wait, 8.0f);
    EXPECT_FLOAT_EQ(UI_chahua::contentFor(6).wait, 4.5f);
    EXPECT_FLOAT_EQ(UI_chahua::contentFor(1).wait, 3.0f);
}

TEST_F(StoryCardTest, TheBackdropAndTheMenuButtonFollowTheCard) {
    start(4);
    UI_chahua* c = card();
    Node* black = c->getChildByName("noclick");
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->getLocalZOrder(), -1);
    ASSERT_NE(MenuLayer::XMenuSprite, nullptr);
    EXPECT_FALSE(MenuLayer::XMenuSprite->isVisible());
    ASSERT_TRUE(untilClosable(c));
    harness().tap(centre());
    // The menu button is back as soon as the card is touched, not only once the fly-out is over.
    EXPECT_TRUE(MenuLayer::XMenuSprite->isVisible());
    harness().seconds(1.1f);
    EXPECT_EQ(card(), nullptr);
}

TEST_F(StoryCardTest, AHouseWithoutContentHasNoVoiceAndTheDefaultWait) {
    // House 9 has no entry of its own, so this shows the fallback: null for the voice, which
    // callers have to expect, and a wait of 3 seconds.
    UI_chahua::Content none = UI_chahua::contentFor(9);
    EXPECT_EQ(none.voice, nullptr);
    EXPECT_EQ(none.position, Vec2(0, 0));
    EXPECT_FLOAT_EQ(none.wait, 3.0f);
}

}  // namespace
