#pragma once
// The tidy-up room's part of the playthrough, as script chunks.

namespace runner {

// From the map: picks the leaves off the girl, puts her crown on its cushion, dresses her and
// gives her a hair ornament; ends in the room, the comb (the hair salon) left for the salon's
// own steps.
const char* tidyUpSteps();
// In the room: the hair ornament the totem room's chest frees, put on.
const char* tidyUpPieceSteps();

}  // namespace runner
