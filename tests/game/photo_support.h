#pragma once
// What the screen shows: the scene drawn now into a window-sized picture (as it is, or with
// some nodes hidden for that one drawing), and one pixel of such a picture (or of a photo) at
// a world point.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/runtime/Director.h"

namespace photo_test {

inline engine::RefPtr<engine::Image> drawn(engine::Node* scene) {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::RefPtr<engine::RenderTexture> target(engine::RenderTexture::create(win.width, win.height));
    target->beginWithClear(0, 0, 0, 0);
    target->visit(scene);
    target->end();
    engine::RefPtr<engine::Image> image(target->newImage());
    image->release();
    return image;
}

// The scene drawn with `hidden` left out; each node's visibility is restored afterwards.
inline engine::RefPtr<engine::Image> drawnWithout(engine::Node* scene,
                                                  const std::vector<engine::Node*>& hidden) {
    std::vector<bool> shown;
    for (engine::Node* n : hidden) shown.push_back(n->isVisible());
    for (engine::Node* n : hidden) n->setVisible(false);
    engine::RefPtr<engine::Image> image = drawn(scene);
    for (size_t i = 0; i < hidden.size(); ++i) hidden[i]->setVisible(shown[i]);
    return image;
}

inline std::array<uint8_t, 4> pixel(const engine::Image* image, engine::Vec2 world) {
    int x = int(world.x), y = image->getHeight() - 1 - int(world.y);
    const uint8_t* p = image->getData() + (size_t(y) * size_t(image->getWidth()) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace photo_test
