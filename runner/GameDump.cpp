/*
 * Builds the "game" part of the state dump as JSON, from the game's static fields, its record and
 * the running room, and adds a "painted" key to the nodes whose texture is a painted canvas.
 * dumpGameState() gathers the first part each time it is called. The second part works through a
 * callback that addGameDescribers() registers with the node dump, so it has to be called before a
 * dump that should show painted nodes.
 */
#include "runner/GameDump.h"

#include <cstdio>

#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameScene.h"
#include "game/app/RoomHooks.h"
#include "game/app/StartScene.h"
#include "game/host/ADManager.h"
#include "game/paint/DrawManager.h"
#include "game/state/GameData.h"
#include "runner/StateDump.h"

namespace runner {

using Json = nlohmann::json;

namespace {

Json flags(const std::vector<bool>& list) {
    Json out = Json::array();
    for (bool b : list) out.push_back(b);
    return out;
}

// The keys repeat the members' own spelling, odd ones included, because scripts address them by
// path, as in /game/gameData/ShoseIndex. The render object is reduced to whether it exists, and
// the last three lists to their sizes.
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
    j["MakeUpRender"] = d.getMakeUpRender() != nullptr;
    j["HairIndex"] = d.getHairIndex();
    j["NecklaceIndex"] = d.getNecklaceIndex();
    j["earringIndex"] = d.getearringIndex();
    j["DressIndex"] = d.getDressIndex();
    j["ShoseIndex"] = d.getShoseIndex();
    j["GongjuVector"] = flags(d.getGongjuVector());
    j["Money"] = d.getMoney();
    j["LaunchTimes"] = d.getLaunchTimes();
    j["rewardLockSprites"] = d.rewardLockSprites.size();
    j["listRewardBadges"] = d.listRewardBadges.size();
    j["listIcons"] = d.listIcons.size();
    return j;
}

// Gives null when there is no game scene or its room offers no dump hooks. Otherwise the room
// fills a RoomDump, whose entries become the keys of one object.
Json roomObject() {
    GameScene* scene = GameScene::gameScene;
    const DumpRoomHooks* room = scene ? scene->roomHooks<DumpRoomHooks>() : nullptr;
    if (!room) return nullptr;
    RoomDump dump;
    room->describeRoom(dump);
    Json out = Json::object();
    for (const auto& entry : dump.entries()) {
        const std::string& key = entry.first;
        // An entry's value is a variant; visiting it stores the held type, so numbers, booleans
        // and strings keep their JSON kind.
        std::visit([&out, &key](const auto& v) { out[key] = v; }, entry.second);
    }
    return out;
}

// Sixteen digits and the terminator fill the 17 bytes. Text is used because many JSON readers hold
// numbers as doubles, which lose digits above 2^53.
std::string hex64(uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// Size, an FNV-1a checksum of the shown pixels and how many differ from the file the canvas
// was loaded from (null when that file cannot be read or has another size).
Json paintedSummary(const engine::Texture2D& texture, const std::string& file) {
    const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    const uint32_t* shown = texture.getPixels();
    const size_t count = size_t(w) * size_t(h);
    uint64_t sum = 1469598103934665603ull;
    for (size_t i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b) {
            // Bytes are taken by shifting, lowest first, so the sum does not depend on the
            // machine's byte order: 0x11223344 feeds 44, 33, 22, 11.
            sum ^= (shown[i] >> (8 * b)) & 0xff;
            sum *= 1099511628211ull;
        }
    Json changed = nullptr;
    engine::RefPtr<engine::Image> source(new engine::Image());
    // The RefPtr holds a reference of its own, so the one from `new` is given back here; without
    // this the image would leak. The texture below is handled alike.
    source->release();
    engine::RefPtr<engine::Texture2D> original(new engine::Texture2D());
    original->release();
    // The size test must pass before the loop, which indexes both pixel arrays with the same
    // count.
    if (source->initWithImageFile(file) && original->initWithImage(source.get()) &&
        original->getPixelsWide() == w && original->getPixelsHigh() == h) {
        size_t differing = 0;
        // Counts whole pixels: one that differs in all four bytes adds 1.
        for (size_t i = 0; i < count; ++i) differing += shown[i] != original->getPixels()[i];
        changed = differing;
    }
    return {{"file", file}, {"size", Json::array({w, h})}, {"checksum", hex64(sum)}, {"changed", changed}};
}

void describePainted(const engine::Node& node, Json& object) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(&node);
    const engine::Texture2D* texture = sprite ? sprite->getTexture() : nullptr;
    if (!texture) return;
    const std::string& path = texture->getPath();
    const std::string prefix = DrawManager::kPaintedPrefix;
    // rfind from position 0 can match only at the start, so this is a prefix test; what follows
    // the prefix is the source picture's path.
    if (path.rfind(prefix, 0) != 0) return;
    object["painted"] = paintedSummary(*texture, path.substr(prefix.size()));
}

}  // namespace

// The flag keeps a second call from registering the same describer again.
void addGameDescribers() {
    static bool added = false;
    if (added) return;
    added = true;
    addNodeDescriber(&describePainted);
}

Json dumpGameState() {
    Json game;
    game["house"] = GameScene::_houseIndex;
    // Dumping must not create the record (creation reads and writes the stored keys).
    const GameData* data = GameData::peekInstance();
    game["gameData"] = data ? gameData(*data) : Json(nullptr);
    game["ads"] = {{"_isRewardCacheDone", ADManager::_isRewardCacheDone},
                   {"rewardCount", ADManager::rewardCount}};
    game["isSound"] = StartScene::isSound;
    game["room"] = roomObject();
    return game;
}

}  // namespace runner
