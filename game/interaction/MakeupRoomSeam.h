#pragma once
// What the button mediator's reward path needs from the makeup room before that room
// lands: whether it is running (MakeUpMediator::makeupInstance is set) and its badge
// refresh (addRewardIcon). Both are empty until the room installs them; an empty
// isRunning answers false. Main thread only.
#include <functional>

struct MakeupRoomSeam {
    static std::function<bool()> isRunning;
    static std::function<void()> addRewardIcon;

    static bool running() { return isRunning && isRunning(); }
};
