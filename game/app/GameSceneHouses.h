#pragma once
// What the game scene builds for each house, in one table: music, the room's class, page
// count, the delayed interstitial, menu flags, story card, background and stage layouts.
// A room plugs in by naming its create function in its row; a row without one builds the
// shell (background, stage, menu, effects) and no room. Main thread only.
#include <array>

class ButtonMediator;

namespace engine {
class Node;
}

struct StageSlot {
    const char* file = nullptr;  // null: the slot stays empty
    const char* anchor = "center";
    int scaleMode = 0;
};

struct HouseRow {
    int house;
    const char* music;
    // The room or the map; null while that class has not landed.
    ButtonMediator* (*createContent)();
    int pageCount;
    // Called 1 s after the build (an interstitial), or null.
    void (*afterOneSecond)();
    bool menuWithBack;  // first menu flag: the back button at the top right
    bool menuSpare;     // second menu flag: kept for the menu, unused by it
    bool storyCard;     // the story card (tag 1116) opens the room
    const char* bgLayout;
    int bgScaleMode;
    const char* bgSkeleton;  // or null
    std::array<StageSlot, 3> stage;
};

namespace GameSceneHouses {

// The row of `house`, or null for a house the game never builds (15 included).
const HouseRow* find(int house);
// The creator of the story card, null while the card class has not landed.
engine::Node* (*storyCardFactory())();

// Tests stand a room or a story card in for a class that has not landed; null restores the
// table's own entry.
void overrideContentForTesting(int house, ButtonMediator* (*create)());
void overrideStoryCardForTesting(engine::Node* (*create)());

}  // namespace GameSceneHouses
