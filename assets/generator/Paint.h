#pragma once
// What a picture looks like (kind, size, colours, label) and its rendering with cairo.
#include <cairo.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/generator/Color.h"

namespace assetgen {

class View;

struct PictureDescription {
    std::string kind;
    int width = 0, height = 0;  // pixels
    std::optional<Rgba> color, accent;
    std::string glyph, label;
    int variant = 0;
    // The label's pill at the top instead of the bottom (list items, whose bottom edge carries
    // the game's reward badge).
    bool captionOnTop = false;
    bool operator==(const PictureDescription&) const = default;
};

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

bool isKnownKind(const std::string& kind);
std::vector<std::string> knownKinds();

// The keys readPictureDescription reads.
inline constexpr const char* kPictureDescriptionKeys[] = {"kind",  "size",  "color",   "colors", "accent",
                                                          "glyph", "label", "variant", "caption"};

// Reads the PICTURE keys other than name/range from `v` (see docs/formats/manifest.md). `size`
// may be absent when `defaultSize` is given (layout nodes, skeleton regions). `index` is the
// position within a range: it picks colors[index] and the default variant; `number` replaces
// "%d" in the label.
PictureDescription readPictureDescription(const View& v, std::optional<std::array<int, 2>> defaultSize,
                                          int index, std::optional<int> number);
// `pattern` with its one "%d" replaced by `number`.
std::string expandNumber(const std::string& pattern, int number);

// An ARGB32 surface of desc.width × desc.height with the picture drawn on a transparent ground.
SurfacePtr renderPicture(const PictureDescription& desc);
// PNG bytes of a surface (8-bit RGBA; deterministic).
std::string encodePng(cairo_surface_t* surface);
// Frees cairo's and fontconfig's process-wide font caches (so leak checkers see a clean exit).
// Call once at the end, when no picture is being drawn.
void releaseFontCaches();

}  // namespace assetgen
