#pragma once
// A textured rectangle: a whole texture, a sub-rectangle of it, or a sprite frame.
// A picture that cannot be loaded gives an empty sprite of zero size (reported missing
// once), never null. Main thread only.
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite : public Node {
public:
    static Sprite* create() { return createObject<Sprite>(); }
    static Sprite* create(const std::string& fileName) { return createObject<Sprite>(fileName); }
    static Sprite* create(const std::string& fileName, const Rect& rect) { return createObject<Sprite>(fileName, rect); }
    static Sprite* createWithTexture(Texture2D* texture) { return createObject<Sprite>(texture); }
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect) { return createObject<Sprite>(texture, rect); }
    static Sprite* createWithSpriteFrame(SpriteFrame* frame) { return createObject<Sprite>(frame); }
    // A frame from the sprite-frame cache; an unknown name gives an empty sprite.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    bool init() override;
    bool init(const std::string& fileName);
    bool init(const std::string& fileName, const Rect& rect);
    bool init(Texture2D* texture);
    bool init(Texture2D* texture, const Rect& rect);
    bool init(SpriteFrame* frame);

    // Replaces the picture; the content size becomes the new picture's size.
    void setTexture(const std::string& fileName);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture.get(); }
    // The sub-rectangle of the texture in texture pixels (origin top left).
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    // A new frame describing what is shown now (autoreleased); null without a texture.
    SpriteFrame* getSpriteFrame() const;
    // The file or frame name the picture came from ("" for none).
    const std::string& getPictureName() const { return _pictureName; }
    bool isFrameMatching(const SpriteFrame* frame) const;

    void setFlippedX(bool flipped) { _flippedX = flipped; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }
    // Where the trimmed rectangle sits inside the untrimmed content box (node space).
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;
    const char* getTypeName() const override { return "Sprite"; }

private:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _unflippedOffsetPositionFromCenter;
    Vec2 _offsetPosition;
    bool _flippedX = false, _flippedY = false;
    std::string _pictureName;
};

}  // namespace engine
