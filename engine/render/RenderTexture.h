#pragma once
// An off-screen picture that node trees are drawn into: begin(), visit(node)…, end(). World
// (0, 0) lands on the texture's bottom-left pixel corner, one point per pixel, so a tree laid
// out for the window draws into a window-sized texture exactly as on screen. As a node it
// shows its sprite, centred on its position. Main thread only.
#include <concepts>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class Image;

class RenderTexture : public Node {
public:
    using SaveCallback = std::function<void(RenderTexture*, const std::string&)>;

    // `width` × `height` pixels (truncated to whole pixels), 8-bit RGBA, transparent. Null (and
    // one log line) for a size below one pixel or above 16384.
    static RenderTexture* create(float width, float height) {
        return createObject<RenderTexture>(width, height);
    }
    using Node::init;
    bool init(float width, float height);

    // Drawing into the texture until end(); begin/end pairs nest across render textures.
    void begin();
    // begin(), then clear to the colour (straight, 0..1 each).
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // Sets every pixel now (straight colour, 0..1 each); needs no begin().
    void clear(float r, float g, float b, float a);
    // Draws `node` and its subtree with its world transform into the texture; outside
    // begin()/end() it is drawn on its own begin/end.
    void visit(Node* node);
    using Node::visit;
    bool isDrawing() const { return _drawing; }

    // The sprite showing the texture upright (the texture's rows already run top-down).
    Sprite* getSprite() const { return _sprite.get(); }
    Texture2D* getTexture() const { return _texture.get(); }
    // A new straight-RGBA copy of the contents, upright; the caller owns the reference.
    Image* newImage() const;

    // Writes the contents as a PNG (with or without alpha) during the next frame's drawing,
    // then calls `callback(this, path)` (the texture stays alive until then). The path is used
    // as given. Returns false, logging why, for an empty path.
    bool saveToFile(const std::string& path, bool withAlpha = true, SaveCallback callback = nullptr);
    template <class F>
    requires std::invocable<F&, RenderTexture*, const std::string&>
    bool saveToFile(const std::string& path, F&& callback) {
        return saveToFile(path, true, SaveCallback(std::forward<F>(callback)));
    }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;
    const char* getTypeName() const override { return "RenderTexture"; }

private:
    RefPtr<Texture2D> _texture;
    RefPtr<Sprite> _sprite;
    bool _drawing = false;
};

}  // namespace engine
