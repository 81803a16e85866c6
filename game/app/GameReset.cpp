/*
 * Resets static state in two tiers: the per-build reset clears what belongs to one screen, and the
 * test reset runs it first and then restores the process-wide values. Pointers are only set to
 * null here; the objects behind them are not destroyed.
 */
#include "game/app/GameReset.h"

#include "game/app/GameEffectLayer.h"
#include "game/app/GameScene.h"
#include "game/app/GameSceneHouses.h"
#include "game/app/GameSoundManager.h"
#include "game/app/StartScene.h"
#include "game/host/ADManager.h"
#include "game/interaction/DropMediator.h"
#include "game/interaction/GameMediator.h"
#include "game/interaction/GameOther.h"
#include "game/state/GameData.h"

namespace GameReset {

void forNewBuild() {
    GameOther::forgetListPress();
    GameOther::clearEffect();
    GameOther::arrowRemoveFunc();
    GameOther::isLightCircleShow = false;
    GameOther::grayDressupVector.clear();
    // The game scene calls this before it creates the new room, so a pointer set by that room is
    // not wiped.
    GameMediator::instance = nullptr;
    DropMediator::_curListType = 0;
    // The hook is optional, and it runs for every house that has one, not just the house being
    // left.
    for (const HouseRow* row : GameSceneHouses::rows())
        if (row->resetClassState) row->resetClassState();
}

void wholeGameForTesting() {
    forNewBuild();
    GameOther::_babyExpAddValue = 0;
    GameData::resetForTesting();
    GameSoundManager::getInstance()->resetForTesting();
    ADManager::_isRewardCacheDone = false;
    ADManager::rewardCount = 0;
    GameScene::_houseIndex = 0;
    GameScene::gameScene = nullptr;
    GameScene::menuOffY = 0;
    StartScene::isSound = true;
    GameEffectLayer::_s_instance = nullptr;
}

}  // namespace GameReset
