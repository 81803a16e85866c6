#pragma once
// What the two programs start, and the hooks they drive it through. startGame() is the one
// place that decides what runs (see Launch.cpp). Main thread only.
#include <functional>
#include <nlohmann/json.hpp>

namespace runner {

struct GameHooks {
    // The application goes to the background / comes back (window minimised and restored,
    // the scripts' "background" and "foreground").
    std::function<void()> didEnterBackground;
    std::function<void()> willEnterForeground;
    // The state dump's "game" object.
    std::function<nlohmann::json()> dumpGame;
};

// What to start: the game itself, or the runner's small test scene (the runner's own tests
// and --test-scene).
enum class Start { Game, TestScene };

// Starts the game on the director (window size, audio backend and host already set up) and
// returns its hooks; every hook is set.
GameHooks startGame(Start start = Start::Game);

}  // namespace runner
