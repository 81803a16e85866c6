#pragma once
// The state dump's "game" object: the game scene's house, every GameData member under its
// own name, the reward-video state and the sound switch. Main thread only.
#include <nlohmann/json.hpp>

namespace runner {

nlohmann::json dumpGameState();

}  // namespace runner
