// Broken layouts: refused with one line naming the file and node, or, for a bad value of
// one key, built without that key. Never null, never a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/LayoutReader.h"
#include "tests/engine/ui/layout_support.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// Picks the recent log lines that begin with the tag and ": ". The search from position 0 only
// matches at the start of a line, so a tag further inside the text does not count. The log is
// shared, so callers clear it before the action whose lines they count.
std::vector<std::string> linesTagged(const char* tag) {
    std::vector<std::string> out;
    for (const std::string& line : LogRecord::getInstance().recentLines())
        if (line.rfind(std::string(tag) + ": ", 0) == 0) out.push_back(line);
    return out;
}

// Layout text with depth nodes, one inside the other: depth - 1 wrappers around a leaf. Both loops
// start at 1 because the leaf is itself a level, so nested(1) is a lone root and nested(2) a root
// with one child.
std::string nested(int depth) {
    std::string text = R"({"root": )";
    for (int i = 1; i < depth; ++i) text += R"({"type": "Node", "children": [)";
    text += R"({"type": "Node"})";
    for (int i = 1; i < depth; ++i) text += "]}";
    return text + "}";
}

// A layout that must be refused as a whole. The text is a std::string because one case is built by
// nested() at run time.
struct Refused {
    const char* what;
    std::string text;
    const char* expected;  // the part of the log line that says where and why
};

}  // namespace

// Covers text that does not parse, a wrong top level, and keys whose value has the wrong JSON type
// or shape. One such key anywhere refuses the entire file, even when it sits two levels down.
TEST(LayoutRefusal, BrokenFilesGiveAnEmptyNodeAndOneLine) {
    // Paths in the expected text start at root and add one part per level: the node's name, if it
    // has one, then its index among its siblings. So root/panel[0]/btn[1] is the second child of
    // panel, and an unnamed first child is root/[0].
    const Refused cases[] = {
        {"not JSON", R"({"root": {"type": "Node")", "file: not valid JSON"},
        {"NaN is not JSON", R"({"root": {"type": "Node", "rotation": NaN}})", "file: not valid JSON"},
        {"empty text", "", "file: not valid JSON"},
        {"top level array", R"([{"type": "Node"}])", "file: not a JSON object"},
        {"other format", R"({"format": "csb", "root": {"type": "Node"}})", "\"format\" is not"},
        {"newer version", R"({"version": 2, "root": {"type": "Node"}})", "only \"version\" 1"},
        {"no root", R"({"format": "amber-layout"})", "file: \"root\" is missing"},
        {"root not an object", R"({"root": [1]})", "root: a node must be an object"},
        {"no type", R"({"root": {"name": "a"}})", "root: \"type\" is missing"},
        {"type not a string", R"({"root": {"type": 3}})", "root: \"type\" must be a string"},
        {"name not a string", R"({"root": {"type": "Node", "name": 7}})", "\"name\" must be a string"},
        {"position as text", R"({"root": {"type": "Node", "position": "1,2"}})",
         "\"position\" must be [x, y]"},
        {"position of three", R"({"root": {"type": "Node", "position": [1, 2, 3]}})", "\"position\" must be"},
        {"tag as text", R"({"root": {"type": "Node", "tag": "7"}})", "\"tag\" must be a number"},
        {"visible as number", R"({"root": {"type": "Node", "visible": 1}})",
         "\"visible\" must be true or false"},
        {"scale as text", R"({"root": {"type": "Node", "scale": "2"}})", "\"scale\" must be a number or"},
        {"colour of two", R"({"root": {"type": "Node", "color": [1, 2]}})", "\"color\" must be [r, g, b]"},
        {"flip of numbers", R"({"root": {"type": "Sprite", "flip": [1, 0]}})",
         "\"flip\" must be [bool, bool]"},
        {"children as object", R"({"root": {"type": "Node", "children": {}}})",
         "\"children\" must be an array"},
        {"infinite number", R"({"root": {"type": "Node", "rotation": 1e999}})", "file: not valid JSON"},
        {"beyond float range", R"({"root": {"type": "Node", "position": [1e39, 0]}})",
         "root: \"position\" holds a number that is not finite"},
        {"child not an object", R"({"root": {"type": "Node", "children": [5]}})",
         "root/[0]: a node must be an object"},
        {"deep bad key, named path",
         R"({"root": {"type": "Node", "children": [{"type": "Node", "name": "panel", "children": [
             {"type": "Node"}, {"type": "Sprite", "name": "btn", "picture": 12}]}]}})",
         "root/panel[0]/btn[1]: \"picture\" must be a string"},
        {"65 levels", nested(LayoutReader::kMaxDepth + 1), "deeper than 64 levels"},
    };
    Harness h;
    testing_support::QuietLog quiet;
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the lines of earlier cases would add to the count of one checked below.
        LogRecord::getInstance().clear();
        Node* node = LayoutReader::createNodeWithJson(c.text, "broken.json");
        // Asserted, not just expected, because the next lines go through the pointer.
        ASSERT_NE(node, nullptr);
        // One case asks for a Sprite as its root, and others have children or a name. A plain,
        // unnamed Node without children shows that no half-built part of the layout comes back.
        EXPECT_STREQ(node->getTypeName(), "Node");
        EXPECT_EQ(node->getChildrenCount(), 0u);
        EXPECT_EQ(node->getName(), "");
        std::vector<std::string> lines = linesTagged("layout");
        // Exactly one line, so an error deep in the tree is not reported again by the levels above
        // it. It also has to hold before lines[0] is read.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("broken.json: "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
    }
}

// The other side of the limit tested with kMaxDepth + 1 levels above. A refusal would give an
// empty node and a depth of 1, so counting the levels is enough to tell the two apart.
TEST(LayoutRefusal, SixtyFourLevelsAreFine) {
    Harness h;
    Node* node = LayoutReader::createNodeWithJson(nested(LayoutReader::kMaxDepth), "deep.json");
    // Starts at 1 for the root itself; the loop then adds one for each step down to a first child.
    int depth = 1;
    for (Node* n = node; !n->getChildren().empty(); n = n->getChildren()[0]) ++depth;
    EXPECT_EQ(depth, LayoutReader::kMaxDepth);
}

// One node with a value of a usable type that is out of range or unknown, unlike Refused, where
// the whole file is turned down.
struct BadValue {
    const char* what;
    const char* node;      // the child node's JSON
    const char* expected;  // in the log line
};

// The bad key is dropped as a whole, not corrected or used in part: a size of [-1, 4] leaves 0 x 0
// and not 0 x 4, and a colour with 256 in it leaves white.
TEST(LayoutRefusal, BadValuesAreLoggedAndTheKeyIgnored) {
    const BadValue cases[] = {
        {"opacity above 255", R"({"type": "Node", "opacity": 300})",
         "\"opacity\": must be a whole number from 0 to 255"},
        {"opacity not whole", R"({"type": "Node", "opacity": 2.5})", "\"opacity\""},
        {"colour component", R"({"type": "Node", "color": [0, 0, 256]})", "\"color\""},
        {"tag beyond int", R"({"type": "Node", "tag": 1e10})", "\"tag\""},
        {"z not whole", R"({"type": "Node", "z": 0.5})", "\"z\""},
        {"negative size", R"({"type": "Node", "size": [-1, 4]})", "\"size\": a size cannot be negative"},
        {"percent above 100", R"({"type": "LoadingBar", "percent": 150})", "\"percent\": must be from 0"},
        {"bar direction", R"({"type": "LoadingBar", "direction": "up"})",
         "\"direction\": must be \"left\" or \"right\""},
        {"font size", R"({"type": "Text", "fontSize": 0})", "\"fontSize\": must be from 1 to 512"},
        {"unknown type", R"({"type": "Button", "children": [{"type": "Node", "name": "kept"}]})",
         "unknown type \"Button\""},
    };
    Harness h;
    testing_support::QuietLog quiet;
    for (const BadValue& c : cases) {
        SCOPED_TRACE(c.what);
        LogRecord::getInstance().clear();
        // Puts the case's node in as the only child of a valid root. None of these nodes has a
        // name, so the log path is root/[0] in every case.
        std::string text = std::string(R"({"root": {"type": "Node", "children": [)") + c.node + "]}}";
        Node* root = LayoutReader::createNodeWithJson(text, "values.json");
        // The node with the bad value must still be there; the unknown type also gives a node in
        // its place.
        ASSERT_EQ(root->getChildrenCount(), 1u);
        Node* child = root->getChildren()[0];
        // Everything else is as a fresh node has it.
        EXPECT_EQ(child->getOpacity(), 255);
        EXPECT_EQ(child->getColor(), Color3B::WHITE);
        EXPECT_EQ(child->getTag(), Node::INVALID_TAG);
        EXPECT_EQ(child->getLocalZOrder(), 0);
        EXPECT_EQ(child->getContentSize(), Size::ZERO);
        std::vector<std::string> lines = linesTagged("layout");
        // A single line per bad value. For the unknown type this also means that its valid child
        // adds no line of its own.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("values.json: root/[0]: "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
    }
    // The unknown type still brings its children.
    Node* root = LayoutReader::createNodeWithJson(
        R"({"root": {"type": "Button", "children": [{"type": "Node", "name": "kept"}]}})", "values.json");
    // In this layout the unknown type is the root itself, so the node returned to the caller has
    // to carry the child.
    EXPECT_NE(root->getChildByName("kept"), nullptr);
}

// An empty sprite keeps the size the layout declares (so a button stays touchable); without
// one it is 0 x 0.
TEST(LayoutMissing, MissingPictureGivesAnEmptySpriteOfTheDeclaredSize) {
    Harness h;
    testing_support::QuietLog quiet;
    layout_test::CacheScope caches;
    Node* root = LayoutReader::createNodeWithJson(
        R"({"root": {"type": "Node", "children": [
            {"type": "Sprite", "name": "gone", "picture": "ui/nope.png", "position": [10, 20], "size": [40, 30]},
            {"type": "Sprite", "name": "noframe", "frame": "nope_frame.png", "size": [50, 60]},
            {"type": "LoadingBar", "name": "nobar", "picture": "ui/nobar.png", "size": [70, 8]},
            {"type": "Sprite", "name": "unsized", "picture": "ui/nope.png"}]}})",
        "missing.json");
    // The size each node must end up with: the declared one for a missing picture, frame or bar
    // picture, and zero where the layout gives none.
    const std::pair<const char*, Size> cases[] = {
        {"gone", Size(40, 30)}, {"noframe", Size(50, 60)}, {"nobar", Size(70, 8)}, {"unsized", Size::ZERO}};
    for (const auto& [name, size] : cases) {
        Node* node = root->getChildByName(name);
        ASSERT_NE(node, nullptr) << name;
        // The list also holds a LoadingBar, so the texture is checked only where the node turns
        // out to be a Sprite.
        if (auto* sprite = dynamic_cast<Sprite*>(node)) {
            EXPECT_EQ(sprite->getTexture(), nullptr) << name;
        }
        EXPECT_EQ(node->getContentSize(), size) << name;
    }
    // Written back, the size stays a plain size: the picture, once there, keeps its own.
    std::string written = LayoutReader::writeLayoutJson(root->getChildByName("gone"));
    EXPECT_NE(written.find("\"size\""), std::string::npos) << written;
    // Searches the whole written text, so the word must not turn up in the name or picture path of
    // the node used here.
    EXPECT_EQ(written.find("stretch"), std::string::npos) << written;
    // The missing picture affects nothing else: the other keys of the node are applied as usual.
    EXPECT_EQ(root->getChildByName("gone")->getPosition(), Vec2(10, 20));
    // Missing files are recorded by kind and by the name as the layout spells it, with pictures
    // and frames as separate kinds.
    EXPECT_TRUE(MissingAssets::getInstance().contains("picture", "ui/nope.png"));
    EXPECT_TRUE(MissingAssets::getInstance().contains("frame", "nope_frame.png"));
}

// A layout file that cannot be found gives the caller an empty node, as a broken one does, whether
// no pack is set or the pack lacks the file.
TEST(LayoutMissing, MissingFileGivesAnEmptyNodeAndIsReported) {
    Harness h;
    testing_support::QuietLog quiet;
    layout_test::CacheScope caches;
    for (bool withPack : {false, true}) {
        SCOPED_TRACE(withPack ? "pack without the file" : "no pack");
        // Created in both passes, but set as the pack's root only in the second. Nothing is
        // written into it, so the lookup there finds no file.
        layout_test::TempFolder pack("layout-missing");
        if (withPack) {
            ASSERT_TRUE(AssetPack::getInstance().setRoot(pack.path));
        }
        // Keeps the report of the first pass from satisfying the check in the second.
        MissingAssets::getInstance().clear();
        Node* node = LayoutReader::createNodeWithFile("guanka9_ui.csb");
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getChildrenCount(), 0u);
        EXPECT_TRUE(MissingAssets::getInstance().contains("layout", "guanka9_ui.csb"));
        // Done before the folder object goes out of scope at the end of the pass, and so that
        // later tests do not start with this root set.
        AssetPack::getInstance().clear();
    }
}
