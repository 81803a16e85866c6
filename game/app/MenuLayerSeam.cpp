/*
 * Offers menu touches to a handler installed from outside and supplies the layer and flags to go
 * with them. Without a layer or a handler the touch is reported as not taken.
 */
#include "game/app/MenuLayerSeam.h"

#include "engine/core/Log.h"
#include "game/app/GameScene.h"

using namespace engine;

namespace {
MenuLayerSeam::Handler& handler() {
    static MenuLayerSeam::Handler h;
    return h;
}
}  // namespace

Node* MenuLayerSeam::menuLayer() {
    return GameScene::gameScene ? GameScene::gameScene->getMenuLayer() : nullptr;
}

std::pair<bool, bool> MenuLayerSeam::menuFlags() {
    // 14 is the map, without a back button; 7 is the totem room, which differs from the others in
    // the second flag.
    switch (GameScene::_houseIndex) {
        case 14:
            return {false, false};
        case 7:
            return {true, false};
        default:
            return {true, true};
    }
}

bool MenuLayerSeam::menuButton(Node* menu, Touch* touch, bool closeFirst, bool withBack, bool spare) {
    if (!menu) {
        log("MenuLayer", "menuButton: no menu layer");
        return false;
    }
    return handler() ? handler()(menu, touch, closeFirst, withBack, spare) : false;
}

void MenuLayerSeam::setHandler(Handler h) {
    handler() = std::move(h);
}
