#pragma once
// How a drag icon looks and tilts, chosen by the dragged item's name. Plain tables, read in
// order (the first matching rule wins). Main thread only.
#include <optional>
#include <string>

namespace drop_icon {

enum class Source {
    Picture,     // a sprite of `picture`
    Clone,       // a copy of the dragged sprite
    OwnTexture,  // a sprite of the dragged item's own texture
};

struct Look {
    Source source;
    const char* picture;  // Source::Picture only
};

// Some items are drawn differently in hand than on the shelf.
Look lookFor(const std::string& targetName);

// Whether the makeup tilt rules apply: in the makeup room, or for a sponge anywhere.
bool usesMakeupTilts(int houseType, const std::string& targetName);
// The absolute angle (degrees, clockwise) the icon turns to in 0.2 s, or none.
std::optional<float> tiltFor(const std::string& targetName, bool makeupRules);

}  // namespace drop_icon
