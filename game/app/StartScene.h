#pragma once
// The title screen: the heroine and the peacock slide in, the title drops from above, and
// the start button pops up after 3 s and then pulses; touching it spins it and opens the
// game scene on the map. It also preloads the effects the whole game plays. Entered from
// the logo and again whenever the player leaves the game from the map. Every node belongs
// to the scene graph; the pointers kept here are not owning. Main thread only.
#include <string>

#include "engine/runtime/EventListener.h"
#include "engine/scene/Scene.h"
#include "game/app/House.h"

namespace engine {
class SkeletonNode;
}

class StartScene : public engine::Layer {
public:
    // The global sound switch the menu toggles; true at process start.
    static bool isSound;
    // Set by createScene: entered from the game scene (its banner is up) rather than the logo.
    static bool _isNoStart;

    static constexpr float kButtonDelay = 3.0f;  // seconds before the start button grows
    static constexpr float kButtonGrow = 0.4f;   // seconds it takes to grow
    static constexpr float kStartSpin = 0.5f;    // seconds of the spin before the game opens
    static constexpr int kMapHouse = kHouseMap;

    // `fromGame`: entered from the game scene rather than the logo. Autoreleased.
    static engine::Scene* createScene(bool fromGame);
    static StartScene* create() { return engine::createObject<StartScene>(); }

    bool init() override;

    // Every touch is accepted when it begins; the start button is tested when it ends.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    // The back key asks the host for its dialog; the screen stays.
    void onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event* event);

    // Read-outs for tests and the runner.
    engine::Node* getStartButton() const { return _startButton; }
    engine::Node* getStartGlow() const { return _startGlow; }
    engine::SkeletonNode* getPeacock() const { return _peacock; }
    engine::SkeletonNode* getHeroine() const { return _heroine; }
    bool isStartPressed() const { return _startPressed; }

    // The effects preloaded for the whole game, in order.
    static const char* const kPreloadedEffects[16];

private:
    void buildOpening(engine::Node* back, engine::Node* main, engine::Node* front, engine::Node* title);
    void addPeacock(engine::Node* main);
    void addHeroine(engine::Node* main);
    void dropTitle(engine::Node* title);
    void addLayer(engine::Node* container, const std::string& name);
    void popStartButton(engine::Node* start);
    void pulseStartButton();

    engine::Node* _startGlow = nullptr;    // "begin1_start"
    engine::Node* _startButton = nullptr;  // "begin2_start", the one that reacts
    engine::SkeletonNode* _peacock = nullptr;
    engine::SkeletonNode* _heroine = nullptr;
    bool _startPressed = false;
};
