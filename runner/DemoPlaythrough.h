#pragma once
// The newcomer's short tour ("--demo"): a script over what startGame() runs, checking itself
// as it goes: logo, title, map, the dress-up room and back, out to the title screen. With
// `withShots` it keeps a screenshot of each screen. The whole game is runner/Playthrough.h.
#include <string>

#include "runner/Launch.h"

namespace runner {

std::string demoPlaythrough(bool withShots, Start start = Start::Game);

}  // namespace runner
