/*
 * Prepares the engine's shared singletons for one run, drives the director frame by frame and
 * takes the run down again at the end. The input methods queue an event and then run the frame
 * that delivers it, so the game has had it when they return. startGame or runScene sets the hooks
 * that background, foreground and dump use, so one of them belongs before those calls. The
 * director, audio and settings are global, which is why a second Session must not overlap the
 * first.
 */
#include "runner/Session.h"

#include <cmath>
#include <fstream>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Settings.h"
#include "engine/native/NativeBridge.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/InputQueue.h"
#include "engine/scene/Scene.h"
#include "runner/HostMethods.h"

namespace runner {
namespace {

constexpr int kTouchId = 0;

engine::Director* director() {
    return engine::Director::getInstance();
}

}  // namespace

int framesFor(double seconds) {
    // 0.5 s gives 30, and 0.01 s, which is 0.6 of a frame, gives 1. Below half a frame the result
    // is 0, so "wait 0.005" runs nothing.
    return int(std::lround(seconds / double(kFrameSeconds)));
}

Session::Session(Config config) : _config(std::move(config)) {
    director()->reset();
    director()->setWinSize(_config.window);
    director()->setDrawingEnabled(_config.drawEveryFrame);
    engine::Random::getInstance().seed(_config.seed);
    engine::LogRecord::getInstance().setCapacity(200);
    engine::LogRecord::getInstance().clear();
    engine::MissingAssets::getInstance().clear();
    engine::AudioEngine::setInstance(std::make_unique<engine::RecordingAudio>());
    engine::Settings::getInstance().setDirectory(_config.dataDir);

    _host = std::make_unique<engine::RecordingHost>();
    for (const HostMethodInfo& m : kHostMethods) {
        // Left out here because it needs a handler that returns a path; it is added below with
        // one.
        if (std::string(m.name) != "getSDPictures") _host->addMethod(kActivityClass, m.name, m.signature);
    }
    _host->addMethod(kActivityClass, "getSDPictures", engine::NativeBridge::kString, [this](const auto&) {
        std::filesystem::path folder = _config.dataDir / "pictures";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        // Counts up from 1, so each call gives a new path: photo-1.png, then photo-2.png. Only the
        // folder is created here, not the picture.
        return (folder / ("photo-" + std::to_string(++_pictures) + ".png")).string();
    });
}

// The order matters: the director is reset first, calls still queued then run while the host
// exists, and only after that are the host and the bridge dropped. The host's photo handler
// captures this, so the host must not outlive the Session. Clearing the pool last also covers
// objects autoreleased by the steps before it.
Session::~Session() {
    director()->reset();
    engine::MainThreadQueue::getInstance().runPending();
    _host.reset();
    engine::NativeBridge::getInstance().reset();
    engine::AudioEngine::setInstance(nullptr);
    engine::Settings::getInstance().setDirectory({});
    engine::AutoreleasePool::getInstance().clear();
}

void Session::startGame(Start start) {
    _hooks = runner::startGame(start);
}

void Session::runScene(engine::Scene* scene) {
    director()->runWithScene(scene);
    _hooks = GameHooks{};
    _hooks.didEnterBackground = [] { director()->stopAnimation(); };
    _hooks.willEnterForeground = [] { director()->startAnimation(); };
}

void Session::frames(int count) {
    // Each pass takes just one path, with a tick from setTick ahead of the timed one. A count of 0
    // or less runs nothing.
    for (int i = 0; i < count; ++i) {
        if (_tick)
            _tick(kFrameSeconds);
        else if (_frameTimes.isOpen())
            _frameTimes.tick(director(), kFrameSeconds);
        else
            director()->tick(kFrameSeconds);
    }
}

bool Session::recordFrameTimes(const std::filesystem::path& file, std::string* error) {
    return _frameTimes.open(file, error);
}

// The event is queued before the frame runs, so that this frame delivers it. All touches share one
// id, so a script has a single finger.
void Session::touchDown(engine::Vec2 p) {
    director()->getInputQueue()->touchDown(kTouchId, p);
    frames(1);
}

void Session::touchMove(engine::Vec2 p) {
    director()->getInputQueue()->touchMove(kTouchId, p);
    frames(1);
}

void Session::touchUp(engine::Vec2 p) {
    director()->getInputQueue()->touchUp(kTouchId, p);
    frames(1);
}

void Session::keyBack() {
    director()->getInputQueue()->keyDown(engine::EventKeyboard::KeyCode::KEY_BACK);
    frames(1);
    director()->getInputQueue()->keyUp(engine::EventKeyboard::KeyCode::KEY_BACK);
    frames(1);
}

void Session::background() {
    // Runs no frame. The test covers a Session whose hooks have not been set yet.
    if (_hooks.didEnterBackground) _hooks.didEnterBackground();
}

void Session::foreground() {
    if (_hooks.willEnterForeground) _hooks.willEnterForeground();
}

void Session::hostReward(bool ready, int count) {
    engine::NativeBridge::getInstance().callNativeMethod(kActivityClass, kRewardCallback, {ready, count});
    frames(1);
}

void Session::hostBanner() {
    engine::NativeBridge::getInstance().callNativeMethod(kBannerClass, kBannerCallback);
    frames(1);
}

Json Session::dump() const {
    return stateDump({_host.get(), _hooks.dumpGame});
}

bool Session::saveShot(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    // The result in ec is not read: a folder that cannot be created shows up as a failed save
    // below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    director()->drawFrame();
    engine::Image* image = director()->getRenderer()->newFrameImage();
    bool saved = image && !image->isEmpty() && image->saveToFile(file.string());
    if (image) image->release();
    if (!saved && error) *error = "cannot write the screenshot " + file.string();
    return saved;
}

bool Session::writeDump(const std::filesystem::path& file, std::string* error) const {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::string text = dump().dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec)) {
        // A terminal, pipe or device (--dump /dev/stdout): written through, not replaced.
        std::ofstream out(file, std::ios::binary);
        out << text;
        // Flushed before the test, since a write error may show only when the buffer is emptied.
        out.flush();
        if (out) return true;
        if (error) *error = "cannot write the dump to " + file.string();
        return false;
    }
    std::string why;
    if (engine::writeFileAtomically(file, text.data(), text.size(), &why)) return true;
    if (error) *error = "cannot write the dump " + file.string() + ": " + why;
    return false;
}

}  // namespace runner
