// Pictures decoded ahead by the engine's worker change no outcome: the same walk through the
// game, title → map → the dress-up room → map → the room again (its pictures then decoded
// during the map's wait and the loading picture), gives the same dump and the same pixels with
// the worker on as with it off, however far the worker got when the build asked.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/PictureWorker.h"
#include "runner/PackLocation.h"
#include "runner/Playthrough.h"
#include "runner/Script.h"
#include "runner/ScriptRunner.h"
#include "runner/Session.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"

namespace {

struct Outcome {
    runner::Json dump;
    std::string pixels;
};

Outcome walk(bool worker) {
    engine::PictureWorker::getInstance().setEnabled(worker);
    testing_support::TempDir data;
    runner::Session::Config config;
    config.window = engine::Size(768, 1024);
    config.dataDir = data.path();
    runner::Session session(config);
    session.startGame();
    // The playthrough up to the first visit's room, then back and in again.
    std::istringstream in(runner::playthroughScript(false));
    std::string line, text;
    while (std::getline(in, line) && line.rfind("# shot room", 0) != 0) text += line + "\n";
    text += "wait 2.5\nkey back\nwait 2.5\ntap @paizi_A\nwait 4\n";
    runner::ParsedScript script = runner::parseScript(text);
    EXPECT_FALSE(script.error);
    std::ostringstream out;
    runner::ScriptOutcome outcome = runner::runScript(session, script.commands, "walk", out);
    EXPECT_FALSE(outcome.error) << out.str();
    Outcome o{session.dump(), {}};
    const auto shot = data.path() / "room.png";
    std::string error;
    EXPECT_TRUE(session.saveShot(shot, &error)) << error;
    engine::Image image;
    EXPECT_TRUE(image.initWithImageFile(shot.string()));
    o.pixels.assign(reinterpret_cast<const char*>(image.getData()), image.getDataLen());
    engine::PictureWorker::getInstance().setEnabled(true);
    return o;
}

}  // namespace

TEST(PrefetchReplay, TheSecondVisitDecodedAheadEndsAsWithoutTheWorker) {
    std::string error;
    ASSERT_TRUE(runner::usePack(AMBER_BINARY_DIR "/pack", &error)) << error;
    testing_support::QuietLog quiet;
    // The first session of a process starts from no stored settings; the later ones compare.
    walk(false);
    const Outcome off = walk(false), on = walk(true), again = walk(true);
    EXPECT_TRUE(on.dump["game"] == off.dump["game"]);
    EXPECT_TRUE(on.dump == off.dump) << "the dumps differ";
    EXPECT_TRUE(again.dump == off.dump) << "the dumps differ";
    EXPECT_FALSE(off.pixels.empty());
    EXPECT_TRUE(on.pixels == off.pixels);
    EXPECT_TRUE(again.pixels == off.pixels);
}
