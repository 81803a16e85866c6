/*
 * Reads an emitter's settings from a property list and forces them into ranges the simulation can
 * work with. Values are looked up leniently into a local config, sanitised, completed with a
 * derived emission rate if none was given, and only then handed to the caller.
 * ParticleSystem::setConfig runs the same sanitising on settings made in code, so it has to accept
 * default and already sanitised values unchanged. In duration and endSize, -1 is a marker rather
 * than a quantity, and each step has to let it through.
 */
#include "engine/scene/ParticleSystemConfig.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/io/PropertyList.h"

namespace engine {

namespace {

// Keys are read leniently: a number written as a string still counts.
struct Reader {
    // Held by reference, so a Reader must not outlive the list it reads.
    const PlistValue& dict;
    // NaN and infinity can pass through here; sanitize deals with them afterwards.
    float number(std::string_view key, float fallback) const {
        const PlistValue* v = dict.get(key);
        return v ? float(v->asDouble(fallback)) : fallback;
    }
    // The first key present of two spellings (files differ on "Accel" vs "Acceleration").
    float number(std::string_view key, std::string_view other, float fallback) const {
        // The first spelling wins when both are present; with neither, the second lookup supplies
        // the fallback.
        return dict.get(key) ? number(key, fallback) : number(other, fallback);
    }
    int integer(std::string_view key, int fallback) const {
        const PlistValue* v = dict.get(key);
        if (!v) return fallback;
        // Converting NaN or an oversized double to int is undefined, so both are handled before
        // the cast. The limit of 1e9 fits a 32-bit int, and fractions are cut off: 99.9 becomes
        // 99.
        double d = v->asDouble(fallback);
        if (!std::isfinite(d)) return fallback;
        return int(std::clamp(d, -1e9, 1e9));
    }
    std::string text(std::string_view key) const {
        const PlistValue* v = dict.get(key);
        return v ? v->asString() : std::string();
    }
    // Channels fall back one by one, so a list that gives only red still gets the fallback for the
    // other three.
    Color4F colour(const std::string& prefix, float fallback) const {
        return {number(prefix + "Red", fallback), number(prefix + "Green", fallback),
                number(prefix + "Blue", fallback), number(prefix + "Alpha", fallback)};
    }
};

}  // namespace

// The finite checks must come first: comparisons with NaN are false, so the range checks below
// would let it through.
void ParticleSystemConfig::sanitize(const std::string& source) {
    bool changed = false;
    auto finite = [&changed](float& v, float fallback) {
        if (!std::isfinite(v)) {
            v = fallback;
            changed = true;
        }
    };
    auto atLeast = [&changed](float& v, float low) {
        if (v < low) {
            v = low;
            changed = true;
        }
    };
    for (float* v : {&emissionRate,
                     &life,
                     &lifeVar,
                     &angle,
                     &angleVar,
                     &sourcePosition.x,
                     &sourcePosition.y,
                     &sourcePositionVar.x,
                     &sourcePositionVar.y,
                     &gravity.x,
                     &gravity.y,
                     &speed,
                     &speedVar,
                     &radialAccel,
                     &radialAccelVar,
                     &tangentialAccel,
                     &tangentialAccelVar,
                     &startRadius,
                     &startRadiusVar,
                     &endRadius,
                     &endRadiusVar,
                     &rotatePerSecond,
                     &rotatePerSecondVar,
                     &startSize,
                     &startSizeVar,
                     &endSizeVar,
                     &startSpin,
                     &startSpinVar,
                     &endSpin,
                     &endSpinVar})
        finite(*v, 0);
    // The fallback here is endless emission, since 0 would end it almost at once; likewise a bad
    // endSize means no size change.
    finite(duration, -1);
    finite(endSize, -1);
    for (Color4F* c : {&startColor, &startColorVar, &endColor, &endColorVar})
        for (float* v : {&c->r, &c->g, &c->b, &c->a}) finite(*v, 0);
    // Other negative durations also become -1, because update tests for exactly that value: -5
    // would otherwise count as already over.
    if (duration < 0 && duration != -1) {
        duration = -1;
        changed = true;
    }
    // Bounds the particle array and the work per frame; 25000 becomes 10000.
    if (maxParticles < 0 || maxParticles > kMaxParticles) {
        maxParticles = std::clamp(maxParticles, 0, kMaxParticles);
        changed = true;
    }
    // Only lifetimes, rate and sizes need a floor. Speeds, accelerations, angles and spins keep
    // their sign, which gives their direction.
    atLeast(life, 0);
    atLeast(lifeVar, 0);
    atLeast(emissionRate, 0);
    atLeast(startSize, 0);
    if (endSize != -1) atLeast(endSize, 0);
    // Far beyond any screen: keeps later arithmetic finite.
    constexpr float kLargest = 1e6f;
    // The sign survives, so a speed of -5e6 becomes -1e6, and an endSize of -1 is small enough to
    // pass unchanged.
    for (float* v : {&life, &lifeVar, &startSize, &startSizeVar, &endSize, &endSizeVar, &speed, &speedVar,
                     &startRadius, &startRadiusVar, &endRadius, &endRadiusVar, &emissionRate})
        if (std::fabs(*v) > kLargest) {
            *v = std::copysign(kLargest, *v);
            changed = true;
        }
    // One flag covers every correction, so a list with many bad values still logs a single line.
    if (changed) log("particles", "%s: out-of-range values clamped", source.c_str());
}

bool readParticleSystemConfig(const PlistValue& root, const std::string& source, ParticleSystemConfig& out) {
    if (!root.isDict()) {
        log("particles", "%s: not a particle file (no top dictionary)", source.c_str());
        return false;
    }
    Reader r{root};
    // Filled separately from the output, which stays untouched when the root is refused.
    ParticleSystemConfig c;
    // A list without this key gets a limit of 0 and so emits nothing.
    c.maxParticles = r.integer("maxParticles", 0);
    c.duration = r.number("duration", -1);
    c.life = r.number("particleLifespan", 0);
    c.lifeVar = r.number("particleLifespanVariance", 0);
    c.emissionRate = r.number("emissionRate", 0);
    c.angle = r.number("angle", 0);
    c.angleVar = r.number("angleVariance", 0);
    c.sourcePosition = Vec2(r.number("sourcePositionx", 0), r.number("sourcePositiony", 0));
    c.sourcePositionVar =
        Vec2(r.number("sourcePositionVariancex", 0), r.number("sourcePositionVariancey", 0));
    // Exactly 1 selects Radius; any other number falls back to Gravity. An unknown positionType
    // likewise becomes Free.
    c.emitterType = r.integer("emitterType", 0) == 1 ? ParticleSystemConfig::EmitterType::Radius
                                                     : ParticleSystemConfig::EmitterType::Gravity;
    int position = r.integer("positionType", 0);
    c.positionType = position == 1   ? ParticleSystemConfig::PositionType::Relative
                     : position == 2 ? ParticleSystemConfig::PositionType::Grouped
                                     : ParticleSystemConfig::PositionType::Free;

    c.gravity = Vec2(r.number("gravityx", 0), r.number("gravityy", 0));
    c.speed = r.number("speed", 0);
    c.speedVar = r.number("speedVariance", 0);
    c.radialAccel = r.number("radialAcceleration", 0);
    c.radialAccelVar = r.number("radialAccelVariance", "radialAccelerationVariance", 0);
    c.tangentialAccel = r.number("tangentialAcceleration", 0);
    c.tangentialAccelVar = r.number("tangentialAccelVariance", "tangentialAccelerationVariance", 0);
    c.rotationIsDir = r.number("rotationIsDir", 0) != 0;

    // The larger radius is the start, so particles normally spiral inwards: 100 to 0 over 2
    // seconds closes in by 50 a second.
    c.startRadius = r.number("maxRadius", 0);
    c.startRadiusVar = r.number("maxRadiusVariance", 0);
    c.endRadius = r.number("minRadius", 0);
    c.endRadiusVar = r.number("minRadiusVariance", 0);
    c.rotatePerSecond = r.number("rotatePerSecond", 0);
    c.rotatePerSecondVar = r.number("rotatePerSecondVariance", 0);

    c.startSize = r.number("startParticleSize", 0);
    c.startSizeVar = r.number("startParticleSizeVariance", 0);
    // A missing key means the size stays constant, whereas an explicit 0 shrinks particles to
    // nothing by the end of their lives.
    c.endSize = r.number("finishParticleSize", -1);
    c.endSizeVar = r.number("finishParticleSizeVariance", 0);
    // Missing colours mean opaque white, which leaves the picture's own colours unchanged.
    c.startColor = r.colour("startColor", 1);
    c.startColorVar = r.colour("startColorVariance", 0);
    c.endColor = r.colour("finishColor", 1);
    c.endColorVar = r.colour("finishColorVariance", 0);
    c.startSpin = r.number("rotationStart", 0);
    c.startSpinVar = r.number("rotationStartVariance", 0);
    c.endSpin = r.number("rotationEnd", 0);
    c.endSpinVar = r.number("rotationEndVariance", 0);

    // (1, 771) and (770, 771) are normal premultiplied blending; a destination factor of 1 adds.
    c.additive = r.integer("blendFuncDestination", 771) == 1;
    c.textureFileName = r.text("textureFileName");
    c.textureImageData = r.text("textureImageData");

    // Must precede the rate below, which relies on a finite, non-negative life and a count within
    // limits.
    c.sanitize(source);
    // With no usable rate, picks the one at which births balance deaths at the limit: 200
    // particles living 4 seconds need 50 a second. A life of 0 is left out to avoid dividing by
    // it.
    if (c.emissionRate <= 0 && c.life > 0) c.emissionRate = float(c.maxParticles) / c.life;
    out = std::move(c);
    return true;
}

}  // namespace engine
