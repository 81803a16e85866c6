#pragma once
// Colours of the placeholder art: a pastel palette by name, or "#rrggbb[aa]".
#include <optional>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
    double r = 1, g = 1, b = 1, a = 1;  // 0..1, straight alpha
    bool operator==(const Rgba&) const = default;
};

// A palette name or "#rrggbb" / "#rrggbbaa"; nullopt for anything else.
std::optional<Rgba> parseColor(const std::string& text);
// The palette names in a fixed order (used to colour ranges without explicit colours).
const std::vector<std::string>& paletteNames();

Rgba mix(const Rgba& a, const Rgba& b, double t);
inline Rgba darker(const Rgba& c, double t = 0.35) {
    return mix(c, Rgba{0.22, 0.16, 0.26, c.a}, t);
}
inline Rgba lighter(const Rgba& c, double t = 0.5) {
    return mix(c, Rgba{1, 1, 1, c.a}, t);
}
inline Rgba withAlpha(Rgba c, double a) {
    c.a = a;
    return c;
}

}  // namespace assetgen
