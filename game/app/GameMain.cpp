/*
 * Fills the stage from the house's table row: each slot that names a file is loaded, scaled and
 * anchored by the reader manager, then added as a child. The house comes from GameScene's static
 * index, so that must be set before the stage is created.
 */
#include "game/app/GameMain.h"

#include "engine/core/Log.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameScene.h"
#include "game/app/GameSceneHouses.h"

using namespace engine;

GameMain* GameMain::gameMainInstance = nullptr;

GameMain::~GameMain() {
    if (gameMainInstance == this) gameMainInstance = nullptr;
}

bool GameMain::init() {
    if (!Layer::init()) return false;
    _house = GameScene::_houseIndex;
    // Set before the row lookup, so a house without a row still publishes a stage, with all slots
    // null.
    gameMainInstance = this;
    const HouseRow* row = GameSceneHouses::find(_house);
    if (!row) {
        log("GameMain", "house %d has no stage", _house);
        return true;
    }
    for (size_t i = 0; i < row->stage.size(); ++i) {
        const StageSlot& slot = row->stage[i];
        // Skipping keeps the slot number equal to the array index; later layouts do not move down.
        if (!slot.file) continue;
        _stageNodes[i] = GameReaderManager::getNodeReaderFile(slot.file, slot.anchor, slot.scaleMode);
        addChild(_stageNodes[i]);
    }
    return true;
}

Node* GameMain::getStageNode(int slot) const {
    // The range is tested while the value is still signed, so -1 gives null instead of a huge
    // index.
    return slot >= 0 && slot < kSlots ? _stageNodes[static_cast<size_t>(slot)] : nullptr;
}

void GameMain::Renwuzhengyan() {
    Node* mask = GameReaderManager::getNodeFromParent(_stageNodes[0], "biyan_mask");
    if (mask)
        mask->setVisible(false);
    else
        log("GameMain", "Renwuzhengyan: no \"biyan_mask\" on the stage");
}
