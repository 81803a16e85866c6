/*
 * Shows the engine's fixed-size frame in a resizable SDL window and maps pointer positions back
 * into it. After a successful open(), a frame goes through uploadFrame(), beginPresent() and
 * present(); whatever is drawn between the last two lands on top of the game. Three coordinate
 * systems meet here: window units, renderer pixels and frame pixels, with viewport() linking the
 * last two.
 */
#include "desktop/Window.h"

#include <algorithm>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"

namespace desktop {

// Released in reverse order of creation. The tests cover an open() that failed halfway.
Window::~Window() {
    if (_texture) SDL_DestroyTexture(_texture);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
}

bool Window::open(const std::string& title, int width, int height, int frameWidth, int frameHeight,
                  std::string* error) {
    _frameWidth = frameWidth;
    _frameHeight = frameHeight;
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
    // Falls back to software drawing where no accelerated renderer is available.
    if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_renderer) {
        *error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    // SDL reads this hint when a texture is created, so it has to come before the call below.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The renderer's frame is 32-bit ARGB words (premultiplied over opaque black, so opaque),
    // rows top-down: uploaded as it is, without a copy.
    _texture =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frameWidth, frameHeight);
    if (!_texture) {
        *error = std::string("cannot make the frame texture: ") + SDL_GetError();
        return false;
    }
    return true;
}

void Window::uploadFrame() {
    const engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    const uint32_t* pixels = renderer->getFramePixels();
    // The texture and row length are fixed by open(); a frame of another size is skipped and the
    // previous picture stays.
    if (pixels && renderer->getFrameWidth() == _frameWidth && renderer->getFrameHeight() == _frameHeight)
        SDL_UpdateTexture(_texture, nullptr, pixels, _frameWidth * 4);
}

SDL_Rect Window::viewport() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    // The smaller ratio makes the whole frame fit. A 540 x 960 frame in a 1000 x 960 output keeps
    // scale 1 and is centred at x = 230.
    double scale = std::min(double(w) / _frameWidth, double(h) / _frameHeight);
    int vw = std::max(1, int(_frameWidth * scale)), vh = std::max(1, int(_frameHeight * scale));
    return {(w - vw) / 2, (h - vh) / 2, vw, vh};
}

// On high-density screens the output has more pixels than the window has units: with 500 units
// over 1000 pixels, x = 100 becomes 200.
SDL_Point Window::toRenderer(int x, int y) const {
    int ww = 0, wh = 0, rw = 0, rh = 0;
    SDL_GetWindowSize(_window, &ww, &wh);
    SDL_GetRendererOutputSize(_renderer, &rw, &rh);
    if (ww <= 0 || wh <= 0) return {x, y};
    return {int(double(x) * rw / ww), int(double(y) * rh / wh)};
}

std::optional<engine::Vec2> Window::toFrame(int x, int y) const {
    SDL_Point p = toRenderer(x, y);
    SDL_Rect v = viewport();
    if (!SDL_PointInRect(&p, &v)) return std::nullopt;
    // Half a pixel is added to aim at the pixel's centre. The result's y counts upwards, so at
    // scale 1 the viewport's top left pixel becomes (0.5, 959.5) in a 960-high frame.
    double fx = (p.x - v.x + 0.5) * _frameWidth / v.w;
    double fy = (p.y - v.y + 0.5) * _frameHeight / v.h;
    return engine::Vec2(float(fx), float(_frameHeight - fy));
}

void Window::beginPresent() {
    // A soft warm backdrop beside the frame, calmer than black bars for a child's screen.
    SDL_SetRenderDrawColor(_renderer, 0xF3, 0xE3, 0xC8, 255);
    SDL_RenderClear(_renderer);
    SDL_Rect v = viewport();
    SDL_RenderCopy(_renderer, _texture, nullptr, &v);
}

void Window::present() {
    SDL_RenderPresent(_renderer);
}

// Call it after drawing and before present(), since SDL does not promise the back buffer's
// contents afterwards.
bool Window::savePicture(const std::filesystem::path& file, std::string* error) const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
        *error = std::string("cannot read the window: ") + SDL_GetError();
        return false;
    }
    // Every fourth byte is alpha; setting it to 255 makes the saved picture opaque.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    engine::Image* image = engine::Image::create();
    if (!image || !image->initWithRawData(pixels.data(), w, h) || !image->saveToFile(file.string(), false)) {
        *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace desktop
