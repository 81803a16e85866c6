#pragma once
// The full-window layer above the room that carries particle effects (and the rooms' dragged
// copies of items). One per room build: the game scene clears `_s_instance`, takes a fresh
// layer and adds it at z-order 11, tag 1114. Effects are recorded by an owner node, which is
// only a key (never touched); each record keeps its particle system alive until the record
// goes. Main thread only.
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"

struct EFFECTPARTICLE {
    engine::Node* node = nullptr;                   // the owner key, not owned
    engine::RefPtr<engine::ParticleSystem> system;  // shown by its parent
};

class GameEffectLayer : public engine::Layer {
public:
    // The current layer (null when none); cleared when that layer is destroyed.
    static GameEffectLayer* _s_instance;
    // `_s_instance`, made (autoreleased) when null.
    static GameEffectLayer* getInstance();
    static GameEffectLayer* create() { return engine::createObject<GameEffectLayer>(); }
    ~GameEffectLayer() override;

    // A particle system from `fileName` on `parent` (z-order 1) or, without one, on this
    // layer below its other children (z-order -1), at `position` turned by `rotation`
    // degrees, mirrored by `flipX`, its particle sizes divided by the window's small scale so
    // they look the same on every screen; recorded under `owner`. A missing file is logged
    // and records nothing.
    void addParticleSystemQuad(const std::string& fileName, engine::Node* owner, engine::Vec2 position,
                               engine::Node* parent, bool flipX, float rotation);
    // The first record of `owner`: moves its system.
    void moveParticleSystemQuad(engine::Node* owner, engine::Vec2 position);
    // The first record of `owner`: its system stops emitting (live particles finish) and the
    // record goes.
    void removeParticleSystemQuad(engine::Node* owner);
    void allRemoveParticleSystemQuad();

    const std::vector<EFFECTPARTICLE>& getParticleRecords() const { return _particles; }

private:
    std::vector<EFFECTPARTICLE>::iterator firstOf(engine::Node* owner);

    std::vector<EFFECTPARTICLE> _particles;
};
