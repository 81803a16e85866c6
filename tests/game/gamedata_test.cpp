/*
 * Runs the GameData singleton against a real settings file and data folder and checks what it
 * loads, stores at once and resets. The tests build a GameFixture first, then write stored keys or
 * a configuration file where they matter, and call GameData::getInstance() last, because the first
 * call is what loads. Settings is a singleton too, so a test that wants to know what reached the
 * file calls setDirectory with the current directory, which drops the values in memory and reads
 * them again.
 */
#include "game/state/GameData.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "engine/core/Log.h"
#include "engine/io/Settings.h"
#include "tests/game/GameFixture.h"

using namespace engine;
using testing_support::GameFixture;

namespace {

// Writes stored keys as an earlier run would have left them, then forgets them in memory.
void storeBefore(const std::function<void(Settings&)>& write) {
    // An ASSERT in a helper returns from the helper alone. After a failed flush the calling test
    // is marked as failed but still runs on.
    Settings& s = Settings::getInstance();
    write(s);
    ASSERT_TRUE(s.flush());
    s.setDirectory(s.getDirectory());  // re-read from the file
}

}  // namespace

// The starting purse of 300 is given when neither key is stored. If either one is there, the
// stored money counts, and a missing amount reads as 0. An older store with 120 keeps its 120 and
// gains the flag.
TEST(GameData, StartingPurseTable) {
    struct Case {
        const char* what;
        std::function<void(Settings&)> before;
        int money;
    } cases[] = {
        {"first launch", [](Settings&) {}, 300},
        {"later launch with no money", [](Settings& s) { s.setBoolForKey("isFirstTimes", true); }, 0},
        {"older store: money but no first-time flag", [](Settings& s) { s.setIntegerForKey("money", 120); },
         120},
        {"money and flag",
         [](Settings& s) {
             s.setBoolForKey("isFirstTimes", true);
             s.setIntegerForKey("money", 55);
         },
         55},
    };
    // A new fixture for each row gives it an empty store and a new GameData; otherwise the second
    // row would find the money written by the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFixture game;
        storeBefore(c.before);
        GameData* data = GameData::getInstance();
        EXPECT_EQ(data->getMoney(), c.money);
        // Stored at once, and flushed: a fresh read of the file sees them.
        Settings& s = Settings::getInstance();
        s.setDirectory(s.getDirectory());
        EXPECT_TRUE(s.getBoolForKey("isFirstTimes", false));
        // The default of -1 tells a missing key from a stored 0, which the second row expects.
        EXPECT_EQ(s.getIntegerForKey("money", -1), c.money);
    }
}

// A first start whose write is cut short (the process killed, the disk full) must not leave
// "first start done" stored without the starting purse: the next start gives it again.
TEST(GameData, AFirstStartCutShortStillGivesTheStartingPurseNextTime) {
    testing_support::QuietLog quiet;
    GameFixture game;
    // Room for a file holding the first-start flag alone, not for one that also holds the purse.
    const size_t flagOnly = writeSettings({{"isFirstTimes", true}}).size();
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // The soft limit alone is lowered. An ordinary process cannot raise its hard limit again, so
    // lowering that would make the restore below fail.
    small.rlim_cur = flagOnly;
    // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, the write
    // fails with an error instead, which is the cut this test needs.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Called for its effect: the first call tries to store the flag and the purse while the file
    // may not grow beyond the flag.
    GameData::getInstance();
    // The limit holds for the whole process, so it is lifted before anything else writes a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    // Drops the loaded state, so that getInstance below loads again instead of returning the
    // object made under the limit.
    testing_support::resetGameState();
    Settings& s = Settings::getInstance();
    s.setDirectory(s.getDirectory());  // the next start reads what the file holds
    EXPECT_EQ(GameData::getInstance()->getMoney(), 300);
}

TEST(GameData, FirstLaunchState) {
    GameFixture game;
    GameData* data = GameData::getInstance();
    EXPECT_EQ(data, GameData::getInstance());
    // Comparing whole lists checks the length together with the values; later code indexes these
    // lists by item number.
    EXPECT_EQ(data->getGongjuVector(), GameData::FlagList(25, false));
    EXPECT_EQ(data->getLaunchTimes(), 0);
    for (const GameData::FlagList* list :
         {&data->eyeADVector, &data->hairADVector, &data->earringADVector, &data->necklaceADVector,
          &data->dressADVector, &data->shoesADVector, &data->tuanADVector, &data->dounongADVector,
          &data->toushiADVector, &data->guaigunADVector})
        EXPECT_EQ(*list, GameData::FlagList(30, false));
    EXPECT_EQ(data->getHuazhuangADVector(), GameData::FlagList(30, false));
    EXPECT_EQ(data->tutengVector, GameData::FlagList(9, false));
    EXPECT_EQ(data->guankaDoneVector, GameData::FlagList(4, false));
    EXPECT_EQ(data->yeyingUnlockVector, GameData::FlagList(4, false));
    // For the chosen items -1 means none, because 0 is a valid index.
    EXPECT_EQ(data->tutengIndex, -1);
    for (int v : {data->getHairIndex(), data->getNecklaceIndex(), data->getearringIndex(),
                  data->getDressIndex(), data->getShoseIndex()})
        EXPECT_EQ(v, -1);
    EXPECT_EQ(data->getMakeUpRender(), nullptr);
}

TEST(GameData, ReadsToolFlagsAndLaunchCountWithoutChangingThem) {
    GameFixture game;
    storeBefore([](Settings& s) {
        s.setBoolForKey("gongju3", true);
        s.setBoolForKey("gongju24", true);
        s.setBoolForKey("gongju25", true);  // beyond the 25 keys: not read
        s.setIntegerForKey("launchtimes", 7);
    });
    GameData* data = GameData::getInstance();
    // The number in the key is the index in the list: gongju3 sets entry 3, and gongju24 sets the
    // last of the 25.
    GameData::FlagList expected(25, false);
    expected[3] = expected[24] = true;
    EXPECT_EQ(data->getGongjuVector(), expected);
    EXPECT_EQ(data->getLaunchTimes(), 7);
    // Loading reads the launch count without adding to it, so the store still holds 7.
    EXPECT_EQ(Settings::getInstance().getIntegerForKey("launchtimes", 0), 7);
}

TEST(GameData, ReplayResetsChosenItemsButKeepsUnlocks) {
    GameFixture game;
    GameData* data = GameData::getInstance();
    data->setHairIndex(2);
    data->setDressIndex(4);
    data->setShoseIndex(1);
    data->hairADVector[2] = true;
    data->initDressupData();
    EXPECT_EQ(data->getHairIndex(), -1);
    EXPECT_EQ(data->getDressIndex(), -1);
    EXPECT_EQ(data->getShoseIndex(), -1);
    EXPECT_TRUE(data->hairADVector[2]);
    data->setearringIndex(3);
    // The dressup reset above put the dress back to -1, so it is chosen again; the 4 must then
    // survive the makeup reset.
    data->setDressIndex(4);
    data->initMakeupData();
    EXPECT_EQ(data->getearringIndex(), -1);
    EXPECT_EQ(data->getDressIndex(), 4);  // the makeup reset leaves the dress alone
}

TEST(GameData, FlagAccessOutsideTheListIsLoggedAndIgnored) {
    GameFixture game;
    testing_support::QuietLog quiet;
    GameData* data = GameData::getInstance();
    // The list has 9 entries, so the valid indexes are 0 to 8. A read outside them gives false, at
    // both ends.
    EXPECT_FALSE(GameData::flagAt(data->tutengVector, 9, "tutengVector"));
    EXPECT_FALSE(GameData::flagAt(data->tutengVector, -1, "tutengVector"));
    GameData::setFlagAt(data->tutengVector, 12, true, "tutengVector");
    // A write to index 12 must not make the list grow to fit.
    EXPECT_EQ(data->tutengVector.size(), 9u);
    GameData::setFlagAt(data->tutengVector, 8, true, "tutengVector");
    // Index 8 is the last valid one, which shows that the bounds check does not refuse one entry
    // too many.
    EXPECT_TRUE(GameData::flagAt(data->tutengVector, 8, "tutengVector"));
    auto lines = LogRecord::getInstance().recentLines();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find("index 12") != std::string::npos; }),
              lines.end());
}

TEST(GameData, ConfigurationTextsComeFromTheDataFolder) {
    {
        GameFixture game;
        EXPECT_EQ(GameData::getInstance()->getCbsig(), "");  // absent file: empty values
        // The game's names are no secret: they have defaults.
        EXPECT_EQ(GameData::getInstance()->getAppname(), "Amber Trail");
        EXPECT_EQ(GameData::getInstance()->getApppicname(), "amber trail");
    }
    {
        GameFixture game;
        // The file has to be there before the first getInstance of this fixture, since the texts
        // are taken from it on loading.
        game.dataDir().write(GameData::kConfigFileName, R"({"appname": "Other", "apppicname": 3})");
        EXPECT_EQ(GameData::getInstance()->getAppname(), "Other");
        EXPECT_EQ(GameData::getInstance()->getApppicname(), "amber trail");  // not a string: the default
    }
    GameFixture game;
    game.dataDir().write(GameData::kConfigFileName,
                         R"({"appname": "Amber Trail", "cbsig": "0123abcd", "cbid": 7})");
    GameData* data = GameData::getInstance();
    EXPECT_EQ(data->getAppname(), "Amber Trail");
    EXPECT_EQ(data->getCbsig(), "0123abcd");
    EXPECT_EQ(data->getCbid(), "");  // not a string: ignored
}
