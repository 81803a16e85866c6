#pragma once
// A 5 × 7 pixel font for the desktop host's overlays (no font library needed): letters in
// both cases, digits and common punctuation; anything else is drawn as a hollow box. Main thread only.
#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

namespace desktop {

class PixelFont {
public:
    static constexpr int kGlyphWidth = 5, kGlyphHeight = 7, kAdvance = 6;
    // Pixel width of `text` at `scale` screen pixels per font pixel.
    static int width(std::string_view text, int scale) { return int(text.size()) * kAdvance * scale - scale; }
    static void draw(SDL_Renderer* renderer, std::string_view text, int x, int y, int scale, SDL_Color color);
    // Centred on (cx, cy).
    static void drawCentred(SDL_Renderer* renderer, std::string_view text, int cx, int cy, int scale,
                            SDL_Color color);
    // Splits `text` into lines of at most `columns` characters, at spaces or slashes where it can.
    static std::vector<std::string> wrap(std::string_view text, size_t columns);
};

}  // namespace desktop
