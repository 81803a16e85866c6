#pragma once
// The desktop window: an SDL window and renderer showing the engine's frame through a
// streaming texture, scaled to fit (letter-boxed) whatever size the window has, with the
// host's overlays drawn over it. Main thread only.
#include <SDL.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Geometry.h"

namespace desktop {

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens a resizable window of `width` × `height` pixels showing a frame of
    // `frameWidth` × `frameHeight` (centred, scaled to fit, a plain backdrop beside it).
    bool open(const std::string& title, int width, int height, int frameWidth, int frameHeight,
              std::string* error);
    // Copies the engine's last drawn frame into the texture.
    void uploadFrame();
    // Where the frame lies in the window's renderer pixels.
    SDL_Rect viewport() const;
    // Window coordinates (SDL's: origin top left) → frame points (origin bottom left, y up);
    // nullopt outside the frame.
    std::optional<engine::Vec2> toFrame(int x, int y) const;
    // Window coordinates → renderer pixels (differ on high-density screens).
    SDL_Point toRenderer(int x, int y) const;
    SDL_Renderer* renderer() const { return _renderer; }
    SDL_Window* window() const { return _window; }
    // Clears, draws the frame; the caller draws overlays and then calls present().
    void beginPresent();
    void present();
    // What the window shows now, as a PNG (call between beginPresent and present).
    bool savePicture(const std::filesystem::path& file, std::string* error) const;

private:
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _texture = nullptr;
    int _frameWidth = 0, _frameHeight = 0;
};

}  // namespace desktop
