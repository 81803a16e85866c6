#pragma once
// The touch road's one way into the menu layer (MenuLayer::menuButton) until that class
// lands: it finds the running game scene's menu (tag 1113), knows the two flags the scene
// builds its menu with, and forwards an offered touch to whatever handler the menu layer
// installs. With no handler every touch is "not taken". Main thread only.
#include <functional>
#include <utility>

#include "engine/runtime/Event.h"
#include "engine/scene/Node.h"

class MenuLayerSeam {
public:
    // (menuLayer, touch, closeFirst, withBack, spare) → whether the menu took the touch.
    using Handler = std::function<bool(engine::Node*, engine::Touch*, bool, bool, bool)>;

    // The menu layer of GameScene::gameScene, or null while there is none.
    static engine::Node* menuLayer();
    // The flags the game scene builds its menu with for GameScene::_houseIndex: no back
    // button on the map (false, false), no spare flag in the totem room (true, false),
    // (true, true) in every other room.
    static std::pair<bool, bool> menuFlags();
    // MenuLayer::menuButton on `menuLayer`. A missing menu layer is logged and not taken.
    static bool menuButton(engine::Node* menuLayer, engine::Touch* touch, bool closeFirst, bool withBack,
                           bool spare);
    // Installed by the menu layer (and by tests); an empty handler restores "not taken".
    static void setHandler(Handler handler);

    MenuLayerSeam() = delete;
};
