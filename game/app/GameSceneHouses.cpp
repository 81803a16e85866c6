#include "game/app/GameSceneHouses.h"

#include <map>

#include "game/app/SelectScene.h"
#include "game/host/ADManager.h"
#include "game/rooms/DressUpMediator.h"
#include "game/rooms/UI_chahua.h"
#include "game/rooms/UI_zhiliao.h"

namespace {

// Rooms land one by one: each replaces its `nullptr` here with `&TheRoom::createRoom`.
const HouseRow kHouses[] = {
    {1,
     "bg_huanzhuang.mp3",
     &DressUpMediator::createRoom,
     1,
     &ADManager::showCBInterstial,
     true,
     true,
     true,
     "bg_guanka1.csb",
     4,
     nullptr,
     {{{"null.csb", "center", 1}, {}, {}}}},
    {2,
     "bg_huazhuang.mp3",
     nullptr,
     10,
     nullptr,
     true,
     true,
     true,
     "bg_guanka2.csb",
     4,
     nullptr,
     {{{"guanka2.csb", "center", 0}, {}, {}}}},
    {3,
     "bg_kongque.mp3",
     nullptr,
     1,
     &ADManager::showCBInterstial,
     true,
     true,
     true,
     "bg_guanka3.csb",
     4,
     nullptr,
     {{{"null.csb", "center", 0}, {"guanka3_ui2.csb", "bottom", 0}, {}}}},
    {4,
     "bg_zhengli.mp3",
     nullptr,
     1,
     nullptr,
     true,
     true,
     true,
     "bg_guanka4.csb",
     4,
     "guanka4_beijing",
     {{{"guanka4.csb", "center", 0}, {"guanka4_ui.csb", "left_center", 0}, {}}}},
    {5,
     "bg_zhiliao.mp3",
     &UI_zhiliao::createRoom,
     1,
     &ADManager::showCBInterstial,
     true,
     true,
     true,
     "null.csb",
     4,
     "guanka5beijing_houceng",
     {{{"null.csb", "center", 0}, {}, {}}}},
    {6,
     "bg_yeying.mp3",
     nullptr,
     1,
     &ADManager::showAmobInterstial,
     true,
     true,
     true,
     "null.csb",
     4,
     "guanka6_beijing_houceng",
     {{{"null.csb", "center", 0}, {"null.csb", "center", 4}, {"guanka6.csb", "center", 0}}}},
    {7,
     "bg_tuteng.mp3",
     nullptr,
     1,
     &ADManager::showCBInterstial,
     true,
     false,
     false,
     "bg_tuteng.csb",
     4,
     nullptr,
     {{{"tuteng.csb", "center", 0}, {}, {}}}},
    // The map: no delayed call, no back button.
    {14,
     "bg_select.mp3",
     &SelectScene::createRoom,
     1,
     nullptr,
     false,
     false,
     false,
     "bg_select.csb",
     2,
     nullptr,
     {{{"null.csb", "center", 2}, {}, {}}}},
};

// The story card (tag 1116) of rooms 1 to 6.
engine::Node* (*const kStoryCard)() = &UI_chahua::createCard;

std::map<int, ButtonMediator* (*)()>& contentOverrides() {
    static std::map<int, ButtonMediator* (*)()> overrides;
    return overrides;
}

engine::Node* (*&storyCardOverride())() {
    static engine::Node* (*create)() = nullptr;
    return create;
}

}  // namespace

namespace GameSceneHouses {

const HouseRow* find(int house) {
    static HouseRow patched{};  // main thread only
    for (const HouseRow& row : kHouses) {
        if (row.house != house) continue;
        auto it = contentOverrides().find(house);
        if (it == contentOverrides().end()) return &row;
        patched = row;
        patched.createContent = it->second;
        return &patched;
    }
    return nullptr;
}

engine::Node* (*storyCardFactory())() {
    return storyCardOverride() ? storyCardOverride() : kStoryCard;
}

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
