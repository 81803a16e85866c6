#pragma once
// The hub layer in which the map and every room run. This holds the class-level members
// other parts of the game reach it through; the building of houses lives in GameScene.cpp.
#include "engine/scene/Scene.h"

class GameScene : public engine::Layer {
public:
    // The houseType being shown or about to be built.
    static int _houseIndex;
    // The game scene of the latest build (null before the first).
    static GameScene* gameScene;
    // Vertical offset of the menu buttons, set when the host shows a banner.
    static float menuOffY;
    static bool isrefresh;

    // The menu layer (tag 1113), or null when none is built.
    engine::Node* getMenuLayer() const { return getChildByTag(1113); }
};
