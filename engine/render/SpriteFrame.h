#pragma once
// A rectangle of a texture, in texture pixels (origin top left), possibly stored rotated
// 90° clockwise in a frame sheet, with the trim offset and untrimmed size. Main thread only.
#include <string>

#include "engine/core/Create.h"
#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect) {
        return createObject<SpriteFrame>(texture, rect, false, Vec2::ZERO, rect.size);
    }
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize) {
        return createObject<SpriteFrame>(texture, rect, rotated, offset, originalSize);
    }
    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize) {
        _texture = texture;
        _rect = rect;
        _rotated = rotated;
        _offset = offset;
        _originalSize = originalSize;
        return true;
    }
    Texture2D* getTexture() const { return _texture.get(); }
    // The frame's rectangle in the texture, unrotated size (as drawn).
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    // Centre of the trimmed rect relative to the centre of the untrimmed picture, y up.
    const Vec2& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    // Name in the frame cache ("" when not cached).
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }

private:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
    std::string _name;
};

}  // namespace engine
