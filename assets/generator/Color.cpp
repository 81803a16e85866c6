/*
 * Turns colour text into floating-point RGBA and blends such colours. Text starting with # is read
 * as hex digits; other text is looked up in a fixed table of packed 0xRRGGBB values by exact,
 * case-sensitive match. Bad input gives an empty optional, so the caller decides how to report it.
 */
#include "assets/generator/Color.h"

#include <utility>

namespace assetgen {

namespace {

const std::vector<std::pair<std::string, unsigned>>& palette() {
    static const std::vector<std::pair<std::string, unsigned>> colors = {
        {"pink", 0xF7B8D0},       {"rose", 0xF29CB7},  {"coral", 0xF6A38E},    {"peach", 0xFFCBA4},
        {"apricot", 0xFBC88A},    {"lemon", 0xFCEB9C}, {"cream", 0xFFF6E0},    {"mint", 0xB5EAD7},
        {"sage", 0xC7DDB5},       {"teal", 0x8FD3CF},  {"sky", 0xAEDCF5},      {"blue", 0x9EC5F0},
        {"periwinkle", 0xB7B9F2}, {"lilac", 0xD7BDF2}, {"lavender", 0xE4D4F7}, {"plum", 0xC79ACB},
        {"sand", 0xEBD7B5},       {"brown", 0xB58A6A}, {"gold", 0xF5D06F},     {"red", 0xF08A8A},
        {"green", 0x9ED8A0},      {"white", 0xFFFFFF}, {"gray", 0xC9C9D1},     {"charcoal", 0x5C5668},
    };
    return colors;
}

// Returns -1 for a non-hex character, which parseColor tests for before it combines two digits.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Rgba fromHex(unsigned rgb, double a = 1) {
    return Rgba{((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}

}  // namespace

std::optional<Rgba> parseColor(const std::string& text) {
    if (!text.empty() && text[0] == '#') {
        if (text.size() != 7 && text.size() != 9) return std::nullopt;
        unsigned v[4] = {0, 0, 0, 255};
        // Each step reads one digit pair after the #: at i = 0, "#F7B8D0" gives 15 * 16 + 7 = 247
        // in v[0]. Seven characters end the loop after v[2], so alpha keeps its preset 255; nine
        // fill v[3] as well.
        for (size_t i = 0; i + 1 < text.size(); i += 2) {
            int hi = hexDigit(text[i + 1]), lo = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
            if (hi < 0 || lo < 0) return std::nullopt;
            v[i / 2] = unsigned(hi * 16 + lo);
        }
        return Rgba{v[0] / 255.0, v[1] / 255.0, v[2] / 255.0, v[3] / 255.0};
    }
    for (const auto& [name, rgb] : palette())
        if (name == text) return fromHex(rgb);
    return std::nullopt;
}

const std::vector<std::string>& paletteNames() {
    static const std::vector<std::string> names = [] {
        // The bright pastels first; neutrals are never picked automatically.
        std::vector<std::string> out;
        for (const char* n : {"pink", "sky", "mint", "lemon", "lilac", "peach", "teal", "coral", "periwinkle",
                              "sage", "rose", "apricot", "blue", "plum", "gold", "lavender"})
            out.push_back(n);
        return out;
    }();
    return names;
}

// Linear per channel, alpha included: t = 0 gives a and t = 1 gives b. t is not clamped, so values
// outside 0..1 can leave the colour range.
Rgba mix(const Rgba& a, const Rgba& b, double t) {
    return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace assetgen
