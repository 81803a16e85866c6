// Feeds arbitrary bytes to the atlas reader. An accepted atlas must keep its promises: every
// region can be found by name and its corners map inside its page.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/skeleton/Atlas.h"

namespace {
bool insidePage(engine::Vec2 uv) {
    return uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    engine::LogRecord::getInstance().setEchoToStderr(false);
    std::string text(reinterpret_cast<const char*>(bytes), size);
    auto atlas = engine::Atlas::parse(text, "fuzz.atlas");
    if (!atlas) return 0;
    for (const engine::AtlasRegion& r : atlas->getRegions()) {
        if (atlas->findRegion(r.name) != &r) __builtin_trap();
        if (!insidePage(r.pageUV(0, 0)) || !insidePage(r.pageUV(float(r.width), float(r.height))))
            __builtin_trap();
    }
    return 0;
}
