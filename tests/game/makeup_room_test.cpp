// The makeup room, played through touches: strokes of each painting tool on the face's
// canvases, the sponge, the boxes and their lists, the jewellery on the face and body, the
// desk's reward tools, and what survives leaving the room.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Image.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/app/GameMain.h"
#include "game/app/GameReaderManager.h"
#include "game/host/ADManager.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/ListIconMediator.h"
#include "game/interaction/RoomSidePanel.h"
#include "game/interaction/SpineNode.h"
#include "game/paint/DrawImageManager.h"
#include "game/rooms/DressUpMediator.h"
#include "game/rooms/MakeUpMediator.h"
#include "game/rooms/MakeUpTools.h"
#include "game/rooms/UI_chahua.h"
#include "game/state/GameData.h"
#include "tests/game/scene_fixture.h"

using namespace engine;
using testing_support::SceneTest;

namespace {

using Bytes = std::vector<uint8_t>;

// Gives null both for a null node and for a node that is no list icon, so callers can pass on
// whatever a lookup returned.
Sprite* pictureOf(Node* icon) {
    auto* listIcon = dynamic_cast<ListIconMediator*>(icon);
    return listIcon ? listIcon->getPicture() : nullptr;
}

// A canvas has two names: the one its sprite carries on the face, and the file name under which
// the draw manager keeps its pixels.
struct Canvas {
    const char* sprite;
    const char* file;
};
// The mouth has to stay last: the eyeliner test stops its final loop one entry early to leave it
// out.
const Canvas kCanvases[] = {{"eyebrows_guanka2", "eyebrows_guanka2.png"},
                            {"brow_kongbai", "brow_kongbai.png"},
                            {"eye_shadow_kongbai", "eye_shadow_kongbai.png"},
                            {"yinni_kongbai_guanka2", "yinni_kongbai_guanka2.png"},
                            {"mouth_kongbai", "mouth_kongbai.png"}};

Bytes fileBytes(const std::string& name) {
    RefPtr<Image> image(new Image());
    // The new image already carries one reference and the RefPtr adds its own; giving up the first
    // leaves the RefPtr as the only owner.
    image->release();
    image->initWithImageFile(name);
    return Bytes(image->getData(), image->getData() + image->getDataLen());
}

// Copies the pixels as they are now, so a snapshot taken before a stroke does not change when the
// canvas is painted on. The name must be one of the canvas files.
Bytes canvasBytes(const std::string& file) {
    Image* image = DrawImageManager::getInstance()->getInitImageIcon(file);
    return Bytes(image->getData(), image->getData() + image->getDataLen());
}

// Shortest distance from a point to a polyline, taken segment by segment. For (5, 3) and the
// segment (0, 0) to (10, 0), t is 50 / 100 = 0.5 and the distance 3. A path of fewer than two
// points has no segment and gives 1e9, so every pixel counts as far away.
float distanceToPath(Vec2 p, const std::vector<Vec2>& path) {
    float best = 1e9f;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        Vec2 a = path[i], d = path[i + 1] - a;
        float len2 = d.x * d.x + d.y * d.y;
        // Clamping keeps the nearest point on the segment: for (14, 3) t would be 1.4, becomes 1,
        // and the distance is 5 to the end point. Two equal path points have length 0 and are
        // treated as a single point, which avoids dividing by zero.
        float t = len2 > 0 ? std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2, 0.0f, 1.0f) : 0;
        best = std::min(best, p.distance(a + d * t));
    }
    return best;
}

class MakeUpTest : public SceneTest {
protected:
    // Puts the real makeup room behind its house number before any test starts the scene.
    MakeUpTest() { GameSceneHouses::overrideContentForTesting(kHouseMakeup, &MakeUpMediator::createRoom); }

    // The room with its desk up and its pages settled (the story card stands aside).
    MakeUpMediator* open() {
        start(kHouseMakeup);
        // Null when the house did not build the room; open() passes that on, which is why each
        // test asserts the result first.
        MakeUpMediator* room = MakeUpMediator::makeupInstance;
        if (!room) return nullptr;
        // Called directly because no story card runs here to bring the desk up. The card has its
        // own test, which does without open().
        room->initUI();
        harness().seconds(3.2f);
        return room;
    }
    // Finds a tool by page and name. The page is needed because each of the ten pages has its own
    // container, and a tool on a page that is not turned up still has to be swiped into view
    // before it is touched.
    Node* item(MakeUpMediator* room, const char* page, const char* name) {
        Node* pages = GameReaderManager::getNodeFromParent(room->getDesk(), "page");
        return GameReaderManager::getNodeFromParent(GameReaderManager::getNodeFromParent(pages, page), name);
    }
    Sprite* faceSprite(MakeUpMediator* room, const char* name) {
        return GameReaderManager::getSpriteFromParent(room->getFace(), name);
    }
    // Searches the whole figure, where hair and earrings hang, while faceSprite looks in the face,
    // where the canvases are.
    Sprite* stageSprite(MakeUpMediator* room, const char* name) {
        return GameReaderManager::getSpriteFromParent(room->getPlayerNode(), name);
    }
    // Swipes the desk one page to the left `pages` times, on the table top under the tools.
    void turnPages(int pages) {
        // Turns relative to the page now shown: seven turns from page1 lead to page8. Tests that
        // visit several pages pass the difference.
        for (int i = 0; i < pages; ++i) {
            harness().drag(Vec2(600, 12), Vec2(200, 12), 0.3f);
            harness().seconds(0.3f);
        }
    }
    // Picks `tool` up and rubs its tip from left of `canvas` across it along its row `row`
    // (canvas pixels from the bottom); returns the tip's path in canvas space, the stroke's
    // first point included.
    // The top end of the held icon, from the finger.
    static Vec2 topOf(Sprite* icon) {
        Vec2 top = icon->convertToWorldSpace(
            Vec2(icon->getContentSize().width * icon->getAnchorPoint().x, icon->getContentSize().height));
        // Taking the icon's position away leaves the way from the finger to the top end, since the
        // held icon is positioned at the finger.
        return top - icon->getPosition();
    }
    // The returned path begins with the finger's point and then the tip's point after the pick-up,
    // because the stroke also runs between those two. Without a held icon, or for a name that is
    // no painting tool, it returns the single touch point and leaves the finger down.
    std::vector<Vec2> rub(MakeUpMediator* room, Node* tool, Sprite* canvas, float row) {
        Vec2 down = at(tool);
        harness().touchDown(down);
        harness().seconds(0.45f);  // held: picked up, the ghost has jumped, the tilt is done
        Sprite* icon = room->getDropIcon();
        std::vector<Vec2> path{canvas->convertToNodeSpace(down)};
        const makeup_tools::Tool* kind = makeup_tools::toolFor(tool->getName());
        if (!icon || !kind) return path;
        // Measured after the tilt has finished, so the distance from finger to tip stays the same
        // for the whole stroke.
        Vec2 offset = makeup_tools::tipOf(*kind, down, icon) - down;
        // Moves the finger to where the tip meets the wanted canvas point. With an offset of (20,
        // 100) and a target at (300, 500) in the world, the finger goes to (280, 400).
        auto moveTipTo = [&](Vec2 canvasPoint) {
            Vec2 tip = canvas->convertToWorldSpace(canvasPoint);
            harness().touchMove(tip - offset);
            path.push_back(canvasPoint);
        };
        const float w = canvas->getContentSize().width;
        path.push_back(canvas->convertToNodeSpace(down + offset));
        for (int i = 1; i <= 10; ++i) {  // in from the left, off the canvas
            // Both points are copies, as they must be: moveTipTo appends to the path and may move
            // its storage. Every step starts from the same path[1], so the ten moves form one
            // straight line.
            Vec2 from = path[1], to(-40, row);
            moveTipTo(from + (to - from) * (float(i) / 10));
        }
        // The steps may end up to 12 short of w + 40, and the release point is not recorded. The
        // unrecorded piece begins beyond w + 28, off the canvas, so it cannot explain paint on it.
        for (float x = -40; x <= w + 40; x += 12) moveTipTo(Vec2(x, row));
        harness().touchUp(canvas->convertToWorldSpace(Vec2(w + 40, row)) - offset);
        harness().seconds(0.6f);  // the driver drains its queue and the icon is home
        return path;
    }
    void tapIcon(MakeUpMediator* room, int index) {
        // at() throws for an index the list does not have. The panel must be open and the item in
        // view, as the tap goes to where the picture is on the screen.
        harness().tap(at(pictureOf(room->getSidePanel()->getIcons().at(size_t(index)))));
    }
    // The record of played sounds grows through the whole test, so callers compare counts from
    // before and after an action.
    static int countPlayed(const std::vector<std::string>& played, const std::string& name) {
        return int(std::count(played.begin(), played.end(), name));
    }
};

TEST_F(MakeUpTest, TheStoryCardBringsTheDeskUpAndTheFaceIn) {
    GameSceneHouses::overrideStoryCardForTesting(&UI_chahua::createCard);
    start(kHouseMakeup);
    MakeUpMediator* room = MakeUpMediator::makeupInstance;
    ASSERT_NE(room, nullptr);
    Node* desk = room->getDesk();
    // The desk starts lowered by kDeskDrop, so its raised height is worked out before the card has
    // moved it.
    const float up = desk->getPositionY() + MakeUpMediator::kDeskDrop;
    EXPECT_EQ(room->getPlayerNode()->getOpacity(), 0);
    EXPECT_FALSE(GameScene::gameScene->getMenuLayer()->isVisible());
    harness().seconds(14.0f);  // the card's voice, its wait and its flight out
    EXPECT_FLOAT_EQ(desk->getPositionY(), up);
    EXPECT_EQ(room->getPlayerNode()->getOpacity(), 255);
    EXPECT_TRUE(GameScene::gameScene->getMenuLayer()->isVisible());
}

TEST_F(MakeUpTest, APhotoLeavesOutTheDeskThePanelAndThePageDots) {
    MakeUpMediator* room = open();
    ASSERT_NE(room, nullptr);
    // Opens a list first, so that the panel is really on show when the photo is taken.
    harness().tap(at(item(room, "page1", "eyebox_guanka2")));
    harness().seconds(0.7f);
    // One row of dots, however often the pages were started.
    int rows = 0;
    // A row is either the known dots layer or any other child with ten children, one per page.
    // Starting the pages twice would leave a second such row and make the count 2.
    for (Node* child : room->getChildren())
        rows += child == room->getDotsLayer() || child->getChildrenCount() == 10;
    EXPECT_EQ(rows, 1);
    std::vector<Node*> hidden = room->nodesHiddenInPhoto();
    for (Node* node : {room->getDesk(), room->getPanelLayout(), static_cast<Node*>(room->getDotsLayer())})
        EXPECT_NE(std::find(hidden.begin(), hidden.end(), node), hidden.end());
    PrintScreenManager::getInstance()->printScreen();
    // The photo hides these nodes only while it is taken; afterwards the desk and the open panel
    // have to be visible again.
    EXPECT_TRUE(room->getDesk()->isVisible());
    EXPECT_TRUE(room->getPanelLayout()->isVisible());
}

TEST_F(MakeUpTest, ALipstickRevealsItsMouthAlongTheTipAndASecondPassChangesNothing) {
    MakeUpMediator* room = open();
    ASSERT_NE(room, nullptr);
    turnPages(7);
    Node* lipstick = item(room, "page8", "lipstick3");
    Sprite* canvas = faceSprite(room, "mouth_kongbai");
    ASSERT_TRUE(lipstick && canvas);
    const Bytes before = fileBytes("mouth_kongbai.png"), draw = fileBytes("mouth3.png");
    // The pixels of both pictures are compared at the same offsets, which only works if they are
    // equally large.
    ASSERT_EQ(before.size(), draw.size());
    // The lipstick's tip is the top end of the tilted lipstick in the hand.
    harness().touchDown(at(lipstick));
    harness().seconds(0.45f);
    ASSERT_NE(room->getDropIcon(), nullptr);
    Vec2 tip = makeup_tools::tipOf(*makeup_tools::toolFor("lipstick3"), at(lipstick), room->getDropIcon());
    EXPECT_LT(tip.distance(at(lipstick) + topOf(room->getDropIcon())), 0.5f);
    // The lipstick is picked up and put back without a move, and the canvas must still equal its
    // file: holding a tool paints nothing.
    harness().touchUp(at(lipstick));
    harness().seconds(0.6f);
    ASSERT_EQ(canvasBytes("mouth_kongbai.png"), before);

    std::vector<Vec2> path = rub(room, lipstick, canvas, 35);
    const Bytes after = canvasBytes("mouth_kongbai.png");
    ASSERT_EQ(after.size(), before.size());

    const Image* canvasImage = DrawImageManager::getInstance()->getInitImageIcon("mouth_kongbai.png");
    const int w = int(canvas->getContentSize().width), h = int(canvas->getContentSize().height);
    // The brush radius the two distance limits below are built on. Changed pixels may lie up to 17
    // from the path and everything within 8 must be painted; between 8 and 17 either result
    // passes, which allows for the soft rim of a stroke.
    const int r = 10;
    int painted = 0, missed = 0, stray = 0, foreign = 0;
    for (int y = 1; y <= h; ++y)
        for (int x = 0; x < w; ++x) {
            // Start of the pixel's four bytes. Both file pictures are read at the offset found for
            // the canvas image.
            size_t o = size_t(DrawManager::pixelOffset(canvasImage, x, y));
            bool same =
                std::equal(after.begin() + long(o), after.begin() + long(o) + 4, before.begin() + long(o));
            bool drawn =
                std::equal(after.begin() + long(o), after.begin() + long(o) + 4, draw.begin() + long(o));
            // Where the lipstick's mouth looks like the bare canvas, an unpainted pixel cannot be
            // told from a painted one, so such pixels must not count as missed.
            bool differs =
                !std::equal(draw.begin() + long(o), draw.begin() + long(o) + 4, before.begin() + long(o));
            float d = distanceToPath(Vec2(float(x), float(y)), path);
            // Every pixel has to equal one of the two pictures exactly; a blend of both would
            // count as foreign.
            if (!same && !drawn) ++foreign;
            if (!same) ++painted;
            if (!same && d > r + 7) ++stray;
            if (differs && !drawn && d < r - 2) ++missed;
        }
    EXPECT_GT(painted, 0);
    EXPECT_EQ(foreign, 0) << "pixels that are neither the canvas nor the lipstick's mouth";
    EXPECT_EQ(stray, 0) << "paint away from the tip's path";
    EXPECT_EQ(missed, 0) << "pixels under the tip left unpainted";

    // The same stroke once more must leave the bytes as they are, which holds because a stroke
    // uncovers the finished mouth instead of laying colour over colour.
    rub(room, lipstick, canvas, 35);
    EXPECT_EQ(canvasBytes("mouth_kongbai.png"), after);
}

TEST_F(MakeUpTest, EveryBrushPaintsNearTheTopEndOfTheSlantedBrushInTheHand) {
    MakeUpMediator* room = open();
    ASSERT_NE(room, nullptr);
    // The tip may sit a few units inside the bristles (the brow and shadow brushes, the blush
    // brush), never beside the brush.
    struct Case {
        // Swipes needed from the first page, so it is one less than the number in the page's name.
        int page;
        const char* pageName;
        const char* tool;
    } cases[] = {{1, "page2", "eyebrowpencil2_g2"}, {3, "page4", "browbrush2_1"},
                 {5, "page6", "yinni_brush2"},      {7, "page8", "lipstick2"},
                 {9, "page10", "eye_shadow_brush2"}};
    // The allowance is scaled with the window like the pictures themselves, so it means the same
    // part of the brush on any screen size.
    const float inside = 25.0f * GameOther::getWindowSmallScale();
    int page = 0;
    for (const Case& c : cases) {
        // The pages 1, 3, 5, 7 and 9 are reached by turning one page and then two at a time.
        turnPages(c.page - page);
        page = c.page;
        Node* tool = item(room, c.pageName, c.tool);
        ASSERT_NE(tool, nullptr) << c.tool;
        harness().touchDown(at(tool));
        harness().seconds(0.45f);
        Sprite* icon = room->getDropIcon();
        ASSERT_NE(icon, nullptr) << c.tool;
        Vec2 tip = makeup_tools::tipOf(*makeup_tools::toolFor(c.tool), at(tool), icon);
        EXPECT_LT(tip.distance(at(tool) + topOf(icon)), inside) << c.tool;
        harness().touchUp(at(tool));
        harness().seconds(0.6f);
    }
}

TEST_F(MakeUpTest, EachPaintingToolPaintsItsOwnCanvasOnly) {
    MakeUpMediator* room = open();
    ASSERT_NE(room, nullptr);
    struct Case {
        int page;
        const char* pageName;
        const char* tool;
        const char* canvas;
    } cases[] = {{1, "page2", "eyebrowpencil2_g2", "eyebrows_guanka2"},
                 {3, "page4", "browbrush2_1", "brow_kongbai"},
                 {5, "page6", "yinni_brush2", "yinni_kongbai_guanka2"},
                 {7, "page8", "lipstick2", "mouth_kongbai"},
                 {9, "page10", "eye_shadow_brush2", "eye_shadow_kongbai"}};
    int page = 0;
    for (const Case& c : cases) {
        turnPages(c.page - page);
        page = c.page;
        // Taken anew for each tool, because the canvases keep the paint of the tools before it.
        std::vector<Bytes> before;
        for (const Canvas& k : kCanvases) before.push_back(canvasBytes(k.file));
        Sprite* canvas = faceSprite(room, c.canvas);
        Node* tool = item(room, c.pageName, c.tool);
        ASSERT_TRUE(canvas && tool) << c.tool;
        rub(room, tool, canvas, canvas->getContentSize().height / 2);
        for (size_t i = 0; i < std::size(kCanvases); ++i) {
            bool own = std::string(kCanvases[i].sprite) == c.canvas;
            // Works in both directions: the tool's own canvas has to change and the other four
            // must stay the same byte for byte.
            EXPECT_EQ(canvasBytes(kCanvases[i].file) != before[i], own)
                << c.tool << " on " << kCanvases[i].file;
        }
    }
}

// Two tools follow each other while the first stroke is still being worked off. The eyeliner must
// neither turn into more lipstick nor mark one of the other canvases.
TEST_F(MakeUpTest, TheEyelinerRightAfterALipstickStrokeChangesNoCanvas) {
    MakeUpMediator* room = open();
    ASSERT_NE(room, nullptr);
    turnPages(7);
    Sprite* mouth = faceSprite(room, "mouth_kongbai");
    // The eyeliner's sprite is not among the five canvases, so its own drawing does not disturb
    // their comparison.
    Sprite* liner = faceSprite(room, "eyeliner_kongbai");
    Node* lipstick = item(room, "page8", "lipstick1");
    ASSERT_TRUE(mouth && liner && lipstick);
    std::vector<Bytes> others;
    for (const Canvas& k : kCanvases) others.push_back(canvasBytes(k.file));
    // A fast lipstick scribble along the bottom of the mouth, long enough that the driver is
    // still painting it when the eyeliner comes.
    Vec2 down = at(lipstick);
    harness().touchDown(down);
    harness().seconds(0.3f);
    ASSERT_NE(room->getDropIcon(), nullptr);
    Vec2 offset = makeup_tools::tipOf(*makeup_tools::toolFor("lipstick1"), down, room->getDropIcon()) - down;
    std::vector<Vec2> path{mouth->convertToNodeSpace(down), mouth->convertToNodeSpace(down + offset)};
    for (int i = 0; i < 30; ++i) {
        // The tip jumps 200 pixels from side to side on row 8, thirty times. That is more stroke
        // than the driver can paint before the page is turned.
        Vec2 p(i % 2 ? 170.0f : -30.0f, 8);
        harness().touchMove(mouth->convertToWorldSpace(p) - offset);
        path.push_back(p);
    }
    harness().touchUp(mouth->convertToWorldSpace(path.back()) - offset);
    harness().seconds(0.35f);
    turnPages(2);
    // Fails the set-up if the touch has ended and no draw image is left, since the eyeliner would
    // then arrive with nothing pending and the test would show nothing.
    ASSERT_FALSE(DrawImageManager::getInstance()->getIsTouchEnd() &&
                 DrawImageManager::getInstance()->getDrawImage() == nullptr)
        << "the lipstick stroke drained before the eyeliner came";
    // The eyeliner's row in its own space is the mouth's row 45 in the mouth's.
    rub(room, item(room, "page10", "eyeliner_pencil1"), liner, 45);
    harness().seconds(3.0f);

    const Bytes after = canvasBytes("mouth_kongbai.png"), before = fileBytes("mouth_kongbai.png");
    const Image* canvasImage = DrawImageManager::getInstance()->getInitImageIcon("mouth_kongbai.png");
    const int w = int(mouth->getContentSize().width), h = int(mouth->getContentSize().height);
    int stray = 0;
    for (int y = 1; y <= h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t o = size_t(DrawManager::pixelOffset(canvasImage, x, y));
            bool same =
                std::equal(after.begin() + long(o), after.begin() + long(o) + 4, before.begin() + long(o));
            if (!same && distanceToPath(Vec2(float(x), float(y)), path) > 17) ++stray;
        }
    EXPECT_EQ(stray, 0) << "the eyeliner painted lipstick";
    // Shows that the scribble did paint; without this, a lipstick that did nothing would pass the
    // stray check.
    EXPECT_NE(after, before);
    // Stops before the last canvas, the mouth, which the lipstick was meant to change.
    for (size_t i = 0; i + 1 < std::size(kCanvases); ++i)
        EXPECT_EQ(canvasBytes(kCanvases[i].file), others[i]) << kCanvases[i].file;
}

TEST_F(MakeUpTest, ATapOnTheSpongeOpensHerEyes) {
    MakeUpMediator* room = open();
    ASSERT_NE(room, nullptr);
    Node* mask = GameReaderManager::getNodeFromParent(room->getPlayerNode(), "biyan_mask");
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->isVisible());
    harness().tap(at(item(room, "page1", "spone2_mask")));
    EXPECT_FALSE(mask->isVisible());
}

TEST_F(MakeUpTest, EachBoxOpensItsListAndTheOpenBoxDoesNotRebuildIt) {
    MakeUpMediator* room = open();
    ASSERT_NE(room, nullptr);
    RoomSidePanel* panel = room->getSidePanel();
    struct Case {
        const char* box;
        int type;
        // Earrings and necklaces have 13 entries because the first one, x.png, takes the piece
        // off; eyes and hair start with a real item.
        size_t items;
        const char* first;
    } cases[] = {{"eyebox_guanka2", 0, 10, "_eye1_guanka2.png"},
                 {"hairbox_guanka2", 2, 10, "_hair1_g2.png"},
                 {"earringbox_guanka2", 3, 13, "x.png"},
                 {"necklacebox_guanka2", 4, 13, "x.png"}};
    for (const Case& c : cases) {
        Node* box = item(room, "page1", c.box);
        ASSERT_NE(box, nullptr);
        int jumps = countPlayed(game().audio().played(), "jump.mp3");
        harness().tap(at(box));
        harness().seconds(0.7f);
        EXPECT_EQ(DropMediator::_curListType, c.type) << c.box;
        EXPECT_TRUE(room->isPanelShown()) << c.box;
        ASSERT_EQ(panel->getIcons().size(), c.items) << c.box;
        EXPECT_EQ(pictureOf(panel->getIcons()[0])->getName(), c.first);
        EXPECT_GT(countPlayed(game().audio().played(), "jump.mp3"), jumps) << c.box;

        // The list's address before the second tap. Getting the same one back, with no further
        // jump sound, shows that the open box did not build its list again.
        Node* list = panel->getList();
        jumps = countPlayed(game().audio().played(), "jump.mp3");
        harness().tap(at(box));
        harness().seconds(0.7f);
        EXPECT_EQ(panel->getList(), list) << c.box << " rebuilt its open list";
        EXPECT_EQ(countPlayed(game().audio().played(), "jump.mp3"), jumps) << c.box;
    }
    // A touch anywhere else slides the panel out.
    harness().tap(Vec2(384, 900));
    harness().seconds(0.4f);
    EXPECT_FALSE(room->isPanelShown());
    EXPECT_FALSE(room->getPanelLayout()->isVisible());
    // Closing the panel also gives up its list, so the next box starts from a new one.
    EXPECT_EQ(panel->getList(), nullptr);
}

TEST_F(MakeUpTest, APressThatMovedOpensNoList) {
    // Not even the earring box's, which opens without a still release: a moved press is no tap.
    MakeUpMediator* room = open();
    ASSERT_NE(room, nullptr);
    for (const char* box : {"earringbox_guanka2", "hairbox_guanka2"}) {
        Vec2 p = at(item(room, "page1", box));
        // The finger leaves the box by 60 before it lifts. The boxes do not all open by the same
        // path, so two kinds are tried.
        harness().touchDown(p);
        harness().touchMove(p + Vec2(30, 0));
        harness().touchMove(p + Vec2(60, 0));
        harness().touchUp(p + Vec2(60, 0));
        harness().seconds(0.7f);
        EXPECT_FALSE(room->isPanelShown()) << box;
        EXPECT_EQ(room->getSidePanel()->getList(), nullptr) << box;
    }
}

TEST_F(MakeUpTest, ListItemsLandOnTheFaceAndTheBody) {
    MakeUpMediator* room = open();
    ASSERT_NE(room, nullptr);
    GameData* d = GameData::getInstance();
    // Also works when this box is already open, as for the second hair and earring cases: the tap
    // then leaves the list alone.
    auto openList = [&](const char* box) {
        harness().tap(at(item(room, "page1", box)));
        harness().seconds(0.7f);
    };
    // One hair item changes two sprites, so the same item is picked twice and each sprite is
    // checked once. Hair index 1 shows hair2, while earring index 2 shows earring2, because the
    // earring list begins with its empty entry; that entry shows touming.png.
    struct Case {
        const char* box;
        int index;
        const char* node;
        const char* picture;
    } cases[] = {{"eyebox_guanka2", 2, "meitong_guanka2", "eye3_guanka2.png"},
                 {"hairbox_guanka2", 1, "hair_guanka2", "hair2_guanka2.png"},
                 {"hairbox_guanka2", 1, "_hair_guanka2", "_hair2_guanka2.png"},
                 {"earringbox_guanka2", 2, "earring_guanka2", "earring2_guanka2.png"},
                 {"earringbox_guanka2", 0, "earring_guanka2", "touming.png"}};
    for (const Case& c : cases) {
        openList(c.box);
        tapIcon(room, c.index);
        Sprite* shown =
            std::string(c.node) == "meitong_guanka2" ? faceSprite(room, c.node) : stageSprite(room, c.node);
        ASSERT_NE(shown, nullptr) << c.node;
        EXPECT_EQ(shown->getPictureName(), c.picture) << c.node;
        // Right after the pick the sprite is still tinted; a little over a second later it has to
        // be fully white.
        EXPECT_LT(shown->getColor().r, 255) << c.node << " is not turning white";
        harness().seconds(1.1f);
        EXPECT_EQ(shown->getColor().r, 255) << c.node;
    }
    // Choosing any hair hides both sprites of the hair she came with, or the two styles would show
    // together.
    EXPECT_FALSE(stageSprite(room, "chushihair_guanka2")->isVisible());
    EXPECT_FALSE(stageSprite(room, "_chushihair_guanka2")->isVisible());
    EXPECT_EQ(d->getHairIndex(), 1);
    // The last case took the earring off, so the stored index is that of the empty entry.
    EXPECT_EQ(d->getearringIndex(), 0);
    EXPECT_GE(countPlayed(game().audio().played(), "liftbutton.mp3"), 4);

    // The necklace is a part of the body skeleton and flashes from gray back to white.
    openList("necklacebox_guanka2");
    tapIcon(room, 3);
    SpineNode* body = room->getSkeleton();
    Slot* slot = body->findSlot("necklace1_guanka1");
    const SkeletonData& data = body->getSkeleton()->getData();
    // The necklace's look comes from a skin: list index 3 belongs to pifu4, one higher. The test
    // reads that skin's attachment and then compares its path with the one the slot now shows.
    auto* wanted = dynamic_cast<const RegionAttachment*>(
        data.findSkin("pifu4")->getAttachment(data.findSlotIndex("necklace1_guanka1"), "necklace1_guanka1"));
    ASSERT_NE(wanted, nullptr);
    auto* region = dynamic_cast<const RegionAttachment*>(slot->getAttachment());
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->path, wanted->path);
    EXPECT_EQ(d->getNecklaceIndex(), 3);
    // When this is read the flash has gone one step beyond its starting gray. The tolerance of
    // 0.02 is about 5 of the 255 levels.
    EXPECT_NEAR(slot->getColor().r, (SlotFlash::kStart + SlotFlash::kStep) / 255.0f, 0.02f);
    EXPECT_TRUE(room->isFlashing());
    harness().seconds(0.5f);
    EXPECT_FLOAT_EQ(slot->getColor().r, 1.0f);
    EXPECT_FALSE(room->isFlashing());
}

TEST_F(MakeUpTest, ListBadgesFollowTheirFlagsSharedWithTheDressUpRoom) {
    // Hair item 2 is unlocked by a video in the dress-up room.
    GameSceneHouses::overrideContentForTesting(kHouseDressUp, &DressUpMediator::createRoom);
    // Lets the unlocks in this test go through; its count is 2 because one is used in each room.
    ADManager::cacheRewardDone(true, 2);
    start(kHouseDressUp);
    ASSERT_NE(DressUpMediator::DressUpMediatorInstance, nullptr);
    DressUpMediator::DressUpMediatorInstance->initUI();
    harness().seconds(3.5f);
    harness().tap(at(GameOther::seekNodeByName(GameScene::gameScene, "button1_guanka1")));
    harness().seconds(0.8f);
    const auto& rack = DressUpMediator::DressUpMediatorInstance->getSidePanel()->getIcons();
    ASSERT_EQ(rack.size(), 10u);
    Node* dressUpHair = pictureOf(rack[2]);
    ASSERT_NE(dressUpHair, nullptr);
    harness().tap(at(dressUpHair));
    // Hair item 2 is the first of the locked ones, so it sets flag 0 and not flag 2.
    ASSERT_TRUE(GameData::flagAt(GameData::getInstance()->hairADVector, 0, "hairADVector"));

    GameScene::gameScene->setLoading(GameScene::gameScene, kHouseMakeup, 0);
    harness().seconds(0.5f);
    MakeUpMediator* room = MakeUpMediator::makeupInstance;
    ASSERT_NE(room, nullptr);
    room->initUI();
    harness().seconds(3.2f);
    harness().tap(at(item(room, "page1", "hairbox_guanka2")));
    harness().seconds(0.7f);
    const auto& icons = room->getSidePanel()->getIcons();
    // Items 2, 5 and 8 share three flags between both rooms. Item 2 was unlocked in the other
    // room, so only 5 and 8 still carry a badge here.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(icons[size_t(i)]->getChildByTag(RoomSidePanel::kBadgeTag) != nullptr, i == 5 || i == 8)
            << i;
    // A badged item further down the list unlocks: its flag, the video, and nothing is put on.
    Node* area = GameReaderManager::getNodeFromParent(room->getPanelLayout(), "quyu_touming");
    // Item 5 lies below the visible part of the list, so the list is dragged up by 400 and left to
    // settle before the tap.
    harness().drag(at(area) - Vec2(0, 200), at(area) + Vec2(0, 200), 0.5f);
    harness().seconds(1.5f);
    tapIcon(room, 5);
    EXPECT_TRUE(GameData::flagAt(GameData::getInstance()->hairADVector, 1, "hairADVector"));
    // Still -1, no hair chosen: the tap that unlocks an item does not also put it on.
    EXPECT_EQ(GameData::getInstance()->getHairIndex(), -1);
    auto calls = game().host().methodNames();
    // One reward video per unlock, one in each room.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "showCBRewardJNI"), 2);
}

TEST_F(MakeUpTest, TheSixteenDeskRewardToolsAreBadgedUnlockedAndBadgedAgain) {
    MakeUpMediator* room = open();
    ASSERT_NE(room, nullptr);
    GameData* d = GameData::getInstance();
    ASSERT_EQ(d->rewardLockNodes.size(), 16u);
    for (Node* tool : d->rewardLockNodes) ASSERT_NE(tool, nullptr);
    auto badged = [&] {
        int n = 0;
        // Adds one for every tool that carries a lock. It is run anew at each check, since the
        // badges come and go with the reward.
        for (Node* tool : d->rewardLockNodes) n += GameOther::isRewardLock(tool);
        return n;
    };
    // No video is ready yet, so the locked tools show no badge at all.
    EXPECT_EQ(badged(), 0);
    struct Case {
        int count;
        int badgesLeft;
    } cases[] = {{1, 0}, {2, 14}};
    turnPages(7);
    const char* tools[] = {"lipstick4", "lipstick5"};
    // The second round builds on the first: lipstick4 is already unlocked then, so it starts with
    // 15 badges instead of 16.
    for (size_t k = 0; k < std::size(cases); ++k) {
        ADManager::cacheRewardDone(true, cases[k].count);
        EXPECT_EQ(badged(), 16 - int(k));
        Node* tool = item(room, "page8", tools[k]);
        harness().tap(at(tool));
        EXPECT_TRUE(GameData::flagAt(d->getHuazhuangADVector(), 12 + int(k), "huazhuangADVector"));
        // With a count of 1 the tap uses up the only video and all the badges go. With a count of
        // 2 one is left, so only the tapped tool loses its badge, 15 - 1 = 14.
        EXPECT_EQ(badged(), cases[k].badgesLeft) << "count " << cases[k].count;
        harness().seconds(2.1f);
        // After two seconds the badges are back on the tools still locked, 15 after the first
        // round and 14 after the second, but not on the one just unlocked.
        EXPECT_EQ(badged(), 15 - int(k));
        EXPECT_FALSE(GameOther::isRewardLock(tool));
    }
    auto calls = game().host().methodNames();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "showCBRewardJNI"), 2);
}

TEST_F(MakeUpTest, LeavingResetsTheCanvasesKeepsTheJewelleryAndComingBackIsClean) {
    ADManager::cacheRewardDone(true, 1);
    MakeUpMediator* room = open();
    ASSERT_NE(room, nullptr);
    harness().tap(at(item(room, "page1", "hairbox_guanka2")));
    harness().seconds(0.7f);
    tapIcon(room, 3);
    harness().tap(at(item(room, "page1", "earringbox_guanka2")));
    harness().seconds(0.7f);
    tapIcon(room, 1);
    harness().tap(at(item(room, "page1", "necklacebox_guanka2")));
    harness().seconds(0.7f);
    tapIcon(room, 2);
    // Puts the side panel away first, so that the swipes that follow reach the desk.
    harness().tap(Vec2(384, 900));
    harness().seconds(0.4f);
    turnPages(5);
    rub(room, item(room, "page6", "yinni_brush1"), faceSprite(room, "yinni_kongbai_guanka2"), 60);
    turnPages(2);
    rub(room, item(room, "page8", "lipstick1"), faceSprite(room, "mouth_kongbai"), 35);
    // The mouth must really be painted before the room is left, or the reset could not be seen.
    ASSERT_NE(canvasBytes("mouth_kongbai.png"), fileBytes("mouth_kongbai.png"));

    GameScene::gameScene->setLoading(GameScene::gameScene, kHouseMap, 0);
    harness().seconds(0.5f);
    ASSERT_EQ(MakeUpMediator::makeupInstance, nullptr);
    // The canvases outlive the room inside the draw manager, so leaving has to put back the pixels
    // of every one, including those never touched.
    for (const Canvas& k : kCanvases) EXPECT_EQ(canvasBytes(k.file), fileBytes(k.file)) << k.file;

    GameScene::gameScene->setLoading(GameScene::gameScene, kHouseMakeup, 0);
    harness().seconds(0.5f);
    // The earlier pointer belongs to the room that was left; the new visit has an object of its
    // own.
    room = MakeUpMediator::makeupInstance;
    ASSERT_NE(room, nullptr);
    room->initUI();
    harness().seconds(3.2f);
    // The choices come back from the saved indices: hair 3 shows hair4, earring 1 shows earring1
    // and necklace 2 takes its part from pifu3.
    EXPECT_EQ(stageSprite(room, "hair_guanka2")->getPictureName(), "hair4_guanka2.png");
    EXPECT_EQ(stageSprite(room, "_hair_guanka2")->getPictureName(), "_hair4_guanka2.png");
    EXPECT_FALSE(stageSprite(room, "chushihair_guanka2")->isVisible());
    EXPECT_EQ(stageSprite(room, "earring_guanka2")->getPictureName(), "earring1_guanka2.png");
    SpineNode* body = room->getSkeleton();
    const SkeletonData& data = body->getSkeleton()->getData();
    auto* wanted = dynamic_cast<const RegionAttachment*>(
        data.findSkin("pifu3")->getAttachment(data.findSlotIndex("necklace1_guanka1"), "necklace1_guanka1"));
    auto* region =
        dynamic_cast<const RegionAttachment*>(body->findSlot("necklace1_guanka1")->getAttachment());
    ASSERT_TRUE(wanted && region);
    EXPECT_EQ(region->path, wanted->path);
    // The face paint, unlike the jewellery, is not kept: the mouth is back to its bare canvas.
    EXPECT_EQ(faceSprite(room, "mouth_kongbai")->getPictureName(), "mouth_kongbai.png");

    // The badges of the first visit went with its desk: a locked tool of this desk unlocks.
    turnPages(8);
    Node* tool = item(room, "page9", "lipstick9");
    // The badge has to be on the new desk's tool. Were the list of lockable tools still pointing
    // at the first desk, this tool would show none.
    ASSERT_TRUE(GameOther::isRewardLock(tool));
    harness().tap(at(tool));
    EXPECT_TRUE(GameData::flagAt(GameData::getInstance()->getHuazhuangADVector(), 14, "huazhuangADVector"));
    EXPECT_FALSE(GameOther::isRewardLock(tool));
}

// The second argument does not cut the number short: eye_shadow_box12 has 16 characters against 15
// and still gives 12, and yinni_box_4 has 11 against 10 and gives 4. A name without digits at its
// end, or an empty one, gives -1.
TEST(MakeUpToolsTest, ContainerNumbersComeFromTheDigitsThatEndTheName) {
    struct Case {
        const char* name;
        size_t single;
        int number;
    } cases[] = {{"eye_shadow_box3", 15, 3},
                 {"eye_shadow_box12", 15, 12},
                 {"eyeliner_bottle7", 16, 7},
                 {"eyeliner_bottle", 16, -1},
                 {"yinni_box_4", 10, 4},
                 {"x", 10, -1},
                 {"", 10, -1}};
    for (const Case& c : cases) EXPECT_EQ(makeup_tools::trailingNumber(c.name, c.single), c.number) << c.name;
    // Everything after the prefix has to be a number that fits an int. A trailing letter, nothing
    // at all, eleven nines or a name without the prefix each give -1.
    struct After {
        const char* name;
        int number;
    } after[] = {{"browbrushtong3", 3},   {"browbrushtong12", 12},          {"browbrushtong", -1},
                 {"browbrushtong2a", -1}, {"browbrushtong99999999999", -1}, {"brush", -1}};
    for (const After& c : after)
        EXPECT_EQ(makeup_tools::numberAfter(c.name, "browbrushtong"), c.number) << c.name;
}

}  // namespace
