#pragma once
// The built-in playthrough ("--demo"): a script over what startGame() runs, checking itself
// as it goes. `withShots` adds screenshots at the main moments.
#include <string>

#include "runner/Launch.h"

namespace runner {

std::string demoPlaythrough(bool withShots, Start start = Start::Game);

}  // namespace runner
