/*
 * Small value types for colour that start out white, opaque where they have alpha, and compare
 * channel by channel, with no conversion between them.
 */
#pragma once
// Colours: bytes 0..255 (Color3B, Color4B) or reals 0..1 (Color4F), straight alpha.
#include <cstdint>

namespace engine {

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B&) const = default;
    static const Color3B WHITE, BLACK, GRAY;
};
// Defined after the struct because a constexpr object needs its type complete; inline lets many
// sources include this header.
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::GRAY{166, 166, 166};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color4B&) const = default;
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    // Stores values as given, without clamping to 0..1.
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Exact float comparison: a NaN channel makes a colour unequal even to itself.
    constexpr bool operator==(const Color4F&) const = default;
};

}  // namespace engine
