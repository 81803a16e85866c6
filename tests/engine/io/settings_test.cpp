// The stored settings: round trips, crash-safe writes, corrupt files kept aside, and two
// stores sharing one folder.
#include "engine/io/Settings.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>

#include "engine/core/Log.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"

using namespace engine;
using testing_support::readFileText;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

// Directory iteration has no fixed order, so the names are sorted. Lists compared with the result
// must be in sorted order as well.
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Searches the recorded lines for a piece of text. Lines from before the last clear of LogRecord
// are gone, so clear it first to tie a match to one step.
bool logged(const std::string& needle) {
    for (const auto& line : LogRecord::getInstance().recentLines()) {
        if (line.find(needle) != std::string::npos) return true;
    }
    return false;
}

// Keys the XML format cannot hold as they are.
const std::string kAwkwardKeys[] = {
    "a\"b<c>&d'e",  "tab\there", "line\nbreak", "%41", "", "ключ", std::string("nul\0byte", 8),
    "\x01\xff\xfe", " spaced "};

}  // namespace

TEST(Settings, FlushedValuesReadBackInAnotherStore) {
    TempDir dir;
    {
        // The inner scope ends this store before the next one opens, so what is read below can
        // only come from the file.
        Settings store;
        store.setDirectory(dir.path());
        store.setBoolForKey("isFirstTimes", true);
        store.setIntegerForKey("money", -300);
        store.setIntegerForKey("big", INT32_MAX);
        store.setStringForKey("name", "Velda & <friends>\n");
        // Each key stores its own index. If two keys were escaped to the same text, the later
        // would overwrite the earlier and the wrong number would come back.
        for (size_t i = 0; i < std::size(kAwkwardKeys); ++i) store.setIntegerForKey(kAwkwardKeys[i], int(i));
        EXPECT_FALSE(fs::exists(dir / "settings.xml"));  // setters touch memory only
        ASSERT_TRUE(store.flush());
    }
    Settings store;
    store.setDirectory(dir.path());
    EXPECT_TRUE(store.getBoolForKey("isFirstTimes", false));
    EXPECT_EQ(store.getIntegerForKey("money", 0), -300);
    EXPECT_EQ(store.getIntegerForKey("big", 0), INT32_MAX);
    EXPECT_EQ(store.getStringForKey("name"), "Velda & <friends>\n");
    for (size_t i = 0; i < std::size(kAwkwardKeys); ++i)
        EXPECT_EQ(store.getIntegerForKey(kAwkwardKeys[i], -1), int(i));
    // Missing keys read as the fallback (keys of another type: below).
    EXPECT_FALSE(store.getBoolForKey("gongju3", false));
    EXPECT_EQ(store.getIntegerForKey("launchtimes", 7), 7);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"settings.xml"});  // no temporary file left
}

TEST(Settings, ReadsTheDocumentedFormat) {
    TempDir dir;
    // Text passes through two decodings: XML entities first, then percent escapes. The key becomes
    // café %25 "x" and then café % "x"; in the value, %0A becomes a newline.
    dir.write("settings.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<settings version="1">
  <!-- written by hand -->
  <bool key="gongju0" value="true"/>
  <int key="money" value="120"/>
  <string key="caf&#233; %25 &quot;x&quot;" value="line%0Anext"/>
</settings>
)");
    Settings store;
    store.setDirectory(dir.path());
    EXPECT_TRUE(store.getBoolForKey("gongju0"));
    EXPECT_EQ(store.getIntegerForKey("money"), 120);
    EXPECT_EQ(store.getStringForKey("café % \"x\""), "line\nnext");
}

TEST(Settings, MalformedDocumentsAreRefusedWithOneLine) {
    testing_support::QuietLog quiet;
    // Wraps entries in a valid root of version 1, so the entry is what gets refused.
    auto doc = [](const std::string& body) { return "<settings version=\"1\">" + body + "</settings>"; };
    // The truncated case keeps 30 characters: 22 for the opening settings tag and 8 for "<int
    // key". The out-of-range number, 99999999999, fits 64 bits but not the 32-bit maximum of
    // 2147483647. The two escape cases are a wrong hex digit and an escape that ends after one
    // digit.
    struct Case {
        const char* source;
        std::string text;
    } cases[] = {
        {"garbage", "\x89PNG not xml at all"},
        {"truncated", doc("<int key=\"a\" value=\"1\"/>").substr(0, 30)},
        {"wrong-root", "<prefs version=\"1\"/>"},
        {"wrong-version", "<settings version=\"2\"/>"},
        {"two-roots", doc("") + doc("")},
        {"bad-int", doc("<int key=\"a\" value=\"12x\"/>")},
        {"int-out-of-range", doc("<int key=\"a\" value=\"99999999999\"/>")},
        {"bad-bool", doc("<bool key=\"a\" value=\"maybe\"/>")},
        {"no-key", doc("<bool value=\"true\"/>")},
        {"extra-attribute", doc("<bool key=\"a\" value=\"true\" when=\"now\"/>")},
        {"duplicate-key", doc("<int key=\"a\" value=\"1\"/><int key=\"a\" value=\"2\"/>")},
        {"unknown-entry", doc("<float key=\"a\" value=\"1.5\"/>")},
        {"bad-escape", doc("<string key=\"a\" value=\"%G1\"/>")},
        {"cut-escape", doc("<string key=\"a\" value=\"ab%4\"/>")},
        {"stray-text", doc("hello")},
    };
    for (auto& c : cases) {
        // Cleared per case so that the single expected line belongs to this document.
        LogRecord::getInstance().clear();
        EXPECT_FALSE(parseSettings(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size(), c.source))
            << c.source;
        auto lines = LogRecord::getInstance().recentLines();
        ASSERT_EQ(lines.size(), 1u) << c.source;
        EXPECT_NE(lines[0].find(c.source), std::string::npos) << lines[0];
    }
}

TEST(Settings, CorruptFilesAreMovedAsideNeverOverwrittenAndTheStoreStartsEmpty) {
    testing_support::QuietLog quiet;
    TempDir dir;
    // The second round puts new junk over the good file the first round flushed. With corrupt-1
    // already taken, the store has to choose the next number.
    for (int round = 1; round <= 2; ++round) {
        std::string junk = "corrupt number " + std::to_string(round);
        dir.write("settings.xml", junk);
        LogRecord::getInstance().clear();
        Settings store;
        store.setDirectory(dir.path());
        // Reading the fallback shows that nothing was taken from the corrupt file.
        EXPECT_EQ(store.getIntegerForKey("money", -1), -1);
        fs::path aside = dir / ("settings.xml.corrupt-" + std::to_string(round));
        EXPECT_EQ(readFileText(aside), junk);
        EXPECT_TRUE(logged(aside.string()));
        store.setIntegerForKey("money", round);
        // The flush writes a fresh settings.xml, since the corrupt one has been moved out of its
        // place.
        ASSERT_TRUE(store.flush());
    }
    // The file set aside in round one must have survived round two unchanged.
    EXPECT_EQ(readFileText(dir / "settings.xml.corrupt-1"), "corrupt number 1");
    Settings store;
    store.setDirectory(dir.path());
    EXPECT_EQ(store.getIntegerForKey("money"), 2);

    // A file that cannot be read at all (here a folder in its place) is moved aside too.
    TempDir other;
    // A folder can be renamed like a file, so the same move frees the name for the new settings
    // file.
    fs::create_directory(other / "settings.xml");
    Settings blocked;
    blocked.setDirectory(other.path());
    // Nothing is read before this setter, so setting and flushing alone must also cope with the
    // unreadable entry.
    blocked.setBoolForKey("isFirstTimes", true);
    ASSERT_TRUE(blocked.flush());
    EXPECT_TRUE(fs::is_directory(other / "settings.xml.corrupt-1"));
    EXPECT_TRUE(fs::is_regular_file(other / "settings.xml"));
}

// A key the file holds with another type than the game asks for was not written by the game:
// the file is corrupt, moved aside and said so once; what this run set is kept.
TEST(Settings, AKeyOfAnotherTypeMakesTheFileCorrupt) {
    testing_support::QuietLog quiet;
    // The document is well formed and would parse. The wrong types come to light only when a
    // getter asks for a key as something else; launchtimes has the right type and serves to show
    // what happens to the rest.
    const std::string file = R"(<settings version="1"><string key="money" value="lots"/>)"
                             R"(<int key="isFirstTimes" value="1"/><bool key="name" value="true"/>)"
                             R"(<int key="launchtimes" value="4"/></settings>)";
    const struct {
        const char* key;
        // Returns true when the getter gave the fallback. Between them, the three cases cover the
        // integer, boolean and string getters.
        std::function<bool(Settings&)> readsFallback;
    } cases[] = {
        {"money", [](Settings& s) { return s.getIntegerForKey("money", -1) == -1; }},
        {"isFirstTimes", [](Settings& s) { return !s.getBoolForKey("isFirstTimes", false); }},
        {"name", [](Settings& s) { return s.getStringForKey("name", "none") == "none"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        TempDir dir;
        dir.write("settings.xml", file);
        Settings store;
        store.setDirectory(dir.path());
        // Set before the file turns out to be corrupt, so this value has to outlive the discarding
        // of what was loaded.
        store.setIntegerForKey("gongju1", 1);
        LogRecord::getInstance().clear();
        // The first read finds the mismatch and moves the file. The other two must give the
        // fallback again without another log line.
        for (int read = 0; read < 3; ++read) EXPECT_TRUE(c.readsFallback(store));
        EXPECT_EQ(readFileText(dir / "settings.xml.corrupt-1"), file);
        std::vector<std::string> lines = LogRecord::getInstance().recentLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.key), std::string::npos) << lines[0];
        EXPECT_EQ(store.getIntegerForKey("launchtimes", 0), 0);  // nothing of the file is trusted
        EXPECT_EQ(store.getIntegerForKey("gongju1", 0), 1);
        ASSERT_TRUE(store.flush());
        // A new store shows what reached the disk: the value set in this run is there, and nothing
        // from the old file was written back.
        Settings next;
        next.setDirectory(dir.path());
        EXPECT_EQ(next.getIntegerForKey("gongju1", 0), 1);
        EXPECT_EQ(next.getIntegerForKey("money", -1), -1);
    }
}

// A flush killed between writing its temporary file and renaming it leaves that file behind;
// the next start removes it (but not one another writer may be filling right now).
TEST(Settings, TemporaryFilesOfAKilledFlushAreRemovedAtTheNextStart) {
    testing_support::QuietLog quiet;
    TempDir dir;
    // The names differ in one respect each. Only an old file with the settings prefix and a
    // six-character suffix is removed; the recent one, the one with a longer suffix and the one
    // belonging to another file stay.
    for (const char* name : {"settings.xml.tmp-a1B2c3", "settings.xml.tmp-fresh1",
                             "settings.xml.tmp-long-name", "other.xml.tmp-a1B2c3"}) {
        // The closing tag is left out, as in a write that was cut off. Reading -1 for money below
        // shows that such a file is not taken for the settings.
        dir.write(name, "<settings version=\"1\"><int key=\"money\" value=\"9\"/>");
        if (std::string(name) != "settings.xml.tmp-fresh1")
            fs::last_write_time(dir / name, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    }
    Settings store;
    store.setDirectory(dir.path());
    // This first read comes before the folder is listed, so the store has certainly looked at its
    // folder by then.
    EXPECT_EQ(store.getIntegerForKey("money", -1), -1);
    EXPECT_EQ(filesIn(dir.path()),
              (std::vector<std::string>{"other.xml.tmp-a1B2c3", "settings.xml.tmp-fresh1",
                                        "settings.xml.tmp-long-name"}));
}

TEST(Settings, AWriteCutShortKeepsTheOldFileAndLeavesNoTemporaryFile) {
    testing_support::QuietLog quiet;
    TempDir dir;
    Settings store;
    store.setDirectory(dir.path());
    store.setIntegerForKey("money", 300);
    ASSERT_TRUE(store.flush());
    const std::string before = readFileText(dir / "settings.xml");

    // Writing stops after a few bytes, as when the disk fills or the process dies mid-write.
    store.setStringForKey("long", std::string(4096, 'x'));
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Lowers the soft limit only. The hard limit stays, which lets a process without privileges
    // raise the soft one again.
    small.rlim_cur = 64;
    // Going over the limit sends SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that flush can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, because the limit applies to the whole process and
    // should be lifted before anything else writes to a file.
    bool flushed = store.flush();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(flushed);
    EXPECT_EQ(readFileText(dir / "settings.xml"), before);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"settings.xml"});

    // The value stays pending and reaches the file with the next flush.
    ASSERT_TRUE(store.flush());
    Settings reader;
    reader.setDirectory(dir.path());
    EXPECT_EQ(reader.getStringForKey("long").size(), 4096u);
}

TEST(Settings, AFlushIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
    // Permission bits do not stop root, so the flush would succeed there and the test would mean
    // nothing.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    testing_support::QuietLog quiet;
    TempDir dir;
    Settings store;
    store.setDirectory(dir.path());
    store.setIntegerForKey("money", 300);
    ASSERT_TRUE(store.flush());
    // Reading and entering the folder still work, but no file can be created or renamed in it.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    store.setIntegerForKey("money", 1);
    EXPECT_FALSE(store.flush());
    // Write permission is given back before the checks, since entries of a read-only folder cannot
    // be deleted.
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"settings.xml"});
    Settings again;
    again.setDirectory(dir.path());
    // The 1 existed only in the first store's memory; the file still has the 300 from the flush
    // that worked.
    EXPECT_EQ(again.getIntegerForKey("money"), 300);
}

TEST(Settings, TwoStoresOnOneFolderKeepEachOthersKeys) {
    TempDir dir;
    Settings first, second;
    first.setDirectory(dir.path());
    second.setDirectory(dir.path());
    EXPECT_EQ(second.getIntegerForKey("money", -1), -1);  // both loaded before any write
    first.setIntegerForKey("money", 10);
    first.setBoolForKey("isFirstTimes", true);
    ASSERT_TRUE(first.flush());
    second.setIntegerForKey("launchtimes", 3);
    second.setIntegerForKey("money", 20);  // the later flush wins for a key both wrote
    // The second store loaded an empty folder, so flushing has to read the file again and lay its
    // own changes on top: money 10 and isFirstTimes true from the first, then launchtimes 3 and
    // money 20. Writing just its own memory would lose isFirstTimes.
    ASSERT_TRUE(second.flush());

    Settings third;
    third.setDirectory(dir.path());
    EXPECT_TRUE(third.getBoolForKey("isFirstTimes"));
    EXPECT_EQ(third.getIntegerForKey("launchtimes"), 3);
    EXPECT_EQ(third.getIntegerForKey("money"), 20);
    EXPECT_TRUE(second.getBoolForKey("isFirstTimes"));  // picked up while flushing
}

TEST(Settings, DataFolderFollowsXdgDataHome) {
    const char* oldXdg = getenv("XDG_DATA_HOME");
    // Copied because setenv may overwrite or free the text behind the pointer getenv returned.
    // Afterwards oldXdg serves only to tell whether the variable was set.
    std::string saved = oldXdg ? oldXdg : "";
    Settings store;
    setenv("XDG_DATA_HOME", "/data/home", 1);
    // No folder has been given to this store, so its answer follows the environment at the time of
    // each call, as the next change shows.
    EXPECT_EQ(store.getDirectory(), fs::path("/data/home/amber-trail"));
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // The XDG rules say a relative path is to be ignored, which leaves the default under the home
    // folder. Without a usable HOME there is nothing to compare with.
    if (const char* home = getenv("HOME"); home && *home) {
        EXPECT_EQ(store.getDirectory(), fs::path(home) / ".local/share/amber-trail");
    }
    // A folder given explicitly wins over the environment.
    store.setDirectory("/given");
    EXPECT_EQ(store.getFilePath(), fs::path("/given/settings.xml"));
    // The environment is shared by the whole test process, so the old state returns. A variable
    // that was unset is removed again, not left behind as an empty string.
    if (oldXdg) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}
