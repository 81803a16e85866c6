#pragma once
// The built-in playthrough ("--demo"): a script over what startGame() runs, checking itself
// as it goes. `withShots` adds screenshots at the main moments.
#include <string>

namespace runner {

std::string demoPlaythrough(bool withShots);

}  // namespace runner
