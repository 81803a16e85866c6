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
    // Upright pictures only (compositeBilinearScaled): texels beyond the edge repeat the edge's
    // instead of being transparent, and, with `replace`, the sample replaces the target pixel
    // instead of going OVER it.
    bool padEdges = false, replace = false;
    // Upright pictures only: instead of colour, an a8 stencil (rows of `stencilStride` bytes)
    // whose pixels become 255 where the sample's alpha is above `threshold` (0–254); the others
    // stay as they are.
    uint8_t* stencil = nullptr;
    int stencilStride = 0, threshold = 0;
};

// Which inner loop runs over the pixels inside the picture: the widest this processor has
// (AVX2, picked once at start) or the SSE2 baseline, kept selectable for tests and benchmarks.
enum class SpanLoop { Best, Baseline };

// True when `transform` is affine (the last row 0 0 1).
bool isAffine(const pixman_transform_t& transform);
void compositeBilinearOver(const BilinearOverSpan& span, SpanLoop loop = SpanLoop::Best);
// Whether SpanLoop::Best is wider than the baseline here.
bool spanLoopIsWide();

// pixman's 3-D point transform of a 16.16 vector, one row of the matrix (split products,
// rounded once), as both span loops step.
int64_t transformRow(const pixman_transform_t& transform, int row, int64_t x, int64_t y, int64_t w);

// Upright pictures, scaled but not turned, blended a row at a time: each target row's two source
// rows are blended once per texel, then each pixel only between two neighbours. Same bytes as
// pixman, with no repeat or with the edge repeated. Only where scaledSpanSupported says so: an
// upright transform stepping at most two texels a pixel (more and the row blend costs more
// than it saves), on a processor with AVX2.
bool scaledSpanSupported(const BilinearOverSpan& span);
void compositeBilinearScaled(const BilinearOverSpan& span);

}  // namespace engine
