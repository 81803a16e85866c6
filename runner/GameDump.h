#pragma once
// The state dump's "game" object: the game scene's house, every GameData member under its
// own name, the reward-video state, the sound switch and the running room's own object.
// Main thread only.
#include <nlohmann/json.hpp>

namespace runner {

nlohmann::json dumpGameState();
// Adds the game's node keys to the dump (a sprite showing a painted picture gets "painted");
// once per process.
void addGameDescribers();

}  // namespace runner
