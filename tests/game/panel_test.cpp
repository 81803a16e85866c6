// The shared side panel on a small test room: sliding in and out, tabs, list replacement,
// chest locks and reward badges, and the room's tool record.
#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TableView.h"
#include "game/host/ADManager.h"
#include "game/interaction/GameListIconMediator.h"
#include "game/interaction/ListMediator.h"
#include "game/interaction/RoomSidePanel.h"
#include "tests/game/scene_fixture.h"

using namespace engine;
using testing_support::SceneTest;

namespace {

// A dress-up-like room built in code: panel on the right, five tabs on the left.
class PanelTest : public SceneTest {
protected:
    // Builds a small room in code and drives RoomSidePanel over it with taps, touches and direct
    // calls, moving the harness clock on so that slides can finish. Several tests lay a second
    // RoomSidePanel with an altered config over the same nodes. Results are read from those nodes,
    // from the open list's icons and from state shared through GameData, DropMediator and
    // ADManager. A new list is refused while the last one is still sliding, so tests let about 0.6
    // s pass between openings.
    PanelTest() {
        harness().runScene(Scene::create());
        room = Layer::create();
        harness().scene()->addChild(room);
        panel = Node::create();
        panel->setContentSize(Size(220, 700));
        panel->setPosition(548, 160);
        panel->setVisible(false);
        room->addChild(panel);
        listArea = Node::create();
        listArea->setName("quyu_touming");
        listArea->setContentSize(Size(200, 660));
        listArea->setPosition(10, 20);
        panel->addChild(listArea);

        tabs = Node::create();
        tabs->setName("weidianji");
        room->addChild(tabs);
        for (int i = 1; i <= 5; ++i) {
            Sprite* tab = Sprite::create("button" + std::to_string(i) + "_guanka1.png");
            tab->setName("button" + std::to_string(i) + "_guanka1");
            tab->setPosition(60, 900 - i * 150);
            tabs->addChild(tab);
        }
        // Stays hidden and serves as the model for a selected tab, which takes over its x of 90
        // and its picture. Added after the five tabs, it leaves child indexes 0 to 4 to them, as
        // tab() relies on.
        Sprite* marker = Sprite::create("_button1_guanka1.png");
        marker->setName("_button1_guanka1");
        marker->setPosition(90, 900);
        marker->setVisible(false);
        tabs->addChild(marker);

        SidePanelConfig config;
        for (int i = 1; i <= 5; ++i) config.tabNames.push_back("button" + std::to_string(i) + "_guanka1");
        config.selectedTabMarker = "_button1_guanka1";
        config.itemCount = [](int category) { return category == 0 ? 4 : 3; };
        config.picture = [](int category, int item) {
            // The remainder keeps the number within 1 to 5: category 4, item 2 gives 6 % 5 + 1 =
            // 2.
            return "button" + std::to_string((category + item) % 5 + 1) + "_guanka1.png";
        };
        config.plate = "2ban_guanka5.png";
        // Pairs of an item and the index of its key in tutengVector: in category 0, item 1 waits
        // for flag 2 and item 3 for flag 4.
        config.lockLists = {{{1, 2}, {3, 4}}, {}, {}, {}, {}};
        // Item numbers per category. Item 3 of category 0 also has a lock above, so a reward badge
        // and a lock compete for it.
        config.rewardLists = {{2, 3}, {0}, {}, {}, {}};
        // Category 0 keeps its unlocked flags in hairADVector; the other categories share
        // dressADVector.
        config.rewardFlags = [](int category) -> GameData::FlagList* {
            return category == 0 ? &GameData::getInstance()->hairADVector
                                 : &GameData::getInstance()->dressADVector;
        };
        config.toolCount = 3;
        config.doneIndex = 0;
        side = std::make_unique<RoomSidePanel>(config, panel, listArea, tabs, room);
    }

    Node* tab(int i) const { return tabs->getChildren().at(size_t(i)); }
    // Looks for a badge by node name first, then by tag, which counts as a reward badge. An empty
    // string means the icon has no badge.
    std::string badgeOf(int item) const {
        Node* icon = side->getIcons().at(size_t(item));
        for (Node* child : icon->getChildren())
            if (child->getName() == "suo.png" || child->getName() == "getfree.png") return child->getName();
        return icon->getChildByTag(RoomSidePanel::kBadgeTag) ? "getfree.png" : "";
    }
    bool tapTab(int i) { return side->buttonTouch(at(tab(i)), false); }
    // Opens category 0 and lets every slide finish.
    void openFirst() {
        // A failed ASSERT_TRUE leaves this helper only; the calling test would go on without an
        // open list.
        ASSERT_TRUE(tapTab(0));
        harness().seconds(0.6f);
    }

    Node* room = nullptr;
    Node* panel = nullptr;
    Node* listArea = nullptr;
    Node* tabs = nullptr;
    std::unique_ptr<RoomSidePanel> side;
};

// Selection shows on the tab in three ways: user int 1, the marker's x of 90 and the marker's
// picture.
TEST_F(PanelTest, ATabOpensItsListAndThePanelSlidesIn) {
    openFirst();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(side->isPanelIn());
    EXPECT_TRUE(side->isListReady());
    EXPECT_EQ(panel->getPosition(), Vec2(548, 160));
    EXPECT_EQ(DropMediator::_curListType, 0);
    ASSERT_NE(side->getList(), nullptr);
    EXPECT_EQ(side->getIcons().size(), 4u);
    EXPECT_EQ(tab(0)->getUserInt(), 1);
    EXPECT_FLOAT_EQ(tab(0)->getPositionX(), 90);
    EXPECT_EQ(dynamic_cast<Sprite*>(tab(0))->getPictureName(), "_button1_guanka1.png");
    // The icons of the open list are also published in GameData, one for each of the four items.
    EXPECT_EQ(GameData::getInstance()->listIcons.size(), 4u);
    // The tapped tab lights up from grey back to white rather than staying grey.
    harness().seconds(1.1f);
    EXPECT_EQ(tab(0)->getColor(), Color3B::WHITE);
}

// A tap on the selected tab returns false and keeps the list. While a slide runs, judgeListMove is
// true and initListContent replaces nothing, so category 1 stays open.
TEST_F(PanelTest, TheSelectedTabAndTabsDuringASlideDoNothing) {
    openFirst();
    Node* list = side->getList();
    EXPECT_FALSE(tapTab(0));
    EXPECT_EQ(side->getList(), list);

    // Another tab while the new list is still running its opening slide: ignored.
    ASSERT_TRUE(tapTab(1));
    // After 0.1 s the new list exists but its slide has not ended.
    harness().seconds(0.1f);
    Node* second = side->getList();
    EXPECT_NE(second, list);
    EXPECT_TRUE(side->judgeListMove());
    side->initListContent(2);
    EXPECT_EQ(side->getList(), second);
    EXPECT_EQ(DropMediator::_curListType, 1);
}

// A touch on a tab switches the list and leaves the panel in place, a touch on the panel is taken
// but keeps it open, and a touch elsewhere closes it.
TEST_F(PanelTest, TouchingTheRoomClosesThePanelButATabSwitchesInPlace) {
    openFirst();
    Touch onTab(0, at(tab(2)));
    EXPECT_TRUE(side->jiaziMoveOut(&onTab));
    harness().seconds(0.6f);
    EXPECT_TRUE(side->isPanelIn());
    EXPECT_EQ(DropMediator::_curListType, 2);
    EXPECT_EQ(panel->getPosition(), Vec2(548, 160));

    Touch onPanel(0, Vec2(600, 500));
    EXPECT_TRUE(side->decodeJiaziMove(&onPanel));
    EXPECT_TRUE(side->isPanelIn());

    Touch elsewhere(0, Vec2(300, 500));
    EXPECT_TRUE(side->decodeJiaziMove(&elsewhere));
    // isPanelIn turns false as soon as the slide starts; the panel is hidden and isPanelOut true
    // once the slide has ended.
    EXPECT_FALSE(side->isPanelIn());
    harness().seconds(0.3f);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(side->isPanelOut());
    EXPECT_EQ(side->getList(), nullptr);
    // The panel leaves to the right by half its width, 220 / 2 = 110.
    EXPECT_EQ(panel->getPosition(), Vec2(548 + 110, 160));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tab(i)->getUserInt(), 0);
    // Closed: touches are no longer the panel's.
    EXPECT_FALSE(side->jiaziMoveOut(&elsewhere));
}

// Flag 2 removes the lock of item 1 but not that of item 3, which waits for flag 4. With a video
// ready, items 2 and 3 from the reward list get the free badge.
TEST_F(PanelTest, ChestLocksShowUntilTheirKeyAndRewardsWinWhenAVideoIsReady) {
    struct Case {
        bool video;
        bool key2;
        const char* badges[4];
    } cases[] = {
        {false, false, {"", "suo.png", "", "suo.png"}},
        {false, true, {"", "", "", "suo.png"}},
        // Item 3 is in both lists: the reward wins.
        {true, false, {"", "suo.png", "getfree.png", "getfree.png"}},
    };
    for (const Case& c : cases) {
        ADManager::_isRewardCacheDone = c.video;
        // Nine entries cover both key indexes in use, 2 and 4, and the reset undoes the previous
        // case.
        GameData::getInstance()->tutengVector.assign(9, false);
        GameData::getInstance()->tutengVector[2] = c.key2;
        side->refreshButton(true);
        // initListContent does nothing during a slide, so the clock has to move on before the list
        // is built again.
        harness().seconds(0.3f);
        side->initListContent(0);
        harness().seconds(0.6f);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(badgeOf(i), c.badges[i]) << i << " video " << c.video;
    }
}

// Reward flags follow the order of the reward list: in {2, 3}, item 3 is entry 1. That flag is
// set, so item 2 alone gets a badge, and a second refresh does not add another.
TEST_F(PanelTest, AVideoBecomingReadyBadgesExactlyTheClearRewardItemsOnce) {
    openFirst();
    GameData::getInstance()->hairADVector[1] = true;  // entry 1 (item 3) already unlocked
    // Cleared here so that the marks below come from this refresh and not from opening the list.
    LogRecord::getInstance().clear();
    side->listRewardIconRefresh();
    std::vector<std::string> marks;  // the four markers of the badge path, in order
    const std::string marker = "_isRewardCacheDone :";
    for (const std::string& line : LogRecord::getInstance().recentLines())
        if (size_t at = line.find(marker); at != std::string::npos)
            marks.push_back(line.substr(at + marker.size()));
    EXPECT_EQ(marks, (std::vector<std::string>{"137", "1383", "1394", "1412"}));
    EXPECT_NE(side->getIcons()[2]->getChildByTag(RoomSidePanel::kBadgeTag), nullptr);
    EXPECT_EQ(side->getIcons()[3]->getChildByTag(RoomSidePanel::kBadgeTag), nullptr);
    EXPECT_EQ(GameData::getInstance()->listRewardBadges.size(), 1u);
    side->listRewardIconRefresh();
    EXPECT_EQ(GameData::getInstance()->listRewardBadges.size(), 1u);
    int badges = 0;
    for (Node* child : side->getIcons()[2]->getChildren())
        badges += child->getTag() == RoomSidePanel::kBadgeTag;
    EXPECT_EQ(badges, 1);
}

// Showing makes the tabs visible at once but brings them in at different speeds: after 0.7 s the
// first is back at x = 60 while the fifth is still left of it. The marker stays hidden.
TEST_F(PanelTest, TheMenuHidesAndBringsBackTheTabs) {
    openFirst();
    side->funcButtonHide();
    harness().seconds(0.3f);
    EXPECT_FALSE(panel->isVisible());
    for (Node* child : tabs->getChildren()) EXPECT_FALSE(child->isVisible());
    side->funcButtonShow();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(tab(i)->isVisible());
    EXPECT_FALSE(tabs->getChildByName("_button1_guanka1")->isVisible());
    harness().seconds(0.7f);
    EXPECT_FLOAT_EQ(tab(0)->getPositionX(), 60);
    EXPECT_LT(tab(4)->getPositionX(), 60);  // the last arrives 3 s after its start
    harness().seconds(2.5f);
    EXPECT_FLOAT_EQ(tab(4)->getPositionX(), 60);
}

// The tools are marked out of order, 0, 2, 1, and the room's flag turns true with the third.
TEST_F(PanelTest, UsingEveryToolCompletesTheRoom) {
    side->setToolUsed(0);
    side->setToolUsed(2);
    EXPECT_FALSE(GameData::getInstance()->guankaDoneVector[0]);
    side->setToolUsed(1);
    EXPECT_TRUE(GameData::getInstance()->guankaDoneVector[0]);
}

// With Out::Down the panel leaves along y by half its height, 700 / 2 = 350, and ends at y = -190
// with x unchanged.
TEST_F(PanelTest, ADownwardPanelWithoutTabsLeavesByHalfItsHeight) {
    SidePanelConfig config;
    config.out = SidePanelConfig::Out::Down;
    config.moveInOnlyWhenIdle = true;
    config.itemCount = [](int) { return 2; };
    config.picture = [](int, int) { return std::string("suo.png"); };
    RoomSidePanel plain(config, panel, listArea, nullptr, room);
    plain.initListContent(0);
    harness().seconds(0.6f);
    EXPECT_TRUE(plain.isPanelIn());
    // (60, 750) is where the fixture's first tab sits. This panel was given no tabs, so the touch
    // is not taken.
    EXPECT_FALSE(plain.buttonTouch(Vec2(60, 750), false));
    Touch elsewhere(0, Vec2(100, 100));
    EXPECT_TRUE(plain.jiaziMoveOut(&elsewhere));
    harness().seconds(0.3f);
    EXPECT_EQ(panel->getPosition(), Vec2(548, 160 - 350));
}

// The list type is looked up by category and published in DropMediator::_curListType, while
// getCategory keeps the category number.
TEST_F(PanelTest, AListTypePerCategoryIsWhatTheOpenListReports) {
    // This is a copy, so the change below does not reach the fixture's own panel.
    SidePanelConfig config = side->config();
    config.listTypes = {4, 6};
    RoomSidePanel typed(config, panel, listArea, tabs, room);
    struct Case {
        int category, listType;
    } cases[] = {{0, 4}, {1, 6}, {2, 2}};  // past the table: the category itself
    for (const Case& c : cases) {
        harness().seconds(0.6f);
        typed.initListContent(c.category);
        EXPECT_EQ(DropMediator::_curListType, c.listType) << c.category;
        EXPECT_EQ(typed.getCategory(), c.category);
    }
    // The badges follow the category, not the list type.
    harness().seconds(0.6f);
    typed.initListContent(0);
    harness().seconds(0.6f);
    // Looked up by list type 4, the reward list would be empty; category 0 gives {2, 3}, so item 2
    // gets its badge.
    typed.listRewardIconRefresh();
    EXPECT_NE(typed.getIcons()[2]->getChildByTag(RoomSidePanel::kBadgeTag), nullptr);
}

// Both settings change together: one pass is vertical without dragging out, the other horizontal
// with it. The orientation has to arrive at the table and at the icons alike.
TEST_F(PanelTest, OrientationAndDragOutReachTheListAndItsIcons) {
    for (bool vertical : {true, false}) {
        SidePanelConfig config = side->config();
        config.vertical = vertical;
        config.dragOut = !vertical;
        RoomSidePanel shaped(config, panel, listArea, tabs, room);
        harness().seconds(0.6f);
        shaped.initListContent(1);
        auto* list = dynamic_cast<ListMediator*>(shaped.getList());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getTableView()->isDragOutEnabled(), !vertical);
        EXPECT_EQ(list->getTableView()->getDirection() == ScrollView::Direction::VERTICAL, vertical);
        for (Node* icon : shaped.getIcons())
            EXPECT_EQ(dynamic_cast<GameListIconMediator*>(icon)->getisvertical(), vertical);
    }
}

// The rule picks the flag index for item 3: ByEntry uses its place in {2, 3}, which is 1, and
// ByPosition uses the item number itself, 3.
TEST_F(PanelTest, RewardFlagsByEntryOrByPosition) {
    struct Case {
        SidePanelConfig::RewardFlag rule;
        size_t flagSet;  // of hairADVector after unlocking item 3 (entry 1 of {2, 3})
    } cases[] = {{SidePanelConfig::RewardFlag::ByEntry, 1}, {SidePanelConfig::RewardFlag::ByPosition, 3}};
    for (const Case& c : cases) {
        GameData::getInstance()->hairADVector.assign(5, false);
        ADManager::_isRewardCacheDone = true;
        SidePanelConfig config = side->config();
        config.rewardFlag = c.rule;
        RoomSidePanel flagged(config, panel, listArea, tabs, room);
        harness().seconds(0.6f);
        flagged.initListContent(0);
        harness().seconds(0.6f);
        EXPECT_NE(flagged.getIcons()[3]->getChildByTag(RoomSidePanel::kBadgeTag), nullptr);
        EXPECT_TRUE(flagged.unlockReward(flagged.getIcons()[3], 3));
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(GameData::getInstance()->hairADVector[i], i == c.flagSet) << i;
        // Rebuilt, the unlocked item shows no badge under either rule.
        harness().seconds(0.6f);
        // Opening category 1 in between replaces the list, so category 0 is then built afresh from
        // the flags.
        flagged.initListContent(1);
        harness().seconds(0.6f);
        flagged.initListContent(0);
        EXPECT_EQ(flagged.getIcons()[3]->getChildByTag(RoomSidePanel::kBadgeTag), nullptr);
        // Item 2 maps to flag 0 or flag 2 depending on the rule; both are clear, so it keeps its
        // badge.
        EXPECT_NE(flagged.getIcons()[2]->getChildByTag(RoomSidePanel::kBadgeTag), nullptr);
    }
}

// With rewardCount 1 a tap on one badge clears both; with 2 just the tapped one goes. Either way
// the tapped item's flag is set and one host call asks for the video.
TEST_F(PanelTest, TheRewardTapTakesOneOrEveryBadgeAndAsksForTheVideo) {
    game().offerAdMethods();
    struct Case {
        int rewardCount;
        size_t badgesLeft;
    } cases[] = {{1, 0}, {2, 1}};
    for (const Case& c : cases) {
        GameData::getInstance()->hairADVector.assign(2, false);
        ADManager::_isRewardCacheDone = true;
        ADManager::rewardCount = c.rewardCount;
        // The host's call list keeps growing across the cases, so this count marks where the calls
        // of the present case begin. newCalls reads the list again at each use.
        const size_t callsBefore = game().host().methodNames().size();
        auto newCalls = [&] {
            std::vector<std::string> all = game().host().methodNames();
            return std::vector<std::string>(all.begin() + long(callsBefore), all.end());
        };
        side->refreshButton(true);
        harness().seconds(0.6f);
        side->initListContent(0);
        harness().seconds(0.6f);
        ASSERT_EQ(GameData::getInstance()->listRewardBadges.size(), 2u);
        EXPECT_FALSE(side->unlockReward(side->getIcons()[0], 0));  // no badge: nothing
        EXPECT_TRUE(newCalls().empty());
        EXPECT_TRUE(side->unlockReward(side->getIcons()[2], 2));
        EXPECT_EQ(GameData::getInstance()->listRewardBadges.size(), c.badgesLeft) << c.rewardCount;
        EXPECT_EQ(side->getIcons()[2]->getChildByTag(RoomSidePanel::kBadgeTag), nullptr);
        EXPECT_EQ(side->getIcons()[3]->getChildByTag(RoomSidePanel::kBadgeTag) != nullptr, c.badgesLeft == 1);
        // Item 2 is entry 0 of the reward list, hence flag 0.
        EXPECT_TRUE(GameData::getInstance()->hairADVector[0]);
        EXPECT_EQ(newCalls(), std::vector<std::string>{"showCBRewardJNI"});
    }
}

// onMoveOut runs when the slide starts and onSlidOut when it is over; by then the panel must
// already be hidden, which the hook itself checks.
TEST_F(PanelTest, TheSlidOutHookRunsOnceThePanelIsAway) {
    SidePanelConfig config = side->config();
    // The hooks capture these by reference. Declared before hooked, they outlive it.
    int starts = 0, away = 0;
    config.onMoveOut = [&] { ++starts; };
    config.onSlidOut = [&] {
        ++away;
        EXPECT_FALSE(panel->isVisible());
    };
    RoomSidePanel hooked(config, panel, listArea, tabs, room);
    hooked.initListContent(0);
    harness().seconds(0.6f);
    Touch elsewhere(0, Vec2(300, 100));
    EXPECT_TRUE(hooked.jiaziMoveOut(&elsewhere));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(away, 0);
    harness().seconds(0.3f);
    EXPECT_EQ(away, 1);
    EXPECT_TRUE(hooked.isPanelOut());
}

}  // namespace
