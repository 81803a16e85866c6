#pragma once
// A progress bar: a picture of which only the first `percent` (0 … 100) is drawn, from the
// left (LEFT) or from the right (RIGHT). Its content size is the picture's. A picture that
// cannot be loaded gives an empty bar (reported missing once). Main thread only.
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class LoadingBar : public Node {
public:
    enum class Direction { LEFT, RIGHT };
    // Where the picture comes from: a file or a frame of the sprite-frame cache.
    enum class TextureResType { LOCAL, PLIST };

    static LoadingBar* create() { return createObject<LoadingBar>(); }
    static LoadingBar* create(const std::string& textureName, float percent = 0) {
        return createObject<LoadingBar>(textureName, TextureResType::LOCAL, percent);
    }
    static LoadingBar* create(const std::string& textureName, TextureResType type, float percent = 0) {
        return createObject<LoadingBar>(textureName, type, percent);
    }
    bool init() override;
    bool init(const std::string& textureName, TextureResType type, float percent);

    void loadTexture(const std::string& textureName, TextureResType type = TextureResType::LOCAL);
    // The name given to loadTexture ("" for none).
    const std::string& getTextureFile() const { return _textureFile; }
    TextureResType getTextureResType() const { return _resType; }
    // Clamped to 0 … 100; NaN is ignored.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;
    const char* getTypeName() const override { return "LoadingBar"; }

private:
    RefPtr<Sprite> _picture;  // holds the frame; not in the tree
    std::string _textureFile;
    TextureResType _resType = TextureResType::LOCAL;
    float _percent = 0;
    Direction _direction = Direction::LEFT;
};

}  // namespace engine
