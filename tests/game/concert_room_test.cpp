// The concert room: locked musicians and their dialogs, the lock-opening show, playing a
// freed musician, and a finished dress-up room freeing Velda.
#include <algorithm>

#include "engine/skeleton/SkeletonAnimation.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/RoomSidePanel.h"
#include "game/interaction/SpineNode.h"
#include "game/rooms/DressUpMediator.h"
#include "game/rooms/UI_yeying.h"
#include "game/state/GameData.h"
#include "tests/game/scene_fixture.h"

using namespace engine;
using testing_support::SceneTest;

namespace {

// Musician indices, which differ from the lock numbers used by the flag vectors and getLockNode:
// Chris is behind lock 3, Alina behind 2, Velda behind 0 and the peacock behind 1. Passing one
// kind of number where the other is meant still compiles, as both are plain ints from 0 to 3.
enum { kChris = 0, kAlina, kVelda, kPeacock };

class ConcertTest : public SceneTest {
protected:
    // The override has to be in place before start() builds the house, so it is set when the
    // fixture is constructed.
    ConcertTest() { GameSceneHouses::overrideContentForTesting(kHouseConcert, &UI_yeying::createRoom); }

    // The room as the story card leaves it (the card itself stands aside).
    UI_yeying* open() {
        // start() alone leaves the musicians locked and no show running; initUI() begins the room
        // proper. The result is null when no room was created. Each call may replace the room, so
        // callers take the returned pointer afresh and drop the old one.
        start(kHouseConcert);
        if (UI_yeying::yeyingInstance) UI_yeying::yeyingInstance->initUI();
        return UI_yeying::yeyingInstance;
    }
    // Takes lock numbers, not musician indices, and is called before open(), because the finished
    // rooms are looked at while the room starts.
    static void setDone(std::initializer_list<int> locks) {
        for (int lock : locks)
            GameData::setFlagAt(GameData::getInstance()->guankaDoneVector, lock, true, "done");
    }
    // A point on the musician's drawing (fractions of its hit box), in the window. The back
    // row is touched high up: the front-left musician's unscaled box reaches their legs.
    static Vec2 on(SpineNode* m, float fx = 0.5f, float fy = 0.5f) {
        // The fractions run from the musician's local origin, so (0.5, 0.5) is the middle of the
        // box; the conversion to world space then applies the musician's own scale and place.
        Size box = m->getSkeletonBounds().size;
        return m->convertToWorldSpace(Vec2(box.width * fx, box.height * fy));
    }
    static Vec2 onMusician(UI_yeying* room, int i) {
        return on(room->getMusician(i), 0.5f, i == kChris || i == kAlina ? 0.75f : 0.5f);
    }
    // A lock node holds the burst as child 0 and the padlock as child 1. Adding a child in front
    // of them would make these two helpers return the wrong nodes.
    static Node* padlock(UI_yeying* room, int lock) { return room->getLockNode(lock)->getChildren().at(1); }
    static Node* burst(UI_yeying* room, int lock) { return room->getLockNode(lock)->getChildren().at(0); }
    // Grey and stopped are separate states, and a locked musician must have both: a grey one whose
    // time scale is 1 would still move.
    static bool frozenGrey(SpineNode* m) { return GameOther::isGray(m) && m->getTimeScale() == 0; }
    // The opposite of frozenGrey, with the tint checked too, so a musician left half coloured by
    // the release does not pass.
    static bool playing(SpineNode* m) {
        return m->getColor() == Color3B::WHITE && m->getTimeScale() == 1 && !GameOther::isGray(m);
    }
    // Counts starts of the sound since the record was last cleared, by exact file name.
    int played(const std::string& name) {
        const auto& all = game().audio().played();
        return int(std::count(all.begin(), all.end(), name));
    }
    // Children 1 to 4 of the dialog are its four texts. Returning all the visible ones, and not
    // the first found, lets a test notice a text left over from an earlier dialog.
    std::vector<std::string> shownTexts(UI_yeying* room) {
        std::vector<std::string> names;
        const auto& children = room->getDialog()->getChildren();
        for (size_t i = 1; i <= 4; ++i)
            if (children.at(i)->isVisible()) names.push_back(children.at(i)->getName());
        return names;
    }
};

TEST_F(ConcertTest, WithNothingFinishedEveryMusicianIsGreyAndFrozenBehindItsPadlock) {
    UI_yeying* room = open();
    ASSERT_NE(room, nullptr);
    for (int i = 0; i < UI_yeying::kMusicians; ++i) {
        ASSERT_NE(room->getMusician(i), nullptr) << i;
        EXPECT_TRUE(frozenGrey(room->getMusician(i))) << i;
        // Here i counts locks while the line above counts musicians; the mismatch does no harm
        // because all four are expected to be in the same state.
        EXPECT_TRUE(padlock(room, i)->isVisible()) << i;
        EXPECT_FALSE(burst(room, i)->isVisible()) << i;
    }
    EXPECT_FALSE(room->getDialog()->isVisible());
    EXPECT_FLOAT_EQ(room->getMusician(kVelda)->getScale(), 0.5f);
    EXPECT_EQ(room->getForeground()->getAnimationName(0), "animation");
    // Five seconds outlast a whole lock show, which is over after 3.9 s, so an unlock that came
    // late would be noticed too.
    harness().seconds(5);
    EXPECT_TRUE(GameData::getInstance()->yeyingUnlockVector == GameData::FlagList(4, false));
}

TEST_F(ConcertTest, AGreyMusiciansDialogShowsOnlyItsTextAndYesLoadsItsRoom) {
    // The digit in a text's name is the lock number plus one: Chris has lock 3 and wenzi4, Velda
    // has lock 0 and wenzi1.
    struct Case {
        int musician;
        const char* text;
        int room;
    } cases[] = {{kChris, "wenzi4_guanka6", kHouseTreatment},
                 {kAlina, "wenzi3_guanka6", kHouseTidyUp},
                 {kVelda, "wenzi1_guanka6", kHouseDressUp},
                 {kPeacock, "wenzi2_guanka6", kHousePeacock}};
    for (const Case& c : cases) {
        // The previous round ended in another house, so each musician needs the concert room
        // opened again.
        UI_yeying* room = open();
        harness().tap(onMusician(room, c.musician));
        Node* dialog = room->getDialog();
        EXPECT_TRUE(dialog->isVisible()) << c.text;
        EXPECT_EQ(shownTexts(room), std::vector<std::string>{c.text});
        Node* yes = GameOther::seekNodeByName(dialog, "yes_guanka6");
        Node* no = GameOther::seekNodeByName(dialog, "no_guanka6");
        // The checks fall on either side of the two delays: at 0.45 s neither button has started,
        // at 0.75 s yes is growing and no still has scale 0, and at 1.55 s both can be tapped.
        harness().seconds(0.45f);
        EXPECT_FLOAT_EQ(yes->getScale(), 0);  // pops in after 0.5 s, the no button after 0.8 s
        harness().seconds(0.3f);
        EXPECT_GT(yes->getScale(), 0);
        EXPECT_FLOAT_EQ(no->getScale(), 0);
        harness().seconds(0.8f);
        harness().tap(at(yes));
        // The room turns inactive within the tap itself, which is what shuts out the tap on the
        // peacock that follows.
        EXPECT_FALSE(room->isActive());
        // Taps after yes change nothing, and the room loads 2 s later.
        harness().tap(onMusician(room, kPeacock));
        // At 1.8 s the concert room must still be there, with its dialog already hidden; 0.3 s
        // more passes the 2 s mark. The dialog is read before that second wait because the room it
        // belongs to is replaced then.
        harness().seconds(1.8f);
        EXPECT_EQ(GameScene::_houseIndex, kHouseConcert) << c.text;
        EXPECT_FALSE(dialog->isVisible());
        harness().seconds(0.3f);
        EXPECT_EQ(GameScene::_houseIndex, c.room) << c.text;
    }
}

TEST_F(ConcertTest, NoClosesTheDialogOnceItHasSettled) {
    UI_yeying* room = open();
    harness().tap(onMusician(room, kChris));
    Node* no = GameOther::seekNodeByName(room->getDialog(), "no_guanka6");
    harness().seconds(0.3f);
    harness().tap(at(room->getDialog()));  // still popping in: ignored
    EXPECT_TRUE(room->getDialog()->isVisible());
    // Brings the dialog to 1.8 s, a full second after the no button begins to appear at 0.8 s.
    harness().seconds(1.5f);
    harness().tap(at(no));
    harness().seconds(1.5f);
    EXPECT_FALSE(room->getDialog()->isVisible());
    EXPECT_TRUE(room->isActive());
    // A musician is tappable again.
    harness().tap(onMusician(room, kAlina));
    EXPECT_EQ(shownTexts(room), std::vector<std::string>{"wenzi3_guanka6"});
    // The dialog remembers the lock and not the musician: Alina is musician 1 but stands behind
    // lock 2.
    EXPECT_EQ(room->getAlertLock(), 2);
    EXPECT_EQ(GameScene::_houseIndex, kHouseConcert);
}

TEST_F(ConcertTest, OneFinishedRoomOpensItsLockWithTheShowOnceOnly) {
    setDone({0});
    UI_yeying* room = open();
    SpineNode* velda = room->getMusician(kVelda);
    // The flag is set as the show starts, before any time has passed, so leaving the room halfway
    // does not bring the show back.
    EXPECT_TRUE(GameData::flagAt(GameData::getInstance()->yeyingUnlockVector, 0, "shown"));
    EXPECT_FLOAT_EQ(burst(room, 0)->getScale(), 0);
    harness().seconds(0.15f);
    EXPECT_FALSE(burst(room, 0)->isVisible());
    harness().seconds(0.1f);  // 0.25 s: the padlock is gone, the burst grows
    // The scale is the end of a running shrink, so a small tolerance stands in for an exact zero.
    EXPECT_NEAR(padlock(room, 0)->getScale(), 0, 1e-4);
    EXPECT_TRUE(burst(room, 0)->isVisible());
    EXPECT_TRUE(frozenGrey(velda));
    harness().seconds(0.2f);  // 0.45 s: released
    EXPECT_TRUE(playing(velda));
    EXPECT_FLOAT_EQ(burst(room, 0)->getScale(), 1);
    // The waits add up to 0.15 + 0.1 + 0.2 + 3.6 = 4.05 s, just past the end of the fade.
    harness().seconds(3.6f);  // faded out 3.9 s after the start
    EXPECT_EQ(burst(room, 0)->getOpacity(), 0);
    for (int i : {kChris, kAlina, kPeacock}) EXPECT_TRUE(frozenGrey(room->getMusician(i))) << i;

    // The next visit starts with the lock open and runs no show.
    room = open();
    EXPECT_FALSE(padlock(room, 0)->isVisible());
    EXPECT_TRUE(playing(room->getMusician(kVelda)));
    // A show would have put the burst at scale 0 first, so a scale of 1 here tells that none was
    // prepared.
    EXPECT_FLOAT_EQ(burst(room, 0)->getScale(), 1);
    EXPECT_FALSE(burst(room, 0)->isVisible());
    harness().seconds(1);
    EXPECT_FALSE(burst(room, 0)->isVisible());
}

TEST_F(ConcertTest, TwoFinishedRoomsOpenOneSecondApartInIncreasingOrder) {
    // Given in falling order on purpose: the opening order has to come from the lock numbers and
    // not from the order of finishing.
    setDone({3, 1});
    UI_yeying* room = open();
    SpineNode* peacock = room->getMusician(kPeacock);  // lock 1
    SpineNode* chris = room->getMusician(kChris);      // lock 3
    // Lock 1 starts at 0 s and releases its musician by 0.45 s, while lock 3 starts at 1 s. After
    // one more second lock 3 is 0.45 s into its own show, the same point at which lock 1 was
    // checked.
    harness().seconds(0.45f);
    EXPECT_TRUE(playing(peacock));
    EXPECT_TRUE(frozenGrey(chris));
    EXPECT_FLOAT_EQ(padlock(room, 3)->getScale(), 1);
    harness().seconds(1.0f);
    EXPECT_NEAR(padlock(room, 3)->getScale(), 0, 1e-4);
    EXPECT_TRUE(playing(chris));
    for (int i : {kAlina, kVelda}) EXPECT_TRUE(frozenGrey(room->getMusician(i))) << i;
    GameData::FlagList shown = GameData::getInstance()->yeyingUnlockVector;
    // The list is indexed by lock. The extra parentheses keep the commas inside the braces from
    // splitting the macro's arguments.
    EXPECT_EQ(shown, (GameData::FlagList{false, true, false, true}));
}

TEST_F(ConcertTest, AFreedMusicianPlaysItsPieceItsNumberOfTimesAndIgnoresTapsMeanwhile) {
    // With the locks already recorded as opened, the musicians are free from the start and no show
    // has to be waited for.
    GameData::getInstance()->yeyingUnlockVector.assign(4, true);
    struct Case {
        int musician;
        const char* sound;
        int performances;
    } cases[] = {{kChris, "yueqi_chris.mp3", 6},
                 {kAlina, "yueqi_alina.mp3", 3},
                 {kVelda, "yueqi_velda.mp3", 2},
                 {kPeacock, "yueqi_kongque.mp3", 5}};
    for (const Case& c : cases) {
        UI_yeying* room = open();
        SpineNode* m = room->getMusician(c.musician);
        ASSERT_TRUE(playing(m)) << c.sound;
        harness().tap(onMusician(room, c.musician));
        EXPECT_EQ(m->getAnimationName(0), "dongtai") << c.sound;
        // The sound starts once for a tap, not once for each performance: the count is still 1
        // before the second accepted tap and 2 after it.
        EXPECT_EQ(played(c.sound), 1) << c.sound;
        EXPECT_FALSE(room->getDialog()->isVisible());
        // The length comes from the animation itself, so the waits below hold if the piece is made
        // longer or shorter.
        const float piece = m->getCurrent(0)->getAnimation()->getDuration();
        harness().seconds(piece * 0.5f);
        harness().tap(onMusician(room, c.musician));
        EXPECT_EQ(played(c.sound), 1) << c.sound;
        // One performance short of its count it still plays; then it rests.
        harness().seconds(piece * (c.performances - 1));
        EXPECT_EQ(m->getAnimationName(0), "dongtai") << c.sound;
        EXPECT_EQ(room->getPlayCount(c.musician), c.performances - 1) << c.sound;
        harness().seconds(piece * 0.6f);
        EXPECT_EQ(m->getAnimationName(0), "daiji") << c.sound;
        EXPECT_EQ(room->getPlayCount(c.musician), 0) << c.sound;
        harness().tap(onMusician(room, c.musician));
        EXPECT_EQ(played(c.sound), 2) << c.sound;
        game().audio().clearRecord();
    }
}

TEST_F(ConcertTest, AHeldMusicianIsNotPickedUp) {
    setDone({0, 1, 2, 3});
    UI_yeying* room = open();
    // With shows one second apart the fourth starts at 3 s and releases its musician by about 3.45
    // s, so all four are free before the first press.
    harness().seconds(5);
    for (int i = 0; i < UI_yeying::kMusicians; ++i) {
        // Near the musician's origin, where the generic press finds the stage's child.
        Vec2 p = on(room->getMusician(i), 0.02f, 0.02f);
        harness().touchDown(p);
        // Held still for half a second and then moved 40 units, the touch is a long press with a
        // drag and not a tap.
        harness().seconds(0.5f);
        harness().touchMove(p + Vec2(0, 40));
        harness().touchUp(p + Vec2(0, 40));
        harness().frames(1);
        EXPECT_TRUE(room->getMusician(i)->isVisible()) << i;
        EXPECT_EQ(room->getDropIcon(), nullptr) << i;
        EXPECT_EQ(room->getDropTargetNode(), nullptr) << i;
    }
}

TEST_F(ConcertTest, AListenerLeftOnAMusicianDoesNotReachARoomThatHasGone) {
    GameData::getInstance()->yeyingUnlockVector.assign(4, true);
    UI_yeying* room = open();
    SpineNode* velda = room->getMusician(kVelda);
    harness().tap(onMusician(room, kVelda));
    // The stage keeps the musician alive while the room goes.
    RefPtr<Node> stage(velda->getParent());
    // This destroys the room, so from here on the pointer must not be used; the static instance is
    // asked instead.
    room->removeFromParent();
    harness().seconds(5);
    EXPECT_EQ(UI_yeying::yeyingInstance, nullptr);
    // It is the room that counts the performances and puts the musician back to daiji, so without
    // it the playing animation stays.
    EXPECT_EQ(velda->getAnimationName(0), "dongtai");
}

TEST_F(ConcertTest, FinishingTheDressUpRoomFreesVeldaAtTheNextVisit) {
    GameSceneHouses::overrideContentForTesting(kHouseDressUp, &DressUpMediator::createRoom);
    start(kHouseDressUp);
    DressUpMediator* dressUp = DressUpMediator::DressUpMediatorInstance;
    ASSERT_NE(dressUp, nullptr);
    dressUp->initUI();
    harness().seconds(4);  // the tabs have come in
    Node* tabs = dressUp->getTabLayout();
    // Item 2 is a real piece in all five lists. Item 0 would not do for the earrings and the
    // necklace, where it takes the jewel off and does not count towards completion.
    for (auto [tab, item] :
         {std::pair{"button1_guanka1", 2}, std::pair{"button2_guanka1", 2}, std::pair{"button3_guanka1", 2},
          std::pair{"button4_guanka1", 2}, std::pair{"button5_guanka1", 2}}) {
        harness().tap(at(GameOther::seekNodeByName(tabs, tab)));
        // The list ignores taps while it slides open, so the item is tapped after the slide.
        harness().seconds(0.8f);
        harness().tap(at(dressUp->getSidePanel()->getIcons().at(size_t(item))));
        harness().seconds(1.5f);
    }
    // Flag 0 of the finished rooms is lock 0 of the concert room, which is Velda's; this is the
    // link between the two rooms.
    ASSERT_TRUE(GameData::flagAt(GameData::getInstance()->guankaDoneVector, 0, "done"));

    GameScene::gameScene->setLoading(GameScene::gameScene, kHouseConcert, 0);
    harness().seconds(0.5f);
    ASSERT_NE(UI_yeying::yeyingInstance, nullptr);
    UI_yeying* room = UI_yeying::yeyingInstance;
    // Loading the room does not open the lock by itself. She stays grey until initUI() runs the
    // show, and 0.5 s is enough for her release.
    EXPECT_TRUE(frozenGrey(room->getMusician(kVelda)));
    room->initUI();
    harness().seconds(0.5f);
    EXPECT_TRUE(playing(room->getMusician(kVelda)));
    for (int i : {kChris, kAlina, kPeacock}) EXPECT_TRUE(frozenGrey(room->getMusician(i))) << i;
}

}  // namespace
