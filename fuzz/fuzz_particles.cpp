// Feeds arbitrary bytes, as property-list text, to the particle file reader, then runs the
// emitter it yields: whatever the file says, the sanitised emitter must stay within its
// particle cap and keep every particle finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"
#include "engine/io/PropertyList.h"
#include "engine/scene/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    engine::LogRecord::getInstance().setEchoToStderr(false);
    auto root = engine::parsePropertyList(bytes, size, "fuzz.plist");
    if (!root) return 0;
    engine::ParticleSystemConfig config;
    if (!engine::readParticleSystemConfig(*root, "fuzz.plist", config)) return 0;
    engine::ParticleSystem* system = engine::ParticleSystem::createWithConfig(config, nullptr);
    if (!system) return 0;
    for (int step = 0; step < 8; ++step) {
        system->update(0.25f);
        if (system->getParticleCount() > size_t(config.maxParticles)) __builtin_trap();
        for (const auto& p : system->getParticles())
            if (!std::isfinite(p.pos.x) || !std::isfinite(p.pos.y) || !std::isfinite(p.size))
                __builtin_trap();
    }
    engine::AutoreleasePool::getInstance().clear();
    return 0;
}
