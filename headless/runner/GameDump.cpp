/*
 * Copies the game's live state into one JSON object that playthrough scripts read through paths
 * such as /game/house. The statics of GameScene, ADManager and StartScene are dumped in any case,
 * while the GameData record is included only if it already exists. The keys are part of those
 * paths, so renaming one breaks the checks that use it.
 */
#include "headless/runner/GameDump.h"

#include "game/app/GameScene.h"
#include "game/app/StartScene.h"
#include "game/host/ADManager.h"
#include "game/state/GameData.h"

namespace runner {

using Json = nlohmann::json;

namespace {

// Starts from an array so that an empty list dumps as [] and not null. The loop variable is a
// plain bool because vector<bool> hands out proxy objects.
Json flags(const std::vector<bool>& list) {
    Json out = Json::array();
    for (bool b : list) out.push_back(b);
    return out;
}

Json gameData(const GameData& d) {
    Json j;
    j["huazhuangADVector"] = flags(d.getHuazhuangADVector());
    j["eyeADVector"] = flags(d.eyeADVector);
    j["hairADVector"] = flags(d.hairADVector);
    j["earringADVector"] = flags(d.earringADVector);
    j["necklaceADVector"] = flags(d.necklaceADVector);
    j["dressADVector"] = flags(d.dressADVector);
    j["shoesADVector"] = flags(d.shoesADVector);
    j["tuanADVector"] = flags(d.tuanADVector);
    j["dounongADVector"] = flags(d.dounongADVector);
    j["toushiADVector"] = flags(d.toushiADVector);
    j["guaigunADVector"] = flags(d.guaigunADVector);
    j["tutengIndex"] = d.tutengIndex;
    j["tutengVector"] = flags(d.tutengVector);
    j["guankaDoneVector"] = flags(d.guankaDoneVector);
    j["yeyingUnlockVector"] = flags(d.yeyingUnlockVector);
    // A pointer means nothing in a dump, so only whether a render exists is kept.
    j["MakeUpRender"] = d.getMakeUpRender() != nullptr;
    j["HairIndex"] = d.getHairIndex();
    j["NecklaceIndex"] = d.getNecklaceIndex();
    j["earringIndex"] = d.getearringIndex();
    j["DressIndex"] = d.getDressIndex();
    j["ShoseIndex"] = d.getShoseIndex();
    j["GongjuVector"] = flags(d.getGongjuVector());
    j["Money"] = d.getMoney();
    j["LaunchTimes"] = d.getLaunchTimes();
    // For these three lists just the sizes are kept, not the elements.
    j["rewardLockSprites"] = d.rewardLockSprites.size();
    j["listRewardBadges"] = d.listRewardBadges.size();
    j["listIcons"] = d.listIcons.size();
    return j;
}

}  // namespace

Json dumpGameState() {
    Json game;
    game["house"] = GameScene::_houseIndex;
    // Dumping must not create the record (creation reads and writes the stored keys).
    const GameData* data = GameData::peekInstance();
    game["gameData"] = data ? gameData(*data) : Json(nullptr);
    game["ads"] = {{"_isRewardCacheDone", ADManager::_isRewardCacheDone}, {"rewardCount", ADManager::rewardCount}};
    game["isSound"] = StartScene::isSound;
    return game;
}

}  // namespace runner
