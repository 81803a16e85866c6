#pragma once
// A particle emitter drawn as textured, tinted, rotated squares. Made from a particle
// property list (its picture named relative to the file's folder) or configured in code.
// It advances in update(dt) while on stage, drawing randomness from engine::Random, so runs
// replay exactly under a seed. A missing picture draws nothing (reported once); particles
// still live and die. Main thread only.
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystemConfig.h"

namespace engine {

class ParticleSystem : public Node {
public:
    using PositionType = ParticleSystemConfig::PositionType;

    // Null (one log line) when the file is missing or not a particle list.
    static ParticleSystem* create(const std::string& plistName) {
        return createObject<ParticleSystem>(plistName);
    }
    // An emitter of up to `count` particles with nothing else set (configure it in code).
    static ParticleSystem* createWithTotalParticles(int count) { return createObject<ParticleSystem>(count); }
    static ParticleSystem* createWithConfig(const ParticleSystemConfig& config, Texture2D* texture) {
        return createObject<ParticleSystem>(config, texture);
    }
    using Node::init;
    bool init(const std::string& plistName);
    bool init(int count);
    bool init(const ParticleSystemConfig& config, Texture2D* texture);

    // One live particle, in the system's space (Grouped) or as last drawn.
    struct Particle {
        Vec2 pos;       // relative to where the emitter was at birth
        Vec2 startPos;  // emitter at birth: world (Free) or parent space (Relative)
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;  // degrees, clockwise
        float timeToLive = 0;
        // Gravity emitters.
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // Radius emitters.
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };

    // --- Emission ---------------------------------------------------------------------
    // Stops emitting; live particles run out their lives.
    void stopSystem();
    // Starts emitting afresh from no particles.
    void resetSystem();
    bool isActive() const { return _active; }
    size_t getParticleCount() const { return _particles.size(); }
    const std::vector<Particle>& getParticles() const { return _particles; }
    // Removed from its parent once stopped and empty.
    void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

    // --- Configuration (values are sanitised as when read from a file) -----------------
    const ParticleSystemConfig& getConfig() const { return _config; }
    void setConfig(const ParticleSystemConfig& config);
    int getTotalParticles() const { return _config.maxParticles; }
    void setTotalParticles(int count);
    float getStartSize() const { return _config.startSize; }
    void setStartSize(float size);
    float getStartSizeVar() const { return _config.startSizeVar; }
    void setStartSizeVar(float variance);
    float getEndSize() const { return _config.endSize; }
    // -1 keeps each particle at its start size.
    void setEndSize(float size);
    float getDuration() const { return _config.duration; }
    void setDuration(float seconds);
    float getEmissionRate() const { return _config.emissionRate; }
    void setEmissionRate(float perSecond);
    PositionType getPositionType() const { return _config.positionType; }
    void setPositionType(PositionType type) { _config.positionType = type; }
    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture) { _texture = texture; }
    bool isBlendAdditive() const { return _config.additive; }
    void setBlendAdditive(bool additive) { _config.additive = additive; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;
    const char* getTypeName() const override { return "ParticleSystem"; }

private:
    // One setting changed, the rest kept; sanitised like a loaded config.
    template <class T, class V>
    void changeConfig(T ParticleSystemConfig::*field, V value) {
        ParticleSystemConfig c = _config;
        c.*field = T(value);
        setConfig(c);
    }
    void addParticle();
    void advance(Particle& p, float dt) const;
    Vec2 emitterOrigin() const;

    ParticleSystemConfig _config;
    RefPtr<Texture2D> _texture;
    std::string _source = "particles";
    std::vector<Particle> _particles;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
    float _elapsed = 0;
    float _emitCounter = 0;
};

}  // namespace engine
