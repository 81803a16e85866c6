#pragma once
// The one place that puts the game's class-level state back. A new build of the game scene
// forgets what belonged to the previous screen: instance pointers, the list press, running
// guidance effects, the open list's category and each room's own state (its row's
// resetClassState). What lives for the whole process survives it: GameData, the sound
// switch, the banner offset, the reward-video state and the sound manager. Main thread only.

namespace GameReset {

// Before every build of the game scene.
void forNewBuild();
// Everything, the process-wide state included, back at its launch values (tests only).
void wholeGameForTesting();

}  // namespace GameReset
