#pragma once
// What the game scene builds for each house, one row per house: the whole registration of a
// room. A room plugs in by naming its create function in its row (see docs/rooms.md); what
// the shell asks of the room while it runs is found on the room itself (game/app/RoomHooks.h).
// A row without a create function builds the shell (background, stage, menu, effects) and
// no room. Main thread only.
#include <array>
#include <vector>

#include "engine/core/Geometry.h"
#include "game/app/House.h"

class ButtonMediator;

namespace engine {
class Node;
}

struct StageSlot {
    const char* file = nullptr;  // null: the slot stays empty
    const char* anchor = "center";
    int scaleMode = 0;
};

// The story card that opens a room; once it has gone it calls the room's initUI
// (StoryRoomHooks).
struct StoryCard {
    bool shown = false;
    const char* voice = nullptr;  // null: no voice line
    engine::Vec2 position{0, 0};  // of the illustration in the card's panel
    float wait = 3.0f;            // seconds between the end of the illustration and the close
};

struct MenuFlags {
    bool withBack = true;  // the back button at the top right
    bool spare = true;     // passed to the menu, unused by it
};

struct HouseRow {
    House house = kHouseNothing;
    const char* music = nullptr;
    // The room or the map; null while that class has not landed.
    ButtonMediator* (*create)() = nullptr;
    StoryCard card{};
    // Place in the reward-badge refresh after a video became ready (RewardRoomHooks);
    // 0: the room shows no reward badges.
    int rewardRank = 0;
    // Clears the room's class-level state (instance pointers and the like) before a build.
    void (*resetClassState)() = nullptr;
    int pageCount = 1;
    bool banner = true;
    // Called 1 s after the build (an interstitial), or null.
    void (*interstitial)() = nullptr;
    MenuFlags menu{};
    const char* bgLayout = "null.csb";
    int bgScaleMode = 4;
    const char* bgSkeleton = nullptr;
    std::array<StageSlot, 3> stage{};
};

namespace GameSceneHouses {

// The row of `house`, or null for a house the game never builds (kHouseNothing included).
const HouseRow* find(int house);
// Every row, in table order.
std::vector<const HouseRow*> rows();
// The rows with a reward rank, lowest rank first.
std::vector<const HouseRow*> byRewardRank();
// The menu flags of `house`; a house without a row gets the rooms' (true, true).
MenuFlags menuFlags(int house);
// The creator of the story card, null while the card class has not landed.
engine::Node* (*storyCardFactory())();

// Tests stand a room or a story card in for a class that has not landed; null restores the
// table's own entry.
void overrideContentForTesting(int house, ButtonMediator* (*create)());
void overrideStoryCardForTesting(engine::Node* (*create)());

}  // namespace GameSceneHouses
