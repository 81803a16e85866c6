/*
 * Sizes scenes and layers to the window as it is when they are initialised, and lets a colour
 * layer take its own size and draw its content box as a solid rectangle.
 */
#include "engine/scene/Scene.h"

#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"

namespace engine {

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool LayerColor::init(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return init(color, win.width, win.height);
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    setContentSize(Size(width, height));
    // Alpha is split off to become the node's opacity: (255, 0, 0, 128) gives red at opacity 128.
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    renderer.drawSolidRect(Rect(0, 0, getContentSize().width, getContentSize().height), worldTransform,
                           getDisplayedColor(), getDisplayedOpacity());
}

}  // namespace engine
