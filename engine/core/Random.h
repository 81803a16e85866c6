#pragma once
// The engine-wide random generator. Seeded explicitly so that runs replay exactly.
// Main thread only.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static Random& getInstance();
    void seed(uint64_t value) { _engine.seed(value); }
    // Uniform integer in [min, max], both bounds included; min > max swaps them.
    int nextInt(int min, int max);
    // Uniform real in [min, max).
    float nextFloat(float min, float max);
    // Uniform real in [0, 1).
    float next01() { return nextFloat(0, 1); }
    // -1 .. 1, for particle variances.
    float nextMinus1To1() { return nextFloat(-1, 1); }

private:
    std::mt19937_64 _engine{5489u};
};

inline int random(int min, int max) { return Random::getInstance().nextInt(min, max); }
inline float random(float min, float max) { return Random::getInstance().nextFloat(min, max); }
inline float rand_0_1() { return Random::getInstance().next01(); }
inline float rand_minus1_1() { return Random::getInstance().nextMinus1To1(); }

}  // namespace engine
