// The generator on small source folders: what it writes for good sources, and that a bad
// source stops it with FILE:LINE and leaves no half pack behind.
#include "assets/generator/Generator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "assets/generator/Paint.h"
#include "assets/generator/Source.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;

// The range [1, 2] makes one entry give dress1.png and dress2.png. The star entry must stay on the
// fifth line of this text, because a case below expects the error to point at base.json:5.
const char* kManifest = R"({
  "format": "amber-manifest",
  "version": 1,
  "pictures": [
    {"name": "star.png", "kind": "star", "size": [40, 40]},
    {"name": "dress%d.png", "range": [1, 2], "kind": "dress", "size": [50, 60], "colors": ["pink", "sky"], "label": "dress %d"}
  ],
  "sounds": [
    {"name": "beep.mp3", "kind": "effect", "voice": "pop", "notes": "C5:0.5 G5:0.5"}
  ]
})";

// Shows both ways to use a picture: "star.png" is only named and comes from the manifest, while
// "sign.png" brings its own size and paint and so is defined right here.
const char* kLayout = R"({
  "format": "amber-layout",
  "version": 1,
  "root": {
    "type": "Node",
    "size": [768, 1024],
    "children": [
      {"type": "Sprite", "name": "a", "picture": "star.png"},
      {"type": "Sprite", "name": "b", "picture": "sign.png", "size": [80, 60],
       "paint": {"kind": "signboard", "label": "Go"}}
    ]
  }
})";

// The smallest skeleton that still needs a drawn region: one bone, one slot and one painted
// attachment. Its width of 40 is looked up again in the atlas by the first test.
const char* kSkeleton = R"({
  "format": "amber-skeleton",
  "version": 1,
  "bones": [{"name": "root"}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"}],
  "skins": [{"name": "default", "attachments": [
    {"slot": "body", "name": "body", "width": 40, "height": 60, "paint": {"kind": "body", "color": "mint"}}
  ]}],
  "animations": [{"name": "idle", "duration": 1}]
})";

// Gives each test a source tree of its own with one good manifest, layout and skeleton, and "pack"
// beside "assets" as the output folder. Tests change that tree with put, call run, and look at the
// result with read.
class GeneratorTest : public testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture that run at the same time
        // in separate processes do not share a folder.
        root = fs::path(testing::TempDir()) /
               ("assetgen_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted run may have left, and also lets a test call SetUp again to start
        // over.
        fs::remove_all(root);
        put("assets/manifest/base.json", kManifest);
        put("assets/layouts/screen.json", kLayout);
        put("assets/skeletons/blob.json", kSkeleton);
    }
    void TearDown() override { fs::remove_all(root); }

    void put(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the generator reads it. An existing file is overwritten.
        std::ofstream(root / rel) << text;
    }
    // A file that cannot be opened reads as empty text, not as an error, so tests check existence
    // separately.
    std::string read(const std::string& rel) {
        std::ifstream in(root / rel);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs the generator; the error text, or "" on success.
    std::string run() {
        testing_support::QuietLog quiet;
        try {
            assetgen::generatePack(root / "assets", root / "pack", 2);
            return "";
        } catch (const assetgen::GenError& e) {
            // Only the generator's own error becomes text; any other exception leaves run and
            // fails the test.
            return e.what();
        }
    }

    fs::path root;
};

TEST_F(GeneratorTest, WritesEveryFileWithItsIndexEntry) {
    ASSERT_EQ(run(), "");
    auto index = nlohmann::json::parse(read("pack/index.json"));
    // Nine entries: star, two dresses, sign, one sound, one layout and three files for the
    // skeleton. Logical names keep the endings the game asks for, while the files behind them
    // differ: "beep.mp3" is a .wav and "screen.csb" is a .json.
    const std::pair<const char*, const char*> expected[] = {
        {"star.png", "pictures/star.png"},     {"dress1.png", "pictures/dress1.png"},
        {"dress2.png", "pictures/dress2.png"}, {"sign.png", "pictures/sign.png"},
        {"beep.mp3", "sounds/beep.wav"},       {"screen.csb", "layouts/screen.json"},
        {"blob.json", "skeletons/blob.json"},  {"blob.atlas", "skeletons/blob.atlas"},
        {"blob.png", "skeletons/blob.png"},
    };
    // The count catches extra entries, which the loop over the expected names would not notice.
    EXPECT_EQ(index.size(), std::size(expected));
    for (auto [logical, file] : expected) {
        // The default makes a missing entry show up as a failed comparison with its name.
        EXPECT_EQ(index.value(logical, ""), file) << logical;
        EXPECT_TRUE(fs::is_regular_file(root / "pack" / file)) << file;
    }
    // The copies in the pack carry no paint hints; the atlas names the page by its pack name.
    EXPECT_EQ(read("pack/layouts/screen.json").find("paint"), std::string::npos);
    EXPECT_EQ(read("pack/skeletons/blob.json").find("paint"), std::string::npos);
    auto atlas = nlohmann::json::parse(read("pack/skeletons/blob.atlas"));
    EXPECT_EQ(atlas["pages"][0]["file"], "blob.png");
    EXPECT_EQ(atlas["pages"][0]["regions"][0]["width"], 40);
    EXPECT_FALSE(fs::exists(root / "pack.partial"));
}

TEST_F(GeneratorTest, ReplacesAnOlderPackWhole) {
    // No source mentions this file, so it can vanish only if the folder is replaced and not merged
    // into.
    put("pack/stale.txt", "left from an older run");
    ASSERT_EQ(run(), "");
    EXPECT_FALSE(fs::exists(root / "pack/stale.txt"));
    EXPECT_TRUE(fs::exists(root / "pack/index.json"));
}

// Each bad source names its file and the line of the fault; the old pack stays as it was.
TEST_F(GeneratorTest, BadSourcesFailWithFileAndLine) {
    struct Case {
        const char* file;
        const char* text;
        const char* where;  // expected "FILE:LINE"
        const char* what;   // part of the message
    };
    // Each text replaces or adds one file among otherwise good sources, so the fault under test is
    // the only one. The line breaks inside the texts fix the expected line: in the second case
    // "picture" comes after two of them, hence ":3". Reflowing a text means updating its number.
    const Case cases[] = {
        {"assets/layouts/screen.json",
         "{\n  \"format\": \"amber-layout\",\n  \"version\": 1,\n  \"root\": {\"type\": \"Node\",}\n}",
         "assets/layouts/screen.json:4", "malformed JSON"},
        {"assets/layouts/screen.json",
         "{\"format\": \"amber-layout\", \"version\": 1, \"root\": {\"type\": \"Node\", \"children\": [\n"
         "  {\"type\": \"Sprite\",\n   \"picture\": \"nowhere.png\"}]}}",
         "assets/layouts/screen.json:3", "unknown picture \"nowhere.png\""},
        {"assets/layouts/screen.json",
         "{\"format\": \"amber-layout\", \"version\": 1, \"root\": {\"type\": \"Node\", \"children\": [\n"
         "  {\"type\": \"Sprite\", \"picture\": \"star.png\", \"size\": [9, 9],\n   \"paint\": {\"kind\": "
         "\"star\"}}]}}",
         "assets/layouts/screen.json:3", "already defined differently at assets/manifest/base.json:5"},
        {"assets/layouts/screen.json",
         "{\"format\": \"amber-layout\", \"version\": 1, \"root\": {\"type\": \"Node\",\n \"colour\": [1, 2, "
         "3]}}",
         "assets/layouts/screen.json:2", "unknown key \"colour\""},
        {"assets/manifest/more.json",
         "{\"format\": \"amber-manifest\", \"version\": 1, \"pictures\": [\n  {\"name\": \"a.png\", "
         "\"size\": [9, 9],\n"
         "   \"kind\": \"spaceship\"}]}",
         "assets/manifest/more.json:3", "unknown kind \"spaceship\""},
        {"assets/manifest/more.json",
         "{\"format\": \"amber-manifest\", \"version\": 1, \"sounds\": [\n  {\"name\": \"b.mp3\", \"kind\": "
         "\"effect\",\n"
         "   \"notes\": \"C5:1 H9:1\"}]}",
         "assets/manifest/more.json:3", "bad pitch in \"H9:1\""},
        {"assets/manifest/more.json",
         "{\"format\": \"amber-manifest\", \"version\": 1, \"particles\": [\n  {\"name\": \"p.plist\",\n"
         "   \"texture\": {\"kind\": \"dot\", \"size\": [8, 8]},\n   \"emitter\": {\"maxParticles\": 5}}]}",
         "assets/manifest/more.json:4", "emitter lacks \"duration\""},
        {"assets/skeletons/blob.json",
         "{\"bones\": [{\"name\": \"root\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"root\"}],\n"
         " \"skins\": [{\"name\": \"default\", \"attachments\": [\n  {\"slot\": \"s\", \"name\": "
         "\"ghost\"}]}]}",
         "assets/skeletons/blob.json:3", "region \"ghost\" has no picture"},
        {"assets/skeletons/blob.json",
         "{\"bones\": [{\"name\": \"root\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"nobody\"}],\n"
         " \"skins\": [], \"animations\": []}",
         "assets/skeletons/blob.json:1", "the engine rejects this skeleton"},
        {"assets/skeletons/templates/t.json",
         "{\"format\": \"amber-skeleton-template\", \"skeleton\": {\"bones\": \"$bones\"},\n"
         " \"instances\": [\n  {\"name\": \"a\"}]}",
         "assets/skeletons/templates/t.json:3", "no value for \"$bones\""},
        {"assets/skeletons/templates/t.json",
         "{\"format\": \"amber-skeleton-template\", \"skeleton\": {\"bones\": [{\"name\": \"root\"}]},\n"
         " \"instances\": [{\"name\": \"a\", \"with\": {\n  \"colour\": 1}}]}",
         "assets/skeletons/templates/t.json:3", "the template has no \"$colour\""},
        {"assets/skeletons/templates/t.json",
         "{\"format\": \"amber-skeleton-template\", \"skeleton\": {\"bones\": [{\"name\": \"root\"}]},\n"
         " \"instances\": [{\"name\": \"a\"},\n  {\"name\": \"a\"}]}",
         "assets/skeletons/templates/t.json:3", "instance \"a\" is listed twice"},
    };
    for (const Case& c : cases) {
        // Rebuilds the tree by hand, because the fixture does so only once per test; otherwise the
        // bad file of one case would still be there in the next.
        SetUp();
        // Stands in for an earlier good pack. Its text is compared after the failed run, so even a
        // rewritten index would be noticed.
        put("pack/index.json", "{\"old\": \"pack\"}");
        put(c.file, c.text);
        std::string error = run();
        // Searching backwards from position 0 matches only at the start, which makes this a prefix
        // test. The added colon keeps ":3" from also accepting ":31".
        EXPECT_EQ(error.rfind(std::string(c.where) + ":", 0), 0u)
            << "expected " << c.where << ", got: " << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << "expected \"" << c.what << "\", got: " << error;
        EXPECT_EQ(read("pack/index.json"), "{\"old\": \"pack\"}") << c.where << ": the old pack was touched";
        EXPECT_FALSE(fs::exists(root / "pack.partial")) << c.where << ": a partial pack was left";
    }
}

// Each instance of a skeleton template is a skeleton of its own, with its values put in.
TEST_F(GeneratorTest, ASkeletonTemplateMakesOneSkeletonPerInstance) {
    // A "$name" inside a list is replaced by the elements of its value, not by a nested list, so
    // an empty list adds nothing. As a plain value, as in "$length", it keeps the JSON type it was
    // given.
    put("assets/skeletons/templates/t.json", R"({
  "format": "amber-skeleton-template",
  "version": 1,
  "skeleton": {
    "bones": [{"name": "root"}],
    "slots": [{"name": "frame", "bone": "root", "attachment": "frame"}, "$slots"],
    "skins": [{"name": "default", "attachments": [
      {"slot": "frame", "name": "frame", "width": 4, "height": 4, "paint": {"kind": "transparent"}}, "$parts"]}],
    "animations": [{"name": "animation", "duration": "$length"}]
  },
  "instances": [
    {"name": "one", "with": {"length": 1, "slots": [], "parts": []}},
    {"name": "two", "with": {"length": 2.5,
      "slots": [{"name": "hat", "bone": "root", "attachment": "hat"}],
      "parts": [{"slot": "hat", "name": "hat", "width": 20, "height": 10, "paint": {"kind": "hat"}}]}}
  ]
})");
    ASSERT_EQ(run(), "");
    auto index = nlohmann::json::parse(read("pack/index.json"));
    for (const char* name : {"one.json", "one.atlas", "two.json", "two.atlas", "two.png"})
        EXPECT_TRUE(index.contains(name)) << name;
    auto one = nlohmann::json::parse(read("pack/skeletons/one.json"));
    auto two = nlohmann::json::parse(read("pack/skeletons/two.json"));
    // The fixed "frame" slot alone, since this instance passes no slots.
    EXPECT_EQ(one["slots"].size(), 1u);
    EXPECT_EQ(one["animations"][0]["duration"], 1);
    // Stops the test here if the list is shorter, as the next line reads index 1.
    ASSERT_EQ(two["slots"].size(), 2u);
    EXPECT_EQ(two["slots"][1]["name"], "hat");
    EXPECT_EQ(two["skins"][0]["attachments"][1]["name"], "hat");
    EXPECT_EQ(two["animations"][0]["duration"], 2.5);
    // One region each for "frame" and "hat".
    EXPECT_EQ(nlohmann::json::parse(read("pack/skeletons/two.atlas"))["pages"][0]["regions"].size(), 2u);
}

// Real art in assets/art/ is served instead of the generated placeholder of the same name.
TEST_F(GeneratorTest, RealArtReplacesPlaceholders) {
    // A 20 by 20 heart cannot be mistaken for the 40 by 40 star it replaces, so equal bytes later
    // prove that the art was copied and not redrawn.
    assetgen::PictureDescription desc;
    desc.kind = "heart";
    desc.width = desc.height = 20;
    std::string png = assetgen::encodePng(assetgen::renderPicture(desc).get());
    // A picture is matched by its file name alone and needs no index entry.
    put("assets/art/pictures/star.png", png);
    put("assets/art/screens/extra.json", kLayout);
    // The art index is for files whose logical name differs from their own: "extra.csb" is served
    // from extra.json.
    put("assets/art/index.json", "{\"extra.csb\": \"screens/extra.json\"}");
    ASSERT_EQ(run(), "");
    auto index = nlohmann::json::parse(read("pack/index.json"));
    EXPECT_EQ(index["star.png"], "art/pictures/star.png");
    EXPECT_EQ(index["extra.csb"], "art/screens/extra.json");
    // Pictures without real art are still generated.
    EXPECT_EQ(index["dress1.png"], "pictures/dress1.png");
    EXPECT_EQ(read("pack/art/pictures/star.png"), png);
    // The placeholder is not written next to the art that replaces it.
    EXPECT_FALSE(fs::exists(root / "pack/pictures/star.png"));

    put("assets/art/pictures/broken.png", "not a picture");
    std::string error = run();
    EXPECT_EQ(error.rfind("assets/art/pictures/broken.png:1: not a PNG file", 0), 0u) << error;
    // Puts a valid picture in its place, so that the next run can fail only because of the index.
    put("assets/art/pictures/broken.png", png);
    put("assets/art/index.json", "{\"extra.csb\":\n \"screens/nothing.json\"}");
    error = run();
    EXPECT_EQ(error.rfind("assets/art/index.json:2: no file", 0), 0u) << error;
}

// The drawing libraries keep font caches for the whole process; free them once all tests ran.
class FontCaches : public testing::Environment {
public:
    void TearDown() override { assetgen::releaseFontCaches(); }
};
// The test library takes ownership of the environment, so nothing here deletes it. The constant
// exists for its initialiser, which registers the environment before the tests start.
const testing::Environment* const kFontCaches = testing::AddGlobalTestEnvironment(new FontCaches);

TEST(SourceLines, PointAtTheValueOrItsNearestParent) {
    // Five places on five lines: the root on 1, the list on 2, its elements on 3 and 4, and "x" on
    // 5.
    auto file = assetgen::SourceFile::fromText("{\n \"a\": [\n  1,\n  {\"b\":\n    \"x\"}\n ]\n}", "t.json");
    using P = assetgen::Pointer;
    EXPECT_EQ(file.line(P("")), 1);
    EXPECT_EQ(file.line(P("/a")), 2);
    EXPECT_EQ(file.line(P("/a/0")), 3);
    EXPECT_EQ(file.line(P("/a/1")), 4);
    EXPECT_EQ(file.line(P("/a/1/b")), 5);
    EXPECT_EQ(file.line(P("/a/1/missing")), 4);
}

}  // namespace
