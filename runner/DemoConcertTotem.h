#pragma once
// The demo's visits to the concert and the totem room, each a script chunk: the concert's
// starts and ends on the title screen, the totem room's on the map.

namespace runner {

// Finishes the dress-up room, then sees Velda freed at the concert.
const char* concertDemoSteps();
// From the map to the totem room, where a matching totem opens the chest that frees a locked
// dress; back in the dress-up room she wears it.
const char* totemDemoSteps();

}  // namespace runner
