// The treatment room: the tool gating, his faces at each pick-up, the photo, the blood, the ointment and the
// bandages, and the crutch from the side panel (click, lock, reward badge).
#include <algorithm>
#include <set>

#include "engine/io/AssetPack.h"
#include "game/host/ADManager.h"
#include "game/interaction/ListIconMediator.h"
#include "game/rooms/UI_alert.h"
#include "game/state/GameData.h"
#include "tests/game/photo_support.h"
#include "tests/game/treatment_fixture.h"
#include "tests/support/TempDir.h"

using namespace engine;
using photo_test::drawn;
using photo_test::drawnWithout;
using photo_test::pixel;
using treatment_test::TreatmentTest;

namespace {

// One wipe takes 20 of 255 off a blood mark's alpha, and a mark is gone once less than one step is
// left. Twelve wipes from full leave 255 - 12 * 20 = 15, which is below 20.
constexpr float kStep = 20 / 255.0f;

// Looks just at the direct children of the running game scene, so an alert nested deeper would not
// be found. The scene must exist, because the pointer is not checked.
bool alertShown() {
    for (Node* child : GameScene::gameScene->getChildren())
        if (dynamic_cast<UI_alert*>(child)) return true;
    return false;
}

// The helpers do one step of the treatment each and build on one another: wipe() needs the swab to
// be white, cover() needs all three marks wiped because the tubes are grey until then, and
// bandage() needs the tray that comes in after the first covered scrape. They wait out the
// animations they start, so a test can go straight on to the next touch, and they leave most of
// the checking to the tests.
class TreatmentRoomTest : public TreatmentTest {
protected:
    // Wipes blood mark `i` away and puts ointment on scrape `i`.
    void wipe(UI_zhiliao* room, int i) {
        // The index is not checked, so it must be 0 to 2. Use each mark once: treat() looks for a
        // change of alpha, and a mark already wiped has none left to give, which would be reported
        // as a failure.
        Slot* mark = room->getBloodSlots()[size_t(i)];
        treat(room, UI_zhiliao::kSwab, mark, [&] { return alpha(mark) < kStep; });
    }
    void cover(UI_zhiliao* room, int i) {
        Slot* scrape = room->getOintmentSlots()[size_t(i)];
        // A scrape starts at alpha 0 and is finished at full alpha, the reverse of a blood mark. A
        // half-covered scrape may be passed in too, as treat() compares with the alpha it finds.
        treat(room, UI_zhiliao::kTube2, scrape, [&] { return alpha(scrape) >= 1; });
    }
    // Drags the bandage from the tray and lets go over the scrape. It expects nothing about the
    // result, so it serves for a refused drop as well as for an accepted one.
    void bandage(UI_zhiliao* room, int i) {
        Node* tray = room->getStage()->getChildByName("tuopan_guanka5");
        harness().drag(at(tray->getChildByName("2bengdai_guanka5")),
                       boneAt(room, room->getOintmentSlots()[size_t(i)]), 0.3f);
        harness().seconds(1.2f);  // the way home and the bandage's animation
    }
    // Opens the crutch list with the crutch button made the current step.
    RoomSidePanel* openList(UI_zhiliao* room) {
        // The step comes first, since a tap on a grey crutch button opens nothing.
        room->setGongjuLogic(5);
        harness().tap(at(tool(room, UI_zhiliao::kCrutch)));
        // The panel has to be in place before icon positions are read, or later touches would land
        // beside the icons.
        harness().seconds(0.8f);
        return room->getSidePanel();
    }
    // Gives the icon's present place in the window. Ask again after the list has scrolled, as an
    // older answer no longer points at the icon.
    Vec2 crutchIcon(RoomSidePanel* panel, int index) {
        return at(dynamic_cast<ListIconMediator*>(panel->getIcons().at(size_t(index)))->getPicture());
    }
    // Swipes the list up so that its last entries are in view.
    void scrollDown(RoomSidePanel* panel) {
        Node* area = panel->getPanel()->getChildByName("quyu_touming");
        Vec2 c = at(area);
        // The area's height is in its parent's units, so the parent's scale turns it into window
        // pixels. With a height of 500 at scale 1 the finger travels from 150 below the centre to
        // 150 above it.
        float h = area->getContentSize().height * area->getParent()->getScaleY();
        harness().drag(c - Vec2(0, h * 0.3f), c + Vec2(0, h * 0.3f), 0.3f);
        harness().seconds(1.0f);
    }
};

// Goes through the steps by hand with setGongjuLogic() and checks two things for each tool: its
// colour, and whether a press makes it the drag target. Both have to agree with the table, so a
// grey tool that could still be picked up fails here too.
TEST_F(TreatmentRoomTest, OnlyTheCurrentStepsToolsAreWhiteAndStartADrag) {
    UI_zhiliao* room = open();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(room->getToolLayer()->isVisible());
    struct Case {
        int step;
        std::vector<int> white;
    } cases[] = {{-1, {0}}, {0, {1, 2}}, {2, {3}}, {3, {4, 5}}, {5, {6}}};
    // Step -1 is the state in which just the swab is white. The numbers on the right are the
    // tools' indices among the children of the tools node.
    for (const Case& c : cases) {
        room->setGongjuLogic(c.step);
        for (int i = 0; i < UI_zhiliao::kTools; ++i) {
            bool white = std::count(c.white.begin(), c.white.end(), i) > 0;
            EXPECT_EQ(!GameOther::isGray(tool(room, i)), white) << "step " << c.step << " tool " << i;
            // The crutch button opens the side panel and is not dragged, so its press is tried
            // separately after the loop.
            if (i == UI_zhiliao::kCrutch) continue;
            harness().touchDown(at(tool(room, i)));
            // The first tube and the thread hand over the tube and the needle beside them.
            int dragged = i == UI_zhiliao::kTube1    ? UI_zhiliao::kTube2
                          : i == UI_zhiliao::kThread ? UI_zhiliao::kNeedle
                                                     : i;
            // For a white tool the drag target must be the expected node; for a grey one it must
            // be anything else, null included.
            EXPECT_EQ(room->getDropTargetNode() == tool(room, dragged), white)
                << "step " << c.step << " tool " << i;
            harness().touchUp(at(tool(room, i)));
            // The released tool needs time to get home, or the next press could meet it on its
            // way.
            harness().seconds(0.4f);
        }
    }
    // A grey crutch button opens nothing.
    room->setGongjuLogic(-1);
    harness().tap(at(tool(room, UI_zhiliao::kCrutch)));
    harness().seconds(0.5f);
    EXPECT_FALSE(room->getSidePanel()->isPanelIn());
}

// The press alone sets off the reaction. The swab is let go where it hangs, so no blood is wiped
// and it stays white for all thirty rounds.
TEST_F(TreatmentRoomTest, EachPickUpMakesHimReactOnceWithOneOfFiveFacesAndThenIdle) {
    UI_zhiliao* room = open();
    ASSERT_NE(room, nullptr);
    const std::set<std::string> faces{"jingya", "beishangbianjingya", "beiyong biaoqing", "daijigaoxing",
                                      "daijinaguobianweixiao"};
    std::set<std::string> seen;
    // One pick-up shows one face, so it takes many to collect the set. The comparison at the end
    // fails if one of the five was not seen.
    for (int i = 0; i < 30; ++i) {
        harness().touchDown(at(tool(room, UI_zhiliao::kSwab)));
        ASSERT_NE(room->getDropTargetNode(), nullptr);
        std::string face = room->getPatient()->getAnimationName(0);
        EXPECT_TRUE(faces.count(face)) << face;
        seen.insert(face);
        harness().touchUp(at(tool(room, UI_zhiliao::kSwab)));
        harness().seconds(1.7f);  // the longest face and the mix back
        std::string idle = room->getPatient()->getAnimationName(0);
        // Either idle animation will do, but a face still playing here means the reaction did not
        // end by itself.
        EXPECT_TRUE(idle == "daiji1" || idle == "daiji2") << "after " << face << ": " << idle;
    }
    EXPECT_EQ(seen, faces);
}

TEST_F(TreatmentRoomTest, TheTwelfthWipeTakesAMarkAndTheThirdMarkHandsOverTheTubes) {
    UI_zhiliao* room = open();
    ASSERT_EQ(room->getBloodSlots().size(), 3u);
    Slot* mark = room->getBloodSlots()[0];
    harness().touchDown(at(tool(room, UI_zhiliao::kSwab)));
    EXPECT_NE(room->getChildByTag(9989), nullptr);  // arrows at the marks
    // The sweep stops at the first move that changes the mark, so this is already wipe number one.
    Vec2 spot = findSpot(boneAt(room, mark), [&] { return alpha(mark) < 1; });
    rub(spot, 10);
    // One wipe from the sweep and ten from rub() make eleven: 255 - 11 * 20 = 35, still a whole
    // step or more, so the mark does not count yet.
    EXPECT_NEAR(alpha(mark), 35 / 255.0f, 1e-4);
    EXPECT_EQ(room->getBloodWiped(), 0);
    // The twelfth wipe leaves 15 of 255, less than one step, and the mark is counted at that
    // moment, with the finger still down.
    rub(spot, 1);
    EXPECT_EQ(room->getBloodWiped(), 1);
    EXPECT_LT(alpha(mark), kStep);
    rub(spot, 3);  // nothing left to wipe there
    EXPECT_EQ(room->getBloodWiped(), 1);
    harness().touchUp(spot);
    harness().seconds(0.4f);

    wipe(room, 1);
    EXPECT_EQ(room->getBloodWiped(), 2);
    // Two marks of three are not enough to change the step, so the swab must still be usable for
    // the last one.
    EXPECT_FALSE(GameOther::isGray(tool(room, UI_zhiliao::kSwab)));
    wipe(room, 2);
    EXPECT_EQ(room->getBloodWiped(), 3);
    EXPECT_TRUE(GameOther::isGray(tool(room, UI_zhiliao::kSwab)));
    EXPECT_FALSE(GameOther::isGray(tool(room, UI_zhiliao::kTube1)));
    EXPECT_FALSE(GameOther::isGray(tool(room, UI_zhiliao::kTube2)));
    EXPECT_EQ(room->getPatient()->getAnimationName(0), "gaoxing");
    // The swab went home by itself and is grey now.
    EXPECT_EQ(room->getDropTargetNode(), nullptr);
    EXPECT_TRUE(tool(room, UI_zhiliao::kSwab)->isVisible());
}

TEST_F(TreatmentRoomTest, ThirteenStrokesCoverAScrapeAndOnlyACoveredScrapeTakesABandage) {
    UI_zhiliao* room = open();
    // The tubes are grey until the third mark is gone, so the ointment cannot be tried without
    // this.
    for (int i = 0; i < 3; ++i) wipe(room, i);
    Node* tray = room->getStage()->getChildByName("tuopan_guanka5");
    ASSERT_FALSE(tray->isVisible());

    Slot* scrape = room->getOintmentSlots()[0];
    harness().touchDown(at(tool(room, UI_zhiliao::kTube2)));
    Vec2 spot = findSpot(boneAt(room, scrape), [&] { return alpha(scrape) > 0; });
    // With the sweep's own stroke this makes twelve, one short of covering the scrape. The next
    // single stroke is the thirteenth.
    rub(spot, 11);
    EXPECT_LT(alpha(scrape), 1.0f);
    EXPECT_EQ(room->getOintmentCount(), 0);
    rub(spot, 1);
    EXPECT_FLOAT_EQ(alpha(scrape), 1.0f);
    EXPECT_EQ(room->getOintmentCount(), 1);
    harness().touchUp(spot);
    harness().seconds(0.6f);
    EXPECT_TRUE(tray->isVisible());
    EXPECT_TRUE(tray->getChildByName("2bengdai_guanka5")->isVisible());

    // Half a scrape of ointment takes no bandage.
    Slot* second = room->getOintmentSlots()[1];
    harness().touchDown(at(tool(room, UI_zhiliao::kTube2)));
    // Five strokes in all, the sweep's one and four more, which is far from the thirteen a scrape
    // needs.
    rub(findSpot(boneAt(room, second), [&] { return alpha(second) > 0; }), 4);
    harness().touchUp(Vec2(400, 900));
    harness().seconds(0.4f);
    bandage(room, 1);
    EXPECT_FALSE(room->getBandaged()[1]);
    // Bandage slots are numbered from 1, so scrape index 1 belongs to slot "2-1". It must stay
    // invisible after the refused drop.
    EXPECT_EQ(alpha(slot(room, "2-1")), 0.0f);

    bandage(room, 0);
    EXPECT_TRUE(room->getBandaged()[0]);
    // The count stands for scrapes covered and still waiting for a bandage, so it goes back from 1
    // to 0 here.
    EXPECT_EQ(room->getOintmentCount(), 0);
    EXPECT_FLOAT_EQ(alpha(slot(room, "1-1")), 1.0f);
    EXPECT_FALSE(tray->isVisible());  // nothing covered is left to bandage
}

// Compares single pixels of the photo with a drawing of the scene made without the menu, the
// tools, the side panel and the tray. It runs once with the tray in and once with it away, because
// the photo must neither show the tray nor change whether it is visible afterwards.
TEST_F(TreatmentRoomTest, TheMenusPhotoLeavesOutTheTrayWhileItIsInAndItStaysAsItWas) {
    for (bool trayIn : {true, false}) {
        SCOPED_TRACE(trayIn ? "tray in" : "tray away");
        UI_zhiliao* room = open();
        ASSERT_NE(room, nullptr);
        Node* tray = room->getStage()->getChildByName("tuopan_guanka5");
        if (trayIn) {
            // One covered scrape after three wiped marks is what brings the tray in.
            for (int i = 0; i < 3; ++i) wipe(room, i);
            cover(room, 0);
            harness().seconds(0.6f);
        }
        ASSERT_EQ(tray->isVisible(), trayIn);
        // Taken before the menu unfolds; this is where the tray's bandage would show up in the
        // photo.
        Vec2 bandageAt = at(tray->getChildByName("2bengdai_guanka5"));
        harness().tap(at(MenuLayer::XMenuSprite));
        harness().seconds(1.2f);
        ASSERT_NE(MenuLayer::photoMenuSprite, nullptr);
        std::vector<Vec2> probes{bandageAt, at(MenuLayer::photoMenuSprite)};

        GameScene* scene = GameScene::gameScene;
        RefPtr<Image> screen = drawn(scene);
        std::vector<Node*> left{scene->getMenuLayer(), room->getToolLayer(), room->getSidePanel()->getPanel(),
                                tray};
        // The expected photo: the same scene with the four nodes left out.
        RefPtr<Image> bare = drawnWithout(scene, left);

        harness().tap(at(MenuLayer::photoMenuSprite));
        ASSERT_NE(Director::getInstance()->getRunningScene()->getChildByTag(GameScene::kTagPhoto), nullptr);
        RefPtr<Image> photo(PrintScreenManager::getInstance()->getPhotoTexture()->newImage());
        // newImage() hands over a reference of its own and RefPtr holds another, so the first is
        // given back here. Without this the image would leak.
        photo->release();
        for (Vec2 p : probes) EXPECT_EQ(pixel(photo.get(), p), pixel(bare.get(), p)) << p.x << ", " << p.y;
        // Guards the comparison above against passing for nothing. With the tray in, the screen
        // must differ from the bare drawing at this point, which shows that the probe really lies
        // on the tray; with the tray away the two must match.
        EXPECT_EQ(pixel(screen.get(), bandageAt) != pixel(bare.get(), bandageAt), trayIn)
            << "the bandage on the tray is on the screen exactly while the tray is in";
        EXPECT_EQ(tray->isVisible(), trayIn);
        harness().key(EventKeyboard::KeyCode::KEY_BACK);
        harness().frames(2);
        // Checked a second time after the back key, since closing the photo could also bring the
        // tray back or hide it.
        EXPECT_EQ(tray->isVisible(), trayIn);
    }
}

TEST_F(TreatmentRoomTest, ThreeBandagesHandOverTheScalpelAndOneBandageCoversOneOfTwoScrapes) {
    UI_zhiliao* room = open();
    for (int i = 0; i < 3; ++i) wipe(room, i);
    harness().seconds(1.5f);  // the cheer is over
    // Scrape 2 is laid on scrape 1, as a skeleton with touching scrapes would have them.
    Bone& second = room->getOintmentSlots()[1]->getBone();
    Bone& first = room->getOintmentSlots()[0]->getBone();
    // A bone's position is relative to its parent, so the first scrape's world position is
    // converted into the second bone's parent space before it is set.
    Vec2 local = second.getParent()->worldToLocal(first.getWorldPosition());
    second.setPosition(local.x, local.y);
    // An update by zero seconds recomputes the world positions without moving the animation on, so
    // boneAt() sees the new place at once.
    room->getPatient()->update(0);
    Slot* under = room->getOintmentSlots()[0];
    Slot* over = room->getOintmentSlots()[1];
    // The same strokes fall on both scrapes, so one rub has to finish both. The condition asks for
    // the two together in case one of them started a stroke later.
    treat(room, UI_zhiliao::kTube2, under, [&] { return alpha(under) >= 1 && alpha(over) >= 1; });
    cover(room, 2);
    EXPECT_EQ(room->getOintmentCount(), 3);
    bandage(room, 0);
    // The drop point lies on two covered scrapes, yet exactly one may take the bandage. Which of
    // them is left open; the count falls from 3 to 2 and not to 1.
    EXPECT_EQ(std::count(room->getBandaged().begin(), room->getBandaged().end(), true), 1);
    EXPECT_EQ(room->getOintmentCount(), 2);
    // Dropped on the same spot as the first bandage, so it has to go to the scrape that is still
    // open there.
    bandage(room, 1);
    bandage(room, 2);
    EXPECT_EQ(room->getBandaged(), std::vector<bool>(3, true));
    for (const char* name : {"1-1", "2-1", "3-1"}) EXPECT_FLOAT_EQ(alpha(slot(room, name)), 1.0f) << name;
    for (int i = 0; i < UI_zhiliao::kTools; ++i)
        EXPECT_EQ(GameOther::isGray(tool(room, i)), i != UI_zhiliao::kScalpel) << i;
}

TEST_F(TreatmentRoomTest, AClickedCrutchIsGivenWithAFlashAndFinishesTheRoom) {
    UI_zhiliao* room = open();
    RoomSidePanel* panel = openList(room);
    ASSERT_TRUE(panel->isPanelIn());
    ASSERT_EQ(panel->getIcons().size(), 6u);
    EXPECT_EQ(DropMediator::_curListType, UI_zhiliao::kCrutchList);
    EXPECT_FALSE(room->getToolLayer()->isVisible());  // the tools step aside for the panel
    Slot* crutch = slot(room, "guaigun1_guanka5");
    ASSERT_EQ(alpha(crutch), 0.0f);

    harness().tap(crutchIcon(panel, 2));
    // Early enough to catch the flash half way: the crutch is already fully opaque, while its red
    // is still below 1.
    harness().seconds(0.25f);
    EXPECT_FLOAT_EQ(alpha(crutch), 1.0f);
    // Pictures are numbered from 1 and icons from 0, so icon 2 gives "guaigun_3".
    EXPECT_EQ(shown(crutch), "guaigun_3");
    EXPECT_LT(crutch->getColor().r, 1.0f);  // flashing back from grey
    EXPECT_TRUE(GameData::flagAt(GameData::getInstance()->guankaDoneVector, 3, "guankaDoneVector"));
    harness().seconds(0.5f);
    EXPECT_FLOAT_EQ(crutch->getColor().r, 1.0f);

    // Another crutch replaces it.
    harness().tap(crutchIcon(panel, 0));
    harness().seconds(0.3f);
    EXPECT_EQ(shown(crutch), "guaigun_1");
}

TEST_F(TreatmentRoomTest, ADraggedCrutchIsGivenAsAClickedOneAndOneLetGoElsewhereIsNot) {
    UI_zhiliao* room = open();
    RoomSidePanel* panel = openList(room);
    Slot* crutch = slot(room, "guaigun1_guanka5");
    Vec2 onPatient = boneAt(room, crutch);

    // Out of the list, across the room and let go away from the boy.
    Vec2 first = crutchIcon(panel, 0);
    harness().touchDown(first);
    // Ten moves of 40 pixels to the left end 400 pixels from the icon, the point where the finger
    // is then lifted.
    for (int i = 1; i <= 10; ++i) harness().touchMove(first - Vec2(float(i) * 40, 0));
    EXPECT_NE(room->getDropIcon(), nullptr);
    harness().touchUp(first - Vec2(400, 0));
    harness().seconds(0.4f);
    EXPECT_EQ(room->getDropIcon(), nullptr);
    EXPECT_EQ(alpha(crutch), 0.0f);
    EXPECT_FALSE(GameData::flagAt(GameData::getInstance()->guankaDoneVector, 3, "guankaDoneVector"));

    // Onto the boy: given as a click gives it, and the drag is over.
    Vec2 third = crutchIcon(panel, 2);
    harness().touchDown(third);
    // A first sideways move pulls the icon out of the list before the finger heads for the boy.
    harness().touchMove(third - Vec2(60, 0));
    // Six even steps from the pulled-out point to the patient. At i = 6 the factor is 1 and the 60
    // pixels cancel out, so the last move is exactly onPatient.
    for (int i = 1; i <= 6; ++i)
        harness().touchMove(third - Vec2(60, 0) + (onPatient - third + Vec2(60, 0)) * (i / 6.0f));
    // The finger is still down here: the crutch is given on reaching the boy, not on letting go.
    EXPECT_EQ(room->getDropIcon(), nullptr);
    harness().seconds(0.25f);
    EXPECT_FLOAT_EQ(alpha(crutch), 1.0f);
    EXPECT_EQ(shown(crutch), "guaigun_3");
    EXPECT_TRUE(GameData::flagAt(GameData::getInstance()->guankaDoneVector, 3, "guankaDoneVector"));
    float flashed = crutch->getColor().r;
    EXPECT_LT(flashed, 1.0f);
    // Further moves of the same pull give nothing again (the flash is not restarted).
    harness().frames(3);
    for (int i = 0; i < 4; ++i) harness().touchMove(onPatient + Vec2(float(i % 2), 0));
    // The flash runs from grey back to full colour, so red can only have risen if it was left
    // alone. Giving the crutch again would have set it back to grey.
    EXPECT_GT(crutch->getColor().r, flashed);
    harness().touchUp(onPatient);
}

TEST_F(TreatmentRoomTest, PullsOnBadgedOrLockedCrutchesGiveNothing) {
    // Set before the room opens, so that the list is built with a video ready and puts badges on
    // its icons.
    ADManager::_isRewardCacheDone = true;
    ADManager::rewardCount = 3;
    UI_zhiliao* room = open();
    RoomSidePanel* panel = openList(room);
    Slot* crutch = slot(room, "guaigun1_guanka5");
    Vec2 onPatient = boneAt(room, crutch);
    // Makes the same pull that gives a free crutch, so a refusal comes from the badge or the lock
    // and not from a different path of the finger.
    auto pullOnto = [&](int index) {
        Vec2 from = crutchIcon(panel, index);
        harness().touchDown(from);
        harness().touchMove(from - Vec2(60, 0));
        for (int i = 1; i <= 6; ++i) harness().touchMove(from + (onPatient - from) * (i / 6.0f));
        EXPECT_EQ(room->getDropIcon(), nullptr) << index;
        harness().touchUp(onPatient);
        harness().seconds(0.4f);
    };
    pullOnto(1);  // badged
    // The locked crutch is the last of six and has to be scrolled into view before it can be
    // touched.
    scrollDown(panel);
    pullOnto(5);  // locked
    EXPECT_EQ(alpha(crutch), 0.0f);
    EXPECT_FALSE(GameData::flagAt(GameData::getInstance()->guankaDoneVector, 3, "guankaDoneVector"));
}

TEST_F(TreatmentRoomTest, TheLockedCrutchAnnouncesTheTotemAndABadgedOneAsksForTheVideo) {
    ADManager::_isRewardCacheDone = true;
    ADManager::rewardCount = 3;
    UI_zhiliao* room = open();
    RoomSidePanel* panel = openList(room);
    ASSERT_EQ(panel->getIcons().size(), 6u);
    for (int i : {1, 3})
        EXPECT_NE(panel->getIcons()[size_t(i)]->getChildByTag(RoomSidePanel::kBadgeTag), nullptr) << i;
    Slot* crutch = slot(room, "guaigun1_guanka5");

    scrollDown(panel);
    harness().tap(crutchIcon(panel, 5));
    harness().seconds(0.3f);
    EXPECT_EQ(GameData::getInstance()->tutengIndex, 8);
    EXPECT_TRUE(alertShown());
    EXPECT_EQ(alpha(crutch), 0.0f);
    for (Node* child : GameScene::gameScene->getChildren())
        if (dynamic_cast<UI_alert*>(child)) child->removeFromParent();

    room->initListContent();  // back to the top
    harness().seconds(0.8f);
    harness().tap(crutchIcon(panel, 1));
    harness().seconds(0.3f);
    auto calls = game().host().methodNames();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "showCBRewardJNI"), 1);
    // The tap that asks for the video does not give the crutch as well; it takes another tap once
    // the badge is gone.
    EXPECT_EQ(alpha(crutch), 0.0f);
    EXPECT_FALSE(GameData::flagAt(GameData::getInstance()->guankaDoneVector, 3, "guankaDoneVector"));
    EXPECT_EQ(panel->getIcons()[1]->getChildByTag(RoomSidePanel::kBadgeTag), nullptr);
    // The video frees the one crutch that was tapped, so the other badge must still be there.
    EXPECT_NE(panel->getIcons()[3]->getChildByTag(RoomSidePanel::kBadgeTag), nullptr);
    // Unlocked: the next tap gives it.
    harness().tap(crutchIcon(panel, 1));
    harness().seconds(0.3f);
    EXPECT_EQ(shown(crutch), "guaigun_2");
}

TEST_F(TreatmentRoomTest, AVideoBecomingReadyBadgesTheOpenCrutchList) {
    UI_zhiliao* room = open();
    RoomSidePanel* panel = openList(room);
    // No video was ready when the list opened, so it starts without a badge. This makes sure that
    // the badges below come from the callback.
    ASSERT_EQ(panel->getIcons()[1]->getChildByTag(RoomSidePanel::kBadgeTag), nullptr);
    ADManager::cacheRewardDone(true, 2);
    EXPECT_NE(panel->getIcons()[1]->getChildByTag(RoomSidePanel::kBadgeTag), nullptr);
    EXPECT_NE(panel->getIcons()[3]->getChildByTag(RoomSidePanel::kBadgeTag), nullptr);
    // Icon 2 is a free crutch and gets no badge even when a video is ready.
    EXPECT_EQ(panel->getIcons()[2]->getChildByTag(RoomSidePanel::kBadgeTag), nullptr);
}

TEST_F(TreatmentRoomTest, WithoutItsPicturesAndLayoutsTheRoomStillOpensAndTakesTouches) {
    testing_support::TempDir empty;
    // The pack's root is turned to an empty folder before open(), so the room finds none of its
    // files while it is being built.
    AssetPack::getInstance().setRoot(empty.path());
    testing_support::QuietLog quiet;
    UI_zhiliao* room = open();
    ASSERT_NE(room, nullptr);
    // The points are spread over the window, and each gets a tap and a drag. Getting through
    // without a crash is the main check; the two expectations after it make sure that no progress
    // was counted either.
    for (Vec2 p : {Vec2(70, 880), Vec2(384, 512), Vec2(648, 500), Vec2(150, 110)}) {
        harness().tap(p);
        harness().drag(p, p + Vec2(-200, -150), 0.3f);
    }
    harness().seconds(1.0f);
    EXPECT_EQ(room->getBloodWiped(), 0);
    EXPECT_FALSE(GameData::flagAt(GameData::getInstance()->guankaDoneVector, 3, "guankaDoneVector"));
}

}  // namespace
