#pragma once
// The totem room's part of the playthrough: from the map, a totem matching the target, the
// chest, and the chest's piece; ends arriving in the room the piece belongs to.
#include <string>

namespace runner {

// The room's random draws are seeded on the map (which draws nothing on the way), so the
// target is the same at every visit and the chest, with no piece wanted, frees a locked piece
// that depends only on which are still locked: `piece`, as the playthrough knows. With
// `firstVisit` the target is also shown big and small again, and a photo taken.
std::string totemSteps(int piece, bool firstVisit);

}  // namespace runner
