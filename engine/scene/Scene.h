#pragma once
// The root of a tree the director runs; its content size is the window's. Main thread only.
#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create() { return createObject<Scene>(); }
    bool init() override;
    const char* getTypeName() const override { return "Scene"; }
};

// A full-window node, the usual base of screens.
class Layer : public Node {
public:
    static Layer* create() { return createObject<Layer>(); }
    bool init() override;
    const char* getTypeName() const override { return "Layer"; }
};

// A layer filled with one colour (its colour and opacity, cascaded as for any node).
class LayerColor : public Layer {
public:
    static LayerColor* create() { return createObject<LayerColor>(Color4B(0, 0, 0, 0)); }
    static LayerColor* create(const Color4B& color) { return createObject<LayerColor>(color); }
    static LayerColor* create(const Color4B& color, float width, float height) {
        return createObject<LayerColor>(color, width, height);
    }
    using Layer::init;
    bool init(const Color4B& color);
    bool init(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;
    const char* getTypeName() const override { return "LayerColor"; }
};

}  // namespace engine
