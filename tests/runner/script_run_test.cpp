/*
 * Plays scripts against a live headless demo scene and checks their effects through the state
 * dump, the printed failures and the written files. Each test gets a new session that has already
 * run one frame, and successive play() calls in a test continue on that same session. A failed
 * expect is counted and printed while the run goes on; a command that cannot be carried out ends
 * the run with an error. The comparison rules behind expect are tested at the end without a
 * session.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/native/NativeBridge.h"
#include "engine/render/Image.h"
#include "engine/runtime/Director.h"
#include "runner/HostMethods.h"
#include "tests/runner/RunnerFixture.h"

using namespace runner;
using runner_test::RunnerTest;
using Json = nlohmann::json;

TEST_F(RunnerTest, EveryCommandDrivesTheDemoScene) {
    // The lines depend on each other: /audio/played is a growing list, so indexes 9 and 10 hold
    // only for the sounds caused by the steps before them. Adding or removing a step that plays a
    // sound shifts them.
    ScriptOutcome outcome = play(R"(
        wait 0.5
        expect /time >= 0.5
        tap @start
        expect /game/taps == 1
        expect @start:/userInt == 1
        expect /audio/played/0 == "buttonup.mp3"

        down @item
        move 300 300
        up 300 300
        expect @item:/world/0 > 200
        drag @item @shelf 0.5
        expect @item:/userInt == 1

        down @item
        wait 1.2
        expect /audio/loopEffects == ["jianzi.mp3"]
        up @item
        expect /audio/loopEffects == []
        hold @item 1.5
        expect /audio/played/9 == "jianzi.mp3"
        expect /audio/played/10 == "tiedongxi.mp3"

        key back
        expect /game/backKeys == 1
        host reward true 2
        expect @start/badge:/visible == true
        expect @badge:/userInt == 2
        host reward false 0
        expect @badge:/visible == false
        host banner
        expect @menu:/position/1 < 0
        expect /game/bannerShown == true

        background
        expect /audio/musicPaused == true
        foreground
        expect /audio/musicPaused == false
        expect /audio/music == "bg_kaichang.mp3"
        dump )" + (data.path() / "state.json").string() +
                                 R"(
    )");
    // The streamed text is evaluated only when the check fails, so `error` is dereferenced only
    // when it is set.
    EXPECT_FALSE(outcome.error) << outcome.error->line << ": " << outcome.error->message;
    EXPECT_EQ(outcome.expectFailures, 0) << output.str();
    // With exceptions switched off, a missing or malformed file gives a discarded value, which the
    // is_object() check catches.
    Json written = Json::parse(std::ifstream(data.path() / "state.json"), nullptr, false);
    ASSERT_TRUE(written.is_object());
    EXPECT_EQ(written["game"]["taps"], 1);
}

TEST_F(RunnerTest, TimeStandsStillInTheBackground) {
    // The background state outlasts this play(), so the "wait 1" played next also runs while the
    // game is paused.
    play("background\nwait 2\n");
    Json before = dump();
    play("wait 1\n");
    EXPECT_EQ(dump()["frame"], before["frame"]);
    play("foreground\nwait 1\n");
    // One second is 60 frames, and the "foreground" command itself must add none.
    EXPECT_EQ(dump()["frame"].get<int>(), before["frame"].get<int>() + 60);
}

TEST_F(RunnerTest, FailedExpectsArePrintedWithTheirLineAndTheRunGoesOn) {
    ScriptOutcome outcome = play(
        "expect /game/taps == 0\n"
        "expect /game/taps == 5\n"
        "tap @start\n"
        "expect /game/nothing == 1\n"
        "expect @start:/userInt == 1\n");
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.expectFailures, 2);
    // play() clears `output` before each run and names the script "test", which is the prefix of
    // the messages below.
    std::string text = output.str();
    EXPECT_NE(text.find("test:2: expect failed: expect /game/taps == 5"), std::string::npos) << text;
    EXPECT_NE(text.find("/game/taps is 0"), std::string::npos) << text;
    EXPECT_NE(text.find("test:4: expect failed"), std::string::npos) << text;
    EXPECT_NE(text.find("nothing at /game/nothing"), std::string::npos) << text;
    EXPECT_EQ(dump()["game"]["taps"], 1);
}

TEST_F(RunnerTest, APointNamingNoNodeStopsTheRun) {
    ScriptOutcome outcome = play("tap @start\ntap @nowhere\ntap @start\n");
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->line, 2);
    EXPECT_NE(outcome.error->message.find("no node @nowhere"), std::string::npos);
    // The first tap counted and the third line was never reached.
    EXPECT_EQ(dump()["game"]["taps"], 1);
    // A path descends by direct children only.
    outcome = play("tap @menu/badge\n");
    // The badge is a child of the start button, reached elsewhere as @start/badge, so looking for
    // it directly under the menu finds nothing.
    ASSERT_TRUE(outcome.error);
}

TEST_F(RunnerTest, PointsByNameHitTheNodesCentre) {
    // @start/badge sits on the start button's corner and is hit before the button.
    play("host reward true 1\ntap @start/badge\n");
    // The reward is made ready first because that is what shows the badge. The badge then takes
    // the touch alone, so the button's tap count stays 0.
    EXPECT_EQ(dump()["game"]["rewardsWatched"], 1);
    EXPECT_EQ(dump()["game"]["taps"], 0);
    Json host = dump()["host"];
    EXPECT_EQ(host.back()["method"], "showCBRewardJNI");
}

TEST_F(RunnerTest, TheDumpHasEveryKey) {
    Json d = dump();
    for (const char* key :
         {"time", "frame", "window", "scene", "audio", "host", "settings", "log", "missing", "game"}) {
        EXPECT_TRUE(d.contains(key)) << key;
    }
    for (const char* key : {"music", "loopEffects", "played"}) EXPECT_TRUE(d["audio"].contains(key)) << key;
    // The fixture sets no window size, so this is the session's default.
    EXPECT_EQ(d["window"], Json::array({768, 1024}));
    const Json& scene = d["scene"];
    for (const char* key :
         {"type", "name", "tag", "z", "position", "anchor", "scale", "rotation", "size", "visible", "opacity",
          "color", "userInt", "userFloat", "userString", "picture", "world", "actions", "children"}) {
        EXPECT_TRUE(scene.contains(key)) << key;
    }
    EXPECT_EQ(scene["type"], "DemoScene");
    EXPECT_EQ(scene["children"][0]["name"], "background");
    EXPECT_EQ(d["host"][0]["method"], "showAdmobJNI");
    // The fixture has already run a frame, so a time of 0 means the call was made before the clock
    // moved.
    EXPECT_DOUBLE_EQ(d["host"][0]["time"].get<double>(), 0);
    EXPECT_LE(d["log"].size(), 200u);
}

TEST_F(RunnerTest, PhotosGoToTheDataFolder) {
    play("tap @photo\nwait 0.5\n");
    Json host = dump()["host"];
    bool asked = false;
    // The list also holds other host calls, such as the one made at the start, so all of it is
    // searched.
    for (const Json& call : host) asked = asked || call["method"] == "getSDPictures";
    EXPECT_TRUE(asked);
    // Asks the bridge directly for the path the host answers with; no answer becomes an empty
    // path, which fails the folder check below.
    std::string path = engine::NativeBridge::getInstance()
                           .callStaticStringMethod(kActivityClass, "getSDPictures")
                           .value_or("");
    // Only the folder is compared, so the picture's file name is left open.
    EXPECT_EQ(std::filesystem::path(path).parent_path(), data.path() / "data" / "pictures");
}

TEST_F(RunnerTest, ShotsWriteWhatTheWindowShows) {
    ScriptOutcome outcome = play("tap @start\nshot after-tap\n");
    ASSERT_FALSE(outcome.error) << outcome.error->message;
    engine::Image* image = engine::Image::create();
    ASSERT_TRUE(image->initWithImageFile((data.path() / "shots" / "after-tap.png").string()));
    // The pixel offset below is worked out from this size, so a mismatch has to stop the test
    // before the read.
    ASSERT_EQ(image->getWidth(), 768);
    ASSERT_EQ(image->getHeight(), 1024);
    // The start button's centre (384, 460.8 from the bottom) has turned orange.
    const uint8_t* p = image->getData() + (size_t(1024 - 461) * 768 + 384) * 4;
    // Image rows run from the top, so 461 up from the bottom is row 1024 - 461 = 563. At 768
    // pixels a row and 4 bytes a pixel, `p` points at byte (563 × 768 + 384) × 4 = 1731072.
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{240, 150, 60, 255}));
}

// The rows place the tolerance between 0.00005, which still counts as equal, and 0.001, which does
// not. It also applies inside arrays and objects, though arrays must agree in length, and it
// widens <= and >=, so 3.00001 <= 3 holds. Values of different types are neither equal nor
// ordered: true is not 1, and "1" < 2 is false.
TEST(RunnerCompare, NumbersWithinATolerance) {
    struct Case {
        Json actual;
        CompareOp op;
        Json expected;
        bool result;
    } cases[] = {
        {1.00005, CompareOp::Equal, 1, true},
        {1.001, CompareOp::Equal, 1, false},
        {1.001, CompareOp::NotEqual, 1, true},
        {Json::array({0.50001, 2}), CompareOp::Equal, Json::array({0.5, 2}), true},
        {Json::array({1, 2}), CompareOp::Equal, Json::array({1, 2, 3}), false},
        {Json{{"a", 1.00001}}, CompareOp::Equal, Json{{"a", 1}}, true},
        {"x", CompareOp::Equal, "x", true},
        {true, CompareOp::Equal, 1, false},
        {nullptr, CompareOp::Equal, nullptr, true},
        {2, CompareOp::Less, 3, true},
        {3.00001, CompareOp::Less, 3, false},
        {3.00001, CompareOp::LessEqual, 3, true},
        {2.99999, CompareOp::GreaterEqual, 3, true},
        {4, CompareOp::Greater, 3, true},
        {"b", CompareOp::Greater, "a", true},
        {"1", CompareOp::Less, 2, false},
        {Json::array(), CompareOp::Less, 2, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compare(c.actual, c.op, c.expected), c.result)
            << c.actual.dump() << " " << opText(c.op) << " " << c.expected.dump();
    }
}
