#pragma once
// The demo's visit to the peacock room, a script chunk that starts and ends on the title
// screen.

namespace runner {

// Tail feathers by tap and by drag, a turn of the colour wheel, a pattern, a collar and
// glitter rubbed on until the peacock shows off; the room is then done.
const char* peacockDemoSteps();

}  // namespace runner
