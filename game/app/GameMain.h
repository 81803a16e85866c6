#pragma once
// The room stage: the house's main layout roots in five slots (0 to 4, empty ones null),
// added in slot order so a later slot draws above an earlier one. Slot 0 is handed to the
// room; rooms read the others through gameMainInstance. Roots are children of the stage.
// Main thread only.
#include <array>

#include "engine/scene/Scene.h"

class GameMain : public engine::Layer {
public:
    static GameMain* create() { return engine::createObject<GameMain>(); }
    static constexpr int kSlots = 5;

    // The stage last built (not owned); cleared when it is destroyed.
    static GameMain* gameMainInstance;

    ~GameMain() override;
    // Builds the slots for GameScene::_houseIndex.
    bool init() override;

    // Root of `slot`, null when empty or out of range.
    engine::Node* getStageNode(int slot) const;
    int getHouse() const { return _house; }

    // Opens the heroine's eyes: hides "biyan_mask" in slot 0 (when present).
    void Renwuzhengyan();

private:
    int _house = 0;
    std::array<engine::Node*, kSlots> _stageNodes{};
};
