// The tidy-up room, played through touches: leaves riding on the girl and carried to the
// tray, the crown's flight to the gloves and onto the cushion, the dress, the ornament list
// (chest lock, "free" badges, choice), the comb's hand-over to a stand-in salon,
// completion in either order of the tasks, and what the menu's photo leaves out.
#include <algorithm>
#include <cmath>

#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/app/GameMain.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameReset.h"
#include "game/host/ADManager.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/ListIconMediator.h"
#include "game/interaction/RoomSidePanel.h"
#include "game/interaction/SpineNode.h"
#include "game/rooms/SalonHandOff.h"
#include "game/rooms/UI_alert.h"
#include "game/rooms/UI_zhengli.h"
#include "game/state/GameData.h"
#include "tests/game/photo_support.h"
#include "tests/game/scene_fixture.h"

using namespace engine;
using photo_test::drawn;
using photo_test::drawnWithout;
using photo_test::pixel;
using testing_support::SceneTest;

namespace {

int count(const std::vector<std::string>& names, const std::string& name) {
    return int(std::count(names.begin(), names.end(), name));
}

// A salon that only records what the room gave it and lets every touch through.
class StandInSalon : public ButtonMediator {
public:
    // Static, because the room builds the salon through the factory and the tests need the results
    // without holding the object. The fixture's constructor resets all three before each test.
    static inline int built = 0;
    static inline Node* userData = nullptr;
    static inline Node* reader = nullptr;
    static ButtonMediator* make() {
        ++built;
        return engine::createObject<StandInSalon>();
    }
    // make() takes no arguments, so the two nodes can first be recorded here, once the room has
    // set them.
    void onEnter() override {
        userData = getUserDataNode();
        reader = getReaderUINode();
        ButtonMediator::onEnter();
    }
    bool onTouchBegan(Touch*, Event*) override { return false; }
};

// Runs the room as scene 4 with its real content and drives it by touches. The salon factory is
// one global slot, so the constructor saves what it holds and the destructor puts it back; a test
// may overwrite it freely in between.
class TidyUpTest : public SceneTest {
protected:
    explicit TidyUpTest(Size window = Size(768, 1024)) : SceneTest(window) {
        // The 4 must match the scene number that open() starts, or zhengliInstance would not be
        // set by this content.
        GameSceneHouses::overrideContentForTesting(4, &UI_zhengli::createRoom);
        StandInSalon::built = 0;
        StandInSalon::userData = StandInSalon::reader = nullptr;
        _salon = salonFactory();
    }
    SalonFactory _salon = nullptr;
    // The game's own salon comes back for the tests that follow.
    ~TidyUpTest() override { salonFactory() = _salon; }

    // The room with its tools in (the story card stands aside).
    UI_zhengli* open() {
        // Gives null when the room did not come up, so tests check the result before using it.
        start(4);
        UI_zhengli* room = UI_zhengli::zhengliInstance;
        if (!room) return nullptr;
        // The card covers the room for longer than the tools take to slide away.
        harness().seconds(0.3f);
        // Called directly instead of waiting for the card to go; the wait after it lets the tools
        // slide in.
        room->initUI();
        harness().seconds(0.6f);
        return room;
    }
    Node* stage(UI_zhengli* room) { return room->getReaderUINode(); }
    // Searches the reader's tree; the tools hang under the tool layer instead and are found with
    // tool().
    Node* node(UI_zhengli* room, const std::string& name) {
        return GameOther::seekNodeByName(stage(room), name);
    }
    // Null when the tool group or the name is missing, or when the node found is not a Sprite.
    Sprite* tool(UI_zhengli* room, const std::string& name) {
        Node* tools = GameOther::seekNodeByName(room->getToolLayer(), "gongju");
        return dynamic_cast<Sprite*>(tools ? tools->getChildByName(name) : nullptr);
    }
    // A node's position is in its parent's space, so the parent does the conversion; the node must
    // have one.
    static Vec2 worldOf(Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    // A bone's world position is still relative to the skeleton, so the girl's node has to carry
    // it on to the screen.
    static Vec2 boneWorld(SpineNode* girl, const std::string& bone) {
        Bone* b = girl->findBone(bone);
        return girl->convertToWorldSpace(Vec2(b->getWorldX(), b->getWorldY()));
    }
    // Where the finger goes so that the tweezers' tip is at `tip`.
    Vec2 fingerForTip(UI_zhengli* room, Vec2 tip) {
        // Needs a tool in hand, since the offset comes from the held icon. For an icon 100 by 200
        // at scale 1 the finger goes 40 to the right of the tip and 60 below it.
        Sprite* icon = room->getDropIcon();
        Size s = icon->getContentSize();
        Vec2 scale = GameOther::getNodeToParentScale(icon);
        return tip + Vec2(s.width * 0.8f * 0.5f * scale.x, -s.height * 0.3f * scale.y);
    }
    // One leaf from the girl to the tray, the finger held until the tray has arrived.
    void carryLeaf(UI_zhengli* room, Node* leaf) {
        // Three steps with waits that matter: the tip over the leaf picks it up and calls the
        // tray, the tray takes a leaf only once it has slid in, and the last wait lets the tray
        // leave and the tweezers return. The tray's position is read after the first wait because
        // it moves until then.
        harness().touchDown(at(tool(room, "_niezi_guanka4")));
        harness().touchMove(fingerForTip(room, worldOf(leaf)));
        harness().seconds(0.6f);
        Vec2 tray = worldOf(node(room, "tuopan_guanka5"));
        harness().touchMove(fingerForTip(room, tray));
        harness().touchUp(fingerForTip(room, tray));
        harness().seconds(1.6f);
    }
    // Only the plain names are carried; the companion with the leading underscore goes with its
    // leaf.
    void carryAllLeaves(UI_zhengli* room) {
        for (int i = 1; i <= UI_zhengli::kLeafCount; ++i)
            carryLeaf(room, node(room, "kuye" + std::to_string(i)));
    }
    // A drop point the dress test counts as on the girl.
    Vec2 onGirl(UI_zhengli* room) {
        // The point hangs from the girl's own origin and scale, so it follows her to other window
        // sizes. At a vertical scale of 1 it is 212 below the origin, at 0.5 it is 44 above.
        SpineNode* girl = room->getGirl();
        Vec2 origin = girl->convertToWorldSpace(Vec2::ZERO);
        return origin + Vec2(40, -girl->getScaleY() * 512 + 300);
    }
    void giveDress(UI_zhengli* room) {
        harness().drag(at(tool(room, "_dress_guanka4")), onGirl(room), 0.3f);
        harness().seconds(0.6f);
    }
    // Gloves onto the crown, held until it is in them, then onto the cushion.
    void placeCrown(UI_zhengli* room) {
        Node* crown = node(room, "huangguan_guanka4");
        harness().touchDown(at(tool(room, "_shoutao_guanka4")));
        harness().touchMove(worldOf(crown));
        // Long enough for both the crown's flight and the cushion's slide, as the cushion's
        // position is read next.
        harness().seconds(1.0f);
        Vec2 cushion = worldOf(node(room, "ruandian_huangguan"));
        harness().touchMove(cushion);
        harness().touchMove(cushion);
        harness().touchUp(cushion);
        harness().seconds(0.6f);
    }
    // The ornament list open, as the tool's tap opens it.
    RoomSidePanel* openList(UI_zhengli* room) {
        harness().tap(at(tool(room, "_toushi1_g4")));
        harness().seconds(0.6f);
        return nullptr;
    }
    // Calls the room's handler directly with the icon's picture and its position from 0, so no
    // scrolling or touch is involved. The list must have been filled first; a position past its
    // end throws.
    void clickOrnament(UI_zhengli* room, int index) {
        Node* icon = GameData::getInstance()->listIcons.at(size_t(index)).get();
        room->onListClick(dynamic_cast<ListIconMediator*>(icon)->getPicture(), index);
    }
    // Names the picture a slot shows now by its path; empty when the slot shows nothing or
    // something other than a region.
    static std::string shown(SpineNode* girl, const std::string& slot) {
        auto* region = dynamic_cast<const RegionAttachment*>(girl->findSlot(slot)->getAttachment());
        return region ? region->path : "";
    }
    // The picture a skin holds for a slot under the slot's setup name. A missing skin or entry
    // gives "?", which differs from the empty answer of shown(), so a part absent from both cannot
    // pass as equal.
    static std::string inSkin(SpineNode* girl, const std::string& skin, const std::string& slot) {
        const SkeletonData& data = girl->getSkeleton()->getData();
        const Skin* s = data.findSkin(skin);
        int index = data.findSlotIndex(slot);
        const std::string& name = girl->findSlot(slot)->getData().attachmentName;
        auto* region = s ? dynamic_cast<const RegionAttachment*>(s->getAttachment(index, name)) : nullptr;
        return region ? region->path : "?";
    }
    static bool done(int index) {
        return GameData::flagAt(GameData::getInstance()->guankaDoneVector, index, "guankaDoneVector");
    }
};

// Steps one frame at a time and compares each leaf and the crown with its bone after every frame,
// so a node lagging a frame behind would fail while she moves.
TEST_F(TidyUpTest, LeavesAndCrownRideOnTheirBonesEveryFrameWhileSheIdles) {
    UI_zhengli* room = open();
    ASSERT_NE(room, nullptr);
    SpineNode* girl = room->getGirl();
    EXPECT_EQ(girl->getAnimationName(0), "bugaoxin_daiji");
    Node* kuye = node(room, "kuye");
    // Seven leaves, each with a companion whose name starts with an underscore.
    ASSERT_EQ(kuye->getChildrenCount(), 14u);
    Vec2 first = worldOf(node(room, "kuye1"));
    float travelled = 0;
    for (int frame = 0; frame < 40; ++frame) {
        harness().frames(1);
        for (Node* leaf : kuye->getChildren()) {
            // Both of a pair ride on the same bone: "_kuye3" and "kuye3" both give "kuye3". The
            // fixed five characters hold while leaf numbers have one digit.
            std::string bone =
                leaf->getName()[0] == '_' ? leaf->getName().substr(1, 5) : leaf->getName().substr(0, 5);
            Vec2 d = worldOf(leaf) - boneWorld(girl, bone);
            EXPECT_LT(d.length(), 0.01f) << leaf->getName() << " frame " << frame;
        }
        Vec2 crown = worldOf(node(room, "huangguan_guanka4")) - boneWorld(girl, "_huangguan_guanka4");
        EXPECT_LT(crown.length(), 0.01f);
        // Keeps the farthest distance from the start, so that the checks above cannot pass just
        // because nothing moved.
        travelled = std::max(travelled, (worldOf(node(room, "kuye1")) - first).length());
    }
    // The idle moves her, and the leaves with her.
    EXPECT_GT(travelled, 3.0f);
    // The nodes stand in for these parts, so the skeleton's own pictures of them are fully
    // transparent.
    for (const char* slot : {"kuye1", "kuye7", "_huangguan_guanka4"})
        EXPECT_EQ(girl->findSlot(slot)->getColor().a, 0.0f) << slot;
}

// Follows the first leaf through each stage by hand, carries five with the helper, then does the
// seventh by hand again to see the moment the task completes.
TEST_F(TidyUpTest, TweezersCarrySevenLeavesToTheTrayAndSheSaysThanks) {
    UI_zhengli* room = open();
    ASSERT_NE(room, nullptr);
    Node* leaf = node(room, "kuye3");
    Node* tray = node(room, "tuopan_guanka5");
    harness().touchDown(at(tool(room, "_niezi_guanka4")));
    std::string mood = room->getGirl()->getAnimationName(0);
    EXPECT_TRUE(mood == "zhengchang_gaoxing" || mood == "zhengchang_jingya") << mood;
    // The tip reaching the leaf is enough to pick it up: the leaf and its companion vanish from
    // her and the tray becomes visible.
    harness().touchMove(fingerForTip(room, worldOf(leaf)));
    ASSERT_NE(room->getCarriedLeaf(), nullptr);
    EXPECT_FALSE(leaf->isVisible());
    EXPECT_FALSE(node(room, "_kuye3")->isVisible());
    EXPECT_TRUE(tray->isVisible());
    // The tweezers close on it, frame by frame from the two plain pictures.
    harness().seconds(0.25f);
    EXPECT_EQ(room->getDropIcon()->getPictureName(), "niezi_guanka4.png");

    // Still sliding in: the leaf stays on the tweezers.
    harness().touchMove(fingerForTip(room, worldOf(tray)));
    // The tray is visible already but still moving, and in that state it takes nothing.
    EXPECT_EQ(room->getLeavesInTray(), 0);
    ASSERT_NE(room->getCarriedLeaf(), nullptr);
    EXPECT_EQ(room->getCarriedLeaf()->getOpacity(), 255);

    harness().seconds(0.5f);
    harness().touchMove(fingerForTip(room, worldOf(tray)));
    // The leaf drops during the move, before the finger lifts.
    EXPECT_EQ(room->getLeavesInTray(), 1);
    EXPECT_EQ(room->getCarriedLeaf(), nullptr);
    EXPECT_EQ(count(game().audio().played(), "tiedongxi.mp3"), 1);
    harness().touchUp(fingerForTip(room, worldOf(tray)));
    harness().seconds(1.6f);
    EXPECT_FALSE(tray->isVisible());
    EXPECT_FALSE(room->getTaskDone()[UI_zhengli::kLeaves]);

    // Leaf 3 is in the tray already, so these five make six, one short of the task.
    for (int i : {1, 2, 4, 5, 6}) carryLeaf(room, node(room, "kuye" + std::to_string(i)));
    EXPECT_EQ(room->getLeavesInTray(), 6);
    EXPECT_FALSE(room->getTaskDone()[UI_zhengli::kLeaves]);
    // Not carryLeaf() here: its final wait of 1.6 seconds would outlast the thanks that are
    // checked before the finger lifts.
    harness().touchDown(at(tool(room, "_niezi_guanka4")));
    harness().touchMove(fingerForTip(room, worldOf(node(room, "kuye7"))));
    harness().seconds(0.6f);
    harness().touchMove(fingerForTip(room, worldOf(tray)));
    EXPECT_EQ(room->getLeavesInTray(), 7);
    EXPECT_TRUE(room->getTaskDone()[UI_zhengli::kLeaves]);
    EXPECT_EQ(room->getGirl()->getAnimationName(0), "ganxie");
    harness().touchUp(fingerForTip(room, worldOf(tray)));
    // Thanked, she is content from now on.
    harness().seconds(1.6f);
    EXPECT_EQ(room->getGirl()->getAnimationName(0), "zhengchang_daiji");
}

// Letting go anywhere but over the tray undoes the pick: both pictures return, the tray leaves and
// the count stays at 0. The second carry shows that no trace of the first one blocks the leaf.
TEST_F(TidyUpTest, ALeafLetGoAwayFromTheTrayGoesBackWithItsCompanion) {
    UI_zhengli* room = open();
    Node* leaf = node(room, "kuye5");
    harness().touchDown(at(tool(room, "_niezi_guanka4")));
    harness().touchMove(fingerForTip(room, worldOf(leaf)));
    harness().touchMove(Vec2(600, 700));
    harness().touchUp(Vec2(600, 700));
    EXPECT_EQ(room->getCarriedLeaf(), nullptr);
    harness().seconds(0.6f);
    EXPECT_TRUE(leaf->isVisible());
    EXPECT_TRUE(node(room, "_kuye5")->isVisible());
    EXPECT_FALSE(node(room, "tuopan_guanka5")->isVisible());
    EXPECT_EQ(room->getLeavesInTray(), 0);
    // The tweezers are empty again: the same leaf can be picked.
    carryLeaf(room, leaf);
    EXPECT_EQ(room->getLeavesInTray(), 1);
}

// Takes the crown through its states in order: flying towards the gloves, held in them, and put
// away on the cushion.
TEST_F(TidyUpTest, TheCrownFliesToTheGlovesFifteenUnitsAFrameAndRestsOnTheCushion) {
    UI_zhengli* room = open();
    Node* crown = node(room, "huangguan_guanka4");
    Node* cushion = node(room, "ruandian_huangguan");
    harness().touchDown(at(tool(room, "_shoutao_guanka4")));
    // The finger aside, so the hold point is well away from the crown.
    Vec2 finger = worldOf(crown) + Vec2(100, -60);
    harness().touchMove(finger);
    EXPECT_EQ(room->getCrownState(), UI_zhengli::kFlying);
    // A taken crown is at 254; one put back on her head is at 255 again.
    EXPECT_EQ(crown->getOpacity(), 254);
    EXPECT_TRUE(cushion->isVisible());
    Vec2 before = crown->getPosition();
    harness().frames(1);
    // Each axis moves by its own 15 until it arrives, so the first frame goes 15 across and 15
    // down or up, not 15 along the diagonal. The finger's offset leaves both axes at least that
    // far to go.
    Vec2 step = crown->getPosition() - before;
    EXPECT_FLOAT_EQ(std::fabs(step.x), 15.0f);
    EXPECT_FLOAT_EQ(std::fabs(step.y), 15.0f);
    harness().seconds(0.2f);
    EXPECT_EQ(room->getCrownState(), UI_zhengli::kHeld);
    // In the gloves the crown sits 30 left of the finger and 30 above it, measured in the stage's
    // space.
    EXPECT_LT((crown->getPosition() - (stage(room)->convertToNodeSpace(finger) + Vec2(-30, 30))).length(),
              0.01f);
    harness().seconds(0.3f);  // the cushion has slid in

    harness().touchMove(worldOf(cushion));
    harness().touchMove(worldOf(cushion));
    // Reaching the cushion finishes the task while the finger is still down; lifting it is not
    // needed.
    EXPECT_EQ(room->getCrownState(), UI_zhengli::kPutAway);
    EXPECT_TRUE(room->getTaskDone()[UI_zhengli::kCrown]);
    EXPECT_EQ(room->getGirl()->getAnimationName(0), "ganxie");
    harness().touchUp(worldOf(cushion));
    harness().seconds(0.2f);
    harness().seconds(0.6f);
    // Set on the cushion, straightened, and carried off with it.
    EXPECT_FLOAT_EQ(crown->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(crown->getPositionY(), node(room, "_huangguan_guanka4")->getPositionY());
    // With a cushion 200 wide this is x = -100, where the cushion's slide out has taken it.
    EXPECT_FLOAT_EQ(crown->getPositionX(), -cushion->getContentSize().width * 0.5f);
    EXPECT_TRUE(tool(room, "_shoutao_guanka4")->isVisible());
}

// The crown has left her head but not reached the cushion when the finger lifts, so the state
// returns at once and the position after a short flight back. Being on the bone again shows that
// it rides with her as before.
TEST_F(TidyUpTest, LettingTheGlovesGoEarlyPutsTheCrownBackOnHerHead) {
    UI_zhengli* room = open();
    Node* crown = node(room, "huangguan_guanka4");
    harness().touchDown(at(tool(room, "_shoutao_guanka4")));
    harness().touchMove(worldOf(crown) + Vec2(55, -40));
    harness().seconds(0.3f);
    harness().touchUp(Vec2(500, 300));
    EXPECT_EQ(room->getCrownState(), UI_zhengli::kOnGirl);
    EXPECT_EQ(crown->getOpacity(), 255);
    harness().seconds(0.6f);
    EXPECT_LT((worldOf(crown) - boneWorld(room->getGirl(), "_huangguan_guanka4")).length(), 0.01f);
    EXPECT_FALSE(room->getTaskDone()[UI_zhengli::kCrown]);
}

TEST_F(TidyUpTest, ADressOnTheGirlDressesHerAndItsSlotsFlashBackInTwentyThreeFrames) {
    UI_zhengli* room = open();
    SpineNode* girl = room->getGirl();
    // Another room left a list type behind: the flash must not depend on it.
    DropMediator::_curListType = 0;
    harness().drag(at(tool(room, "_dress_guanka4")), onGirl(room), 0.3f);
    EXPECT_FALSE(tool(room, "_dress_guanka4")->isVisible());
    harness().seconds(0.5f);
    ASSERT_TRUE(room->getTaskDone()[UI_zhengli::kDress]);
    // Slots from different parts of the outfit. Comparing with pifu1 as well proves that the two
    // skins differ there, so matching pifu2 means a real change.
    for (const char* slot : {"chushishoes_guanka4", "bone2", "chushidress_1_guanka4", "youbi3", "zuobi5"}) {
        EXPECT_EQ(shown(girl, slot), inSkin(girl, "pifu2", slot)) << slot;
        EXPECT_NE(shown(girl, slot), inSkin(girl, "pifu1", slot)) << slot;
    }
    // The flash started within this frame; it is back to full 23 frames after it started.
    float red = girl->findSlot("bone2")->getColor().r;
    // Works back how many frames the flash has run: red starts at 166 of 255 and gains 4 a frame,
    // so 174 means 2 frames. After 22 frames it is 254, still short of full, and the 23rd takes it
    // to 255. That is why the next steps run 22 less the frames gone, then one more.
    int frames = int(std::lround((red - 166 / 255.0f) / (4 / 255.0f)));
    EXPECT_GE(red, 166 / 255.0f - 1e-5f);
    harness().frames(22 - frames);
    EXPECT_LT(girl->findSlot("bone2")->getColor().r, 1.0f);
    harness().frames(1);
    EXPECT_FLOAT_EQ(girl->findSlot("bone2")->getColor().r, 1.0f);
    // A finished flash must also take its list out of the set, not just reach full colour.
    EXPECT_TRUE(room->getFlashingLists().empty());
}

// Two flashes overlap here, and each must bring its own slots back to full colour although the
// second starts while the first is running.
TEST_F(TidyUpTest, AnOrnamentChosenWhileTheDressFlashesLeavesNoPartGray) {
    UI_zhengli* room = open();
    SpineNode* girl = room->getGirl();
    harness().drag(at(tool(room, "_dress_guanka4")), onGirl(room), 0.3f);
    harness().seconds(0.5f);
    // Without this the test could pass with the dress flash already over.
    ASSERT_LT(girl->findSlot("bone2")->getColor().r, 1.0f);
    // Filled directly, since opening the list by a tap waits 0.6 seconds, too long for a flash of
    // 23 frames.
    room->initListContent();
    harness().frames(2);
    clickOrnament(room, 1);
    EXPECT_EQ(room->getFlashingLists(),
              (std::vector<int>{UI_zhengli::kOutfitList, UI_zhengli::kOrnamentList}));
    // More than the 23 frames that the later flash needs. The first two slots below belong to the
    // dress, the last to the ornament.
    harness().frames(30);
    for (const char* slot : {"bone2", "zuobi5", "toushizhongceng"})
        EXPECT_FLOAT_EQ(girl->findSlot(slot)->getColor().r, 1.0f) << slot;
}

TEST_F(TidyUpTest, ADressDroppedAwayFromHerComesBackUnchanged) {
    UI_zhengli* room = open();
    Sprite* dress = tool(room, "_dress_guanka4");
    std::string before = shown(room->getGirl(), "bone2");
    harness().touchDown(at(dress));
    // The dress has one picture while held and another at rest, and the change back comes as the
    // finger lifts, before it is home.
    EXPECT_EQ(dress->getPictureName(), "yindiandress_guanka4.png");
    // Near the top right corner of the 768 by 1024 window, well off her.
    harness().touchMove(Vec2(700, 1000));
    harness().touchUp(Vec2(700, 1000));
    EXPECT_EQ(dress->getPictureName(), "_dress_guanka4.png");
    harness().seconds(0.5f);
    EXPECT_TRUE(dress->isVisible());
    EXPECT_EQ(shown(room->getGirl(), "bone2"), before);
    EXPECT_FALSE(room->getTaskDone()[UI_zhengli::kDress]);
}

// Clicks the three kinds of icon in turn: a locked one, a free one and a plain one. Only the last
// may dress her and finish the task.
TEST_F(TidyUpTest, OrnamentsDressHerExceptTheChestLockedAndTheFreeOnes) {
    // Set before the list opens, so that the free icons get their badges as it is built.
    ADManager::_isRewardCacheDone = true;
    ADManager::rewardCount = 3;
    UI_zhengli* room = open();
    SpineNode* girl = room->getGirl();
    openList(room);
    GameData* d = GameData::getInstance();
    ASSERT_EQ(d->listIcons.size(), 6u);
    EXPECT_FALSE(room->getToolLayer()->isVisible());
    for (int i = 0; i < 6; ++i) {
        Node* icon = d->listIcons[size_t(i)].get();
        // Exact for every position: badges at 1 and 3 only, the lock at 5 only.
        EXPECT_EQ(icon->getChildByTag(RoomSidePanel::kBadgeTag) != nullptr, i == 1 || i == 3) << i;
        EXPECT_EQ(icon->getChildByTag(ListIconMediator::kLockTag) != nullptr, i == 5) << i;
    }

    // Locked: the totem alert for piece 7.
    clickOrnament(room, 5);
    EXPECT_EQ(d->tutengIndex, 7);
    bool alert = false;
    // The alert is looked for among the scene's direct children, not inside the room.
    for (Node* child : GameScene::gameScene->getChildren())
        alert |= dynamic_cast<UI_alert*>(child) != nullptr;
    EXPECT_TRUE(alert);

    // Free: the video, and the flag of that list position.
    std::string before = shown(girl, "toushizhongceng");
    clickOrnament(room, 3);
    // The click asks the host for the video once and marks this position alone; she keeps what she
    // wears and the task stays open.
    EXPECT_EQ(count(game().host().methodNames(), "showCBRewardJNI"), 1);
    EXPECT_TRUE(GameData::flagAt(d->toushiADVector, 3, "toushiADVector"));
    EXPECT_FALSE(GameData::flagAt(d->toushiADVector, 1, "toushiADVector"));
    EXPECT_EQ(shown(girl, "toushizhongceng"), before);
    EXPECT_FALSE(room->getTaskDone()[UI_zhengli::kOrnament]);

    clickOrnament(room, 2);
    // List position 2 puts on the parts of pifu4, while the saved necklace index is the position
    // itself.
    for (const char* slot : {"toushizhongceng", "toushi2_guanka4", "_toushi6_guanka4"})
        EXPECT_EQ(shown(girl, slot), inSkin(girl, "pifu4", slot)) << slot;
    EXPECT_EQ(d->getNecklaceIndex(), 2);
    EXPECT_TRUE(room->getTaskDone()[UI_zhengli::kOrnament]);
    // No frame has run since the click, so the slot is at the flash's starting value.
    EXPECT_NEAR(girl->findSlot("toushizhongceng")->getColor().r, 166 / 255.0f, 1e-5);
    EXPECT_EQ(girl->getAnimationName(0), "ganxie");
}

TEST_F(TidyUpTest, AVideoBecomingReadyBadgesTheOpenOrnamentList) {
    UI_zhengli* room = open();
    openList(room);
    GameData* d = GameData::getInstance();
    ASSERT_EQ(d->listIcons.size(), 6u);
    // No video is ready when the list opens, so the badges seen later can only come from the call
    // below.
    ASSERT_EQ(d->listIcons[1]->getChildByTag(RoomSidePanel::kBadgeTag), nullptr);
    // Reaches the icons already on screen; the list is neither closed nor rebuilt.
    ADManager::cacheRewardDone(true, 2);
    EXPECT_NE(d->listIcons[1]->getChildByTag(RoomSidePanel::kBadgeTag), nullptr);
    EXPECT_NE(d->listIcons[3]->getChildByTag(RoomSidePanel::kBadgeTag), nullptr);
    EXPECT_EQ(d->listIcons[2]->getChildByTag(RoomSidePanel::kBadgeTag), nullptr);
}

TEST_F(TidyUpTest, TheCombHandsHerToTheSalonOnceAndSheComesBack) {
    UI_zhengli* room = open();
    Node* head = node(room, "toucontact");
    // Without a salon the comb does nothing.
    salonFactory() = nullptr;
    harness().drag(at(tool(room, "shuzi_guanka4")), at(head), 0.3f);
    harness().seconds(0.5f);
    EXPECT_EQ(room->getSalon(), nullptr);
    EXPECT_TRUE(room->getToolLayer()->isVisible());

    salonFactory() = &StandInSalon::make;
    // Kept because the menu button shrinks to 0 during the salon and must come back to this scale,
    // whatever it was.
    float buttonScale = MenuLayer::XMenuSprite->getScale();
    harness().drag(at(tool(room, "shuzi_guanka4")), at(head), 0.3f);
    // The salon exists as soon as the comb is dropped; the tools and the girl leave only during
    // the wait that follows.
    ASSERT_NE(room->getSalon(), nullptr);
    EXPECT_EQ(StandInSalon::built, 1);
    EXPECT_EQ(StandInSalon::userData, room->getGirl());
    EXPECT_EQ(StandInSalon::reader, stage(room));
    EXPECT_TRUE(tool(room, "shuzi_guanka4")->isVisible());
    harness().seconds(0.6f);
    EXPECT_FALSE(room->getToolLayer()->isVisible());
    // 768 is the window's width, so she is past the right edge.
    EXPECT_GT(worldOf(room->getGirl()).x, 768.0f);
    EXPECT_FLOAT_EQ(MenuLayer::XMenuSprite->getScale(), 0.0f);

    // While the salon is open: no second one, and the menu leaves the tools alone.
    room->getToolLayer()->setVisible(true);
    harness().drag(at(tool(room, "shuzi_guanka4")), at(head), 0.3f);
    EXPECT_EQ(StandInSalon::built, 1);
    room->getToolLayer()->setVisible(false);
    // Folding the menu normally brings the tools back, which must not happen behind an open salon.
    room->onMenuFold();
    harness().seconds(0.3f);
    EXPECT_FALSE(room->getToolLayer()->isVisible());

    room->setHairstyleDone();
    room->gongjuMoveIn();
    room->girlMoveIn();
    harness().seconds(0.6f);
    EXPECT_TRUE(room->getToolLayer()->isVisible());
    // Half of the 768 wide window: she is in the middle again.
    EXPECT_FLOAT_EQ(worldOf(room->getGirl()).x, 384.0f);
    EXPECT_FLOAT_EQ(MenuLayer::XMenuSprite->getScale(), buttonScale);
}

TEST_F(TidyUpTest, TheMenuTucksTheToolsAwayAndBringsThemBack) {
    UI_zhengli* room = open();
    ASSERT_NE(MenuLayer::XMenuSprite, nullptr);
    harness().tap(at(MenuLayer::XMenuSprite));
    harness().seconds(1.2f);
    EXPECT_FALSE(room->getToolLayer()->isVisible());
    // A tap on the room folds the menu again.
    harness().tap(Vec2(600, 500));
    harness().seconds(0.6f);
    EXPECT_TRUE(room->getToolLayer()->isVisible());
    EXPECT_TRUE(tool(room, "_dress_guanka4")->isVisible());
}

// Compares three pictures at chosen points: the screen, the scene drawn without the overlays, and
// the photo. The photo must match the second one at each point.
TEST_F(TidyUpTest, TheMenusPhotoLeavesOutTheToolsThePanelAndTheMenuAndPutsThemBack) {
    // With the ornament list open the panel stays in while the menu unfolds; without it the
    // tools have slid away. Either way the photo shows the room as it is without them.
    for (bool listOpen : {false, true}) {
        SCOPED_TRACE(listOpen ? "ornament list open" : "tools out");
        UI_zhengli* room = open();
        ASSERT_NE(room, nullptr);
        // Taken while the tools are still in place, since unfolding the menu slides them away when
        // no list is open.
        std::vector<Vec2> probes{at(tool(room, "_dress_guanka4")), at(tool(room, "_toushi1_g4"))};
        if (listOpen) {
            openList(room);
            probes.push_back(at(GameReaderManager::getNodeFromParent(room->getSidePanel(), "quyu_touming")));
        }
        harness().tap(at(MenuLayer::XMenuSprite));
        harness().seconds(1.2f);
        ASSERT_NE(MenuLayer::photoMenuSprite, nullptr);
        probes.push_back(at(MenuLayer::photoMenuSprite));
        probes.push_back(at(MenuLayer::XMenuSprite));
        EXPECT_EQ(room->getSidePanel()->isVisible(), listOpen);

        // The screen as it is, and as it would be without the menu, the panel and the tools.
        GameScene* scene = GameScene::gameScene;
        RefPtr<Image> screen = drawn(scene);
        std::vector<Node*> left{scene->getMenuLayer(), room->getSidePanel(), room->getToolLayer()};
        RefPtr<Image> bare = drawnWithout(scene, left);

        harness().tap(at(MenuLayer::photoMenuSprite));
        ASSERT_NE(Director::getInstance()->getRunningScene()->getChildByTag(GameScene::kTagPhoto), nullptr);
        // The new image starts with one reference and the RefPtr adds its own, so the release
        // leaves the RefPtr as the sole owner.
        RefPtr<Image> photo(PrintScreenManager::getInstance()->getPhotoTexture()->newImage());
        photo->release();
        int differ = 0;
        for (Vec2 p : probes) {
            EXPECT_EQ(pixel(photo.get(), p), pixel(bare.get(), p)) << p.x << ", " << p.y;
            // Counts the points where an overlay really was on the screen. Without this the photo
            // could match at points where there was nothing to leave out.
            if (pixel(screen.get(), p) != pixel(bare.get(), p)) ++differ;
        }
        // Of five points with the list open at least three must differ, otherwise two of four; a
        // tool that is hidden anyway need not.
        EXPECT_GE(differ, listOpen ? 3 : 2) << "probes where the screen showed what the photo leaves out";
        // Back on the screen at once: the panel only slides out as the menu folds.
        EXPECT_EQ(room->getSidePanel()->isVisible(), listOpen);
        EXPECT_TRUE(scene->getMenuLayer()->isVisible());
    }
}

TEST_F(TidyUpTest, AllFiveTasksCompleteTheRoomWhicheverComesLast) {
    for (bool hairstyleLast : {false, true}) {
        SCOPED_TRACE(hairstyleLast ? "hairstyle last" : "hairstyle first");
        // The second pass needs the saved progress cleared, or done(2) would still be true from
        // the first.
        GameReset::wholeGameForTesting();
        UI_zhengli* room = open();
        ASSERT_NE(room, nullptr);
        if (!hairstyleLast) room->setHairstyleDone();
        carryAllLeaves(room);
        placeCrown(room);
        giveDress(room);
        openList(room);
        clickOrnament(room, 0);
        // Four tasks are finished here in both passes, so the room counts as done only if the
        // hairstyle came before them.
        EXPECT_EQ(done(2), !hairstyleLast);
        if (hairstyleLast) room->setHairstyleDone();
        EXPECT_TRUE(
            std::all_of(room->getTaskDone().begin(), room->getTaskDone().end(), [](bool b) { return b; }));
        EXPECT_TRUE(done(2));
        // Only this room's own flag may be set, not that of position 0.
        EXPECT_FALSE(done(0));
    }
}

}  // namespace

namespace {

// Repeats the room in a window much narrower for its height, 0.5625 against 0.75, which sets the
// small and big window scales apart.
class TidyUpTallTest : public TidyUpTest {
protected:
    TidyUpTallTest() : TidyUpTest(Size(1080, 1920)) {}
};

TEST_F(TidyUpTallTest, TheDressIsHeldAtTheSmallWindowScaleTheOtherToolsAtTheBigOne) {
    UI_zhengli* room = open();
    ASSERT_NE(room, nullptr);
    struct Case {
        const char* tool;
        float scale;
    } cases[] = {{"_dress_guanka4", GameOther::getWindowSmallScale()},
                 {"_shoutao_guanka4", GameOther::getWindowBigScale()},
                 {"_niezi_guanka4", GameOther::getWindowBigScale()}};
    // If the scales were equal, the comparisons below could not tell which one a tool uses.
    ASSERT_NE(cases[0].scale, cases[1].scale);
    for (const Case& c : cases) {
        Vec2 p = at(tool(room, c.tool));
        harness().touchDown(p);
        // A short move with the tool in hand; the icon is measured before it is let go.
        harness().touchMove(p + Vec2(4, 30));
        ASSERT_NE(room->getDropIcon(), nullptr) << c.tool;
        EXPECT_FLOAT_EQ(room->getDropIcon()->getScale(), c.scale) << c.tool;
        harness().touchUp(p + Vec2(4, 30));
        // The tool has to be back in its place before the next one is taken.
        harness().seconds(0.6f);
    }
    // At that size it still dresses her.
    giveDress(room);
    EXPECT_TRUE(room->getTaskDone()[UI_zhengli::kDress]);
}

TEST_F(TidyUpTallTest, TheGuideArrowPointsAtTheCrownAndTheLeafOnATallScreen) {
    UI_zhengli* room = open();
    ASSERT_NE(room, nullptr);
    struct Case {
        const char* tool;
        const char* target;
    } cases[] = {{"_shoutao_guanka4", "huangguan_guanka4"}, {"_niezi_guanka4", "kuye1"}};
    for (const Case& c : cases) {
        // Read before the tool is taken, so the arrow is compared with where the target lay
        // untouched.
        Vec2 target = worldOf(node(room, c.target));
        harness().touchDown(at(tool(room, c.tool)));
        // Both cases look up the same tag, so an arrow left over from the first tool could be
        // found in place of the second one's.
        Node* arrow = stage(room)->getChildByTag(9988);
        ASSERT_NE(arrow, nullptr) << c.tool;
        Vec2 d = worldOf(arrow) - target;
        // The arrow points from beside the target, hence 120 of room sideways but only 20 up or
        // down.
        EXPECT_LT(std::fabs(d.x), 120.0f) << c.tool;
        EXPECT_LT(std::fabs(d.y), 20.0f) << c.tool;
        harness().touchUp(at(tool(room, c.tool)));
        harness().seconds(3.0f);
    }
}

}  // namespace
