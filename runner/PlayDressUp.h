#pragma once
// The game's opening and the dress-up room as script chunks, shared by the short tour
// ("--demo") and the whole playthrough.

namespace runner {

// Logo, title screen (its start button pops up late), start, the map; ends on the map.
const char* openingSteps();
// From the map to station A, its story card, then a dress, shoes and hair from the rack;
// ends in the room.
const char* dressUpSteps();
// In the room: earrings and a necklace as well, which finishes it.
const char* dressUpFinishSteps();
// Arrived in the room (from the totem room's chest): the freed piece `piece` (0 … 4: two
// dresses, a hairstyle, two pairs of shoes), found down its list and worn.
const char* dressUpPieceSteps(int piece);

}  // namespace runner
