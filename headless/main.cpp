// amber-trail-headless: the game without a window, on a fixed 1/60 s step, driven by scripts,
// the monkey, the short tour or the whole playthrough (docs/headless.md).
#include <stdlib.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/LayoutReader.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "headless/TemporaryDataFolder.h"
#include "runner/CommandLine.h"
#include "runner/DemoPlaythrough.h"
#include "runner/Monkey.h"
#include "runner/PackLocation.h"
#include "runner/Playthrough.h"
#include "runner/ScriptRunner.h"
#include "runner/Session.h"

namespace fs = std::filesystem;

namespace {

// The same numbers are listed at the end of kUsage, so a change here needs one there.
enum Exit { kOk = 0, kExpectFailed = 1, kBadInput = 2, kBadAssets = 3, kCannotWrite = 4 };

constexpr const char* kUsage = R"(usage: amber-trail-headless [options]
Runs the game without a window on a fixed 1/60 s step.
  --window WxH       window size in pixels (default 768x1024)
  --seed N           seed of the engine's random draws and of the monkey (default 0)
  --assets DIR       the asset pack (default: the one next to the program)
  --data-dir DIR     settings and photos (default: a fresh temporary folder, removed at exit)
  --script FILE      run a script (docs/headless.md)
  --monkey N         N random taps, drags, holds and back keys
  --shots DIR        where "shot NAME" writes NAME.png (default: the current folder)
  --dump FILE        write the state dump at exit
  --layout NAME.csb  show one layout file alone (with --dump and --shots)
  --demo             the short tour: logo, title, map, one room and back
  --playthrough      the whole game: every room to its end, the concert, all totem pieces
  --test-scene       run the runner's small test scene instead of the game
  --draw             draw every frame (otherwise only for screenshots)
  --frame-times FILE one CSV line per frame, "frame,update_ms,draw_ms" (draws every frame)
  --render-threads N composite each frame in bands on N threads (default 1)
  --quiet            do not echo the log to stderr
  --help, --version
Exit: 0 ok, 1 an expect failed, 2 bad option or script line, 3 unusable asset pack,
4 a dump, screenshot or the data folder could not be written.
)";

// An empty optional means the option was not given, and run then picks the default. A monkey count
// of 0 means no monkey.
struct Options {
    runner::Session::Config session;
    std::optional<fs::path> assets, dataDir, script, shots, dump, frameTimes;
    std::optional<std::string> layout;
    int monkey = 0;
    int renderThreads = 1;
    bool demo = false, playthrough = false, quiet = false, testScene = false;
};

// Nullopt: exit with the code in `exitCode`.
std::optional<Options> parseOptions(int argc, char** argv, int* exitCode) {
    Options o;
    // Prints the message, sets the exit code and returns nullopt, so a caller can refuse an option
    // in a single return statement.
    auto bad = [exitCode](const std::string& message) -> std::optional<Options> {
        std::cerr << "amber-trail-headless: " << message << "\n(--help lists the options)\n";
        *exitCode = kBadInput;
        return std::nullopt;
    };
    runner::ArgumentReader args(argc, argv);
    auto value = [&args] { return args.value(); };
    while (args.next()) {
        std::string_view a = args.option();
        // Help and version also end in nullopt, but with kOk, so main leaves with success without
        // starting a session.
        if (runner::answerHelpOrVersion(a, "amber-trail-headless", AMBER_VERSION, kUsage, std::cout)) {
            *exitCode = kOk;
            return std::nullopt;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--playthrough") {
            o.playthrough = true;
        } else if (a == "--test-scene") {
            o.testScene = true;
        } else if (a == "--draw") {
            o.session.drawEveryFrame = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--window" || a == "--seed" || a == "--monkey" || a == "--assets" ||
                   a == "--data-dir" || a == "--script" || a == "--shots" || a == "--dump" ||
                   a == "--layout" || a == "--frame-times" || a == "--render-threads") {
            // Options with a value share this branch so that a missing value is handled in one
            // place.
            auto v = value();
            if (!v) return bad(std::string(a) + " wants a value");
            if (a == "--window") {
                auto size = runner::parseWindowSize(*v, 1);
                if (!size) return bad("--window wants WxH, e.g. 768x1024");
                o.session.window = *size;
            } else if (a == "--seed") {
                auto n = runner::parseUnsigned(*v);
                if (!n) return bad("--seed wants a whole number");
                o.session.seed = *n;
            } else if (a == "--monkey") {
                auto n = runner::parseUnsigned(*v);
                // The limit is tested before the conversion to int, which therefore cannot
                // overflow.
                if (!n || *n > 1000000) return bad("--monkey wants a count up to 1000000");
                o.monkey = int(*n);
            } else if (a == "--render-threads") {
                auto n = runner::parseRenderThreads(*v);
                if (!n) return bad(runner::kRenderThreadsWanted);
                o.renderThreads = *n;
            } else if (a == "--assets") {
                o.assets = fs::path(*v);
            } else if (a == "--data-dir") {
                o.dataDir = fs::path(*v);
            } else if (a == "--script") {
                o.script = fs::path(*v);
            } else if (a == "--shots") {
                o.shots = fs::path(*v);
            } else if (a == "--dump") {
                o.dump = fs::path(*v);
            } else if (a == "--frame-times") {
                o.frameTimes = fs::path(*v);
                // Timing covers drawing too, so this option implies --draw.
                o.session.drawEveryFrame = true;
            } else {
                // Only --layout is left at this point. A new name added to the list above needs
                // its own branch before this one, or its value would be taken as a layout.
                o.layout = std::string(*v);
            }
        } else {
            return bad("unknown option " + std::string(a));
        }
    }
    // Checked after the loop, so the order of the two options does not matter. --demo may be
    // combined with the test scene.
    if (o.playthrough && o.testScene) return bad("--playthrough plays the game, not the test scene");
    return o;
}

// Sets up the pack, the data folder and the session, then runs what was asked for in a fixed
// order: layout or game start, script, monkey, demo, playthrough, dump. All of them share one
// session, so each begins in the state the one before left behind.
int run(const Options& o) {
    std::string error;
    // A pack that is named or found but cannot be used ends the run. Finding none at all is only
    // logged, and the run goes on without pictures and sounds.
    if (o.assets) {
        if (!runner::usePack(*o.assets, &error)) {
            std::cerr << "amber-trail-headless: " << error << "\n";
            return kBadAssets;
        }
    } else if (auto found = runner::findDefaultPack()) {
        if (!runner::usePack(*found, &error)) {
            std::cerr << "amber-trail-headless: " << error << "\n";
            return kBadAssets;
        }
    } else {
        engine::log("runner",
                    "no asset pack found (give one with --assets DIR); pictures and sounds will be missing");
    }

    // Declared before the session, so it is destroyed after it and the folder outlasts everything
    // the session does. It is made even when --data-dir is given, so the sweep for stale folders
    // happens then as well.
    TemporaryDataFolder temporary;
    runner::Session::Config config = o.session;
    config.dataDir = o.dataDir ? *o.dataDir : temporary.path();
    std::error_code ec;
    // The path is empty when no temporary folder could be made. The result of create_directories
    // is ignored on purpose of the test after it: an existing folder creates nothing yet is
    // usable, so is_directory decides.
    if (config.dataDir.empty() ||
        (fs::create_directories(config.dataDir, ec), !fs::is_directory(config.dataDir))) {
        std::cerr << "amber-trail-headless: cannot use the data folder " << config.dataDir << "\n";
        return kCannotWrite;
    }
    config.shotsDir = o.shots ? *o.shots : fs::path(".");
    runner::Session session(config);
    engine::Director::getInstance()->getRenderer()->setThreads(o.renderThreads);
    // Set up before the first frame below is run, so that the recording can cover the start.
    if (o.frameTimes && !session.recordFrameTimes(*o.frameTimes, &error)) {
        std::cerr << "amber-trail-headless: " << error << "\n";
        return kCannotWrite;
    }

    int exit = kOk;
    // A layout is shown in a bare scene and startGame is not called, so the game itself does not
    // run in this mode.
    if (o.layout) {
        engine::Scene* scene = engine::Scene::create();
        scene->setName("layout");
        scene->addChild(engine::LayoutReader::createNodeWithFile(*o.layout));
        session.runScene(scene);
        session.frames(1);
        // The record of missing assets, not the returned node, tells whether the layout was found.
        if (engine::MissingAssets::getInstance().contains("layout", *o.layout)) {
            std::cerr << "amber-trail-headless: the pack has no layout " << *o.layout << "\n";
            exit = kBadAssets;
        }
        if (o.shots && exit == kOk) {
            // Only the bare file name is used: "rooms/title.csb" is saved as "title.png" directly
            // in the shots folder.
            std::string name = fs::path(*o.layout).stem().string();
            if (!session.saveShot(*o.shots / (name + ".png"), &error)) {
                std::cerr << "amber-trail-headless: " << error << "\n";
                exit = kCannotWrite;
            }
        }
    } else {
        session.startGame(o.testScene ? runner::Start::TestScene : runner::Start::Game);
        session.frames(1);
    }

    int stopCode = kBadInput;  // why a stopped run stopped
    // Returns false when the text does not parse or a command cannot run, which stops the run.
    // Failed expects do not stop it: they return true and only change the exit code. A parse error
    // is found before the first command is executed.
    auto play = [&](const std::string& text, const std::string& name, std::ostream* trace) {
        runner::ParsedScript script = runner::parseScript(text);
        if (script.error) {
            std::cerr << name << ":" << script.error->line << ": " << script.error->message << "\n";
            return false;
        }
        runner::ScriptOutcome outcome = runner::runScript(session, script.commands, name, std::cerr, trace);
        if (outcome.error) {
            std::cerr << name << ":" << outcome.error->line << ": " << outcome.error->message << "\n";
            // stopCode starts as kBadInput, so a stop is blamed on the script unless a file could
            // not be written.
            if (outcome.error->cannotWrite) stopCode = kCannotWrite;
            return false;
        }
        if (outcome.expectFailures > 0) {
            std::cerr << name << ": " << outcome.expectFailures << " expect(s) failed\n";
            // Replaces only kOk, so the code of an earlier failure survives.
            if (exit == kOk) exit = kExpectFailed;
        }
        return true;
    };

    // A script line that cannot run ends the run, but the dump is still written.
    bool stopped = false;
    // Skipped when the layout could not be shown or saved, since exit is then no longer kOk.
    if (o.script && exit == kOk) {
        auto bytes = engine::readWholeFile(*o.script, &ec);
        if (!bytes) {
            std::cerr << "amber-trail-headless: cannot read the script " << *o.script << " (" << ec.message()
                      << ")\n";
            return kBadInput;
        }
        stopped = !play(std::string(bytes->begin(), bytes->end()), o.script->string(), nullptr);
    }
    // Takes the same seed as the session, so one --seed value governs both. Failed expects do not
    // hold it back; only a stopped script does.
    if (!stopped && o.monkey > 0) runner::runMonkey(session, o.monkey, o.session.seed, std::cout);
    // A built-in script, printed line by line as it runs.
    auto builtIn = [&](const char* name, const std::string& text) {
        std::cout << name << " playthrough:\n";
        // Writes to the shared flag, so a demo that stops also keeps the playthrough from
        // starting.
        stopped = !play(text, name, &std::cout);
        if (!stopped)
            std::cout << name << (exit == kOk ? ": every check passed\n" : ": some checks failed\n");
        if (!stopped && o.shots)
            std::cout << name << ": its screenshots, one per screen, are in "
                      << fs::absolute(*o.shots).string() << "\n";
    };
    if (!stopped && o.demo)
        builtIn("demo", runner::demoPlaythrough(o.shots.has_value(), o.testScene ? runner::Start::TestScene
                                                                                 : runner::Start::Game));
    if (!stopped && o.playthrough) builtIn("playthrough", runner::playthroughScript(o.shots.has_value()));
    // A stop outranks failed expects: if --script left the code at 1 and the demo then stops on a
    // bad line, the run ends with 2.
    if (stopped) exit = stopCode;
    // Comes last, so the dump shows the state after everything else has run, including a stop. Its
    // own failure sets the code only if nothing failed before.
    if (o.dump && !session.writeDump(*o.dump, &error)) {
        std::cerr << "amber-trail-headless: " << error << "\n";
        if (exit == kOk) exit = kCannotWrite;
    }
    return exit;
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = kOk;
    auto options = parseOptions(argc, argv, &exitCode);
    if (!options) return exitCode;
    // Done before run, so that messages about the pack and the data folder are not echoed either.
    if (options->quiet) engine::LogRecord::getInstance().setEchoToStderr(false);
    // Catching here also ensures that the stack is unwound and the temporary folder removed; an
    // exception nobody catches may end the process without running destructors.
    try {
        return run(*options);
    } catch (const std::exception& e) {
        std::cerr << "amber-trail-headless: unexpected failure: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "amber-trail-headless: unexpected failure\n";
    }
    // Reached only after one of the handlers above, so an unexpected exception is reported with
    // code 4.
    return kCannotWrite;
}
