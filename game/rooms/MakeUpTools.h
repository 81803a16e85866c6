#pragma once
// The makeup desk's painting tools by name: which canvas of the face each one paints, the
// files of the stroke, its brush radius and where its tip sits on the tilted drag icon. Plain
// tables, read in order (the first text the name contains wins). Main thread only.
#include <string>

#include "engine/core/Geometry.h"

namespace engine {
class Sprite;
}

namespace makeup_tools {

struct Tool {
    const char* text;        // contained in the desk item's name
    const char* canvas;      // the canvas sprite, a child of the face node
    const char* canvasFile;  // "" when the tool paints nothing
    const char* drawFile;    // printf pattern with the tool's number
    int radius;
    // The tip, from the touch: up the icon by h (1 − anchor y), leaning by these factors of
    // the tilt, less the offsets (scaled by the window or by the icon's own scale).
    float leanX, leanY;
    float windowOffX, windowOffY;
    float iconOffX, iconOffY;
};

// The tool whose text `name` contains, or null.
const Tool* toolFor(const std::string& name);
// Whether the tool prepares a stroke (the eyeliner has no canvas file and does not).
inline bool paints(const Tool& tool) {
    return tool.canvasFile[0] != '\0';
}
// The draw picture of the tool called `name` ("lipstick3" → "mouth3.png").
std::string drawFileFor(const Tool& tool, const std::string& name);
// The tip of `icon` held at `touch` (world space).
engine::Vec2 tipOf(const Tool& tool, engine::Vec2 touch, engine::Sprite* icon);

// `pattern` (one %d) with `n`.
std::string numbered(const char* pattern, int n);

// The number a container's name ends with: its last character when the name is
// `singleDigitLength` long, else its last two, of which only the digits that end the name
// count; -1 when there are none or the name is too short.
int trailingNumber(const std::string& name, size_t singleDigitLength);
// The number that is all of the name after `text` ("browbrushtong3" → 3); -1 when the rest
// is empty or not all digits, or `text` is not in the name.
int numberAfter(const std::string& name, const char* text);

}  // namespace makeup_tools
