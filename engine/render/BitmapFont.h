#pragma once
// A tiny built-in pixel font: 5 × 7 glyphs for printable ASCII in 6 × 8 cells (a column of
// spacing on the right, a row below). Any other code point shows a hollow box. Reentrant.
#include <cstdint>

namespace engine::bitmap_font {

inline constexpr int kCellWidth = 6, kCellHeight = 8;
inline constexpr int kGlyphWidth = 5, kGlyphHeight = 7;

// Whether pixel (x, y), y from the top, of the glyph for `codePoint` is ink.
bool ink(uint32_t codePoint, int x, int y);

}  // namespace engine::bitmap_font
