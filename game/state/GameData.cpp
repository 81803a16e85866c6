/*
 * Builds and keeps the one game-state record. The constructor takes the configuration texts from
 * the data folder; getInstance then resets the choices, loads the stored values from Settings and
 * sizes the flag lists. The loading steps reach the record through getInstance again, so the order
 * inside that function matters. Later changes made through the setters stay in memory, since only
 * the loading steps write to Settings here.
 */
#include "game/state/GameData.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Settings.h"
#include "game/host/ADManager.h"
#include "game/state/GameConfiguration.h"

using namespace engine;

namespace {
GameData* g_instance = nullptr;

constexpr int kFlagsPerList = 30;
constexpr int kGongjuKeys = 25;
constexpr int kStartingPurse = 300;
// 64 << 10 is 65536 bytes, passed to readWholeFile as its limit.
constexpr size_t kMaxConfigBytes = size_t(64) << 10;  // twelve short texts
}  // namespace

GameData::GameData() {
    loadConfiguration();
}

void GameData::loadConfiguration() {
    // Ad identifiers and the interstitial network's signature are never compiled in, logged
    // or shown: the host's set-up leaves them in a file in the data folder.
    std::filesystem::path path = Settings::getInstance().getDirectory() / kConfigFileName;
    std::error_code error;
    std::optional<std::vector<uint8_t>> bytes = readWholeFile(path, &error, kMaxConfigBytes);
    if (!bytes) {
        // A missing file is an ordinary case and stays silent; other read errors are logged.
        // Either way the members keep their initial values: the default names and empty
        // identifiers.
        if (error != std::errc::no_such_file_or_directory)
            log("GameData", "ignoring %s: %s", kConfigFileName, error.message().c_str());
        return;
    }
    std::optional<GameConfiguration> config =
        parseGameConfiguration(bytes->data(), bytes->size(), kConfigFileName);
    if (!config) return;
    // The fallback also serves an entry of another type, because the parser has dropped it. A key
    // that is present with an empty string does replace the default.
    auto text = [&](const char* key, const std::string& fallback = std::string()) {
        auto it = config->find(key);
        return it != config->end() ? it->second : fallback;
    };
    _appname = text("appname", kDefaultAppname);
    _apppicname = text("apppicname", kDefaultApppicname);
    _appurl = text("appurl");
    _bannerid = text("bannerid");
    _amobid = text("amobid");
    _rewardvideoid = text("rewardvideoid");
    _cbid = text("cbid");
    _cbsig = text("cbsig");
    _UACode = text("UACode");
    _mobilecoreid = text("mobilecoreid");
    _adcolonyid = text("adcolonyid");
    _adcolonyzone = text("adcolonyzone");
}

bool GameData::flagAt(const FlagList& list, int index, const char* listName) {
    if (index < 0 || size_t(index) >= list.size()) {
        log("GameData", "%s: index %d outside 0..%zu ignored", listName, index, list.size());
        return false;
    }
    return list[size_t(index)];
}

void GameData::setFlagAt(FlagList& list, int index, bool value, const char* listName) {
    if (index < 0 || size_t(index) >= list.size()) {
        log("GameData", "%s: index %d outside 0..%zu ignored", listName, index, list.size());
        return;
    }
    list[size_t(index)] = value;
}

GameData* GameData::getInstance() {
    if (g_instance) return g_instance;
    // Registered before the loading steps, which call getInstance themselves.
    g_instance = new GameData();
    g_instance->initDressupData();
    g_instance->initMakeupData();
    g_instance->setGongjuData();
    g_instance->setLaunchTimes();
    GameData* d = g_instance;
    // Until this point the lists are empty, and flagAt and setFlagAt refuse every index on an
    // empty list. From here on 0 to 29 are valid.
    for (FlagList* list :
         {&d->eyeADVector, &d->hairADVector, &d->earringADVector, &d->necklaceADVector, &d->dressADVector,
          &d->shoesADVector, &d->dounongADVector, &d->tuanADVector, &d->toushiADVector, &d->guaigunADVector})
        list->assign(kFlagsPerList, false);
    d->setHuazhuangADVector(FlagList(kFlagsPerList, false));
    d->guankaDoneVector.assign(4, false);
    d->yeyingUnlockVector.assign(4, false);
    d->tutengVector.assign(9, false);
    d->tutengIndex = -1;
    return g_instance;
}

const GameData* GameData::peekInstance() {
    return g_instance;
}

void GameData::resetForTesting() {
    delete g_instance;
    g_instance = nullptr;
}

void GameData::initDressupData() {
    setHairIndex(-1);
    setNecklaceIndex(-1);
    setearringIndex(-1);
    setDressIndex(-1);
    setShoseIndex(-1);
}

// Also clears the hair, necklace and earring choices, but leaves dress and shoes as they are.
// Setting the render pointer to null only forgets it; nothing is released here.
void GameData::initMakeupData() {
    setMakeUpRender(nullptr);
    setHairIndex(-1);
    setNecklaceIndex(-1);
    setearringIndex(-1);
}

void GameData::setGongjuData() {
    Settings& store = Settings::getInstance();
    FlagList gongju;
    // Reads "gongju0" to "gongju24". An absent key counts as false, so the list has 25 entries
    // even on an empty store.
    for (int i = 0; i < kGongjuKeys; ++i)
        gongju.push_back(store.getBoolForKey("gongju" + std::to_string(i), false));
    getInstance()->setGongjuVector(gongju);

    // Despite its name, true means that the first start is already over.
    bool isFirstTimes = store.getBoolForKey("isFirstTimes", false);
    int money = store.getIntegerForKey("money", 0);
    // An empty store gives false and 0, so the purse starts at 300. Later the flag is true, and a
    // purse spent down to 0 stays at 0. An amount other than 0 is kept in both cases.
    getInstance()->setMoney(!isFirstTimes && money == 0 ? kStartingPurse : money);
    // One write for both: a run killed in between must not leave "first start done" without
    // the starting purse.
    store.setBoolForKey("isFirstTimes", true);
    store.setIntegerForKey("money", getInstance()->getMoney());
    store.flush();
}

void GameData::setLaunchTimes() {
    Settings& store = Settings::getInstance();
    int launchTimes = store.getIntegerForKey("launchtimes", 0);
    getInstance()->setLaunchTimes(launchTimes);
    store.setIntegerForKey("launchtimes", launchTimes);
}

void GameData::setRewardLockSprite(Node* node) {
    if (!node || !ADManager::getCacheRewardState()) return;
    // A node that already has a badge gets no second one, unless it also has a child tagged 121.
    if (node->getChildByName("RewardLock") && !node->getChildByTag(121)) return;
    Sprite* badge = Sprite::create("getfree.png");
    node->addChild(badge);
    // Cancels the node's own rotation so the badge is not tilted with it: a node at 30 degrees
    // gets a badge at -30.
    badge->setRotation(-node->getRotation());
    badge->setPosition(node->getContentSize().width * 0.5f, node->getContentSize().height * 0.5f);
    badge->setName("RewardLock");
    badge->setLocalZOrder(node->getLocalZOrder());
    rewardLockSprites.push_back(badge);
}
