// The totem room: the target card, building and painting a totem through its lists, the
// match, the chest scene and its reward, the empty result, and the trip from a locked
// dress to the chest and back.
#include <algorithm>

#include "engine/render/Image.h"
#include "engine/scene/ClippingNode.h"
#include "game/app/MenuLayer.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/ListIconMediator.h"
#include "game/interaction/RoomSidePanel.h"
#include "game/paint/DrawManager.h"
#include "game/rooms/DressUpMediator.h"
#include "game/rooms/UI_alert.h"
#include "game/rooms/UI_tuteng.h"
#include "game/state/GameData.h"
#include "tests/game/scene_fixture.h"

using namespace engine;
using testing_support::SceneTest;

namespace {

// The order matters twice: a tab's value indexes kTabNames, and pick adds it to
// UI_tuteng::kShapeList to get the list type. A tab moved here must move in both.
enum Tab { kShapes = 0, kColours, kPatterns, kDecorations };
const char* const kTabNames[] = {"button1_tuteng", "button2_tuteng", "button3_tuteng", "button4_tuteng"};

class TotemTest : public SceneTest {
protected:
    // The room builder is registered in the constructor, so it is in place before a test body
    // starts the totem house.
    TotemTest() { GameSceneHouses::overrideContentForTesting(kHouseTotem, &UI_tuteng::createRoom); }

    // The room with its tabs in, the target set, the card shrunk out of the way.
    UI_tuteng* open(UI_tuteng::Target target = {3, 6, 4, 2}) {
        // The target is set right after the start, before time passes. The three seconds bring the
        // tabs in, and the tap with its 0.6 seconds shrinks the big card, which ignores touches
        // while it moves.
        start(kHouseTotem);
        UI_tuteng* room = UI_tuteng::tutengInstance;
        if (!room) return nullptr;
        room->setTargetForTesting(target);
        harness().seconds(3);
        harness().tap(at(room->getTargetCard()));
        harness().seconds(0.6f);
        return room;
    }
    void openTab(UI_tuteng* room, int tab) {
        harness().tap(at(GameOther::seekNodeByName(room->getTabLayout(), kTabNames[tab])));
        harness().seconds(0.8f);
    }
    // Taps item `item` of a tab's list (the first seven are in view) and lets it fly up.
    void pick(UI_tuteng* room, int tab, int item) {
        // Items count from 0. The tab is tapped only when another list is showing, and the icon is
        // looked up after that, because the panel then holds the icons of the new list.
        if (DropMediator::_curListType != UI_tuteng::kShapeList + tab) openTab(room, tab);
        auto* icon = dynamic_cast<ListIconMediator*>(room->getSidePanel()->getIcons().at(size_t(item)));
        harness().tap(at(icon->getPicture()));
        harness().seconds(0.6f);
    }
    Vec2 shapeCentre(UI_tuteng* room) { return at(room->playerPart("xingzhuang_1_tuteng")); }
    // Rubs up and down the middle of the player's shape.
    void paint(UI_tuteng* room, int colour) {
        // Choosing a colour is not enough for it to count as used, so a stroke of 240 units
        // through the centre follows. A shape must have been picked before.
        pick(room, kColours, colour);
        Vec2 c = shapeCentre(room);
        harness().drag(c + Vec2(0, -120), c + Vec2(0, 120), 0.5f);
        harness().frames(1);
    }
    // Shape, colours, pattern and decoration as given (0 leaves a part out), 1-based.
    void build(UI_tuteng* room, int shape, std::vector<int> colours, int pattern, int decoration) {
        // The shape goes first because nothing can be painted without one. Colours are passed on
        // as they are, counted from 0, while the other parts are lowered by one: shape 3, colour
        // 6, pattern 4 and decoration 2 tap items 2, 6, 3 and 1 of their lists.
        if (shape) pick(room, kShapes, shape - 1);
        for (int colour : colours) paint(room, colour);
        if (pattern) pick(room, kPatterns, pattern - 1);
        if (decoration) pick(room, kDecorations, decoration - 1);
    }
    void finish() {
        // The finish button is the menu's back sprite with another picture, so the same node is
        // tapped for both.
        harness().tap(at(MenuLayer::_backMenuSprite));
        harness().frames(1);
    }
    // The alpha of the paint surface at a frame point (the surface's corner is (246, 220)).
    static int paintAlphaAt(UI_tuteng* room, Vec2 frame) {
        RefPtr<Image> image(room->getPaintSurface()->newImage());
        // The new image arrives with a reference of its own and RefPtr adds another; releasing the
        // first leaves RefPtr as the owner. The other images in these tests are handled the same
        // way.
        image->release();
        const uint8_t* p = DrawManager::pixelAt(image.get(), int(frame.x - 246), int(frame.y - 220));
        // A point outside the surface gives -1, which can't be mistaken for the 0 of an unpainted
        // pixel.
        return p ? p[3] : -1;
    }
    static Node* chest(UI_tuteng* room, const char* name) {
        return GameOther::seekNodeByName(room->getChestArea(), name);
    }
    static bool finishShown() {
        return MenuLayer::_backMenuSprite && MenuLayer::_backMenuSprite->isVisible();
    }
};

TEST_F(TotemTest, TheTargetCardShowsADrawnTargetAndShrinksToItsFrameAndBack) {
    start(kHouseTotem);
    UI_tuteng* room = UI_tuteng::tutengInstance;
    ASSERT_NE(room, nullptr);
    const UI_tuteng::Target t = room->getTarget();
    // The colour is the one part counted from 0; shape, pattern and decoration start at 1.
    EXPECT_TRUE(t.shape >= 1 && t.shape <= 6 && t.colour >= 0 && t.colour <= 11 && t.pattern >= 1 &&
                t.pattern <= 12 && t.decoration >= 1 && t.decoration <= 10);
    EXPECT_EQ(room->targetPart("xingzhuang_2_tuteng")->getPictureName(),
              "xingzhuang" + std::to_string(t.shape) + "_2_tuteng.png");
    // Only this part of the shape takes the target's colour; the part checked next has to stay
    // white.
    EXPECT_EQ(room->targetPart("xingzhuang_1_tuteng")->getColor(), UI_tuteng::colourOf(t.colour));
    EXPECT_EQ(room->targetPart("xingzhuang_3_tuteng")->getColor(), Color3B::WHITE);
    auto* clip = dynamic_cast<ClippingNode*>(room->targetPart("tuan_tuteng")->getParent());
    ASSERT_NE(clip, nullptr);
    // The shape's own picture is the stencil, so the pattern shows only where the shape is. A new
    // shape therefore changes the outline of the pattern as well.
    EXPECT_EQ(clip->getStencil(), room->targetPart("xingzhuang_2_tuteng"));
    EXPECT_EQ(clip->getName(), "tuanClip");

    Node* card = room->getTargetCard();
    EXPECT_LT(card->getScale(), 1);  // popping in
    harness().seconds(0.6f);
    EXPECT_FLOAT_EQ(card->getScale(), 1);
    Vec2 home = card->getPosition();
    harness().tap(at(card));
    harness().tap(at(card));  // still moving: ignored
    harness().seconds(0.6f);
    // Had the second tap counted, the card would have turned back and be big again here.
    EXPECT_FALSE(room->isTargetBig());
    EXPECT_NEAR(card->getScale(), 0.28f, 1e-4);
    Node* spot = GameOther::seekNodeByName(room->getReaderUINode(), "dakuang_canzhao_tuteng");
    Vec2 spotWorld = spot->getParent()->convertToWorldSpace(spot->getPosition());
    // The card and its resting spot may have different parents, so they are compared in world
    // space.
    EXPECT_NEAR(card->getParent()->convertToWorldSpace(card->getPosition()).distance(spotWorld), 0, 0.5f);
    harness().tap(at(card));
    harness().seconds(0.6f);
    EXPECT_TRUE(room->isTargetBig());
    EXPECT_NEAR(card->getPosition().distance(home), 0, 1e-3);
}

// The target's colour only has to be among the colours used: painting 2 and then 6 matches a
// target of 6. The last case guards colour 0, which is a real colour and must not match just
// because nothing else set the value.
TEST_F(TotemTest, ATotemMatchesWhenShapePatternDecorationAndOneUsedColourAgree) {
    struct Case {
        const char* what;
        UI_tuteng::Target target;
        int shape;
        std::vector<int> colours;
        int pattern, decoration;
        bool match;
    } cases[] = {
        {"the target", {3, 6, 4, 2}, 3, {6}, 4, 2, true},
        {"another colour first", {3, 6, 4, 2}, 3, {2, 6}, 4, 2, true},
        {"wrong shape", {3, 6, 4, 2}, 2, {6}, 4, 2, false},
        {"wrong pattern", {3, 6, 4, 2}, 3, {6}, 5, 2, false},
        {"wrong decoration", {3, 6, 4, 2}, 3, {6}, 4, 3, false},
        {"wrong colour", {3, 6, 4, 2}, 3, {5}, 4, 2, false},
        {"only other colours on a colour-0 target", {1, 0, 1, 1}, 1, {3, 4}, 1, 1, false},
    };
    for (const Case& c : cases) {
        // The room is started again for each case, so parts chosen for the previous one don't
        // count.
        UI_tuteng* room = open(c.target);
        build(room, c.shape, c.colours, c.pattern, c.decoration);
        // The finish button must show for wrong totems too: it depends on the four parts being
        // set, not on their being right.
        ASSERT_TRUE(finishShown()) << c.what;
        EXPECT_EQ(room->getTutengMatching(), c.match) << c.what;
    }
}

TEST_F(TotemTest, TheFinishButtonAppearsExactlyWhenAllFourAreSet) {
    UI_tuteng* room = open();
    EXPECT_FALSE(finishShown());
    pick(room, kShapes, 2);
    pick(room, kPatterns, 3);
    pick(room, kDecorations, 1);
    pick(room, kColours, 6);  // a colour chosen but nothing painted yet
    EXPECT_FALSE(finishShown());
    // Picking colour 6 leaves the painted entry at 0; the stroke below, not the swatch, sets it
    // and brings up the button.
    EXPECT_EQ(room->getChoice()[UI_tuteng::kPainted], 0);
    Vec2 c = shapeCentre(room);
    harness().drag(c, c + Vec2(0, 60), 0.3f);
    EXPECT_TRUE(finishShown());
    EXPECT_EQ(MenuLayer::_backMenuSprite->getPictureName(), "finish_tuteng.png");
    // A new shape keeps the paint counted.
    pick(room, kShapes, 4);
    EXPECT_EQ(room->getChoice()[UI_tuteng::kPainted], 1);
    EXPECT_TRUE(finishShown());
}

TEST_F(TotemTest, PaintingNeedsAShapeAndStaysFiveUnitsInsideItsEdge) {
    UI_tuteng* room = open();
    Vec2 c = shapeCentre(room);
    // Before a shape: nothing is painted and no clip is made.
    harness().drag(c, c + Vec2(0, 60), 0.3f);
    EXPECT_TRUE(room->getUsedColours().empty());
    EXPECT_EQ(room->getPaintSurface()->getParent(), nullptr);

    pick(room, kShapes, 1);  // the round-topped pole: its sides are straight
    Sprite* shape = room->playerPart("xingzhuang_1_tuteng");
    RefPtr<Image> pixels(GameOther::createImageFromSprite(shape));
    pixels->release();
    // The first opaque column of the middle row, in the shape's own space.
    int edge = 0;
    // The scan runs along the middle row from the left, so edge ends on the first column that is
    // not fully transparent.
    const int row = pixels->getHeight() / 2;
    while (edge < pixels->getWidth() && DrawManager::pixelAt(pixels.get(), edge, row)[3] == 0) ++edge;
    auto world = [shape](float x, float y) { return shape->convertToWorldSpace(Vec2(x, y)); };
    // Both strokes run parallel to the straight side, so their distance from it stays the same.
    // The first is on the shape but 2 units in, less than the margin of 5; the next is 20 units
    // outside it.
    harness().drag(world(float(edge + 2), float(row - 40)), world(float(edge + 2), float(row + 40)), 0.3f);
    EXPECT_TRUE(room->getUsedColours().empty());
    harness().drag(world(float(edge - 20), float(row)), world(float(edge - 20), float(row + 40)), 0.3f);
    EXPECT_TRUE(room->getUsedColours().empty());

    harness().drag(c, c + Vec2(0, 60), 0.3f);
    // No swatch was tapped in this test, so colour 0 is what the brush starts with.
    EXPECT_EQ(room->getUsedColours(), std::vector<int>{0});
    Node* frame = room->getReaderUINode();
    // The point checked is halfway along the stroke, moved into the frame's space because
    // paintAlphaAt subtracts the surface's corner in that space.
    EXPECT_GT(paintAlphaAt(room, frame->convertToNodeSpace(c + Vec2(0, 30))), 0);
    // The surface sits in its clip under "tumoceng", put there once.
    auto* clip = dynamic_cast<ClippingNode*>(room->getPaintSurface()->getParent());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getName(), "content");
    EXPECT_EQ(clip->getParent()->getName(), "tumoceng");
    pick(room, kShapes, 3);
    harness().drag(c, c + Vec2(0, -60), 0.3f);
    // A stroke on another shape must reuse the same clip; a second one under the parent would show
    // in the child count.
    EXPECT_EQ(room->getPaintSurface()->getParent(), clip);
    EXPECT_EQ(clip->getParent()->getChildrenCount(), 1u);
}

TEST_F(TotemTest, TheEdgeTestAndTheDabsOfAMove) {
    // A 40 × 40 picture, opaque but for its left ten columns.
    RefPtr<Image> image(new Image());
    image->release();
    image->initWithSize(40, 40);
    // The row argument of pixelAt starts at 1 here, while the column starts at 0.
    for (int y = 1; y <= 40; ++y)
        for (int x = 10; x < 40; ++x) DrawManager::pixelAt(image.get(), x, y)[3] = 255;
    struct Edge {
        // With a margin of 5, x = 14 is refused because 14 - 5 = 9 is transparent, and x = 15
        // passes because 10 is opaque. Reaching past the picture's border does no harm, so x = 37
        // passes although 42 is outside, but a point that is itself outside, such as x = 45, is
        // refused.
        Vec2 point;
        bool accepted;
    } edges[] = {{{20, 20}, true}, {{14, 20}, false}, {{15, 20}, true}, {{8, 20}, false},
                 {{37, 20}, true}, {{38, 38}, true},  {{20, 2}, true},  {{45, 20}, false}};
    for (const Edge& e : edges)
        EXPECT_EQ(UI_tuteng::opaqueWithMargin(image.get(), e.point, 5), e.accepted)
            << e.point.x << "," << e.point.y;

    // The current point comes first, then points every 5 units from the previous one, stopping
    // short of the current point. A move of (3, 4) is exactly 5 long and adds none, 10 units add
    // one at 5, and 12 units add two, at 5 and 10.
    struct Dabs {
        Vec2 current, previous;
        std::vector<Vec2> points;
    } dabs[] = {{{10, 10}, {7, 6}, {{10, 10}}},
                {{0, 10}, {0, 0}, {{0, 10}, {0, 5}}},
                {{12, 0}, {0, 0}, {{12, 0}, {5, 0}, {10, 0}}}};
    for (const Dabs& d : dabs) {
        std::vector<Vec2> got = UI_tuteng::dabPoints(d.current, d.previous);
        // The sizes must agree before the loop, which indexes both lists together.
        ASSERT_EQ(got.size(), d.points.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i].distance(d.points[i]), 0, 1e-4);
    }
}

TEST_F(TotemTest, AMatchOpensOneChestWhichFreesTheWantedPieceAndReturnsToItsRoom) {
    // The pieces the peacock, tidy-up and treatment rooms ask for, as they store them.
    struct Case {
        int piece;
        const char* picture;
        int house;
    } cases[] = {{5, "_lingyu6_guanka3.png", kHousePeacock},
                 {6, "_weiyu6_guanka3.png", kHousePeacock},
                 {7, "_toushi6_g4.png", kHouseTidyUp},
                 {8, "5guaigun6_guanka5.png", kHouseTreatment}};
    for (const Case& c : cases) {
        GameData* data = GameData::getInstance();
        data->tutengVector.assign(9, false);
        data->tutengIndex = c.piece;
        UI_tuteng* room = open();
        // These parts are the default target of open, so the totem matches.
        build(room, 3, {6}, 4, 2);
        finish();
        harness().tap(at(chest(room, "baoxiang2")));  // not presented yet: ignored
        harness().seconds(2.0f);
        EXPECT_TRUE(room->getChestArea()->isVisible());
        EXPECT_FALSE(room->getTargetCard()->isVisible());
        harness().tap(at(chest(room, "baoxiang1")));
        // A tap on a second chest after the first must change nothing: chest 3 shrinks away with
        // its scale at 0 while chest 1 gives way to the open one.
        harness().tap(at(chest(room, "baoxiang3")));
        harness().seconds(1.6f);
        EXPECT_FALSE(chest(room, "baoxiang1")->isVisible());
        EXPECT_NEAR(chest(room, "baoxiang3")->getScale(), 0, 1e-4);
        EXPECT_TRUE(chest(room, "baoxiangopen")->isVisible());
        EXPECT_EQ(dynamic_cast<Sprite*>(chest(room, "baoxiangwupin"))->getPictureName(), c.picture);
        GameData::FlagList expected(9, false);
        // The whole list is compared, so freeing a second piece fails too.
        expected[size_t(c.piece)] = true;
        EXPECT_EQ(data->tutengVector, expected) << c.picture;
        harness().seconds(3.1f);
        EXPECT_EQ(GameScene::_houseIndex, c.house) << c.picture;
        // The wanted piece is used up by the visit; left set, it would steer the next chest as
        // well.
        EXPECT_EQ(data->tutengIndex, -1);
    }
}

TEST_F(TotemTest, TheMenuTucksThePanelAwayAndThePhotoLeavesOutThePanelsAndTheCard) {
    UI_tuteng* room = open();
    openTab(room, kPatterns);
    ASSERT_TRUE(room->getSidePanel()->isPanelIn());
    harness().tap(at(MenuLayer::XMenuSprite));
    harness().seconds(1.2f);
    EXPECT_FALSE(room->getSidePanel()->isPanelIn());
    EXPECT_FALSE(GameOther::seekNodeByName(room->getTabLayout(), "button3_tuteng")->isVisible());
    // XMenuSprite opens the menu and _XMenuSprite closes it: two sprites whose names differ by the
    // underscore alone.
    harness().tap(at(MenuLayer::_XMenuSprite));
    harness().seconds(3.0f);
    EXPECT_TRUE(GameOther::seekNodeByName(room->getTabLayout(), "button3_tuteng")->isVisible());
    EXPECT_EQ(room->nodesHiddenInPhoto(),
              (std::vector<Node*>{room->getTabLayout(), room->getPanelLayout(), room->getTargetCard()}));
}

TEST_F(TotemTest, AChestWithNoPieceWantedFreesARandomLockedOneOrNothing) {
    // In the first case piece 7 is the one still locked, so the random choice has a single
    // possible result. In the second nothing is locked: the chest shows touming.png and the player
    // goes to the map.
    struct Case {
        GameData::FlagList free;
        int freed;
        const char* picture;
        int house;
    } cases[] = {
        {{true, true, true, true, true, true, true, false, true}, 7, "_toushi6_g4.png", kHouseTidyUp},
        {GameData::FlagList(9, true), -1, "touming.png", kHouseMap}};
    for (const Case& c : cases) {
        GameData* data = GameData::getInstance();
        data->tutengVector = c.free;
        // -1 stands for no wanted piece.
        data->tutengIndex = -1;
        UI_tuteng* room = open();
        build(room, 3, {6}, 4, 2);
        finish();
        harness().seconds(2.0f);
        harness().tap(at(chest(room, "baoxiang2")));
        harness().seconds(1.6f);
        EXPECT_EQ(dynamic_cast<Sprite*>(chest(room, "baoxiangwupin"))->getPictureName(), c.picture);
        EXPECT_EQ(data->tutengVector, GameData::FlagList(9, true));
        harness().seconds(3.1f);
        EXPECT_EQ(GameScene::_houseIndex, c.house) << c.picture;
    }
}

TEST_F(TotemTest, TheRewardTableSendsEachPieceHome) {
    const int rooms[UI_tuteng::kRewards] = {1, 1, 1, 1, 1, 3, 3, 4, 5};
    for (int piece = 0; piece < UI_tuteng::kRewards; ++piece)
        EXPECT_EQ(UI_tuteng::rewardOf(piece).house, rooms[piece]);
    // -1 has an entry of its own that leads to the map, so a chest with nothing to give still has
    // a way out.
    EXPECT_EQ(UI_tuteng::rewardOf(-1).house, kHouseMap);
    EXPECT_STREQ(UI_tuteng::rewardOf(3).picture, "_shoes11_guanka1.png");
}

TEST_F(TotemTest, ATotemThatDoesNotMatchShowsNoChestAndGoesBack) {
    // Piece 0 belongs to the dress-up room, which is why the visit ends there although the totem
    // fails, with the piece still locked.
    GameData::getInstance()->tutengIndex = 0;
    UI_tuteng* room = open();
    build(room, 2, {6}, 4, 2);
    finish();
    harness().seconds(0.6f);
    Node* sorry = GameOther::seekNodeByName(room->getReaderUINode(), "wubaoxiang_tuteng");
    EXPECT_TRUE(sorry->isVisible());
    EXPECT_FLOAT_EQ(sorry->getScale(), 1);
    EXPECT_FALSE(room->getChestArea()->isVisible());
    EXPECT_FALSE(GameOther::seekNodeByName(room->getTabLayout(), "button1_tuteng")->isVisible());
    harness().tap(at(room->getChestArea()));
    // Together with the 0.6 seconds above this makes 2.9, just before the return; the further 0.2
    // seconds cross the three-second mark.
    harness().seconds(2.3f);
    EXPECT_FALSE(room->getChestArea()->isVisible());
    EXPECT_EQ(GameScene::_houseIndex, kHouseTotem);
    harness().seconds(0.2f);
    EXPECT_EQ(GameScene::_houseIndex, kHouseDressUp);
    EXPECT_FALSE(GameData::flagAt(GameData::getInstance()->tutengVector, 0, "tutengVector"));
}

TEST_F(TotemTest, AFlyUpEndingDuringTheChestSceneLeavesTheChestsClosed) {
    UI_tuteng* room = open();
    // The decoration is left out here and tapped by hand below, because pick would wait until it
    // had landed.
    build(room, 3, {6}, 4, 0);
    if (DropMediator::_curListType != UI_tuteng::kDecorationList) openTab(room, kDecorations);
    auto* icon = dynamic_cast<ListIconMediator*>(room->getSidePanel()->getIcons().at(1));
    harness().tap(at(icon->getPicture()));
    finish();  // while the decoration still flies
    harness().seconds(0.7f);
    // A fly-up is over after the 0.6 seconds that pick allows, so by now the decoration has
    // landed. If its landing turned input back on, the tap below could open a chest before the
    // chests are presented.
    EXPECT_FALSE(room->isInputEnabled());
    harness().tap(at(chest(room, "baoxiang1")));
    harness().seconds(0.3f);
    EXPECT_FALSE(room->isChestOpened());
}

TEST_F(TotemTest, HeldCardTotemAndChestsAreNotPickedUp) {
    UI_tuteng* room = open();
    build(room, 3, {6}, 4, 2);
    Node* stage = room->getReaderUINode();
    for (const char* name : {"canzhao_xiao", "tuteng", "baoxiang"}) {
        Node* node = GameOther::seekNodeByName(stage, name);
        // Near the node's origin, where the generic press finds the stage's children.
        Vec2 p = node->convertToWorldSpace(Vec2(4, 4));
        harness().touchDown(p);
        harness().seconds(0.5f);
        harness().touchMove(p + Vec2(0, 60));
        harness().touchUp(p + Vec2(0, 60));
        harness().frames(1);
        EXPECT_EQ(room->getDropTargetNode(), nullptr) << name;
        // The chest area is the one expected to be hidden, since it appears only after a match.
        EXPECT_EQ(node->isVisible(), std::string(name) != "baoxiang") << name;
    }
}

TEST_F(TotemTest, OneSwatchIsLiftedAtATimeAndANewListStartsLevel) {
    UI_tuteng* room = open();
    pick(room, kColours, 2);
    pick(room, kColours, 5);
    const auto& icons = room->getSidePanel()->getIcons();
    auto picture = [&icons](int i) {
        return dynamic_cast<ListIconMediator*>(icons.at(size_t(i)))->getPicture();
    };
    EXPECT_FLOAT_EQ(picture(2)->getScale(), 1);
    EXPECT_FLOAT_EQ(picture(5)->getScale(), 1.2f);
    EXPECT_EQ(room->getCurrentColour(), 5);
    // Swatch 3 has not been picked yet, so its height serves as the resting height of the row.
    float rest = picture(3)->getPositionY();
    EXPECT_FLOAT_EQ(picture(5)->getPositionY(), rest + 10);
    openTab(room, kShapes);
    openTab(room, kColours);
    pick(room, kColours, 3);
    EXPECT_FLOAT_EQ(picture(5)->getScale(), 1);
    // Swatch 5 was lifted in the earlier list, not in this one. Lowering it again when 3 is picked
    // would leave it ten units below its neighbours.
    EXPECT_FLOAT_EQ(picture(5)->getPositionY(), picture(4)->getPositionY());
    EXPECT_FLOAT_EQ(picture(3)->getPositionY(), picture(4)->getPositionY() + 10);
}

TEST_F(TotemTest, ALockedDressIsEarnedAtTheTotemAndWornBackInTheDressUpRoom) {
    GameSceneHouses::overrideContentForTesting(kHouseDressUp, &DressUpMediator::createRoom);
    start(kHouseDressUp);
    DressUpMediator* dressUp = DressUpMediator::DressUpMediatorInstance;
    ASSERT_NE(dressUp, nullptr);
    dressUp->initUI();
    harness().seconds(4);
    harness().tap(at(GameOther::seekNodeByName(dressUp->getTabLayout(), "button4_guanka1")));
    harness().seconds(0.8f);
    RoomSidePanel* rack = dressUp->getSidePanel();
    // The rack is captured by reference, so after the return, when rack is pointed at the new
    // room's panel, the same lambda reads the new icon.
    auto dressIcon = [&rack] { return dynamic_cast<ListIconMediator*>(rack->getIcons().at(10)); };
    ASSERT_NE(dressIcon()->getChildByTag(ListIconMediator::kLockTag), nullptr);
    // The rack scrolls: the locked dress is picked as the list reports a click.
    dressUp->onListClick(dressIcon()->getPicture(), 10);
    // Clicking the locked dress, item 10 of the rack, makes piece 0 the wanted one; this is what
    // carries the request over to the totem room.
    EXPECT_EQ(GameData::getInstance()->tutengIndex, 0);
    UI_alert* alert = nullptr;
    for (Node* child : GameScene::gameScene->getChildren())
        if (auto* a = dynamic_cast<UI_alert*>(child)) alert = a;
    ASSERT_NE(alert, nullptr);
    harness().seconds(1.5f);
    harness().tap(at(GameOther::seekNodeByName(alert->getPanel(), "yes_guanka6")));
    harness().seconds(2.5f);
    ASSERT_EQ(GameScene::_houseIndex, kHouseTotem);
    UI_tuteng* room = UI_tuteng::tutengInstance;
    ASSERT_NE(room, nullptr);
    const UI_tuteng::Target target{4, 5, 2, 5};
    // The target is set by hand because open would start the totem house afresh instead of using
    // the room that the alert led to.
    room->setTargetForTesting(target);
    harness().seconds(3);
    harness().tap(at(room->getTargetCard()));
    harness().seconds(0.6f);
    build(room, target.shape, {target.colour}, target.pattern, target.decoration);
    ASSERT_TRUE(room->getTutengMatching());
    finish();
    harness().seconds(2.0f);
    harness().tap(at(chest(room, "baoxiang3")));
    harness().seconds(1.6f);
    EXPECT_EQ(dynamic_cast<Sprite*>(chest(room, "baoxiangwupin"))->getPictureName(), "_dress11_g1.png");
    harness().seconds(3.5f);
    ASSERT_EQ(GameScene::_houseIndex, kHouseDressUp);
    // The return builds a new dress-up room, so the instance and, further down, its panel are
    // fetched again instead of using the earlier pointers.
    dressUp = DressUpMediator::DressUpMediatorInstance;
    ASSERT_NE(dressUp, nullptr);
    dressUp->initUI();
    harness().seconds(4);
    harness().tap(at(GameOther::seekNodeByName(dressUp->getTabLayout(), "button4_guanka1")));
    harness().seconds(0.8f);
    rack = dressUp->getSidePanel();
    EXPECT_EQ(dressIcon()->getChildByTag(ListIconMediator::kLockTag), nullptr);
    dressUp->onListClick(dressIcon()->getPicture(), 10);
    // With the lock gone, the same click that raised the alert before now puts the dress on.
    EXPECT_EQ(GameData::getInstance()->getDressIndex(), 10);
}

}  // namespace
