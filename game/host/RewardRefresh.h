#pragma once
// Where the reward badges are refreshed when the host reports a ready video, in a fixed
// order: the makeup room's scene badges, then the open item list of the makeup, dress-up,
// peacock, treatment and tidy-up rooms. Each room registers its refresh when it lands;
// a room that is not shown does nothing. Main thread only.
#include <functional>

namespace RewardRefresh {

enum class Slot { MakeupSceneBadges, MakeupList, DressUpList, PeacockList, TreatmentList, TidyUpList, Count };

// Installs the refresh function of one slot (null removes it).
void install(Slot slot, std::function<void()> refresh);
// Calls every installed refresh in slot order.
void refreshAll();

}  // namespace RewardRefresh
