#pragma once
// The makeup room's part of the built-in playthrough: from the map to station B, a stroke of
// each painting tool, the sponge and an item of each list, then back to the map.
namespace runner {

const char* makeupDemoSteps();

}  // namespace runner
