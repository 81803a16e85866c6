#pragma once
// The per-pixel arithmetic of the brush modes on one RGBA pixel (all four bytes alike), in
// single precision and truncated toward zero. Each step is its own statement so that no
// compiler fuses the multiply and add within an expression, and the game builds with
// -ffp-contract=off so that none fuses them across statements: the bytes must not depend on
// the build.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace drawpixel {

// memmove: nothing stops a caller from giving the canvas as its own draw image.
inline void copy(uint8_t* canvas, const uint8_t* draw, size_t pixels = 1) {
    std::memmove(canvas, draw, 4 * pixels);
}

// 60 % of the canvas plus 40 % of the draw image.
inline void clear(uint8_t* canvas, const uint8_t* draw) {
    for (int i = 0; i < 4; ++i) {
        const float kept = float(canvas[i]) * 0.6f;
        const float added = float(draw[i]) * 0.4f;
        canvas[i] = uint8_t(kept + added);
    }
}

// The cover weight at distance d of a brush of radius r (0 < d ≤ r): 0.2 at the centre, 0 at
// the rim.
struct CoverWeight {
    float w;
    float keep;  // 1 − w
};
inline CoverWeight coverWeight(int64_t r, int64_t d) {
    const float w = float(r - d) / float(r) * 0.2f;
    return {w, 1.0f - w};
}

inline void cover(uint8_t* canvas, const uint8_t* draw, CoverWeight weight) {
    for (int i = 0; i < 4; ++i) {
        const float kept = float(canvas[i]) * weight.keep;
        const float added = float(draw[i]) * weight.w;
        canvas[i] = uint8_t(kept + added);
    }
}

// Whole-pixel distance of (dx, dy) from a brush centre: exact along the axes, otherwise the
// double-precision root truncated.
inline int64_t coverDistance(int64_t dx, int64_t dy) {
    if (dx == 0) return dy < 0 ? -dy : dy;
    if (dy == 0) return dx < 0 ? -dx : dx;
    return int64_t(std::sqrt(double(dx) * double(dx) + double(dy) * double(dy)));
}

}  // namespace drawpixel
