#pragma once
// What the shell asks of the room it hosts. The game scene's room (tag 1111) derives from
// the interfaces it answers; the menu, the photo, the story card and the reward refresh
// find them there with a dynamic_cast, so none of them names a room. Main thread only.
#include <vector>

#include "game/app/RoomDump.h"

namespace engine {
class Node;
}
class MenuLayer;

// What a room does when the menu opens, folds or its back button is used.
class MenuRoomHooks {
public:
    virtual ~MenuRoomHooks() = default;
    // The menu unfolds: tuck the room's panel away.
    virtual void onMenuUnfold() {}
    // The menu folds: bring it back.
    virtual void onMenuFold() {}
    // The back button in a room that answers it itself (the totem room): return true when
    // handled; false lets the menu go to the map.
    virtual bool onMenuBack(MenuLayer* /*menu*/) { return false; }
};

// Rooms list the nodes that must not be in a photo (side panels, tool bars, trays); the
// capture hides the visible ones and shows exactly those again afterwards.
class PhotoRoomHooks {
public:
    virtual ~PhotoRoomHooks() = default;
    virtual std::vector<engine::Node*> nodesHiddenInPhoto() = 0;
};

// A room its story card opens: the card calls initUI once it has gone.
class StoryRoomHooks {
public:
    virtual ~StoryRoomHooks() = default;
    virtual void initUI() = 0;
};

// A room that shows reward badges. When the host reports a ready video, the shown room's
// scene badges are refreshed first, then its open list's (rooms in their row's reward rank).
class RewardRoomHooks {
public:
    virtual ~RewardRoomHooks() = default;
    virtual void addRewardIcon() {}
    virtual void listRewardIconRefresh() {}
};

// A room that shows its state to scripts (the state dump's game.room object).
class DumpRoomHooks {
public:
    virtual ~DumpRoomHooks() = default;
    virtual void describeRoom(RoomDump& room) const = 0;
};
