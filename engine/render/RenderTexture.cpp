/*
 * Draws node trees into a texture by making it the renderer's current target between begin() and
 * end(), and shows the result through a sprite kept outside the tree. clear() writes the pixels
 * directly and needs no target. saveToFile() only queues the work, so the file gets the contents
 * as they are when that work runs.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"

namespace engine {

namespace {

uint8_t unitToByte(float v) {
    // Rounds to nearest, so 0.5 gives lround(127.5) = 128; NaN and infinity give 0.
    return std::isfinite(v) ? uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)) : 0;
}

Renderer& renderer() {
    return *Director::getInstance()->getRenderer();
}

}  // namespace

bool RenderTexture::init(float width, float height) {
    // Written as a negated condition so that NaN, which fails each comparison, is refused as well.
    if (!(width >= 1 && height >= 1 && width < 16385 && height < 16385)) {
        log("render", "render texture of %g x %g pixels refused", double(width), double(height));
        return false;
    }
    RefPtr<Texture2D> texture(new Texture2D());
    // Gives up the reference the object was created with, leaving the RefPtr's as the only one.
    texture->release();
    if (!texture->initWithSize(int(width), int(height))) return false;
    _texture = texture;
    _sprite = Sprite::createWithTexture(texture.get());
    return bool(_sprite);
}

void RenderTexture::begin() {
    if (_drawing) {
        log("render", "render texture begun twice");
        return;
    }
    // Stays false when the renderer refuses the texture, so end() will not pop a target that was
    // never pushed.
    _drawing = renderer().pushTarget(_texture.get());
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::end() {
    if (!_drawing) {
        log("render", "render texture ended without begin");
        return;
    }
    renderer().popTarget(_texture.get());
    _drawing = false;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    const uint32_t alpha = unitToByte(a);
    // Adding 127 rounds to nearest: channel 255 at alpha 128 gives (32640 + 127) / 255 = 128.
    auto premultiply = [alpha](float c) { return (uint32_t(unitToByte(c)) * alpha + 127) / 255; };
    const uint32_t pixel = (alpha << 24) | (premultiply(r) << 16) | (premultiply(g) << 8) | premultiply(b);
    uint32_t* pixels = _texture->getPixels();
    std::fill(pixels, pixels + size_t(_texture->getPixelsWide()) * size_t(_texture->getPixelsHigh()), pixel);
    _texture->markChanged();
}

void RenderTexture::visit(Node* node) {
    if (!node) return;
    const bool ownPass = !_drawing;
    if (ownPass) begin();
    if (!_drawing) return;
    renderer().drawNode(node);
    if (ownPass) end();
}

Image* RenderTexture::newImage() const {
    return _texture->newImage();
}

bool RenderTexture::saveToFile(const std::string& path, bool withAlpha, SaveCallback callback) {
    if (path.empty()) {
        log("render", "render texture not saved: no path");
        return false;
    }
    Renderer* r = &renderer();
    // Keeps this node alive until the queued work has run.
    RefPtr<RenderTexture> self(this);
    r->runAfterFrame([self, path, withAlpha, callback = std::move(callback)] {
        RefPtr<Image> image(self->newImage());
        image->release();  // the RefPtr keeps the one reference newImage gave
        image->saveToFile(path, withAlpha);
        if (callback) callback(self.get(), path);
    });
    // When frames are not drawn (headless runs), the next frame's update does the work.
    Director::getInstance()->getScheduler()->schedule(
        r, "render.pending",
        [r](float) {
            // Asked when the update fires, not when the save was requested; with drawing enabled
            // the work is left to Renderer::endFrame().
            if (!Director::getInstance()->isDrawingEnabled()) r->runPendingWork();
        },
        0, 0, 0, false);
    return true;
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    if (!_sprite) return;
    // The sprite is not in the tree, so hand it what this node's ancestors cascade.
    const uint8_t ownOpacity = _sprite->getOpacity();
    const Color3B ownColor = _sprite->getColor();
    const uint8_t opacity = getDisplayedOpacity();
    const Color3B color = getDisplayedColor();
    auto times = [](uint8_t p, uint8_t q) { return uint8_t((unsigned(p) * q + 127) / 255); };
    _sprite->setOpacity(times(ownOpacity, opacity));
    _sprite->setColor(
        Color3B(times(ownColor.r, color.r), times(ownColor.g, color.g), times(ownColor.b, color.b)));
    _sprite->visit(renderer, worldTransform);
    // The sprite's own values are put back, or the cascade would be multiplied in again at each
    // draw.
    _sprite->setOpacity(ownOpacity);
    _sprite->setColor(ownColor);
}

}  // namespace engine
