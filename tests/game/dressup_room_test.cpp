// The dress-up room: putting items on the four layers, the kept outfit, completion, chest
// locks, video rewards, the slot flash and the reaction animations.
#include <algorithm>

#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/host/ADManager.h"
#include "game/host/PrintScreenManager.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/ListIconMediator.h"
#include "game/interaction/RoomSidePanel.h"
#include "game/interaction/SpineNode.h"
#include "game/rooms/DressUpMediator.h"
#include "game/rooms/UI_alert.h"
#include "game/rooms/UI_chahua.h"
#include "game/state/GameData.h"
#include "tests/game/scene_fixture.h"

using namespace engine;
using testing_support::SceneTest;

namespace {

int count(const std::vector<std::string>& names, const std::string& name) {
    return int(std::count(names.begin(), names.end(), name));
}

class DressUpTest : public SceneTest {
protected:
    // House 1 is the number open() starts, so the override has to be registered under the same
    // number.
    DressUpTest() { GameSceneHouses::overrideContentForTesting(1, &DressUpMediator::createRoom); }

    // The room with its panels up (the story card stands aside) and its tabs arrived.
    DressUpMediator* open() {
        // A room that was not created gives null before anything is waited for. The 3.2 s at the
        // end let the tabs slide in, as a tap on a tab still under way would miss its resting
        // place.
        start(1);
        DressUpMediator* room = DressUpMediator::DressUpMediatorInstance;
        if (!room) return nullptr;
        room->initUI();
        harness().seconds(3.2f);
        return room;
    }
    // Categories count from 0 and the button names from 1, so category 3, the dresses, is
    // button4_guanka1.
    static Node* tab(DressUpMediator* room, int category) {
        return GameOther::seekNodeByName(room->getTabLayout(),
                                         "button" + std::to_string(category + 1) + "_guanka1");
    }
    // The list area's world box.
    static Rect listArea(DressUpMediator* room) {
        Node* area = GameOther::seekNodeByName(room, "quyu_touming");
        Vec2 a = area->convertToWorldSpace(Vec2(0, 0));
        Vec2 b = area->convertToWorldSpace(Vec2(area->getContentSize().width, area->getContentSize().height));
        return Rect(a.x, a.y, b.x - a.x, b.y - a.y);
    }
    // The item's picture in the list, which the finger taps.
    static Node* picture(DressUpMediator* room, int index) {
        return dynamic_cast<ListIconMediator*>(room->getSidePanel()->getIcons().at(size_t(index)))
            ->getPicture();
    }
    // The picture's centre is shown, 30 units inside the list area.
    static bool inView(DressUpMediator* room, int index) {
        Rect area = listArea(room);
        Node* p = picture(room, index);
        Vec2 c = at(p);
        return p->getParent() && p->getParent()->getParent() && c.x > area.getMinX() &&
               c.x < area.getMaxX() && c.y > area.getMinY() + 30 && c.y < area.getMaxY() - 30;
    }
    // Taps the category's tab unless its list is open, and lets the list settle.
    void openList(DressUpMediator* room, int category) {
        RoomSidePanel* panel = room->getSidePanel();
        if (panel->isPanelIn() && panel->getCategory() == category) return;
        harness().tap(at(tab(room, category)));
        harness().seconds(0.7f);
    }
    // Drags the list, as a finger does, until item `index` is in view.
    void scrollTo(DressUpMediator* room, int index) {
        const auto& icons = room->getSidePanel()->getIcons();
        Rect area = listArea(room);
        // Twelve drags are the limit, so an item that cannot be reached ends the loop instead of
        // hanging the test; click() then reports it.
        for (int tries = 0; tries < 12 && !inView(room, index); ++tries) {
            // Ends up as the last item in view. For item 10 with item 4 last in view the drag goes
            // up, for item 1 it goes down, and with none in view, -1, it goes up.
            int shown = -1;
            for (size_t i = 0; i < icons.size(); ++i)
                if (inView(room, int(i))) shown = int(i);
            float by = index > shown ? 170.0f : -170.0f;  // up shows later items
            // Starting half the distance before the middle keeps the whole stroke centred in the
            // area, from 85 units on one side to 85 on the other.
            Vec2 from(area.getMidX(), area.getMidY() - by / 2);
            harness().touchDown(from);
            // Twenty moves of 8.5 units each make a steady drag in place of one jump of 170.
            for (int step = 1; step <= 20; ++step) harness().touchMove(from + Vec2(0, by * float(step) / 20));
            harness().seconds(0.3f);  // held still: no fling
            harness().touchUp(from + Vec2(0, by));
            harness().seconds(1.0f);
        }
    }
    // Taps item `index` of a category as a player does: its tab, the list, the item.
    void click(DressUpMediator* room, int category, int index) {
        openList(room, category);
        scrollTo(room, index);
        ASSERT_TRUE(inView(room, index)) << category << " " << index;
        harness().tap(at(picture(room, index)));
    }
    // The region the slot shows, "" when none.
    static std::string shown(SpineNode* layer, const std::string& slot) {
        Slot* s = layer->findSlot(slot);
        auto* region = s ? dynamic_cast<const RegionAttachment*>(s->getAttachment()) : nullptr;
        return region ? region->path : "";
    }
    // The region skin `skin` holds for the slot.
    static std::string inSkin(SpineNode* layer, const std::string& skin, const std::string& slot) {
        const SkeletonData& data = layer->getSkeleton()->getData();
        const Skin* s = data.findSkin(skin);
        auto* region =
            s ? dynamic_cast<const RegionAttachment*>(s->getAttachment(data.findSlotIndex(slot), slot))
              : nullptr;
        return region ? region->path : "?";
    }
    // The flash is read through the red channel alone, where 1 is the normal colour. The slot has
    // to exist, as it is not checked.
    static float red(SpineNode* layer, const std::string& slot) {
        return layer->findSlot(slot)->getColor().r;
    }
};

TEST_F(DressUpTest, ItemsDressTheRightLayersWithTheirSkins) {
    DressUpMediator* room = open();
    ASSERT_NE(room, nullptr);
    // Layers are numbered from back to front with the second middle layer before the first: 1 is
    // middle2 and 2 is middle1.
    SpineNode* lower = room->getLayer(0);
    SpineNode* middle2 = room->getLayer(1);
    SpineNode* middle1 = room->getLayer(2);
    SpineNode* upper = room->getLayer(3);
    // Item numbers become skin numbers in two ways. Hair adds two, so item 3 wears pifu5; the
    // other four categories add one, so dress 2 wears pifu3. Hair is listed three times because
    // one item changes three layers.
    struct Case {
        int category, item;
        SpineNode* layer;
        const char* slot;
        const char* skin;
    } cases[] = {{0, 3, upper, "chushihair_guanka1", "pifu5"},  {0, 3, middle1, "hair_1_guanka1", "pifu5"},
                 {0, 3, lower, "_chushihair_guanka1", "pifu5"}, {1, 5, upper, "earring1_guanka1", "pifu6"},
                 {2, 7, middle2, "necklace1_guanka1", "pifu8"}, {3, 2, middle2, "_dress12_guanka1", "pifu3"},
                 {3, 2, middle2, "qianjin7_guanka1", "pifu3"},  {4, 8, middle2, "shoes2_guanka1", "pifu9"}};
    for (const Case& c : cases) {
        click(room, c.category, c.item);
        EXPECT_EQ(shown(c.layer, c.slot), inSkin(c.layer, c.skin, c.slot)) << c.slot;
        // The item must also differ from the pifu1 look, or the line above could pass for a slot
        // whose region is the same in both skins.
        EXPECT_NE(shown(c.layer, c.slot), inSkin(c.layer, "pifu1", c.slot)) << c.slot;
    }
    GameData* d = GameData::getInstance();
    // The game data keeps the item's index in its list, not the skin number: 3 for the hair shown
    // with pifu5.
    EXPECT_EQ(d->getHairIndex(), 3);
    EXPECT_EQ(d->getearringIndex(), 5);
    EXPECT_EQ(d->getNecklaceIndex(), 7);
    EXPECT_EQ(d->getDressIndex(), 2);
    EXPECT_EQ(d->getShoseIndex(), 8);
    EXPECT_GE(count(game().audio().played(), "liftbutton.mp3"), 5);
}

TEST_F(DressUpTest, EnteringAgainShowsTheKeptOutfitAtOnceWithoutFlashOrReaction) {
    GameData* d = GameData::getInstance();
    // The outfit is stored before the room opens, as the room dresses her from it on the way in.
    // Hair 4 gives pifu6, dress 6 gives pifu7 and shoes 1 give pifu2.
    d->setHairIndex(4);
    d->setDressIndex(6);
    d->setShoseIndex(1);
    DressUpMediator* room = open();
    EXPECT_EQ(shown(room->getLayer(3), "chushihair_guanka1"),
              inSkin(room->getLayer(3), "pifu6", "chushihair_guanka1"));
    EXPECT_EQ(shown(room->getLayer(1), "_dress12_guanka1"),
              inSkin(room->getLayer(1), "pifu7", "_dress12_guanka1"));
    EXPECT_EQ(shown(room->getLayer(1), "shoes2_guanka1"),
              inSkin(room->getLayer(1), "pifu2", "shoes2_guanka1"));
    // Restoring the outfit puts the regions on without the steps of a tap: nothing is queued to
    // flash, the colour is full, and neither reaction nor sound is started.
    EXPECT_TRUE(room->getFadeQueue().empty());
    EXPECT_FLOAT_EQ(red(room->getLayer(1), "_dress12_guanka1"), 1.0f);
    std::string idle = room->getLayer(3)->getAnimationName(0);
    // There are two idle animations and either may be running, so both are accepted.
    EXPECT_TRUE(idle == "daiji" || idle == "daiji2") << idle;
    EXPECT_EQ(count(game().audio().played(), "liftbutton.mp3"), 0);
}

TEST_F(DressUpTest, TakingTheJewelsOffDoesNotCountTowardsCompletion) {
    DressUpMediator* room = open();
    GameData* d = GameData::getInstance();
    for (int category : {0, 3, 4}) click(room, category, 1);
    // Item 0 of the earrings and of the necklace is the bare look, pifu1. With it chosen in both
    // lists only three of the five categories count as dressed.
    click(room, 1, 0);
    click(room, 2, 0);
    EXPECT_EQ(shown(room->getLayer(3), "earring1_guanka1"),
              inSkin(room->getLayer(3), "pifu1", "earring1_guanka1"));
    EXPECT_FALSE(GameData::flagAt(d->guankaDoneVector, 0, "guankaDoneVector"));
    // The necklace makes four of five. The earrings two lines further down complete the set, and
    // the flag is up right after that tap without any wait.
    click(room, 2, 3);
    EXPECT_FALSE(GameData::flagAt(d->guankaDoneVector, 0, "guankaDoneVector"));
    click(room, 1, 2);
    EXPECT_TRUE(GameData::flagAt(d->guankaDoneVector, 0, "guankaDoneVector"));
}

TEST_F(DressUpTest, ALockedDressOpensTheTotemAlertAndChangesNothing) {
    DressUpMediator* room = open();
    std::string before = shown(room->getLayer(1), "_dress12_guanka1");
    click(room, 3, 10);
    // Dress 10 belongs to lock 0, and the index tells the alert which lock it was opened for.
    EXPECT_EQ(GameData::getInstance()->tutengIndex, 0);
    bool alert = false;
    // The alert is added to the game scene and not to the room, so it is looked for among the
    // scene's children by its type.
    for (Node* child : GameScene::gameScene->getChildren())
        alert |= dynamic_cast<UI_alert*>(child) != nullptr;
    EXPECT_TRUE(alert);
    EXPECT_EQ(shown(room->getLayer(1), "_dress12_guanka1"), before);
    // The stored index stays at -1, which stands for no dress chosen yet.
    EXPECT_EQ(GameData::getInstance()->getDressIndex(), -1);
}

TEST_F(DressUpTest, AVideoBecomingReadyBadgesTheOpenList) {
    DressUpMediator* room = open();
    // Opens the dress list, where item 4 is one of those given for a video. No video is cached at
    // this point, so the list is built without the badge.
    click(room, 3, 0);
    harness().seconds(0.6f);
    ASSERT_EQ(room->getSidePanel()->getIcons()[4]->getChildByTag(RoomSidePanel::kBadgeTag), nullptr);
    // The list has to change inside this call: no frame runs and the list is not opened again
    // before the next check.
    ADManager::cacheRewardDone(true, 2);
    EXPECT_NE(room->getSidePanel()->getIcons()[4]->getChildByTag(RoomSidePanel::kBadgeTag), nullptr);
}

TEST_F(DressUpTest, AFreeItemAsksForTheVideoFirstAndDressesOnTheNextTap) {
    // Set before the room opens, so the dress list is built with its badges. Three cached videos
    // leave some over after one has been used.
    ADManager::_isRewardCacheDone = true;
    ADManager::rewardCount = 3;
    DressUpMediator* room = open();
    click(room, 3, 4);
    // Read after the first tap: she still wears the pifu1 look, because that tap was spent on the
    // video.
    std::string before = shown(room->getLayer(1), "_dress12_guanka1");
    EXPECT_EQ(before, inSkin(room->getLayer(1), "pifu1", "_dress12_guanka1"));
    EXPECT_EQ(count(game().host().methodNames(), "showCBRewardJNI"), 1);
    // Flag 0 of the dresses stands for item 4. Once it is set the item is free for good, so its
    // badge goes and the second tap dresses her.
    EXPECT_TRUE(GameData::flagAt(GameData::getInstance()->dressADVector, 0, "dressADVector"));
    EXPECT_EQ(room->getSidePanel()->getIcons()[4]->getChildByTag(RoomSidePanel::kBadgeTag), nullptr);
    // The other badge stays while more videos are cached.
    EXPECT_NE(room->getSidePanel()->getIcons()[9]->getChildByTag(RoomSidePanel::kBadgeTag), nullptr);
    click(room, 3, 4);
    EXPECT_EQ(shown(room->getLayer(1), "_dress12_guanka1"),
              inSkin(room->getLayer(1), "pifu5", "_dress12_guanka1"));
}

TEST_F(DressUpTest, TheFlashLastsTwentyThreeFramesAndASecondItemTakesItOver) {
    DressUpMediator* room = open();
    // Waits for the list come before the tap inside click(), so the frames below are counted from
    // the tap itself.
    click(room, 4, 2);
    SpineNode* middle2 = room->getLayer(1);
    // Grayed to 166 in the frame the tap arrives, and brightened once in that frame already.
    EXPECT_NEAR(red(middle2, "shoes2_guanka1"), (166 + 4) / 255.0f, 1e-5);
    // Each frame adds 4, so 22 frames in all give 166 + 88 = 254, one step short of white. The
    // 23rd would give 258 and ends at the full 255.
    harness().frames(21);
    EXPECT_LT(red(middle2, "shoes2_guanka1"), 1.0f);
    harness().frames(1);
    EXPECT_FLOAT_EQ(red(middle2, "shoes2_guanka1"), 1.0f);
    EXPECT_TRUE(room->getFadeQueue().empty());

    click(room, 3, 1);
    harness().frames(5);
    click(room, 4, 3);
    // The queue holds categories, so 4 means the shoes, and the dress, 3, is no longer waiting
    // beside them.
    EXPECT_EQ(room->getFadeQueue(), std::vector<dressupListType>{4});
    harness().frames(30);
    EXPECT_TRUE(room->getFadeQueue().empty());
    EXPECT_FLOAT_EQ(red(middle2, "shoes2_guanka1"), 1.0f);
}

TEST_F(DressUpTest, AReactionIsNotRestartedByTheNextItem) {
    DressUpMediator* room = open();
    click(room, 3, 1);
    SpineNode* upper = room->getLayer(3);
    // One of two reactions is picked, so its name is kept for comparison instead of being
    // expected.
    std::string reaction = upper->getAnimationName(0);
    EXPECT_TRUE(reaction == "donghua1" || reaction == "donghua2") << reaction;
    harness().seconds(0.3f);
    float played = upper->getCurrent(0)->getTrackTime();
    click(room, 3, 2);
    EXPECT_EQ(upper->getAnimationName(0), reaction);
    // The name alone would not show a restart of the same animation; the track time would, by
    // falling back below the value kept before the tap.
    EXPECT_GE(upper->getCurrent(0)->getTrackTime(), played);
    // Back to the idle once the reaction has played.
    harness().seconds(1.5f);
    std::string idle = upper->getAnimationName(0);
    EXPECT_TRUE(idle == "daiji" || idle == "daiji2") << idle;
}

TEST_F(DressUpTest, TheStoryCardStartsTheRoomAndTheTabsOpenTheRack) {
    GameSceneHouses::overrideStoryCardForTesting(&UI_chahua::createCard);
    // Uses start() and not open(), because here the card itself has to call the room's start when
    // it is done.
    start(1);
    DressUpMediator* room = DressUpMediator::DressUpMediatorInstance;
    ASSERT_NE(room, nullptr);
    EXPECT_FALSE(room->getTabLayout()->isVisible());
    // The layers do not exist until the room is started, so code that runs during the card must
    // expect null from getLayer.
    EXPECT_EQ(room->getLayer(0), nullptr);
    harness().seconds(10.0f);  // fly-in, illustration, wait, fly-out
    EXPECT_TRUE(room->getTabLayout()->isVisible());
    ASSERT_NE(room->getLayer(3), nullptr);
    harness().seconds(3.5f);  // the tabs have come in
    Node* tab = GameOther::seekNodeByName(room->getTabLayout(), "button4_guanka1");
    harness().tap(at(tab));
    harness().seconds(0.7f);
    // The open category is also kept in a static of DropMediator, which has to agree with the
    // panel.
    EXPECT_EQ(DropMediator::_curListType, 3);
    EXPECT_TRUE(room->getSidePanel()->isPanelIn());
    // Twelve dresses, items 0 to 11, counted whether or not they are scrolled into view.
    EXPECT_EQ(room->getSidePanel()->getIcons().size(), 12u);
}

TEST_F(DressUpTest, AnyUseOfTheMenuBringsTheTabsBackWhenItFolds) {
    DressUpMediator* room = open();
    click(room, 3, 1);
    // The sound switch: the menu unfolds (the rack and tabs go), the switch folds it.
    harness().tap(at(MenuLayer::XMenuSprite));
    harness().seconds(1.2f);
    EXPECT_FALSE(tab(room, 0)->isVisible());
    harness().tap(at(MenuLayer::soundMenuSprite));
    // The tabs come in anew after the menu has folded, which takes about as long as at the start
    // of the room.
    harness().seconds(3.5f);
    for (int c = 0; c < DressUpMediator::kCategories; ++c) EXPECT_TRUE(tab(room, c)->isVisible()) << c;
    // And the room plays on: a tab opens its rack, an item dresses her.
    click(room, 4, 3);
    EXPECT_EQ(GameData::getInstance()->getShoseIndex(), 3);

    // Folding by the menu button itself does the same.
    harness().tap(at(MenuLayer::XMenuSprite));
    harness().seconds(1.2f);
    // The unfolded menu is closed through a different sprite from the one that opened it, so
    // tapping XMenuSprite twice would not test this.
    harness().tap(at(MenuLayer::_XMenuSprite));
    harness().seconds(3.5f);
    click(room, 0, 2);
    EXPECT_EQ(GameData::getInstance()->getHairIndex(), 2);
}

TEST_F(DressUpTest, ThePhotoLeavesTheTabsAndTheRackOut) {
    DressUpMediator* room = open();
    openList(room, 3);
    Node* panelRoot = room->getSidePanel()->getPanel();
    Node* tabRoot = room->getTabLayout();
    PrintScreenManager::getInstance()->printScreen();  // the first capture also fills the draw caches
    // newImage() hands over a reference of its own and RefPtr adds another; the release() below
    // gives the first back, so the image goes with its RefPtr.
    RefPtr<Image> with(PrintScreenManager::getInstance()->printScreen()->newImage());
    with->release();
    EXPECT_TRUE(panelRoot->isVisible() && tabRoot->isVisible());  // shown again after the capture
    // Hiding both by hand gives the picture the photo ought to equal. No frame runs between the
    // captures, so no animation can move on and make them differ.
    panelRoot->setVisible(false);
    tabRoot->setVisible(false);
    RefPtr<Image> without(PrintScreenManager::getInstance()->printScreen()->newImage());
    without->release();
    // The sizes must agree first, since the comparison reads as many bytes from the second image
    // as the first one has.
    ASSERT_EQ(with->getDataLen(), without->getDataLen());
    EXPECT_TRUE(std::equal(with->getData(), with->getData() + with->getDataLen(), without->getData()));
}

TEST_F(DressUpTest, AnItemTappedWhileItsListOpensIsIgnored) {
    DressUpMediator* room = open();
    harness().tap(at(tab(room, 3)));
    harness().seconds(0.1f);  // the list still runs its opening slide
    // Makes sure the tap really falls into the slide; with a list already at rest the test would
    // prove nothing.
    ASSERT_FALSE(room->getSidePanel()->isListReady());
    int passing = -1;  // an item running past in view
    for (int i = 0; i < 12 && passing < 0; ++i)
        if (inView(room, i)) passing = i;
    // Some item has to be under the finger, or the tap would be ignored for hitting nothing.
    ASSERT_GE(passing, 0);
    harness().tap(at(picture(room, passing)));
    EXPECT_EQ(GameData::getInstance()->getDressIndex(), -1);
    EXPECT_EQ(count(game().audio().played(), "liftbutton.mp3"), 0);
    // Together with the first 0.1 s this makes the 0.7 s that openList() also allows for the
    // slide.
    harness().seconds(0.6f);
    EXPECT_TRUE(room->getSidePanel()->isListReady());
    click(room, 3, 1);
    EXPECT_EQ(GameData::getInstance()->getDressIndex(), 1);
}

}  // namespace
