/*
 * Starts particle systems and keeps a list that pairs each one with an owner pointer, so callers
 * can later move or stop an effect knowing only the owner. Lookups go through firstOf and take the
 * oldest match. Stopping drops the record at once, while the system stays with its parent in the
 * scene.
 */
#include "game/app/GameEffectLayer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/interaction/GameOther.h"

using namespace engine;

GameEffectLayer* GameEffectLayer::_s_instance = nullptr;

GameEffectLayer* GameEffectLayer::getInstance() {
    // The new layer is not attached to anything here; the caller has to add it to a scene to keep
    // it alive.
    if (!_s_instance) _s_instance = create();
    return _s_instance;
}

GameEffectLayer::~GameEffectLayer() {
    if (_s_instance == this) _s_instance = nullptr;
}

void GameEffectLayer::addParticleSystemQuad(const std::string& fileName, Node* owner, Vec2 position,
                                            Node* parent, bool flipX, float rotation) {
    ParticleSystem* system = ParticleSystem::create(fileName);
    if (!system) {
        log("GameEffectLayer", "no particle system from %s", fileName.c_str());
        return;
    }
    if (parent)
        parent->addChild(system, 1);
    else
        addChild(system, -1);
    system->setPosition(position);
    system->setRotation(rotation);
    // Negating the current scale mirrors the system while keeping its size, where a plain -1 would
    // lose a scale set earlier.
    if (flipX) system->setScaleX(-system->getScaleX());
    const float small = GameOther::getWindowSmallScale();
    // With a small scale of 0.5, a start size of 20 becomes 40; the variance is divided alike so
    // the spread keeps its proportion.
    system->setStartSize(system->getStartSize() / small);
    system->setStartSizeVar(system->getStartSizeVar() / small);
    // Nothing checks for an earlier record, so one owner may hold several; each remove call then
    // takes one, oldest first.
    _particles.push_back({owner, system});
}

std::vector<EFFECTPARTICLE>::iterator GameEffectLayer::firstOf(Node* owner) {
    return std::find_if(_particles.begin(), _particles.end(),
                        [owner](const EFFECTPARTICLE& e) { return e.node == owner; });
}

void GameEffectLayer::moveParticleSystemQuad(Node* owner, Vec2 position) {
    auto it = firstOf(owner);
    if (it != _particles.end()) it->system->setPosition(position);
}

void GameEffectLayer::removeParticleSystemQuad(Node* owner) {
    auto it = firstOf(owner);
    if (it == _particles.end()) return;
    // Stopped before the erase, which invalidates the iterator and drops the record's reference.
    it->system->stopSystem();
    _particles.erase(it);
}

void GameEffectLayer::allRemoveParticleSystemQuad() {
    for (EFFECTPARTICLE& e : _particles) e.system->stopSystem();
    _particles.clear();
}
