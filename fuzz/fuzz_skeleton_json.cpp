// Feeds arbitrary bytes to the skeleton reader; whatever reads is then posed, played and
// re-skinned so that the data the reader accepts is also safe to use.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonJson.h"

namespace {

// The atlas is parsed on the first call and its holder is never freed, so all inputs share one
// copy and no destructor runs for it at exit. Its three regions give the reader a plain, a rotated
// and an offset case: "c" is 10 by 10 inside an original of 13 by 14.
const std::shared_ptr<const engine::Atlas>& atlas() {
    static const auto* a = new std::shared_ptr<const engine::Atlas>(engine::Atlas::parse(
        R"({"pages": [{"file": "fuzz.png", "size": [64, 64], "regions": [
            {"name": "a", "x": 0, "y": 0, "width": 16, "height": 16},
            {"name": "b", "x": 16, "y": 0, "width": 8, "height": 24, "rotate": true},
            {"name": "c", "x": 40, "y": 0, "width": 10, "height": 10, "offset": [1, 2], "original": [13, 14]}]}]})",
        "fuzz.atlas"));
    return *a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    engine::LogRecord::getInstance().setEchoToStderr(false);
    // This instance outlives the call, so it is cleared to start each input without the entries of
    // the one before.
    engine::MissingAssets::getInstance().clear();
    // The length is passed explicitly, so zero bytes inside the input stay part of the text.
    std::string text(reinterpret_cast<const char*>(bytes), size);
    auto data = engine::readSkeletonJson(text, atlas(), 1.5f, "fuzz");
    if (!data) return 0;
    engine::Skeleton skeleton(data);
    engine::AnimationState state;
    state.setDefaultMix(0.1f);
    // The cap of 8 bounds the time one input can take. Even indices loop on track 0 and odd ones
    // do not, while track 1 gains one queued entry per round.
    for (size_t i = 0; i < data->animations.size() && i < 8; ++i) {
        state.setAnimation(0, data->animations[i].get(), i % 2 == 0);
        state.addAnimation(1, data->animations[i].get(), false, -0.05f);
        for (int step = 0; step < 4; ++step) {
            state.update(0.07f);
            state.apply(skeleton);
            skeleton.updateWorldTransform();
        }
    }
    // Skins are switched in turn with no reset between them, so the last one is worn when the
    // slots go back to the setup pose.
    for (const auto& skin : data->skins) skeleton.setSkin(skin.get());
    skeleton.setSlotsToSetupPose();
    skeleton.setFlipX(true);
    skeleton.updateWorldTransform();
    (void)skeleton.getBounds();
    return 0;
}
