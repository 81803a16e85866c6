#pragma once
// The whole game by script ("--playthrough"): every station, every room to its end, the
// concert after each finished room until all four musicians play, the totem room until its
// chest has freed all nine pieces (each worn in its own room), a photo in every room. It
// checks itself as it goes and at the end; `withShots` keeps a screenshot of every screen.
#include <string>

namespace runner {

std::string playthroughScript(bool withShots);

}  // namespace runner
