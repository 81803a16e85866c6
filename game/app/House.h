#pragma once
// The houses the game scene builds, by name. The values are the game's own house numbers
// (what GameScene::_houseIndex holds and what the map's stations lead to).

enum House : int {
    kHouseDressUp = 1,
    kHouseMakeup = 2,
    kHousePeacock = 3,
    kHouseTidyUp = 4,
    kHouseTreatment = 5,
    kHouseConcert = 6,
    kHouseTotem = 7,
    kHouseMap = 14,
    kHouseNothing = 15,  // nothing to build: the game is leaving the scene
};
