// amber-trail: the game in an SDL2 window, with sound, on a fixed 60 Hz step (docs/desktop.md).
#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "desktop/DesktopHost.h"
#include "desktop/FrameShape.h"
#include "desktop/Window.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/sdl/SdlMixerAudio.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Settings.h"
#include "engine/native/NativeBridge.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/InputQueue.h"
#include "runner/CommandLine.h"
#include "runner/Launch.h"
#include "runner/PackLocation.h"
#include "runner/ScriptRecorder.h"

namespace fs = std::filesystem;

namespace {

// Process exit codes. An exception that reaches main() ends the program with 1, which is kept out
// of this list.
enum Exit { kOk = 0, kBadInput = 2, kBadAssets = 3, kNoWindow = 5 };

constexpr const char* kUsage = R"(usage: amber-trail [options]
Plays the game in a window. Mouse or touch screen to touch; Escape or Backspace is the back key.
  --window WxH          window size in pixels (default 540x960); a window wider than 3:4
                        shows the game in a 3:4 frame of its full height
  --assets DIR          the asset pack (default: the one next to the program)
  --data-dir DIR        where the settings are kept (default: the XDG data folder)
  --seed N              seed of the engine's random draws
  --show-ads            show placeholder advertisements and a simulated reward video
                        (for testing those flows; by default they are only logged)
  --no-ads              the default: advertisements are only logged, never shown
  --test-scene          run the runner's small test scene instead of the game
  --record FILE         write the session's input as a headless script
  --shot-after N FILE   after N frames write what the window shows as a PNG
  --quit-after N        quit after N frames
  --render-threads N    composite each frame in bands on N threads (default 1; same pictures)
  --help, --version
)";

// What the command line asked for, with the defaults that kUsage states. An empty optional or a
// count of -1 means the option was not given; run() compares quitAfter with a step count that is
// at least 1 by then, so -1 never matches.
struct Options {
    int width = 540, height = 960;
    std::optional<fs::path> assets, dataDir, record, shotFile;
    std::optional<uint64_t> seed;
    bool ads = false, testScene = false;
    long shotAfter = -1, quitAfter = -1;
    int renderThreads = 1;
};

// Reads the options from left to right, a later one overriding an earlier one. Nullopt means the
// program ends now, and only then is *exitCode written: kOk after --help or --version, kBadInput
// after a mistake.
std::optional<Options> parseOptions(int argc, char** argv, int* exitCode) {
    Options o;
    auto bad = [exitCode](const std::string& message) -> std::optional<Options> {
        std::cerr << "amber-trail: " << message << "\n(--help lists the options)\n";
        *exitCode = kBadInput;
        return std::nullopt;
    };
    runner::ArgumentReader args(argc, argv);
    auto value = [&args] { return args.value(); };
    while (args.next()) {
        std::string_view a = args.option();
        if (runner::answerHelpOrVersion(a, "amber-trail", AMBER_VERSION, kUsage, std::cout)) {
            *exitCode = kOk;
            return std::nullopt;
        } else if (a == "--no-ads") {
            o.ads = false;
        } else if (a == "--show-ads") {
            o.ads = true;
        } else if (a == "--test-scene") {
            o.testScene = true;
        } else if (a == "--shot-after") {
            auto n = value();
            auto file = value();
            auto frames = n ? runner::parseUnsigned(*n) : std::nullopt;
            if (!frames || !file) return bad("--shot-after wants N FILE");
            o.shotAfter = long(*frames);
            o.shotFile = fs::path(*file);
        } else if (a == "--window" || a == "--assets" || a == "--data-dir" || a == "--seed" ||
                   a == "--record" || a == "--quit-after" || a == "--render-threads") {
            auto v = value();
            if (!v) return bad(std::string(a) + " wants a value");
            if (a == "--window") {
                auto size = runner::parseWindowSize(*v, 64);
                if (!size) return bad("--window wants WxH (64 to 8192 each), e.g. 540x960");
                o.width = int(size->width);
                o.height = int(size->height);
            } else if (a == "--assets") {
                o.assets = fs::path(*v);
            } else if (a == "--data-dir") {
                o.dataDir = fs::path(*v);
            } else if (a == "--record") {
                o.record = fs::path(*v);
            } else if (a == "--seed") {
                o.seed = runner::parseUnsigned(*v);
                if (!o.seed) return bad("--seed wants a whole number");
            } else if (a == "--render-threads") {
                auto n = runner::parseRenderThreads(*v);
                if (!n) return bad(runner::kRenderThreadsWanted);
                o.renderThreads = *n;
            } else {
                // What is left is --quit-after. An option added to the condition above without a
                // branch of its own would land here and be read as a frame count.
                auto n = runner::parseUnsigned(*v);
                if (!n) return bad("--quit-after wants a frame count");
                o.quitAfter = long(*n);
            }
        } else {
            return bad("unknown option " + std::string(a));
        }
    }
    return o;
}

// Touches from the mouse and from touch screens as one single touch, keys, and the window's
// life (minimised → background), fed to the engine (or to the host's overlays), and recorded.
class Input {
public:
    Input(desktop::Window& window, desktop::DesktopHost& host, runner::GameHooks& hooks,
          runner::ScriptRecorder& recorder)
        : _window(window), _host(host), _hooks(hooks), _recorder(recorder) {}

    // False when the program is to quit.
    bool handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
                // SDL also reports touches as mouse events, marked SDL_TOUCH_MOUSEID. They are
                // dropped here and for motion and release, or a touch, which finger() already
                // handles, would count twice.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    down(e.button.x, e.button.y);
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) move(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    up(e.button.x, e.button.y);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                finger(e.tfinger);
                break;
            case SDL_KEYDOWN:
                // A held key repeats its press, and only the first counts. The host is asked
                // first; when it takes the key, _backDown is not set, so the game hears of neither
                // the press nor the release.
                if (!e.key.repeat && isBack(e.key.keysym.sym)) {
                    if (_host.backKey()) break;
                    _backDown = true;
                    engine::Director::getInstance()->getInputQueue()->keyDown(
                        engine::EventKeyboard::KeyCode::KEY_BACK);
                    _recorder.keyBack(frame());
                }
                break;
            case SDL_KEYUP:
                // Only a release whose press went to the game is passed on. The recorder gets the
                // press alone.
                if (isBack(e.key.keysym.sym) && _backDown) {
                    _backDown = false;
                    engine::Director::getInstance()->getInputQueue()->keyUp(
                        engine::EventKeyboard::KeyCode::KEY_BACK);
                }
                break;
            case SDL_WINDOWEVENT:
                // _background makes the hooks run in pairs: a repeated minimise does nothing, and
                // neither does a restore from the maximised state, as no minimise came before it.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !_background) {
                    _background = true;
                    _recorder.background(frame());
                    engine::log("desktop", "to the background");
                    _hooks.didEnterBackground();
                } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED ||
                            e.window.event == SDL_WINDOWEVENT_SHOWN ||
                            e.window.event == SDL_WINDOWEVENT_MAXIMIZED) &&
                           _background) {
                    _background = false;
                    _recorder.foreground(frame());
                    engine::log("desktop", "back to the foreground");
                    _hooks.willEnterForeground();
                }
                break;
            default:
                break;
        }
        return true;
    }

    // One move a frame at most: the last position seen.
    void flushMove() {
        // run() calls this before a batch of steps, up() before a release. Several motions in
        // between thus reach both the queue and the recording as one.
        if (!_pendingMove) return;
        engine::Director::getInstance()->getInputQueue()->touchMove(kTouchId, *_pendingMove);
        _recorder.touchMove(frame(), *_pendingMove);
        _pendingMove.reset();
    }

private:
    static constexpr int kTouchId = 0;
    // Who took the press. Moves and the release go to the same side until the pointer is up, even
    // when it has left the area where it was pressed.
    enum class Owner { None, Game, Host };

    static bool isBack(SDL_Keycode key) {
        return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
    }
    static uint64_t frame() { return engine::Director::getInstance()->getTotalFrames(); }

    engine::Vec2 clampedFrame(int x, int y) const {
        // For drags and releases, which must give the game a position even beside the frame.
        // down() uses toFrame() directly, since a press there is to be ignored.
        if (auto p = _window.toFrame(x, y)) return *p;
        // Outside the frame (the letter box): the nearest frame point.
        SDL_Rect v = _window.viewport();
        SDL_Point r = _window.toRenderer(x, y);
        r.x = std::clamp(r.x, v.x, v.x + v.w - 1);
        r.y = std::clamp(r.y, v.y, v.y + v.h - 1);
        const engine::Size& size = engine::Director::getInstance()->getWinSize();
        // Takes the centre of the pixel and turns y upwards. With a 540 x 960 frame shown at 270 x
        // 480, the top left pixel gives x = 0.5 * 540 / 270 = 1 and y = 960 - 0.5 * 960 / 480 =
        // 959.
        return {float((r.x - v.x + 0.5) * size.width / v.w),
                float(size.height - (r.y - v.y + 0.5) * size.height / v.h)};
    }

    void down(int x, int y) {
        // One press at a time: a second one is ignored until up() clears the owner.
        if (_owner != Owner::None) return;
        SDL_Point r = _window.toRenderer(x, y);
        // Overlays lie over the frame, so the host is asked before the game. It works in renderer
        // pixels, the game in frame points.
        if (_host.pointerDown(r.x, r.y)) {
            _owner = Owner::Host;
            return;
        }
        auto p = _window.toFrame(x, y);
        // A press in the letter box leaves the owner at None, so the moves and the release that
        // follow go nowhere.
        if (!p) return;
        _owner = Owner::Game;
        engine::Director::getInstance()->getInputQueue()->touchDown(kTouchId, *p);
        _recorder.touchDown(frame(), *p);
    }

    void move(int x, int y) {
        if (_owner == Owner::Host) {
            SDL_Point r = _window.toRenderer(x, y);
            _host.pointerMove(r.x, r.y);
        } else if (_owner == Owner::Game) {
            // Stored, not sent: flushMove() delivers the newest position later. The host, in
            // contrast, gets each move at once.
            _pendingMove = clampedFrame(x, y);
        }
    }

    void up(int x, int y) {
        if (_owner == Owner::Host) {
            SDL_Point r = _window.toRenderer(x, y);
            _host.pointerUp(r.x, r.y);
        } else if (_owner == Owner::Game) {
            // The stored move goes out before the release; otherwise the next flush would send a
            // move for a touch that has already ended.
            flushMove();
            engine::Vec2 p = clampedFrame(x, y);
            engine::Director::getInstance()->getInputQueue()->touchUp(kTouchId, p);
            _recorder.touchUp(frame(), p);
        }
        _owner = Owner::None;
    }

    void finger(const SDL_TouchFingerEvent& f) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(_window.window(), &ww, &wh);
        // SDL gives finger positions as fractions of the window: 0.5 in a window 540 wide becomes
        // x = 270, in the same window coordinates that the mouse events carry.
        int x = int(f.x * ww), y = int(f.y * wh);
        // The first finger down is followed by its id until it lifts. Others are ignored
        // meanwhile, and lifting the first does not hand over to them.
        if (f.type == SDL_FINGERDOWN && !_finger) {
            _finger = f.fingerId;
            down(x, y);
        } else if (_finger && *_finger == f.fingerId) {
            if (f.type == SDL_FINGERMOTION) {
                move(x, y);
            } else if (f.type == SDL_FINGERUP) {
                up(x, y);
                _finger.reset();
            }
        }
    }

    desktop::Window& _window;
    desktop::DesktopHost& _host;
    runner::GameHooks& _hooks;
    runner::ScriptRecorder& _recorder;
    Owner _owner = Owner::None;
    std::optional<SDL_FingerID> _finger;
    std::optional<engine::Vec2> _pendingMove;
    bool _backDown = false;
    bool _background = false;
};

// Without a display SDL would fall back to a driver that draws nowhere: the game would run
// unseen. A driver the user asked for by name (SDL_VIDEODRIVER) is always honoured.
std::optional<std::string> displayProblem() {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen) return std::nullopt;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 && *x11) || (wayland && *wayland)) return std::nullopt;
    return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

// The second check, made after SDL_Init, since no driver is current before it. The display
// variables may be set and SDL still have settled on another driver; without an explicit choice,
// only x11 and wayland pass.
std::optional<std::string> invisibleDriver() {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen) return std::nullopt;
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string_view name = driver ? driver : "";
    if (name == "x11" || name == "wayland") return std::nullopt;
    return "no usable display (SDL chose the \"" + std::string(name) + "\" video driver)";
}

// Prepares everything, plays until the quit, tears down and returns the exit code. Steps that need
// no display come first, so a bad asset pack is reported even on a machine without one.
int run(const Options& o) {
    std::string error;
    std::optional<fs::path> pack = o.assets ? o.assets : runner::findDefaultPack();
    if (pack) {
        if (!runner::usePack(*pack, &error)) {
            std::cerr << "amber-trail: " << error << "\n";
            return kBadAssets;
        }
    } else {
        engine::log("desktop",
                    "no asset pack found (give one with --assets DIR); pictures and sounds will be missing");
    }
    if (o.dataDir) engine::Settings::getInstance().setDirectory(*o.dataDir);
    engine::Director::getInstance()->getRenderer()->setThreads(o.renderThreads);
    // A fresh seed each session unless one is given; the recording names it so it replays exactly.
    const uint64_t seed = o.seed ? *o.seed : std::random_device{}();
    // Seeded before startGame(), so that draws made while the game starts follow the seed too.
    engine::Random::getInstance().seed(seed);

    if (auto reason = displayProblem()) {
        std::cerr << "amber-trail: " << *reason << " (amber-trail-headless --demo plays the game without one)\n";
        return kNoWindow;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "amber-trail: cannot use the display: " << SDL_GetError()
                  << " (amber-trail-headless --demo plays the game without one)\n";
        return kNoWindow;
    }
    if (auto reason = invisibleDriver()) {
        std::cerr << "amber-trail: " << *reason << " (amber-trail-headless --demo plays the game without one)\n";
        SDL_Quit();
        return kNoWindow;
    }
    {
        desktop::Window window;
        const desktop::FrameSize frame = desktop::frameForWindow(o.width, o.height);
        if (!window.open("Amber Trail", o.width, o.height, frame.width, frame.height, &error)) {
            std::cerr << "amber-trail: " << error << "\n";
            SDL_Quit();
            return kNoWindow;
        }
        engine::AudioEngine::setInstance(std::make_unique<engine::SdlMixerAudio>());
        engine::Director* director = engine::Director::getInstance();
        director->setWinSize(engine::Size(float(frame.width), float(frame.height)));
        // The lambda refers to the local window, so the presenter is taken away again before the
        // window goes.
        director->setFramePresenter([&window] { window.uploadFrame(); });

        runner::ScriptRecorder recorder;
        if (o.record) {
            // Names what a replay must match: the scene, the seed and the size of the frame, not
            // of the window, because touches are recorded in frame points.
            std::string header =
                "recorded by amber-trail " AMBER_VERSION "\nreplay: amber-trail-headless" +
                std::string(o.testScene ? " --test-scene" : "") + " --window " +
                std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                " --seed " + std::to_string(seed) + " --script " + o.record->string();
            if (!recorder.open(*o.record, header, &error)) {
                std::cerr << "amber-trail: " << error << "\n";
                SDL_Quit();
                return kBadInput;
            }
        }

        bool running = true;
        desktop::DesktopHost::Options hostOptions;
        hostOptions.ads = o.ads;
        desktop::DesktopHost host(hostOptions, [&running] { running = false; });
        runner::GameHooks hooks = runner::startGame(o.testScene ? runner::Start::TestScene : runner::Start::Game);
        Input input(window, host, hooks, recorder);
        engine::log("desktop", "window %dx%d open, game frame %dx%d", o.width, o.height, frame.width, frame.height);

        const double step = 1.0 / 60.0;
        const double frequency = double(SDL_GetPerformanceFrequency());
        uint64_t last = SDL_GetPerformanceCounter();
        double pending = step;  // the first frame at once
        // Counts engine steps, not presented pictures; --shot-after and --quit-after are measured
        // in it.
        long steps = 0;
        std::optional<fs::path> shotFile = o.shotFile;
        while (running) {
            // The operand order matters: handle() runs before running is read, so events behind a
            // quit are still processed, a quit is never undone, and a false set by the host's
            // callback during the call is kept.
            for (SDL_Event e; SDL_PollEvent(&e);) running = input.handle(e) && running;
            if (!running) break;
            uint64_t now = SDL_GetPerformanceCounter();
            // The cap of 0.25 s allows at most 15 steps in one pass, so a long stall cannot cause
            // a long burst of catch-up.
            pending = std::min(pending + double(now - last) / frequency, 0.25);  // after a stall, skip ahead
            last = now;
            int due = int(pending / step);
            if (due == 0) {
                // Sleeps for what is missing to the next step: with 10 ms pending that is 6.67 ms,
                // cut to 6. Waking early costs one more short wait, and the minimum of 1 ms keeps
                // the loop from spinning.
                SDL_Delay(Uint32(std::max(1.0, (step - pending) * 1000)));
                continue;
            }
            // The rest carries over: 40 ms pending gives two steps and leaves 6.67 ms, so the
            // average stays at 60 steps a second.
            pending -= due * step;
            input.flushMove();
            for (int i = 0; i < due && running; ++i) {
                director->setDrawingEnabled(i == due - 1);  // only the last frame of a catch-up is shown
                host.update(step);
                director->tick(float(step));
                ++steps;
                // This pass is still drawn and presented, so --shot-after N works together with
                // --quit-after N.
                if (steps == o.quitAfter) running = false;
            }
            window.beginPresent();
            SDL_Rect viewport = window.viewport();
            host.setViewport(viewport);
            host.draw(window.renderer());
            // A catch-up can jump over N: going from 99 to 102 steps with N = 100, the picture is
            // taken at 102, and 102 is what the recording gets.
            if (shotFile && steps >= o.shotAfter) {
                if (window.savePicture(*shotFile, &error)) {
                    engine::log("desktop", "window picture written to %s after %ld frames", shotFile->c_str(), steps);
                    // A recording replays to the same frame and takes the same picture there.
                    recorder.shot(uint64_t(steps), shotFile->stem().string());
                } else {
                    std::cerr << "amber-trail: " << error << "\n";
                }
                // Emptied on failure too, so a file that cannot be written is tried once, not in
                // every pass.
                shotFile.reset();
            }
            window.present();
        }
        engine::log("desktop", "quit after %ld frames", steps);
        // The window, host and hooks are still alive while the game is taken down. The presenter
        // goes first, so nothing in the reset can reach the window through it; the audio instance
        // is replaced only after the director's reset, and the autorelease pool is emptied last.
        director->setFramePresenter(nullptr);
        director->reset();
        engine::NativeBridge::getInstance().reset();
        engine::AudioEngine::setInstance(nullptr);
        engine::AutoreleasePool::getInstance().clear();
    }
    // On this way out the block above has closed, so the window is destroyed before SDL shuts
    // down.
    SDL_Quit();
    return kOk;
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = kOk;
    auto options = parseOptions(argc, argv, &exitCode);
    if (!options) return exitCode;
    try {
        // Expected failures come back as exit codes; the handlers below report exceptions and lead
        // to the final 1.
        return run(*options);
    } catch (const std::exception& e) {
        std::cerr << "amber-trail: unexpected failure: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "amber-trail: unexpected failure\n";
    }
    return 1;
}
