#pragma once
// The peacock room's part of the playthrough: script chunks that start in the room, once its
// story card is gone, and end there.
#include <string>

namespace runner {

// Tail feathers by tap and by drag, a turn of the colour wheel, a pattern, a collar and
// glitter rubbed on until the peacock shows off; the room is then done. Starts on the map.
const char* peacockSteps();
// The collar (or the tail feather) the totem room's chest frees, put on.
std::string peacockPieceSteps(bool collar);

}  // namespace runner
