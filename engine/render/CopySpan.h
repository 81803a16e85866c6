#pragma once
// Our loop for the plainest draw of all, a picture copied OVER the target at a whole-pixel
// offset with no mask or a solid opacity (every picture the draw cache replays). Runs of
// transparent texels are skipped and opaque runs stored as they are, eight pixels at a time;
// the rest is pixman's own OVER arithmetic, so the bytes are the same.
#include <cstdint>

namespace engine {

struct CopyOverSpan {
    const uint32_t* source = nullptr;  // premultiplied a8r8g8b8, the first texel copied
    int sourceStride = 0;              // in words
    uint32_t* target = nullptr;        // premultiplied a8r8g8b8, the first pixel written
    int targetStride = 0;              // in words
    int width = 0, height = 0;
    uint8_t opacity = 255;
};

// Whether this processor runs compositeCopyOver (it needs AVX2; else use pixman).
bool copySpanSupported();
void compositeCopyOver(const CopyOverSpan& span);

}  // namespace engine
