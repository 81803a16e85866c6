#pragma once
// The demo's visits to the concert and the totem room, each a script chunk that starts and
// ends on the title screen.

namespace runner {

// Finishes the dress-up room, then sees Velda freed at the concert.
const char* concertDemoSteps();

}  // namespace runner
