#pragma once
// Our own span loop for the most common draw: a premultiplied picture, turned or scaled by an
// affine transform, sampled bilinearly with no repeat, composited OVER with no mask or a solid
// opacity. It reproduces pixman's own arithmetic (16.16 stepping, 7-bit bilinear weights,
// rounded multiplies) so the pixels are the same to the byte, and it walks each row only over
// the pixels whose footprint can touch the picture instead of its whole bounding box.
#include <pixman.h>

#include <cstdint>

namespace engine {

struct BilinearOverSpan {
    const uint32_t* source = nullptr;  // premultiplied a8r8g8b8
    int sourceStride = 0;              // in words
    int sourceWidth = 0, sourceHeight = 0;
    pixman_transform_t transform{};  // target pixel → source, 16.16, affine
    int sourceX = 0, sourceY = 0;    // what pixman gets as the composite's source origin
    uint32_t* target = nullptr;      // premultiplied a8r8g8b8
    int targetStride = 0;            // in words
    int x = 0, y = 0, width = 0, height = 0;
    uint8_t opacity = 255;
};

// Which inner loop runs over the pixels inside the picture: the widest this processor has
// (AVX2, picked once at start) or the SSE2 baseline, kept selectable for tests and benchmarks.
enum class SpanLoop { Best, Baseline };

// True when `transform` is affine (the last row 0 0 1).
bool isAffine(const pixman_transform_t& transform);
void compositeBilinearOver(const BilinearOverSpan& span, SpanLoop loop = SpanLoop::Best);
// Whether SpanLoop::Best is wider than the baseline here.
bool spanLoopIsWide();

}  // namespace engine
