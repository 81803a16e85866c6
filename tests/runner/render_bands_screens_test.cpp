// The game's own screens at 1080 × 1920, drawn frame after frame by a renderer on one thread and
// by one compositing in bands on four: the frames must be equal to the byte. Each screen is
// reached by playing the built-in playthrough up to one of its lines, then kept moving by a
// few of the screen's own taps and drags while both renderers draw every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "runner/PackLocation.h"
#include "runner/Playthrough.h"
#include "runner/Script.h"
#include "runner/ScriptRunner.h"
#include "runner/Session.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

struct Screen {
    const char* name;
    const char* until;   // the playthrough is played up to and including the first line starting so
    const char* moving;  // then this is played while every frame is drawn and compared
};

// The playthrough's lines up to the first that starts with `until` (empty when none does).
std::string playthroughUntil(const char* until) {
    std::istringstream in(runner::playthroughScript(false));
    std::string line, text;
    while (std::getline(in, line)) {
        text += line + "\n";
        const std::string bare = line.rfind("# shot ", 0) == 0 ? line.substr(2) : line;
        if (bare.rfind(until, 0) == 0) return text;
    }
    return {};
}

bool play(runner::Session& session, const std::string& text, std::string& failure) {
    runner::ParsedScript script = runner::parseScript(text);
    std::ostringstream out;
    runner::ScriptOutcome outcome = runner::runScript(session, script.commands, "bands", out);
    if (script.error) failure = script.error->message;
    if (outcome.error) failure = outcome.error->message;
    return !script.error && !outcome.error;
}

}  // namespace

TEST(RenderBandsScreens, TheGamesScreensInBandsAreTheOneThreadFramesToTheByte) {
    const auto pack = runner::findDefaultPack();
    ASSERT_TRUE(pack) << "no asset pack";
    std::string error;
    ASSERT_TRUE(runner::usePack(*pack, &error)) << error;
    testing_support::QuietLog quiet;
    const Screen screens[] = {
        {"title", "shot title", "wait 0.6\n"},
        {"dress-up room", "shot room", "tap @button4_guanka1\nwait 0.8\ntap @_dress3_g1.png\nwait 0.4\n"},
        {"peacock room", "tap @button4_guanka3",
         "wait 0.5\ndown @_dounong1_guanka3.png\nmove @tuochu_guanka3\nwait 0.2\nmove @kongque\nwait 0.2\n"},
        {"concert", "shot concert_velda", "tap @suo1\nwait 0.6\n"},
        // Five clips over the frame and a canvas painted while they show.
        {"totem room", "tap @yanse5_tuteng.png",
         "wait 0.3\ndown @xingzhuang_1_tuteng\nmove 500 900\nwait 0.1\nmove 560 980\nwait 0.1\nmove 620 900\n"
         "wait 0.2\n"},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        testing_support::TempDir data;
        runner::Session::Config config;
        config.window = engine::Size(kWidth, kHeight);
        config.dataDir = data.path();
        config.shotsDir = data.path();
        runner::Session session(config);
        session.startGame();
        const std::string prefix = playthroughUntil(s.until);
        ASSERT_FALSE(prefix.empty()) << "the playthrough has no line " << s.until;
        std::string failure;
        ASSERT_TRUE(play(session, prefix, failure)) << failure;

        engine::Renderer one(config.window), bands(config.window);
        bands.setThreads(4);
        engine::Director* director = engine::Director::getInstance();
        int frames = 0, differing = 0;
        session.setTick([&](float dt) {
            director->tick(dt);
            for (engine::Renderer* r : {&one, &bands}) {
                r->beginFrame();
                r->drawScene(director->getRunningScene());
                r->endFrame();
            }
            ++frames;
            const uint32_t* a = one.getFramePixels();
            const uint32_t* b = bands.getFramePixels();
            if (!std::equal(a, a + size_t(kWidth) * kHeight, b)) ++differing;
        });
        EXPECT_TRUE(play(session, s.moving, failure)) << failure;
        session.setTick(nullptr);
        EXPECT_GT(frames, 20);
        EXPECT_EQ(differing, 0) << "of " << frames << " frames";
    }
}
