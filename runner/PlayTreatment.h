#pragma once
// The treatment room's part of the playthrough. Points on the patient are worked out for the
// running window, so the chunks play on any window size.
#include <string>

namespace runner {

// From the map to station F, through its story card, the child treats the boy from the swab
// to the crutch; ends in the room.
std::string treatmentSteps();
// Arrived in the room again (from the totem room's chest): every step again, then the crutch
// the chest freed.
std::string treatmentPieceSteps();

}  // namespace runner
