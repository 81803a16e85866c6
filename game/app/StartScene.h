#pragma once
// The title screen.
#include "engine/scene/Scene.h"

class StartScene : public engine::Layer {
public:
    // The global sound switch the menu toggles; true at process start.
    static bool isSound;

    // `fromGame`: entered from the game scene (back on the map) rather than from the logo.
    static engine::Scene* createScene(bool fromGame);
};
