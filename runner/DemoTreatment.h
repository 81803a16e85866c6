#pragma once
// The treatment room's part of the built-in playthrough: from the title screen to station F,
// through its story card, the child treats the boy from the swab to the crutch, then back to
// the map. Points on the patient are worked out for the running window, so the chunk
// plays on any window size.
#include <string>

namespace runner {

std::string treatmentDemoSteps();

}  // namespace runner
