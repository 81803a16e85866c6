#pragma once
// Random play: taps, drags, holds and back keys, half of them aimed at visible nodes of
// whatever screen is running so that the monkey gets past the first one. Its own generator
// (seeded) keeps the engine's random draws untouched. Main thread only.
#include <cstdint>
#include <map>
#include <ostream>
#include <string>

namespace runner {

class Session;

struct MonkeyReport {
    int taps = 0, drags = 0, holds = 0, backKeys = 0;
    int frames = 0;
    // How often each screen ("StartScene", "GameScene" …: the class of the running scene's
    // first layer) and each house of the game scene was entered, the first one included.
    std::map<std::string, int> screens;
    std::map<int, int> houses;
};

MonkeyReport runMonkey(Session& session, int actions, uint64_t seed, std::ostream& out);

}  // namespace runner
