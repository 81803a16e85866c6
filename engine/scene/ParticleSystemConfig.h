#pragma once
// What a particle emitter does, as read from a particle property list (the usual particle
// designer keys). Units: points, seconds, degrees (counter-clockwise from +x for the emission
// angle), colours 0..1 straight. Reentrant.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"

namespace engine {

class PlistValue;

struct ParticleSystemConfig {
    enum class EmitterType { Gravity = 0, Radius = 1 };
    // Free: live particles stay where they were emitted in the world when the system moves;
    // Relative: they stay put in the parent; Grouped: they move with the system.
    enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };
    static constexpr int kMaxParticles = 10000;

    int maxParticles = 0;
    float duration = -1;     // seconds; -1 emits for ever
    float emissionRate = 0;  // particles per second
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;
    Vec2 sourcePosition, sourcePositionVar;
    EmitterType emitterType = EmitterType::Gravity;
    PositionType positionType = PositionType::Free;

    // Gravity emitters.
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    bool rotationIsDir = false;

    // Radius emitters: particles circle the source, the radius going from start to end.
    float startRadius = 0, startRadiusVar = 0;
    float endRadius = 0, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;

    float startSize = 0, startSizeVar = 0;
    float endSize = -1, endSizeVar = 0;  // -1: the start size throughout
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 1}, endColorVar{0, 0, 0, 0};
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;  // degrees, clockwise

    bool additive = false;
    std::string textureFileName;   // as written in the file
    std::string textureImageData;  // base64 of a (usually gzipped) picture, "" when absent

    // Replaces NaN and infinite values by defaults and clamps counts and sizes into range,
    // logging one line (naming `source`) when anything had to change.
    void sanitize(const std::string& source);
};

// Reads the emitter from a particle property list's top dictionary. Missing keys keep their
// defaults; bad values are clamped (see sanitize). Returns false, logging one line, when
// `root` is not a dictionary.
bool readParticleSystemConfig(const PlistValue& root, const std::string& source, ParticleSystemConfig& out);

}  // namespace engine
