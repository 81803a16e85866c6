/*
 * Draws integers and floats from one shared engine, so each draw shifts all later ones.
 */
#include "engine/core/Random.h"

#include <utility>

namespace engine {

Random& Random::getInstance() {
    static Random instance;
    return instance;
}

int Random::nextInt(int min, int max) {
    if (min > max) std::swap(min, max);
    // Written out rather than std::uniform_int_distribution so every platform draws the same.
    uint64_t span = uint64_t(int64_t(max) - int64_t(min)) + 1;
    // Draws at or above the largest multiple of `span` are repeated, avoiding modulo bias: for
    // 1..6, `span` is 6 and the top four values are rejected.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t v;
    do v = _engine(); while (v >= limit);
    return int(int64_t(min) + int64_t(v % span));
}

float Random::nextFloat(float min, float max) {
    double unit = double(_engine() >> 11) * (1.0 / 9007199254740992.0);
    float v = float(min + (double(max) - min) * unit);
    return v >= max && max > min ? min : v;
}

}  // namespace engine
