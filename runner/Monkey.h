#pragma once
// Random play: taps, drags, holds and back keys, half of them aimed at visible nodes of
// whatever screen is running so that the monkey gets past the first one. Its own generator
// (seeded) keeps the engine's random draws untouched. Main thread only.
#include <cstdint>
#include <ostream>

namespace runner {

class Session;

struct MonkeyReport {
    int taps = 0, drags = 0, holds = 0, backKeys = 0;
    int frames = 0;
};

MonkeyReport runMonkey(Session& session, int actions, uint64_t seed, std::ostream& out);

}  // namespace runner
