#pragma once
// The demo's visit to the tidy-up room, a script chunk that starts and ends on the map.

namespace runner {

// Picks the leaves off the girl, puts her crown on its cushion, dresses her and gives her a
// hair ornament; the comb (the hair salon) is left for the salon's own steps.
const char* tidyUpDemoSteps();

}  // namespace runner
