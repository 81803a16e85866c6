#pragma once
// The makeup room's part of the playthrough: from the map to station B, a stroke of
// each painting tool, the sponge and an item of each list; ends in the room.
namespace runner {

const char* makeupSteps();

}  // namespace runner
