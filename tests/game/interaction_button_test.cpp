// The button mediator on a room layout of ten pages of named items, driven by real touches:
// hold to drag, pull to drag, tap to hop, containers, boxes and decorations, the shadows,
// paging thresholds and the end pages, the menu's share of each touch, the flat layout and
// the makeup reward unlock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudio.h"
#include "game/app/GameReaderManager.h"
#include "game/app/RoomHooks.h"
#include "game/host/ADManager.h"
#include "game/interaction/ButtonMediator.h"
#include "game/interaction/GameOther.h"
#include "game/state/GameData.h"
#include "tests/game/GameFixture.h"
#include "tests/game/interaction_support.h"

using namespace engine;
using testing_support::GameFixture;
using Strings = std::vector<std::string>;

namespace {

// Stands in for a real room: the mediator does the touch handling, and the overridden hooks write
// down what it reports. The order in events is part of what the tests check, while frequent or
// simple calls are just counted.
class ProbeRoom : public ButtonMediator, public RewardRoomHooks {
public:
    static ProbeRoom* create() { return createObject<ProbeRoom>(); }
    // Passes the touch on unchanged and keeps the answer, so answers has one entry per touch that
    // reached the room, refused ones included.
    bool onTouchBegan(Touch* t, Event* e) override {
        bool claimed = ButtonMediator::onTouchBegan(t, e);
        answers.push_back(claimed);
        return claimed;
    }
    void onVirtualDropBegin(Touch*) override { events.push_back("dropBegin"); }
    void onVirtualDropMove(Touch*) override { ++moves; }
    void onVirtualDropEnd(Touch*) override { events.push_back("dropEnd"); }
    void onVirtualEnd(Touch*, const std::string& name) override { events.push_back("tap " + name); }
    void onVirtualPage() override { events.push_back("page"); }
    void onVirtualJump(Node* node) override { events.push_back("jump " + node->getName()); }
    // This hook is a question, not a report: the mediator asks whether a pull may pick the item
    // up.
    bool onVirtualDrop() override { return allowPull; }
    void onTouchEndedVirtual(Touch*) override { ++endedHooks; }
    void addRewardIcon() override { ++badgeRefreshes; }

    std::vector<bool> answers;
    Strings events;
    int moves = 0;
    int endedHooks = 0;
    int badgeRefreshes = 0;
    bool allowPull = true;
};

// Builds the JSON of one sprite. With a width of 0 the size is left out, whatever the height, and
// the sprite keeps the size of its picture. The names go in unescaped and so must not contain
// quotes; children is a ready list of JSON objects separated by commas.
std::string sprite(const std::string& name, float x, float y, int w = 0, int h = 0,
                   const std::string& picture = "item.png", const std::string& children = "") {
    std::string s = R"({"type": "Sprite", "name": ")" + name + R"(", "picture": ")" + picture +
                    R"(", "position": [)" + std::to_string(x) + ", " + std::to_string(y) + "]";
    if (w) s += R"(, "size": [)" + std::to_string(w) + ", " + std::to_string(h) + R"(], "stretch": true)";
    if (!children.empty()) s += R"(, "children": [)" + children + "]";
    return s + "}";
}

// Unlike sprite(), this writes the size and the children even when they are zero or empty.
std::string node(const std::string& name, float x, float y, int w, int h, const std::string& children = "") {
    return R"({"type": "Node", "name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(], "size": [)" + std::to_string(w) + ", " + std::to_string(h) +
           R"(], "children": [)" + children + "]}";
}

// Ten pages 768 apart. Page 0: three shadows under a row of 60 × 60 items at y 100, a
// decoration over lipstick2, and small special items; page 1 and page 9 hold one item each.
// Below the pages, the table top.
std::string roomLayout() {
    // Later children lie on top, so "noclick", covering 250 to 350 across and 50 to 150 up, ends
    // up over lipstick2. A shadow has its item's name with an underscore in front and the same x.
    // The distances along x matter to the neighbour tests, so moving one item can change which one
    // hops.
    std::string page0 =
        sprite("_lipstick1", 100, 80, 0, 0, "shadow.png") + ", " +
        sprite("_lipstick2", 300, 80, 0, 0, "shadow.png") + ", " +
        sprite("_lipstick5", 650, 80, 0, 0, "shadow.png") + ", " + sprite("lipstick1", 100, 100) + ", " +
        sprite("lipstick2", 300, 100) + ", " + sprite("bottle2_mask", 400, 100) + ", " +
        sprite("pingzi", 550, 100) + ", " + sprite("lipstick5", 650, 100) + ", " +
        sprite("chuangketieon1", 200, 200, 20, 20) + ", " + sprite("shuizuan_name1", 400, 250, 20, 20) +
        ", " + sprite("eyebrowpencilbox1", 720, 400, 20, 20) + ", " +
        sprite("eyebrowpencil1", 760, 400, 20, 20) + ", " + sprite("_eyebrows1", 500, 400, 20, 20) + ", " +
        sprite("eyebox_guanka2", 650, 400, 20, 20) + ", " + node("noclick", 250, 50, 100, 100);
    std::string pages;
    // Page k starts at k × 768, so the container "page" stands at −768 × k when page k is on show.
    // The other pages are empty but still have to exist to be counted and passed.
    for (int k = 0; k < 10; ++k) {
        std::string items = k == 0   ? page0
                            : k == 1 ? sprite("lipstick6", 100, 100)
                            : k == 9 ? sprite("lipstick9", 650, 100)
                                     : "";
        pages += (k ? ", " : "") + node("page" + std::to_string(k), float(k * 768), 0, 768, 300, items);
    }
    // The table top covers y 800 to 950, above the pages' 300, so a touch at y 900 hits it and one
    // at 1000 misses everything.
    return node("room", 0, 0, 768, 1024,
                node("page", 0, 0, 0, 0, pages) + ", " + node("zhuomian_guanka2", 0, 800, 768, 150));
}

// No pages: three children, the second overlapping the first.
std::string flatLayout() {
    // The first two overlap between x 150 and 200, where the order of the children has to decide.
    // The third carries a "RewardLock" child.
    return node("flat", 0, 0, 768, 1024,
                node("a", 100, 100, 100, 100) + ", " + node("b", 150, 100, 100, 100) + ", " +
                    node("c", 500, 100, 100, 100, node("RewardLock", 0, 0, 1, 1)));
}

// Loads a layout and puts a room on it. It keeps a reference to the fixture's harness, so the
// GameFixture has to be declared before it and outlive it.
struct RoomScene {
    RoomScene(GameFixture& game, int house, int pages, const std::string& layout = "room.csb")
        : harness(game.harness()) {
        // The house index is static and changes how the mediator treats shadows, locks and the
        // menu, so it is set before the room exists.
        GameScene::_houseIndex = house;
        interaction_test::registerPicture("item.png", 60, 60);
        interaction_test::registerPicture("shadow.png", 60, 20);
        interaction_test::registerPicture("dotBlue.png", 16, 16);
        pack.writeLayout("room.csb", roomLayout());
        pack.writeLayout("flat.csb", flatLayout());
        // Empty files are enough: the tests check which sound was asked for, not what it sounds
        // like.
        for (const char* sound : {"jump.mp3", "naqiwupin.mp3"}) pack.write(sound, "");
        reader = GameReaderManager::getNodeReaderFile(layout, "bottom_left", 0);
        harness.scene()->addChild(reader);
        room = ProbeRoom::create();
        // The room is given its nodes before the number of pages, since paging works on the "page"
        // node found in them.
        room->setReaderUINode(reader);
        room->setPageMaxNum(pages);
        harness.scene()->addChild(room);
        // With one page there is no slide to wait for. With more, a touch sent too early would
        // meet pages that are still moving.
        if (pages > 1) harness.seconds(3.1f);  // the pages slide in from the last one
    }
    Node* item(const std::string& name) const { return GameOther::seekNodeByName(reader, name); }
    Node* page() const { return item("page"); }

    testing_support::Harness& harness;
    interaction_test::TempPack pack;
    interaction_test::MenuStandIn menu;
    Node* reader;
    ProbeRoom* room;
};

const Vec2 kLipstick1(100, 100), kLipstick2(300, 100), kBottle(400, 100), kPingzi(550, 100),
    kLipstick5(650, 100);

}  // namespace

// The press goes through two states. The touched item is the click target at once and becomes the
// drop target when the hold time of 0.2 s is over; the checks at 0.15 s and 0.25 s lie on either
// side of it.
TEST(ButtonMediator, StillPressBecomesADragAfterTwoTenthsAndTheShadowWaitsForTheIcon) {
    GameFixture game;
    RoomScene s(game, 1, 1);
    Node* lipstick = s.item("lipstick1");
    Node* shadow = s.item("_lipstick1");
    s.harness.touchDown(kLipstick1);
    EXPECT_EQ(s.room->answers, std::vector<bool>{true});
    EXPECT_EQ(s.room->getClickTargetNode(), lipstick);
    s.harness.seconds(0.15f);
    EXPECT_EQ(s.room->getDropTargetNode(), nullptr);
    s.harness.seconds(0.1f);
    EXPECT_EQ(s.room->getDropTargetNode(), lipstick);
    // While dragged, the item itself is hidden and the icon moves in its place.
    EXPECT_FALSE(lipstick->isVisible());
    EXPECT_FALSE(shadow->isVisible());
    EXPECT_EQ(s.room->events, Strings{"dropBegin"});

    s.harness.touchMove(Vec2(200, 300));
    EXPECT_EQ(s.room->getDropIcon()->getPosition(), Vec2(200, 300));
    EXPECT_EQ(s.room->moves, 1);
    s.harness.touchUp(Vec2(200, 300));
    EXPECT_EQ(s.room->events, (Strings{"dropBegin", "dropEnd"}));
    EXPECT_EQ(s.room->endedHooks, 1);
    EXPECT_EQ(s.room->getClickTargetNode(), nullptr);
    // After the release the icon flies home for about 0.3 s. Item and shadow stay hidden until it
    // lands; shown earlier, the item would be seen twice.
    s.harness.seconds(0.2f);
    EXPECT_FALSE(shadow->isVisible());
    EXPECT_FALSE(lipstick->isVisible());
    s.harness.seconds(0.15f);
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_TRUE(lipstick->isVisible());
    EXPECT_EQ(s.room->getDropTargetNode(), nullptr);
    EXPECT_EQ(s.room->getDropIcon(), nullptr);
}

TEST(ButtonMediator, OnlyAMoveInBothAxesStopsTheHoldTimer) {
    // A move of 4 along one axis leaves the timer running, so a finger that trembles can still
    // pick an item up. The same 4 along both axes stops it.
    struct Case {
        Vec2 to;
        bool drags;
    } cases[] = {{{104, 100}, true}, {{100, 96}, true}, {{104, 96}, false}};
    for (const Case& c : cases) {
        GameFixture game;
        RoomScene s(game, 1, 1);
        s.harness.touchDown(kLipstick1);
        s.harness.touchMove(c.to);
        s.harness.seconds(0.25f);
        EXPECT_EQ(s.room->getDropTargetNode() != nullptr, c.drags) << c.to.x << "," << c.to.y;
    }
}

TEST(ButtonMediator, QuickReleaseIsATapThatHops) {
    GameFixture game;
    RoomScene s(game, 1, 1);
    Node* lipstick = s.item("lipstick1");
    s.harness.touchDown(kLipstick1);
    // Three frames are far below the 0.2 s hold, so the release counts as a tap.
    s.harness.frames(3);
    s.harness.touchUp(kLipstick1);
    EXPECT_EQ(s.room->events, (Strings{"tap lipstick1", "jump lipstick1"}));
    EXPECT_EQ(game.audio().played(), Strings{"jump.mp3"});
    EXPECT_FALSE(s.item("_lipstick1")->isVisible());
    s.harness.seconds(0.15f);
    EXPECT_GT(lipstick->getPositionY(), 100);  // in the air
    s.harness.seconds(0.2f);
    EXPECT_EQ(s.room->getDropTargetNode(), nullptr);  // the hold timer found the press over
    // The item stays the click target for the whole hop of 0.6 s, and that is what turns new
    // touches away. The waits add up to 0.35 s here and 0.65 s at the end.
    EXPECT_EQ(s.room->getClickTargetNode(), lipstick);
    s.harness.seconds(0.3f);
    EXPECT_EQ(s.room->getClickTargetNode(), nullptr);
    EXPECT_EQ(lipstick->getPosition(), kLipstick1);
    EXPECT_TRUE(s.item("_lipstick1")->isVisible());
}

TEST(ButtonMediator, ACancelledTouchEndsThePressWithoutTheRoomsEndHook) {
    GameFixture game;
    RoomScene s(game, 1, 1);
    s.harness.touchDown(kLipstick1);
    s.harness.seconds(0.25f);
    s.harness.touchCancel(kLipstick1);
    EXPECT_EQ(s.room->events, (Strings{"dropBegin", "dropEnd"}));
    // The drag is closed with "dropEnd" as on a release, and the item comes home as usual; just
    // onTouchEndedVirtual is left out.
    EXPECT_EQ(s.room->endedHooks, 0);
    s.harness.seconds(0.35f);
    EXPECT_TRUE(s.item("lipstick1")->isVisible());
    EXPECT_EQ(s.room->getClickTargetNode(), nullptr);
    EXPECT_EQ(s.room->getDropTargetNode(), nullptr);
}

TEST(ButtonMediator, NewTouchesAreRefusedWhileAPressADragOrAHopIsUnderWay) {
    GameFixture game;
    RoomScene s(game, 1, 1);
    // The last argument is the finger's id. Different ids make these separate touches, which the
    // room has to turn away by its own state.
    s.harness.touchDown(kLipstick1, 0);
    s.harness.seconds(0.25f);  // dragging now
    s.harness.touchDown(kLipstick2, 1);
    EXPECT_EQ(s.room->answers, (std::vector<bool>{true, false}));
    EXPECT_TRUE(s.item("lipstick2")->isVisible());
    s.harness.touchUp(kLipstick1, 0);
    s.harness.touchDown(kLipstick2, 2);  // the icon is still flying home
    s.harness.touchUp(kLipstick2, 2);
    s.harness.seconds(0.35f);
    s.harness.tap(kLipstick2, 3);  // a tap: lipstick2 hops for 0.6 s
    s.harness.touchDown(kLipstick5, 4);
    s.harness.touchUp(kLipstick5, 4);
    // In order: the drag is claimed, a second finger during it is refused, a touch during the
    // flight home is refused, the tap is claimed, and a touch during the hop is refused.
    EXPECT_EQ(s.room->answers, (std::vector<bool>{true, false, false, true, false}));
    EXPECT_EQ(s.room->events, (Strings{"dropBegin", "dropEnd", "tap lipstick2", "jump lipstick2"}));
}

TEST(ButtonMediator, DecorationsAreSeenThroughAndPingziOnlyLightsUp) {
    GameFixture game;
    RoomScene s(game, 1, 1);
    s.harness.touchDown(kLipstick2);  // under the "noclick" decoration
    EXPECT_EQ(s.room->getClickTargetNode(), s.item("lipstick2"));
    s.harness.touchUp(kLipstick2);
    // Waits for the 0.6 s hop to end; until then the next touch would be refused.
    s.harness.seconds(0.7f);

    s.harness.touchDown(kPingzi);
    EXPECT_EQ(s.room->answers.back(), true);
    // The touch is claimed without a click target, so holding cannot start a drag and releasing
    // reports no tap.
    EXPECT_EQ(s.room->getClickTargetNode(), nullptr);
    // The colour runs from gray up to white. A red value below 180 just after the touch shows that
    // the run has begun.
    EXPECT_LT(s.item("pingzi")->getColor().r, 180);  // lit up from gray
    s.harness.seconds(0.25f);
    s.harness.touchUp(kPingzi);
    EXPECT_EQ(s.room->getDropTargetNode(), nullptr);
    EXPECT_EQ(s.room->events, (Strings{"tap lipstick2", "jump lipstick2"}));
}

TEST(ButtonMediator, TapOnAContainerMakesItsNeighbourHop) {
    GameFixture game;
    RoomScene s(game, 1, 1);
    Node* bottle = s.item("bottle2_mask");
    s.harness.touchDown(kBottle);
    EXPECT_EQ(s.room->getClickTargetNode(), bottle);
    s.harness.touchUp(kBottle);
    // The neighbour is the nearest item by x: lipstick2 is 100 away and pingzi 150. The room hears
    // of the hop but gets no tap for the container.
    EXPECT_EQ(s.room->events, Strings{"jump lipstick2"});
    EXPECT_NE(bottle->getColor(), Color3B::WHITE);  // lit up instead
    s.harness.seconds(0.25f);
    EXPECT_EQ(s.room->getDropTargetNode(), nullptr);  // never picked up
    // lipstick2 is in the air while the container stays in its place.
    EXPECT_GT(s.item("lipstick2")->getPositionY(), 100);
    EXPECT_EQ(bottle->getPosition(), kBottle);
    s.harness.seconds(0.4f);
    EXPECT_EQ(s.room->getClickTargetNode(), nullptr);
}

TEST(ButtonMediator, SpecialItemsPressTheirNeighbourOrHopIt) {
    GameFixture game;
    RoomScene s(game, 1, 1);
    // The pencil box hands out the pencil beside it.
    s.harness.touchDown(Vec2(720, 400));
    // The box passes the press on to the pencil 40 to its right, so that holding the box drags the
    // pencil.
    EXPECT_EQ(s.room->getClickTargetNode(), s.item("eyebrowpencil1"));
    s.harness.seconds(0.25f);
    EXPECT_EQ(s.room->getDropTargetNode(), s.item("eyebrowpencil1"));
    s.harness.touchUp(Vec2(720, 400));
    // Lets the icon fly home, or the next touch would be refused.
    s.harness.seconds(0.35f);

    // An "_eyebrows" patch is not claimed, but the nearest item hops.
    s.harness.touchDown(Vec2(500, 400));
    EXPECT_EQ(s.room->answers.back(), false);
    // By x alone pingzi is 50 away and the container 100, although both lie 300 lower. Shadows do
    // not count as neighbours.
    EXPECT_EQ(s.room->events.back(), "jump pingzi");
    s.harness.seconds(0.65f);
    EXPECT_EQ(s.room->getClickTargetNode(), nullptr);

    // Rhinestones stay where they are dropped, without the drop hook.
    s.room->events.clear();
    // A stone is moved for good: on release it takes the finger's place at once, with no flight
    // home and no "dropEnd".
    Node* stone = s.item("shuizuan_name1");
    s.harness.touchDown(Vec2(400, 250));
    s.harness.seconds(0.25f);
    s.harness.touchMove(Vec2(500, 700));
    s.harness.touchUp(Vec2(500, 700));
    EXPECT_EQ(stone->getPosition(), Vec2(500, 700));
    EXPECT_TRUE(stone->isVisible());
    EXPECT_EQ(s.room->getDropTargetNode(), nullptr);
    EXPECT_EQ(s.room->getDropIcon(), nullptr);
    EXPECT_EQ(s.room->events, Strings{"dropBegin"});
}

TEST(ButtonMediator, WhatAMovePicksUp) {
    // With drop by height on, an item is picked up when the finger has risen more than 50 and
    // strayed no more than about 50 sideways: a rise of 60 with 10 across does it, while a rise of
    // exactly 50 or 50.5 across does not. Containers and boxes are not pulled at all. The plaster,
    // "chuangketieon1", follows a sideways move and does not depend on the room's permission.
    struct Case {
        const char* what;
        Vec2 from, to;
        bool dropByHeight, allowPull;
        bool pickedUp;
    } cases[] = {
        {"pull up", kLipstick1, {110, 160}, true, true, true},
        {"pull up, but sideways too far", kLipstick1, {150.5f, 160}, true, true, false},
        {"pull up, not high enough", kLipstick1, {110, 150}, true, true, false},
        {"sideways", kLipstick1, {160, 120}, true, true, false},
        {"any move without drop by height", kLipstick1, {103, 97}, false, true, true},
        {"room forbids pulls", kLipstick1, {110, 160}, true, false, false},
        {"container", kBottle, {410, 160}, true, true, false},
        {"box", {650, 400}, {655, 460}, true, true, false},
        {"plaster sideways", {200, 200}, {240, 205}, true, true, true},
        {"plaster when the room forbids pulls", {200, 200}, {240, 205}, true, false, true},
    };
    for (const Case& c : cases) {
        GameFixture game;
        RoomScene s(game, 1, 1);
        s.room->setIsDropHeight(c.dropByHeight);
        s.room->allowPull = c.allowPull;
        s.harness.touchDown(c.from);
        // Kept from before the move, so that the checks compare with the item pressed and not with
        // just any drop target.
        Node* pressed = s.room->getClickTargetNode();
        ASSERT_TRUE(pressed) << c.what;
        s.harness.touchMove(c.to);
        EXPECT_EQ(s.room->getDropTargetNode() == pressed, c.pickedUp) << c.what;
        s.harness.seconds(0.25f);  // a move in both axes also stops the hold timer
        EXPECT_EQ(s.room->getDropTargetNode() == pressed, c.pickedUp) << c.what;
    }
}

TEST(ButtonMediator, NeighboursAndShadowsByX) {
    GameFixture game;
    RoomScene s(game, 1, 1);
    // The shelf is in no scene; both searches look through the children of the item's parent.
    Node* shelf = Node::create();
    auto add = [shelf](const char* name, float x, float y) {
        Node* n = Node::create();
        n->setName(name);
        n->setPosition(x, y);
        shelf->addChild(n);
        return n;
    };
    Node* item = add("item", 300, 0);
    Node* left = add("left", 200, 0);
    add("right", 400, 0);     // as near as "left", found later
    add("_under", 300, 150);  // shadows are never neighbours
    add("same", 300, 40);     // same x: not beside it
    // Distance counts along x alone. "left" and "right" are both 100 away, and the one found first
    // wins.
    EXPECT_EQ(s.room->findNearlyNode(item), left);
    Node* shadow = shelf->getChildByName("_under");
    EXPECT_EQ(s.room->findYingziNode(item), shadow);  // 150 away: still its shadow
    // The limit of 150 is included, so half a unit more is enough to lose the shadow.
    shadow->setPositionY(150.5f);
    EXPECT_EQ(s.room->findYingziNode(item), nullptr);
    // A node without a parent has no siblings to search and gives null.
    EXPECT_EQ(s.room->findNearlyNode(Node::create()), nullptr);
    EXPECT_EQ(s.room->decodeYingZi(nullptr, false), nullptr);
}

TEST(ButtonMediator, InTheTidyUpAndTreatmentRoomsShadowsStay) {
    // In houses 4 and 5 the item is dragged as usual, but its shadow stays visible during the drag
    // and the flight home.
    for (int house : {4, 5}) {
        GameFixture game;
        RoomScene s(game, house, 1);
        s.harness.touchDown(kLipstick1);
        s.harness.seconds(0.25f);
        EXPECT_EQ(s.room->getDropTargetNode(), s.item("lipstick1"));
        EXPECT_TRUE(s.item("_lipstick1")->isVisible()) << house;
        s.harness.touchUp(kLipstick1);
        s.harness.seconds(0.1f);
        EXPECT_TRUE(s.item("_lipstick1")->isVisible()) << house;
    }
}

TEST(ButtonMediator, PagesStartFromTheLastAndShowDots) {
    GameFixture game;
    RoomScene s(game, 1, 10);
    EXPECT_EQ(s.page()->getPositionX(), 0);
    // Although the pages slide in from the last one, the room ends on page 0, and its dot is the
    // white one.
    EXPECT_EQ(s.room->getCurrentPage(), 0);
    Node* dots = s.room->getDotsLayer();
    ASSERT_TRUE(dots);
    ASSERT_EQ(dots->getChildrenCount(), 10u);
    EXPECT_EQ(dots->getChildren()[0]->getColor(), Color3B::WHITE);
    EXPECT_EQ(dots->getChildren()[1]->getColor(), Color3B::GRAY);
    // Ten dots of 16 at 0.967 of their width each make about 154.7. Centred in 768, the row starts
    // at about 306.7.
    const float width = 10 * 16 * (0.5f + 1 / 2.5f + 1 / 15.0f);
    EXPECT_NEAR(dots->getPositionX(), (768 - width) / 2, 1e-3);
}

TEST(ButtonMediator, SwipeLeftTurnsThePageFrom110UnitsPastTheBoundary) {
    // At 109 the page springs back, and at 110 it turns. A swipe of 400 still turns a single page.
    struct Case {
        float by;
        int page;
        size_t pageEvents;
    } cases[] = {{109, 0, 0}, {110, 1, 1}, {400, 1, 1}};
    for (const Case& c : cases) {
        GameFixture game;
        RoomScene s(game, 1, 10);
        s.harness.touchDown(kLipstick5);
        // y goes from 100 to 99 so that the move is along both axes and stops the hold timer;
        // otherwise a slow swipe could turn into a drag.
        s.harness.touchMove(Vec2(650 - c.by / 2, 99));
        s.harness.touchMove(Vec2(650 - c.by, 99));
        // During the swipe the pages follow the finger by the whole distance from its start, so
        // the two moves do not add up to more.
        EXPECT_FLOAT_EQ(s.page()->getPositionX(), -c.by) << c.by;
        s.harness.touchUp(Vec2(650 - c.by, 99));
        s.harness.seconds(0.25f);
        EXPECT_FLOAT_EQ(s.page()->getPositionX(), -768.0f * c.page) << c.by;
        EXPECT_EQ(s.room->getCurrentPage(), c.page) << c.by;
        // The page hook runs once for a turn and not at all when the page springs back.
        EXPECT_EQ(std::count(s.room->events.begin(), s.room->events.end(), "page"), long(c.pageEvents))
            << c.by;
        EXPECT_EQ(s.room->getDotsLayer()->getChildren()[c.page]->getColor(), Color3B::WHITE) << c.by;
        EXPECT_EQ(s.room->getDropTargetNode(), nullptr);
    }
}

TEST(ButtonMediator, SwipesBeyondTheEndPagesSnapBack) {
    GameFixture game;
    RoomScene s(game, 1, 10);
    // The finger moves 200 to the right, where there is no page before the first.
    s.harness.drag(kLipstick1, Vec2(300, 101), 0.1f);  // right, before page 0
    s.harness.seconds(0.25f);
    EXPECT_EQ(s.page()->getPositionX(), 0);
    EXPECT_EQ(s.room->getCurrentPage(), 0);

    // A right swipe that leaves the pages within 115 units of page 9 lands there.
    s.page()->setPositionX(-9 * 768 + 50);
    s.room->decodePage(true);
    s.harness.seconds(0.25f);
    EXPECT_EQ(s.room->getCurrentPage(), 9);
    EXPECT_EQ(s.page()->getPositionX(), -9 * 768);

    s.harness.drag(kLipstick5, Vec2(400, 99), 0.1f);  // left, past page 9
    s.harness.seconds(0.25f);
    EXPECT_EQ(s.page()->getPositionX(), -9 * 768);
    EXPECT_EQ(s.room->getCurrentPage(), 9);
    // The one event comes from landing on page 9; the two swipes that snapped back add none.
    EXPECT_EQ(std::count(s.room->events.begin(), s.room->events.end(), "page"), 1);
    EXPECT_FALSE(s.room->isPageChanged());
}

TEST(ButtonMediator, RaisedFingerDoesNotScrollThePages) {
    GameFixture game;
    RoomScene s(game, 1, 10);
    s.harness.touchDown(kLipstick5);
    // At 41 above the start the pages stay put. At 39 they scroll, and by the full 650 − 550 = 100
    // since the touch began, not just by the last move.
    s.harness.touchMove(Vec2(600, 141));  // more than 40 above the start
    EXPECT_EQ(s.page()->getPositionX(), 0);
    s.harness.touchMove(Vec2(550, 139));
    EXPECT_EQ(s.page()->getPositionX(), -100);
}

// When the menu takes the touch, the room claims it too but presses nothing, although an item lies
// under the finger. What the offer says about withBack and spare depends on the house: both in 1,
// withBack alone in 7, neither in 14.
TEST(ButtonMediator, TheMenuIsOfferedEveryTouchFirst) {
    struct Case {
        int house;
        bool withBack, spare;
    } cases[] = {{1, true, true}, {7, true, false}, {14, false, false}};
    for (const Case& c : cases) {
        GameFixture game;
        RoomScene s(game, c.house, 1);
        s.menu.takes = true;
        s.harness.touchDown(kLipstick1);
        EXPECT_EQ(s.room->answers, std::vector<bool>{true});
        EXPECT_EQ(s.room->getClickTargetNode(), nullptr);
        ASSERT_EQ(s.menu.offers.size(), 1u);
        EXPECT_FALSE(s.menu.offers[0].closeFirst);
        EXPECT_EQ(s.menu.offers[0].withBack, c.withBack) << c.house;
        EXPECT_EQ(s.menu.offers[0].spare, c.spare) << c.house;
    }
}

TEST(ButtonMediator, MissingEveryItemFoldsTheMenuThenTriesTheTableTop) {
    GameFixture game;
    RoomScene s(game, 1, 1);
    s.harness.touchDown(Vec2(700, 1000));
    EXPECT_EQ(s.room->answers, std::vector<bool>{false});
    // The first offer comes before the items are searched, the second after all were missed, with
    // closeFirst set. The touch is then refused, as y 1000 is above the table top too.
    ASSERT_EQ(s.menu.offers.size(), 2u);
    EXPECT_TRUE(s.menu.offers[1].closeFirst);
    s.harness.touchUp(Vec2(700, 1000));

    s.harness.touchDown(Vec2(700, 900));
    EXPECT_EQ(s.room->getClickTargetNode(), s.item("zhuomian_guanka2"));
    s.harness.touchUp(Vec2(700, 900));
    EXPECT_EQ(s.room->events, Strings{"tap zhuomian_guanka2"});  // told, but the table does not hop
    // With no hop to wait for, the press is over at the release.
    EXPECT_EQ(s.room->getClickTargetNode(), nullptr);
}

TEST(ButtonMediator, WithoutPagesTheTopmostChildHitIsPressed) {
    GameFixture game;
    RoomScene s(game, 1, 1, "flat.csb");
    s.harness.touchDown(Vec2(175, 150));
    // x 175 lies in both "a" and "b"; "b" comes later among the children, so it is on top.
    EXPECT_EQ(s.room->getClickTargetNode(), s.item("b"));
    s.harness.seconds(0.25f);
    EXPECT_EQ(s.room->getDropTargetNode(), s.item("b"));
    s.harness.touchUp(Vec2(175, 150));
    s.harness.seconds(0.35f);

    // A reward-locked child is pressed at once, with no hold timer.
    s.harness.touchDown(Vec2(550, 150));
    EXPECT_EQ(s.room->getClickTargetNode(), s.item("c"));
    s.harness.seconds(0.25f);
    EXPECT_EQ(s.room->getDropTargetNode(), nullptr);
    // A rise of 110 with 10 across would pull an ordinary item up.
    s.harness.touchMove(Vec2(560, 260));  // and it is not pulled either
    EXPECT_EQ(s.room->getDropTargetNode(), nullptr);

    s.harness.touchUp(Vec2(560, 260));
    s.harness.touchDown(Vec2(700, 700));
    EXPECT_EQ(s.room->answers.back(), false);
}

TEST(ButtonMediator, MakeupRewardUnlockSetsTheFlagAndRemovesMarkers) {
    // The item's number is the index of its flag: lipstick1 needs entry 1. With a list of one
    // entry the unlock has no flag to set and leaves both markers. With a reward count of 2 the
    // tapped marker goes; with 0 all markers go.
    struct Case {
        int rewardCount;
        size_t flags;
        bool flagSet;
        size_t markersLeft;
    } cases[] = {{0, 3, true, 0}, {2, 3, true, 1}, {0, 1, false, 2}};
    for (const Case& c : cases) {
        GameFixture game;
        game.offerAdMethods();
        RoomScene s(game, 2, 1);
        ADManager::rewardCount = c.rewardCount;
        GameData* data = GameData::getInstance();
        Node* lipstick1 = s.item("lipstick1");
        Node* lipstick2 = s.item("lipstick2");
        Node* lock1 = Node::create();
        Node* lock2 = Node::create();
        lipstick1->addChild(lock1, 0, "RewardLock");
        lipstick2->addChild(lock2, 0, "RewardLock");
        // The two lists run in parallel, a marker and its item at the same index. The tapped pair
        // is put second, so code that simply took the first would remove the wrong marker.
        data->rewardLockSprites = {lock2, lock1};
        data->rewardLockNodes = {lipstick2, lipstick1};
        data->setHuazhuangADVector(GameData::FlagList(c.flags, false));

        s.harness.tap(kLipstick1);
        GameData::FlagList flags = data->getHuazhuangADVector();
        // The size is tested first, since entry 1 does not exist in the case with a single flag.
        EXPECT_EQ(flags.size() > 1 && flags[1], c.flagSet) << c.rewardCount << " " << c.flags;
        EXPECT_EQ(data->rewardLockSprites.size(), c.markersLeft) << c.rewardCount;
        EXPECT_EQ(lipstick1->getChildByName("RewardLock") == nullptr, c.flagSet);
        EXPECT_EQ(lipstick2->getChildByName("RewardLock") == nullptr, c.markersLeft == 0);
        EXPECT_EQ(s.room->getClickTargetNode(), nullptr);
        EXPECT_TRUE(s.room->events.empty());  // no tap, no hop
        // The host is asked to show the reward in all three cases, even where no flag could be
        // set.
        EXPECT_EQ(game.host().methodNames(), Strings{"showCBRewardJNI"});
        // The badges are refreshed once, about 2 s after the tap: not yet at 1.9 s, done at 2.05
        // s.
        s.harness.seconds(1.9f);
        EXPECT_EQ(s.room->badgeRefreshes, 0);
        s.harness.seconds(0.15f);
        EXPECT_EQ(s.room->badgeRefreshes, 1);
    }
}

TEST(ButtonMediator, OutsideTheMakeupRoomALockedItemIsTappedLikeAnyOther) {
    GameFixture game;
    RoomScene s(game, 1, 1);
    // The same lock in house 2 would start the reward unlock. In house 1 it just keeps the hold
    // timer from starting a drag, so even a long press ends as a tap.
    s.item("lipstick1")->addChild(Node::create(), 0, "RewardLock");
    s.harness.touchDown(kLipstick1);
    s.harness.seconds(0.25f);
    EXPECT_EQ(s.room->getDropTargetNode(), nullptr);  // locked items are not held into a drag
    s.harness.touchUp(kLipstick1);
    EXPECT_EQ(s.room->events, (Strings{"tap lipstick1", "jump lipstick1"}));
}
