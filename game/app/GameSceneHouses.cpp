/*
 * Keeps one constant row per house and answers the game scene's questions about it: what to build,
 * with which menu, and in which order rooms are ranked for rewards. Lookups by house go through
 * find, which lays a test's create function over the table's row, so menuFlags sees the same row
 * as the scene. The story card has an override of its own, consulted by storyCardFactory. The
 * table itself is not changed; both overrides live in function-local statics that stay in force
 * until a null override takes them back.
 */
#include "game/app/GameSceneHouses.h"

#include <algorithm>
#include <map>

#include "game/app/SelectScene.h"
#include "game/host/ADManager.h"
#include "game/rooms/DressUpMediator.h"
#include "game/rooms/MakeUpMediator.h"
#include "game/rooms/UI_chahua.h"
#include "game/rooms/UI_kongque.h"
#include "game/rooms/UI_tuteng.h"
#include "game/rooms/UI_yeying.h"
#include "game/rooms/UI_zhengli.h"
#include "game/rooms/UI_zhiliao.h"

namespace {

// Rooms land one by one: each names its create function (and, if it has any, its
// class-state reset) in its own row.
const HouseRow kHouses[] = {
    {.house = kHouseDressUp,
     .music = "bg_huanzhuang.mp3",
     .create = &DressUpMediator::createRoom,
     .card = {.shown = true, .voice = "chahua_velda1.mp3", .position = {96, 104}, .wait = 3.0f},
     .rewardRank = 2,
     .resetClassState = &DressUpMediator::resetClassState,
     .interstitial = &ADManager::showCBInterstial,
     .bgLayout = "bg_guanka1.csb",
     .stage = {{{"null.csb", "center", 1}}}},
    {.house = kHouseMakeup,
     .music = "bg_huazhuang.mp3",
     .create = &MakeUpMediator::createRoom,
     .card = {.shown = true, .voice = "chahua_velda2.mp3", .position = {89, 93}, .wait = 8.0f},
     .rewardRank = 1,
     .resetClassState = &MakeUpMediator::resetClassState,
     .pageCount = 10,
     .bgLayout = "bg_guanka2.csb",
     .stage = {{{"guanka2.csb", "center", 0}}}},
    {.house = kHousePeacock,
     .music = "bg_kongque.mp3",
     .create = &UI_kongque::createRoom,
     .card = {.shown = true, .voice = "chahua_velda3.mp3", .position = {62, 101}, .wait = 3.0f},
     .rewardRank = 3,
     .resetClassState = &UI_kongque::resetClassState,
     .interstitial = &ADManager::showCBInterstial,
     .bgLayout = "bg_guanka3.csb",
     .stage = {{{"null.csb", "center", 0}, {"guanka3_ui2.csb", "bottom", 0}}}},
    {.house = kHouseTidyUp,
     .music = "bg_zhengli.mp3",
     .create = &UI_zhengli::createRoom,
     .card = {.shown = true, .voice = "chahua_alina4.mp3", .position = {86, 85}, .wait = 3.0f},
     .rewardRank = 5,
     .resetClassState = &UI_zhengli::resetClassState,
     .bgLayout = "bg_guanka4.csb",
     .bgSkeleton = "guanka4_beijing",
     .stage = {{{"guanka4.csb", "center", 0}, {"guanka4_ui.csb", "left_center", 0}}}},
    {.house = kHouseTreatment,
     .music = "bg_zhiliao.mp3",
     .create = &UI_zhiliao::createRoom,
     .card = {.shown = true, .voice = "chahua_chris5.mp3", .position = {61, 95}, .wait = 3.0f},
     .rewardRank = 4,
     .resetClassState = &UI_zhiliao::resetClassState,
     .interstitial = &ADManager::showCBInterstial,
     .bgLayout = "null.csb",
     .bgSkeleton = "guanka5beijing_houceng",
     .stage = {{{"null.csb", "center", 0}}}},
    {.house = kHouseConcert,
     .music = "bg_yeying.mp3",
     .create = &UI_yeying::createRoom,
     .card = {.shown = true, .voice = "chahua_velda6.mp3", .position = {83, 112}, .wait = 4.5f},
     .resetClassState = &UI_yeying::resetClassState,
     .interstitial = &ADManager::showAmobInterstial,
     .bgLayout = "null.csb",
     .bgSkeleton = "guanka6_beijing_houceng",
     .stage = {{{"null.csb", "center", 0}, {"null.csb", "center", 4}, {"guanka6.csb", "center", 0}}}},
    {.house = kHouseTotem,
     .music = "bg_tuteng.mp3",
     .create = &UI_tuteng::createRoom,
     .resetClassState = &UI_tuteng::resetClassState,
     .interstitial = &ADManager::showCBInterstial,
     .menu = {.withBack = true, .spare = false},
     .bgLayout = "bg_tuteng.csb",
     .stage = {{{"tuteng.csb", "center", 0}}}},
    // The map: no interstitial, no back button.
    {.house = kHouseMap,
     .music = "bg_select.mp3",
     .create = &SelectScene::createRoom,
     .menu = {.withBack = false, .spare = false},
     .bgLayout = "bg_select.csb",
     .bgScaleMode = 2,
     .stage = {{{"null.csb", "center", 2}}}},
};

// The story card (tag 1116) of the rows whose card is shown.
engine::Node* (*const kStoryCard)() = &UI_chahua::createCard;

// Create functions that tests put in place, keyed by house number. As a function-local static the
// map is built on first use, so it does not depend on the initialisation order of other globals.
std::map<int, ButtonMediator* (*)()>& contentOverrides() {
    static std::map<int, ButtonMediator* (*)()> overrides;
    return overrides;
}

// Returns a reference to the static pointer, not a copy, so a caller can assign through the call,
// as overrideStoryCardForTesting does. Null means no override.
engine::Node* (*&storyCardOverride())() {
    static engine::Node* (*create)() = nullptr;
    return create;
}

}  // namespace

namespace GameSceneHouses {

// Walks the table and stops at the first row of that house number. A plain house gets a pointer to
// the constant row, which stays valid for the whole run. An override for a number with no row has
// no effect, because the map is consulted after a row has matched.
const HouseRow* find(int house) {
    static HouseRow patched{};  // main thread only
    for (const HouseRow& row : kHouses) {
        if (row.house != house) continue;
        auto it = contentOverrides().find(house);
        if (it == contentOverrides().end()) return &row;
        // One buffer serves all overridden houses, so the pointer handed out holds its content
        // until the next find of an overridden house rewrites it. Only create differs from the
        // table; music, card, menu and stage stay the room's own.
        patched = row;
        patched.create = it->second;
        return &patched;
    }
    return nullptr;
}

// The pointers lead into the constant table, so overrides do not show here; use find for the
// create function in force.
std::vector<const HouseRow*> rows() {
    std::vector<const HouseRow*> all;
    for (const HouseRow& row : kHouses) all.push_back(&row);
    return all;
}

// With the present table the order is make-up (1), dress-up (2), peacock (3), treatment (4),
// tidy-up (5). Concert, totem and map keep the default rank 0 and are left out. Like rows, it
// points at the table's own entries, without overrides.
std::vector<const HouseRow*> byRewardRank() {
    std::vector<const HouseRow*> ranked;
    for (const HouseRow& row : kHouses)
        if (row.rewardRank > 0) ranked.push_back(&row);
    // Stable, so two rows given the same rank would keep their table order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const HouseRow* a, const HouseRow* b) { return a->rewardRank < b->rewardRank; });
    return ranked;
}

// The map answers false, false and the totem room true, false; the other rows leave menu at its
// defaults. A number without a row, such as 15, gets those same defaults instead of an error.
MenuFlags menuFlags(int house) {
    const HouseRow* row = find(house);
    return row ? row->menu : MenuFlags{};
}

engine::Node* (*storyCardFactory())() {
    return storyCardOverride() ? storyCardOverride() : kStoryCard;
}

// A null create erases the entry instead of storing null, so find goes back to the table's row.
// Storing null would make find return a row without a room.
void overrideContentForTesting(int house, ButtonMediator* (*create)()) {
    if (create)
        contentOverrides()[house] = create;
    else
        contentOverrides().erase(house);
}

void overrideStoryCardForTesting(engine::Node* (*create)()) {
    storyCardOverride() = create;
}

}  // namespace GameSceneHouses
