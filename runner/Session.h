#pragma once
// One run of the game inside the headless runner (or a test): the director on a fixed
// 1/60 s step, the recording audio backend, a recording host that offers every host method
// (photos go to the data folder), the settings kept in the data folder, and the game
// started through startGame(). Input, time, dumps and screenshots go through it. Main
// thread only; one Session at a time.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/native/RecordingHost.h"
#include "runner/FrameTimes.h"
#include "runner/Launch.h"
#include "runner/StateDump.h"

namespace engine {
class Scene;
}

namespace runner {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;

// Whole frames for `seconds` (rounded to the nearest frame).
int framesFor(double seconds);

class Session {
public:
    struct Config {
        engine::Size window{768, 1024};
        uint64_t seed = 0;
        std::filesystem::path dataDir;   // must exist
        std::filesystem::path shotsDir;  // "shot NAME" writes here (created when needed)
        bool drawEveryFrame = false;     // otherwise frames are drawn only for screenshots
    };

    explicit Session(Config config);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Starts the game (startGame()), or runs `scene` instead (the layout inspector).
    void startGame(Start start = Start::Game);
    void runScene(engine::Scene* scene);

    // --- Time and input ------------------------------------------------------------
    void frames(int count);
    // From now on frames run through `tick` (it must tick the director by the step it is
    // given; benchmarks time it), or the director's own tick again when null.
    void setTick(std::function<void(float)> tick) { _tick = std::move(tick); }
    // From now on every frame's update and draw times go to `file` as CSV.
    bool recordFrameTimes(const std::filesystem::path& file, std::string* error);
    void touchDown(engine::Vec2 p);
    void touchMove(engine::Vec2 p);
    void touchUp(engine::Vec2 p);
    void keyBack();  // down, a frame, up, a frame
    void background();
    void foreground();
    // The host's callbacks: queued like the real host's, delivered at the next frame (run here).
    void hostReward(bool ready, int count);
    void hostBanner();

    // --- Looking ------------------------------------------------------------------------
    Json dump() const;
    // Draws the frame now and writes it as PNG; false (with `error`) when it cannot.
    bool saveShot(const std::filesystem::path& file, std::string* error);
    bool writeDump(const std::filesystem::path& file, std::string* error) const;
    const std::filesystem::path& shotsDir() const { return _config.shotsDir; }
    const std::filesystem::path& dataDir() const { return _config.dataDir; }
    engine::RecordingHost& host() { return *_host; }

private:
    FrameTimes _frameTimes;
    std::function<void(float)> _tick;
    Config _config;
    std::unique_ptr<engine::RecordingHost> _host;
    GameHooks _hooks;
    int _pictures = 0;
};

}  // namespace runner
