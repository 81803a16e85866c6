// Logical names to files, and every way a name could leave the pack's root.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/AssetPack.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"

using namespace engine;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

// Gives each test its own folder tree but does not open it as a pack. The tests do that
// themselves, through useIndex() or setRoot(), after adding whatever files and links they need.
class AssetPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pack lives in <tmp>/pack; <tmp>/outside and <tmp>/pack-other are its neighbours.
        root = tmp / "pack";
        tmp.write("pack/layouts/guanka1.json", "layout");
        tmp.write("pack/sounds/buttonup.wav", "sound");
        tmp.write("pack/Default.png", "picture");
        tmp.write("outside/secret.txt", "secret");
        // The name pack-other begins with "pack", so a containment check that only compared path
        // strings by prefix would take this folder for part of the root.
        tmp.write("pack-other/secret.txt", "secret");
    }
    // The pack is a singleton, so a root left set would carry over into the next test.
    void TearDown() override { AssetPack::getInstance().clear(); }

    // Writes the index before setting the root, because the index is read during setRoot(). A
    // failed ASSERT_TRUE leaves only this helper, not the test that called it.
    void useIndex(const std::string& json) {
        tmp.write("pack/index.json", json);
        ASSERT_TRUE(AssetPack::getInstance().setRoot(root));
    }

    // Resolves with the log captured: the path (or nullopt) and whether a line named `name`.
    std::pair<std::optional<fs::path>, bool> resolveLogged(const std::string& name) {
        testing_support::QuietLog quiet;
        // Cleared first, so that only lines written by this one resolve() can count.
        LogRecord::getInstance().clear();
        auto path = AssetPack::getInstance().resolve(name);
        bool logged = false;
        for (const auto& line : LogRecord::getInstance().recentLines())
            logged |= line.find(name) != std::string::npos;
        return {path, logged};
    }

    TempDir tmp;
    fs::path root;
};

}  // namespace

TEST_F(AssetPackTest, IndexNamesAndPlainNamesResolveToFilesBelowTheRoot) {
    useIndex(R"({"guanka1_ui.csb": "layouts/guanka1.json", "buttonup.mp3": "sounds/buttonup.wav",
                 "gone.png": "pictures/gone.png"})");
    AssetPack& pack = AssetPack::getInstance();
    // The temporary folder may itself be reached through a symlink, so expected paths are built on
    // the canonical root, which is what getRoot() returns.
    fs::path canonicalRoot = fs::canonical(root);
    EXPECT_EQ(pack.getRoot(), canonicalRoot);
    EXPECT_EQ(pack.resolve("guanka1_ui.csb"), canonicalRoot / "layouts/guanka1.json");
    EXPECT_EQ(pack.readText("buttonup.mp3"), "sound");
    EXPECT_EQ(pack.readText("Default.png"), "picture");            // not indexed: root/name
    EXPECT_EQ(pack.readText("layouts/./guanka1.json"), "layout");  // "." climbs nowhere
    EXPECT_FALSE(pack.exists("gone.png"));                         // indexed, file absent
    EXPECT_FALSE(pack.exists("nothing.png"));
    EXPECT_FALSE(pack.exists("layouts"));  // a folder is not an asset
    auto bytes = pack.readFile("Default.png");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "picture");
}

TEST_F(AssetPackTest, NamesThatClimbOutAreRefusedWithALogLine) {
    useIndex("{}");
    // The names cover an absolute path, climbing at once, climbing after first going down, and
    // landing on the root itself. In "a/../../outside/secret.txt" the first ".." cancels "a" and
    // the second leaves the root.
    for (std::string name : {"/etc/passwd", "../outside/secret.txt", "a/../../outside/secret.txt", "..",
                             "layouts/..", "../pack-other/secret.txt"}) {
        auto [path, logged] = resolveLogged(name);
        EXPECT_FALSE(path) << name;
        EXPECT_TRUE(logged) << name;
    }
    EXPECT_FALSE(AssetPack::isSafeName(""));
    // The length 3 keeps the NUL inside the string; without it the string would end after "a", an
    // ordinary name.
    EXPECT_FALSE(AssetPack::isSafeName(std::string("a\0b", 3)));
    EXPECT_TRUE(AssetPack::isSafeName("a..b/..c/d.."));  // dots inside names are fine
}

TEST_F(AssetPackTest, IndexEntriesPointingOutsideAreRefusedAndTheRestKept) {
    testing_support::QuietLog quiet;
    // The bad entries are reported while the index loads, so the record has to be emptied before
    // useIndex().
    LogRecord::getInstance().clear();
    useIndex(R"({"evil.png": "../outside/secret.txt", "abs.png": "/etc/passwd",
                 "sneaky.png": "layouts/../../outside/secret.txt", "number.png": 7,
                 "good.png": "Default.png"})");
    // One line at load for each bad entry.
    auto lines = LogRecord::getInstance().recentLines();
    for (std::string name : {"evil.png", "abs.png", "sneaky.png", "number.png"}) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l.find(name) != l.npos; }))
            << name;
    }
    // Entries that point outside are refused again at lookup with a new line: resolveLogged()
    // empties the record first, so the lines from loading cannot satisfy this check.
    for (std::string name : {"evil.png", "abs.png", "sneaky.png"}) {
        auto [path, logged] = resolveLogged(name);
        EXPECT_FALSE(path) << name;
        EXPECT_TRUE(logged) << name;
    }
    EXPECT_EQ(AssetPack::getInstance().readText("good.png"), "picture");
}

TEST_F(AssetPackTest, SymlinksMayNotLeadOutOfTheRoot) {
    // The names used below contain no "..", so looking at the name alone cannot refuse them. Only
    // the path with its links followed shows that they end outside the root. linked.png reaches
    // the same link by way of the index.
    fs::create_directory_symlink(tmp / "outside", root / "escape");
    fs::create_directory_symlink(tmp / "pack-other", root / "neighbour");
    fs::create_symlink(root / "Default.png", root / "alias.png");
    useIndex(R"({"linked.png": "escape/secret.txt"})");
    for (std::string name : {"escape/secret.txt", "neighbour/secret.txt", "linked.png"}) {
        auto [path, logged] = resolveLogged(name);
        EXPECT_FALSE(path) << name;
        EXPECT_TRUE(logged) << name;
    }
    EXPECT_EQ(AssetPack::getInstance().readText("alias.png"), "picture");  // a link within the pack
}

TEST_F(AssetPackTest, MalformedOrMissingIndexLeavesPlainNames) {
    testing_support::QuietLog quiet;
    // The first text is broken JSON; the other two are valid JSON but an array and a string where
    // an object is needed. In each case setRoot() still succeeds, one line is logged and the pack
    // works without an index.
    for (std::string index : {"{not json", "[\"a\", \"b\"]", "\"text\""}) {
        LogRecord::getInstance().clear();
        useIndex(index);
        EXPECT_EQ(LogRecord::getInstance().recentLines().size(), 1u) << index;
        EXPECT_EQ(AssetPack::getInstance().readText("Default.png"), "picture") << index;
    }
    // A pack with no index file at all is accepted as well.
    fs::remove(root / "index.json");
    ASSERT_TRUE(AssetPack::getInstance().setRoot(root));
    EXPECT_TRUE(AssetPack::getInstance().exists("Default.png"));
}

TEST_F(AssetPackTest, WithoutARootNothingResolves) {
    testing_support::QuietLog quiet;
    AssetPack& pack = AssetPack::getInstance();
    // A missing folder and a path that is a file are both refused, and neither leaves a root
    // behind.
    EXPECT_FALSE(pack.setRoot(tmp / "no-such-folder"));
    EXPECT_FALSE(pack.setRoot(root / "Default.png"));
    EXPECT_TRUE(pack.getRoot().empty());
    LogRecord::getInstance().clear();
    EXPECT_FALSE(pack.resolve("Default.png"));
    EXPECT_FALSE(pack.readText("Default.png"));
    EXPECT_TRUE(LogRecord::getInstance().recentLines().empty());  // missing names are the caller's to report
    // Plain paths still work for the program's own files.
    EXPECT_EQ(locateAsset((root / "Default.png").string()), root / "Default.png");
}
