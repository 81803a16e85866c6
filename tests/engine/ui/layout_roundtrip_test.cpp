// The layout format in both directions: trees built in code survive write → read with every
// property, and files written by hand read as the format document says.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/io/LayoutReader.h"
#include "engine/scene/Label.h"
#include "engine/scene/LoadingBar.h"
#include "tests/engine/ui/layout_support.h"
#include "tests/support/Harness.h"

using namespace engine;
using layout_test::addFrame;
using layout_test::addPicture;
using layout_test::expectSameTree;
using testing_support::Harness;

namespace {

// Every common property away from its default, with values that do not survive a sloppy
// float format (0.1f, 1/3).
void dressUp(Node* n, int seed) {
    // Called with seeds 0, 1, 3, 4 and 5. The values change with the seed, so a property mixed up
    // between two nodes shows in the comparison. Content size is left to the callers, since
    // sprites and labels have a size of their own.
    float s = float(seed);
    n->setName("node" + std::to_string(seed));
    n->setTag(100 + seed);
    n->setPosition(Vec2(12.5f + s, -0.1f * s));
    n->setAnchorPoint(Vec2(1.0f / 3, 0.75f));
    n->setScale(1.5f + s, 0.1f);
    n->setRotation(-33.3f);
    n->setSkewX(5);
    n->setSkewY(-7.25f);
    n->setLocalZOrder(seed - 2);
    n->setVisible(seed % 2 == 0);
    n->setOpacity(uint8_t(200 - seed));
    n->setColor(Color3B(uint8_t(seed), 128, 255));
    n->setUserInt(-1119 - seed);
    n->setUserFloat(0.3f * s);
    n->setUserString("frame " + std::to_string(seed));
}

// Builds the tree for the round trip: plain nodes, sprites and bars from both a picture and a
// frame, labels, and children whose order depends on z. The caches are filled first, because the
// creators below find pictures and frames there by name.
Node* buildTree() {
    addPicture("ui/btn_start.png", 40, 30);
    addFrame("leaf.png", "sheets/leaves.png", Rect(8, 4, 16, 12));

    Node* root = Node::create();
    dressUp(root, 0);
    root->setContentSize(Size(768, 1024));

    Sprite* picture = Sprite::create("ui/btn_start.png");
    dressUp(picture, 1);
    picture->setFlippedX(true);
    root->addChild(picture);

    Sprite* stretched = Sprite::create("ui/btn_start.png");
    // The picture is 40 × 30, so this size can't come from it and has to be carried by the layout
    // itself.
    stretched->setContentSize(Size(80, 10));
    stretched->setFlippedY(true);
    root->addChild(stretched, 4);

    Sprite* frame = Sprite::createWithSpriteFrameName("leaf.png");
    dressUp(frame, 3);
    root->addChild(frame);

    LoadingBar* bar = LoadingBar::create("ui/btn_start.png", 37.5f);
    dressUp(bar, 4);
    bar->setDirection(LoadingBar::Direction::RIGHT);
    root->addChild(bar);
    LoadingBar* frameBar = LoadingBar::create("leaf.png", LoadingBar::TextureResType::PLIST, 100);
    // The frame is 16 × 12, so the bar comes back as 3 × 4 only if its own size is written.
    frameBar->setContentSize(Size(3, 4));
    root->addChild(frameBar);

    // The line break has to be escaped in JSON and come back as one character.
    Label* title = Label::create("Amber\nTrail", 22.5f);
    dressUp(title, 5);
    root->addChild(title);
    Label* box = Label::create("box", 16);
    box->setContentSize(Size(200, 40));
    root->addChild(box);

    // Equal z: the order of arrival must survive; negative z must come first.
    Node* panel = Node::create();
    panel->setName("panel");
    for (int i = 0; i < 3; ++i) {
        Node* marker = Node::create();
        marker->setName("marker" + std::to_string(i));
        // Markers 0 and 1 share z 7 and marker 2 has -1, so the expected order is 2, 0, 1.
        marker->setLocalZOrder(i == 2 ? -1 : 7);
        panel->addChild(marker);
    }
    panel->getChildren()[0]->addChild(Sprite::create());  // an empty sprite
    root->addChild(panel);
    return root;
}

}  // namespace

TEST(LayoutRoundTrip, EveryPropertySurvivesWriteAndRead) {
    Harness h;
    // Declared after the harness, so it is destroyed first and empties the caches while the
    // harness still exists. Until then they stay filled, since reading looks the same pictures up
    // again by name.
    layout_test::CacheScope caches;
    Node* tree = buildTree();
    std::string text = LayoutReader::writeLayoutJson(tree);
    // Drops what building and writing may have logged, so the check below sees lines from reading
    // alone.
    LogRecord::getInstance().clear();
    Node* read = LayoutReader::createNodeWithJson(text, "roundtrip.json");
    expectSameTree(tree, read);
    EXPECT_TRUE(LogRecord::getInstance().recentLines().empty()) << text;
    // Nothing is lost or invented on a second pass either.
    EXPECT_EQ(LayoutReader::writeLayoutJson(read), text);
}

// Defaults such as name, tag and visibility are left out, and so is the sprite's 10 × 10 size,
// which its picture gives back on reading. The comparison covers the whole text, so a change of
// key order, indentation or final newline fails here as well.
TEST(LayoutRoundTrip, WritesOnlyWhatDiffersFromAFreshNode) {
    Harness h;
    layout_test::CacheScope caches;
    addPicture("a.png", 10, 10);
    Node* root = Node::create();
    Sprite* sprite = Sprite::create("a.png");
    sprite->setPosition(Vec2(384, 512));
    root->addChild(sprite);
    std::string text = LayoutReader::writeLayoutJson(root);
    EXPECT_EQ(text,
              "{\n"
              "  \"format\": \"amber-layout\",\n"
              "  \"version\": 1,\n"
              "  \"root\": {\n"
              "    \"type\": \"Node\",\n"
              "    \"children\": [\n"
              "      {\n"
              "        \"type\": \"Sprite\",\n"
              "        \"picture\": \"a.png\",\n"
              "        \"position\": [\n"
              "          384,\n"
              "          512\n"
              "        ]\n"
              "      }\n"
              "    ]\n"
              "  }\n"
              "}\n");
}

// The chain has kMaxDepth + 5 nodes with the root counted, and exactly kMaxDepth of them come back
// after writing and reading.
TEST(LayoutRoundTrip, WriterCutsTreesDeeperThanTheReaderTakes) {
    Harness h;
    testing_support::QuietLog quiet;
    Node* root = Node::create();
    Node* leaf = root;
    for (int i = 1; i < LayoutReader::kMaxDepth + 5; ++i) {
        Node* child = Node::create();
        leaf->addChild(child);
        leaf = child;
    }
    Node* read = LayoutReader::createNodeWithJson(LayoutReader::writeLayoutJson(root), "deep.json");
    int depth = 1;
    for (Node* n = read; !n->getChildren().empty(); n = n->getChildren()[0]) ++depth;
    EXPECT_EQ(depth, LayoutReader::kMaxDepth);
}

// Files as the generator writes them: each key lands where the format document says.
TEST(LayoutRead, KeysMeanWhatTheFormatSays) {
    Harness h;
    layout_test::CacheScope caches;
    addPicture("ui/p.png", 40, 30);
    Node* root = LayoutReader::createNodeWithJson(R"({
      "format": "amber-layout", "version": 1,
      "root": {"type": "Node", "size": [768, 1024], "children": [
        {"type": "Sprite", "name": "plain", "picture": "ui/p.png", "size": [5, 5]},
        {"type": "Sprite", "name": "stretched", "picture": "ui/p.png", "size": [5, 6], "stretch": true},
        {"type": "Node", "name": "uniform", "scale": 2, "tag": 3.0},
        {"type": "Node", "name": "late", "z": 1},
        {"type": "Node", "name": "early", "z": -1},
        {"type": "Node", "name": "future", "someNewKey": {"a": 1}},
        {"type": "Text", "name": "title", "text": "Hi", "fontSize": 32},
        {"type": "LoadingBar", "name": "bar", "picture": "ui/p.png", "percent": 40, "direction": "right",
         "size": [1, 1]}
      ]}})",
                                                  "keys.json");
    Sprite* plain = root->getChildByName<Sprite*>("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getContentSize(), Size(40, 30));  // a sprite keeps its picture's size
    EXPECT_EQ(plain->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(root->getChildByName("stretched")->getContentSize(), Size(5, 6));
    Node* uniform = root->getChildByName("uniform");
    EXPECT_EQ(uniform->getScaleX(), 2);
    EXPECT_EQ(uniform->getScaleY(), 2);
    // The file writes 3.0, and a number whose fraction is zero still counts as an integer.
    EXPECT_EQ(uniform->getTag(), 3);
    EXPECT_EQ(uniform->getAnchorPoint(), Vec2::ZERO);
    // In the file late stands before early; their z of 1 and -1 puts them at the two ends, around
    // the six children with z 0.
    EXPECT_EQ(root->getChildren().front()->getName(), "early");
    EXPECT_EQ(root->getChildren().back()->getName(), "late");
    // An unknown key does not cost the node its place, so a file with keys the reader doesn't know
    // still loads.
    EXPECT_NE(root->getChildByName("future"), nullptr);
    auto* title = root->getChildByName<Label*>("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Hi");
    EXPECT_EQ(title->getSystemFontSize(), 32);
    // No size is given, so the label measures its text, just like one created in code with the
    // same string and font size.
    EXPECT_EQ(title->getContentSize(), Label::create("Hi", 32)->getContentSize());
    auto* bar = root->getChildByName<LoadingBar*>("bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 40);
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::RIGHT);
    // As with the plain sprite, a size without stretch is ignored: the bar keeps the picture's 40
    // × 30, not 1 × 1.
    EXPECT_EQ(bar->getContentSize(), Size(40, 30));
}

TEST(LayoutRead, FileResolvesThroughThePackIndex) {
    Harness h;
    layout_test::CacheScope caches;
    layout_test::TempFolder pack("layout-pack");
    // The index maps the name a caller asks for to the file that holds the layout. Both files are
    // on disk before setRoot runs. The layout has no format or version key and still loads.
    pack.write("index.json", R"({"guanka1_ui.csb": "layouts/guanka1_ui.json"})");
    pack.write("layouts/guanka1_ui.json", R"({"root": {"type": "Node", "name": "jiazi"}})");
    ASSERT_TRUE(AssetPack::getInstance().setRoot(pack.path));
    Node* root = LayoutReader::createNodeWithFile("guanka1_ui.csb");
    EXPECT_EQ(root->getName(), "jiazi");
    // No file has the requested .csb name, yet it must not be noted as missing once the index
    // resolves it.
    EXPECT_TRUE(MissingAssets::getInstance().names().empty());
}

TEST(LayoutRead, FrameSheetLoadsOnDemand) {
    Harness h;
    layout_test::CacheScope caches;
    layout_test::TempFolder pack("layout-sheet");
    std::filesystem::copy_file(std::filesystem::path(AMBER_TESTDATA_DIR) / "pngsuite" / "basn6a08.png",
                               pack.path / "leaves.png");
    pack.write("leaves.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>leaf.png</key><dict>
      <key>frame</key><string>{{2,4},{16,8}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{16,8}</string>
    </dict>
  </dict>
  <key>metadata</key><dict>
    <key>format</key><integer>2</integer>
    <key>textureFileName</key><string>leaves.png</string>
  </dict>
</dict></plist>)");
    ASSERT_TRUE(AssetPack::getInstance().setRoot(pack.path));
    // If the sheet were already loaded, the same check after reading would prove nothing.
    ASSERT_FALSE(SpriteFrameCache::getInstance().isSpriteFramesWithFileLoaded("leaves.plist"));
    Node* root = LayoutReader::createNodeWithJson(
        R"({"root": {"type": "Sprite", "frame": "leaf.png", "sheet": "leaves.plist"}})", "sheet.json");
    auto* sprite = dynamic_cast<Sprite*>(root);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(SpriteFrameCache::getInstance().isSpriteFramesWithFileLoaded("leaves.plist"));
    EXPECT_EQ(sprite->getTextureRect(), Rect(2, 4, 16, 8));
    EXPECT_EQ(sprite->getPictureName(), "leaf.png");
}

// The layouts the asset generator writes are read without a single complaint.
TEST(LayoutRead, ShippedLayoutsFollowTheFormat) {
    Harness h;
    testing_support::QuietLog quiet;  // their pictures are not built here
    layout_test::CacheScope caches;
    const std::filesystem::path folder = std::filesystem::path(AMBER_SOURCE_DIR) / "assets" / "layouts";
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no " << folder;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Cleared for each file, so a complaint belongs to the file named in the trace.
        LogRecord::getInstance().clear();
        LayoutReader::createNodeWithJson(text, entry.path().filename().string());
        // Only lines that start with this prefix count as failures; other messages in the log are
        // let through. With position 0, rfind tests the start of the line alone and gives 0 on a
        // match.
        for (const std::string& line : LogRecord::getInstance().recentLines())
            EXPECT_NE(line.rfind("layout: ", 0), 0u) << line;
        ++files;
    }
    // A folder without a .json file would otherwise pass with nothing checked.
    EXPECT_GT(files, 0);
}
