/*
 * Draws a cut-out strip of a sprite's picture, where the sprite only supplies the texture,
 * rectangle and offset and is never visited itself, and the percentage and direction are read
 * afresh at each draw.
 */
#include "engine/scene/LoadingBar.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace engine {

bool LoadingBar::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool LoadingBar::init(const std::string& textureName, TextureResType type, float percent) {
    init();
    loadTexture(textureName, type);
    setPercent(percent);
    return true;
}

void LoadingBar::loadTexture(const std::string& textureName, TextureResType type) {
    _textureFile = textureName;
    _resType = type;
    _picture = type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(textureName)
                                             : Sprite::create(textureName);
    setContentSize(_picture ? _picture->getContentSize() : Size::ZERO);
}

void LoadingBar::setPercent(float percent) {
    // std::clamp would pass NaN on, so it is stopped here and the old value stays.
    if (std::isnan(percent)) return;
    _percent = std::clamp(percent, 0.0f, 100.0f);
}

void LoadingBar::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    if (!_picture || !_picture->getTexture() || _percent <= 0) return;
    const Rect& rect = _picture->getTextureRect();
    const float w = rect.size.width, h = rect.size.height;
    // Whole texels only, so the bar's end is crisp.
    const float shown = std::round(w * _percent / 100.0f);
    if (shown <= 0 || h <= 0) return;
    // Source and destination both move by this amount, so the visible part stays in place instead
    // of sliding. At 25 % of a 200-wide picture, RIGHT shows 50 and skips 150.
    const float skipped = _direction == Direction::LEFT ? 0 : w - shown;
    TexturedQuad quad;
    quad.texture = _picture->getTexture();
    quad.rotated = _picture->isTextureRectRotated();
    // A frame stored turned a quarter clockwise runs along the texture's y axis.
    quad.source = Rect(rect.origin.x + (quad.rotated ? 0 : skipped),
                       rect.origin.y + (quad.rotated ? skipped : 0), shown, h);
    const Vec2& offset = _picture->getOffsetPosition();
    quad.dest = Rect(offset.x + skipped, offset.y, shown, h);
    renderer.drawTexture(quad, worldTransform, getDisplayedColor(), getDisplayedOpacity());
}

}  // namespace engine
