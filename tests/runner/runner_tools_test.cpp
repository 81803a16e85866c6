/*
 * Checks that runs can be repeated and that asset folders are told apart. The monkey is run twice
 * under one seed and the dumps compared; recorded input is written to a file, parsed back as a
 * script and checked command by command and frame by frame. The pack test needs only a temporary
 * folder, while the others start from the fixture's session.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/runtime/Director.h"
#include "runner/Monkey.h"
#include "runner/PackLocation.h"
#include "runner/ScriptRecorder.h"
#include "tests/runner/RunnerFixture.h"

using namespace runner;
using runner_test::RunnerTest;
using Json = nlohmann::json;

namespace {

// What a run leaves behind that the monkey's choices decide.
Json fingerprint(const Json& dump) {
    // Host calls are compared by number only, so a difference in their details does not fail the
    // replay.
    return {{"frame", dump["frame"]},
            {"played", dump["audio"]["played"]},
            {"game", dump["game"]},
            {"host", dump["host"].size()}};
}

}  // namespace

TEST_F(RunnerTest, TheMonkeyReplaysExactlyUnderItsSeed) {
    std::ostringstream out;
    MonkeyReport first = runMonkey(*session, 60, 42, out);
    Json a = fingerprint(dump());
    // Each action is counted under exactly one kind, so the four counts add up to the 60 asked
    // for.
    EXPECT_EQ(first.taps + first.drags + first.holds + first.backKeys, 60);
    EXPECT_GT(first.taps, 0);
    EXPECT_GT(first.drags, 0);
    EXPECT_NE(out.str().find("monkey: 60 actions"), std::string::npos);

    // A fresh session, the same seed: the same run.
    session.reset();
    // The first session is destroyed before the second is built, so the two never exist side by
    // side.
    runner::Session::Config config;
    config.dataDir = data.path() / "data";
    session = std::make_unique<runner::Session>(config);
    session->startGame(runner::Start::TestScene);
    session->frames(1);
    runMonkey(*session, 60, 42, out);
    EXPECT_EQ(fingerprint(dump()), a);
}

TEST_F(RunnerTest, RecordedInputReplaysOnTheSameFrames) {
    auto file = data.path() / "recorded.txt";
    {
        // The inner block ends the recorder's life before the file is read back.
        ScriptRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.open(file, "recorded in a test\nsecond line", &error)) << error;
        recorder.touchDown(10, {100, 200});
        recorder.touchMove(11, {110, 210});
        recorder.touchUp(11, {110, 210});  // same frame as the move: replays one frame later
        recorder.keyBack(30);
        recorder.background(40);
        recorder.foreground(40);
        recorder.touchDown(45, {1.25f, 2.5f});
    }
    std::string text = testing_support::readFileText(file);
    ParsedScript script = parseScript(text);
    ASSERT_FALSE(script.error) << text;
    std::vector<std::string> lines;
    for (const Command& c : script.commands) lines.push_back(c.source);
    // Waits are the gaps between events at 60 frames a second: 10 / 60 = 0.166667, 17 / 60 =
    // 0.283333, 8 / 60 = 0.133333 and 5 / 60 = 0.083333. Coordinates are written with two
    // decimals.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"wait 0.166667", "down 100.00 200.00", "move 110.00 210.00",
                                        "up 110.00 210.00", "wait 0.283333", "key back", "wait 0.133333",
                                        "background", "foreground", "wait 0.083333", "down 1.25 2.50"}));
    EXPECT_EQ(text.rfind("# recorded in a test\n# second line\n", 0), 0u);
    // The frames the replay reaches: 10 waited, down → 11, move → 12, up → 13, 17 waited → 30,
    // key back → 32, 8 waited → 40, 5 waited → 45: the last down is delivered in frame 45.
    EXPECT_EQ(framesFor(script.commands[4].seconds), 17);
    // The written waits are slightly short: 0.283333 × 60 = 16.99998 and 0.083333 × 60 = 4.99998.
    // Cutting off the fraction would lose a frame in each.
    EXPECT_EQ(framesFor(script.commands[9].seconds), 5);
}

TEST(PackLocation, OnlyAFolderWithAJsonIndexIsAPack) {
    testing_support::TempDir dir;
    dir.write("good/index.json", R"({"a.png": "pictures/a.png"})");
    dir.write("array/index.json", "[1, 2]");
    dir.write("broken/index.json", "{\"a\": ");
    std::filesystem::create_directories(dir / "empty");
    // `message` is only a part of the expected error. "array" is valid JSON and "broken" is cut
    // short, yet both get the same message, since the index must parse and also be an object.
    struct Case {
        const char* folder;
        bool ok;
        const char* message;
    } cases[] = {
        {"good", true, ""},
        {"missing", false, "no such folder"},
        {"empty", false, "no index.json"},
        {"array", false, "not a JSON object"},
        {"broken", false, "not a JSON object"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(checkPack(dir / c.folder, &error), c.ok) << c.folder;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.folder << ": " << error;
    }
}
