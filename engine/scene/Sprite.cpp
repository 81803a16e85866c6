/*
 * Turns a file, texture, rectangle or sprite frame into one set of drawing state: texture, source
 * rectangle, content size and offset. The initialisers and setters that receive a picture end in
 * the three-argument setTextureRect, which derives the size and offset, so the unflipped offset
 * must be set before it runs. draw then reads that state without changing it.
 */
#include "engine/scene/Sprite.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine {

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    Sprite* sprite = frame ? createWithSpriteFrame(frame) : create();
    // Written after creation because the frame's own name may be empty or differ; the name it was
    // looked up by wins.
    if (sprite && frame) sprite->_pictureName = frameName;
    return sprite;
}

bool Sprite::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::init(const std::string& fileName) {
    init();
    _pictureName = fileName;
    if (Texture2D* texture = TextureCache::getInstance().addImage(fileName)) setTexture(texture);
    return true;
}

bool Sprite::init(const std::string& fileName, const Rect& rect) {
    init(fileName);
    // Skipped when loading failed, so the empty sprite does not take the size of rect.
    if (_texture) setTextureRect(rect);
    return true;
}

bool Sprite::init(Texture2D* texture) {
    init();
    setTexture(texture);
    return true;
}

bool Sprite::init(Texture2D* texture, const Rect& rect) {
    init();
    _texture = texture;
    setTextureRect(rect);
    return true;
}

bool Sprite::init(SpriteFrame* frame) {
    init();
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(const std::string& fileName) {
    _pictureName = fileName;
    Texture2D* texture = TextureCache::getInstance().addImage(fileName);
    setTexture(texture);
}

void Sprite::setTexture(Texture2D* texture) {
    _texture = texture;
    // Clears the trim offset of an earlier frame first, since setTextureRect reads it.
    _unflippedOffsetPositionFromCenter = Vec2::ZERO;
    if (texture) setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
    else setTextureRect(Rect::ZERO);
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    // The negated tests catch NaN, which fails every comparison, as well as negative sizes.
    if (!(_rect.size.width >= 0) || !(_rect.size.height >= 0)) _rect = Rect::ZERO;
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    Vec2 relative = _unflippedOffsetPositionFromCenter;
    if (_flippedX) relative.x = -relative.x;
    if (_flippedY) relative.y = -relative.y;
    // Centres the trimmed rectangle in the untrimmed box, then shifts it: 60×40 in 100×80 with
    // offset (5, −3) sits at (25, 17), or at (15, 17) if _flippedX is set when this runs.
    _offsetPosition = Vec2(relative.x + (getContentSize().width - _rect.size.width) / 2,
                           relative.y + (getContentSize().height - _rect.size.height) / 2);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    if (!frame->getName().empty()) _pictureName = frame->getName();
    _texture = frame->getTexture();
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName)) setSpriteFrame(frame);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (!_texture) return nullptr;
    // Passes the unflipped offset and the untrimmed size, so setSpriteFrame on the result can
    // rebuild the same layout.
    SpriteFrame* frame = SpriteFrame::createWithTexture(_texture.get(), _rect, _rectRotated,
                                                        _unflippedOffsetPositionFromCenter, getContentSize());
    if (frame) frame->setName(_pictureName);
    return frame;
}

bool Sprite::isFrameMatching(const SpriteFrame* frame) const {
    // Rotation, offset and name are not compared.
    return frame && frame->getTexture() == _texture.get() && frame->getRect() == _rect;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    TexturedQuad quad;
    quad.texture = _texture.get();
    quad.source = _rect;
    quad.rotated = _rectRotated;
    quad.dest = Rect(_offsetPosition, _rect.size);
    quad.flipX = _flippedX;
    quad.flipY = _flippedY;
    renderer.drawTexture(quad, worldTransform, getDisplayedColor(), getDisplayedOpacity());
}

}  // namespace engine
