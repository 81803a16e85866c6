/*
 * Loads a small layout from a temporary asset pack and checks how it is scaled, placed and
 * searched. The window is set by the fixture before the layout is read, because scale and position
 * are worked out from the window size against a 768 × 1024 design. Lookups through
 * GameReaderManager see direct children only, while the GameOther searches go through the whole
 * tree.
 */
#include <gtest/gtest.h>

#include "engine/io/AssetPack.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameReaderManager.h"
#include "game/interaction/GameOther.h"
#include "tests/game/GameFixture.h"

using namespace engine;
using testing_support::GameFixture;

namespace {

// A pack with one layout "frame.csb": a root with a sprite child and a plain child.
class LayoutPack {
public:
    // Both direct children carry tag 5, so a search by tag shows which one is visited first, and
    // "deep" sits one level lower to tell direct lookups from deep ones. The root is set only
    // after both files are written.
    LayoutPack() {
        _dir.write("index.json", R"({"frame.csb": "layouts/frame.json"})");
        _dir.write("layouts/frame.json", R"({"format": "amber-layout", "version": 1, "root":
            {"type": "Node", "name": "root", "size": [768, 1024], "children": [
              {"type": "Sprite", "name": "pic", "tag": 5},
              {"type": "Node", "name": "marker", "tag": 5, "children": [{"type": "Node", "name": "deep"}]}]}})");
        AssetPack::getInstance().setRoot(_dir.path());
    }
    // The asset pack is shared by the whole process, so it is cleared here before the temporary
    // directory goes away.
    ~LayoutPack() { AssetPack::getInstance().clear(); }

private:
    testing_support::TempDir _dir;
};

struct Placement {
    float sx, sy;
    Vec2 position;
};

}  // namespace

// Mode 0 takes the smaller window ratio, 1 the larger, 2 the width ratio, 3 the height ratio, and
// 4 scales each axis by its own. At 1080 × 1920 these ratios are 1080 / 768 = 1.40625 and 1920 /
// 1024 = 1.875.
TEST(GameReaderManager, ScaleModesTable) {
    struct Case {
        Size window;
        float scales[5][2];
    } cases[] = {
        {{768, 1024}, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}},
        {{1080, 1920}, {{1.40625f, 1.40625f}, {1.875f, 1.875f}, {1.40625f, 1.40625f}, {1.875f, 1.875f},
                        {1.40625f, 1.875f}}},
        {{1024, 1024}, {{1, 1}, {1.3333334f, 1.3333334f}, {1.3333334f, 1.3333334f}, {1, 1}, {1.3333334f, 1}}},
    };
    for (const Case& c : cases) {
        GameFixture game(c.window);
        LayoutPack pack;
        for (int mode = 0; mode < 5; ++mode) {
            Node* root = GameReaderManager::getNodeReaderFile("frame.csb", "none", mode);
            EXPECT_FLOAT_EQ(root->getScaleX(), c.scales[mode][0]) << c.window.width << " mode " << mode;
            EXPECT_FLOAT_EQ(root->getScaleY(), c.scales[mode][1]) << c.window.width << " mode " << mode;
        }
        // A mode outside 0 to 4 leaves the scale at 1, and the unknown anchor name leaves the
        // position at zero.
        Node* asLoaded = GameReaderManager::getNodeReaderFile("frame.csb", "none", 9);
        EXPECT_EQ(asLoaded->getScaleX(), 1);
        EXPECT_EQ(asLoaded->getPosition(), Vec2::ZERO);
    }
}

// Positions follow from the scaled size. In mode 2 a 1080 × 1920 window gives a layout 1080 ×
// 1440, so centring it leaves (1920 - 1440) / 2 = 240 below and nothing at the sides. At 1024 ×
// 1024 in mode 0 the layout stays 768 wide, and right alignment puts it at x 256.
TEST(GameReaderManager, AnchorsTable) {
    struct Case {
        Size window;
        const char* anchor;
        int mode;
        Vec2 position;
        Vec2 anchorPoint;
    } cases[] = {
        {{768, 1024}, "bottom", 0, {384, 512}, {0.5f, 0.5f}},
        {{768, 1024}, "center", 0, {384, 512}, {0.5f, 0.5f}},
        {{1080, 1920}, "right_center", 2, {0, 240}, {0, 0}},
        {{1080, 1920}, "left_center", 2, {0, 240}, {0, 0}},
        {{1080, 1920}, "bottom_right", 2, {0, 0}, {0, 0}},
        {{1080, 1920}, "bottom", 0, {540, 720}, {0.5f, 0.5f}},
        {{1024, 1024}, "right_center", 0, {256, 0}, {0, 0}},
        {{1024, 1024}, "bottom_left", 1, {0, 0}, {0, 0}},
        {{1024, 1024}, "Center", 0, {0, 0}, {0, 0}},  // names are case-sensitive
    };
    for (const Case& c : cases) {
        GameFixture game(c.window);
        LayoutPack pack;
        Node* root = GameReaderManager::getNodeReaderFile("frame.csb", c.anchor, c.mode);
        SCOPED_TRACE(std::string(c.anchor) + " on " + std::to_string(int(c.window.width)));
        EXPECT_NEAR(root->getPositionX(), c.position.x, 1e-3);
        EXPECT_NEAR(root->getPositionY(), c.position.y, 1e-3);
        EXPECT_EQ(root->getAnchorPoint(), c.anchorPoint);
    }
}

TEST(GameReaderManager, ChildLookupsAndMissingLayout) {
    GameFixture game;
    LayoutPack pack;
    testing_support::QuietLog quiet;
    Node* root = GameReader::getNodeFile("frame.csb");
    EXPECT_NE(GameReaderManager::getSpriteFromParent(root, "pic"), nullptr);
    EXPECT_EQ(GameReaderManager::getSpriteFromParent(root, "marker"), nullptr);  // a plain node
    EXPECT_NE(GameReaderManager::getNodeFromParent(root, "marker"), nullptr);
    EXPECT_EQ(GameReaderManager::getNodeFromParent(root, "deep"), nullptr);  // direct children only
    EXPECT_EQ(GameReaderManager::getNodeFromParent(nullptr, "pic"), nullptr);
    // A missing layout yields an empty node, not null, so callers can go on using the result but
    // find no children in it.
    Node* missing = GameReaderManager::getNodeReaderFile("nothing_here.csb", "center", 0);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getChildrenCount(), 0u);
}

TEST(GameOther, SeekSearchesDepthFirstPreOrderFromTheRoot) {
    GameFixture game;
    LayoutPack pack;
    Node* root = GameReader::getNodeFile("frame.csb");
    // The root takes the same tag as its children to show that the search tests the starting node
    // first. Once its tag is 0, "pic" wins over "marker" because it comes earlier among the
    // children.
    root->setTag(5);
    EXPECT_EQ(GameOther::seekNodeByTag(root, 5), root);
    root->setTag(0);
    EXPECT_EQ(GameOther::seekNodeByTag(root, 5)->getName(), "pic");
    EXPECT_EQ(GameOther::seekNodeByName(root, "deep")->getName(), "deep");
    EXPECT_EQ(GameOther::seekNodeByName(root, "dee"), nullptr);
    EXPECT_EQ(GameOther::seekNodeByName(nullptr, "deep"), nullptr);
    EXPECT_EQ(GameOther::getPlatformPlist("bigstar"), "bigstar_android.plist");
}

// The small scale is the lesser of the width and height ratios and the big scale the greater. The
// square window matters because there the width ratio is the larger one, 1024 / 768, the reverse
// of the tall window.
TEST(GameOther, WindowRatiosTable) {
    struct Case {
        Size window;
        float small, big, width, height;
    } cases[] = {{{768, 1024}, 1, 1, 1, 1},
                 {{1080, 1920}, 1.40625f, 1.875f, 1.40625f, 1.875f},
                 {{1024, 1024}, 1, 1.3333334f, 1.3333334f, 1}};
    for (const Case& c : cases) {
        GameFixture game(c.window);
        EXPECT_FLOAT_EQ(GameOther::getWindowSmallScale(), c.small);
        EXPECT_FLOAT_EQ(GameOther::getWindowBigScale(), c.big);
        EXPECT_FLOAT_EQ(GameOther::getWindwoWidthScale(), c.width);
        EXPECT_FLOAT_EQ(GameOther::getWindwoHeightScale(), c.height);
    }
}
