/*
 * Storage for the two shared hooks, which start out empty.
 */
#include "game/interaction/MakeupRoomSeam.h"

std::function<bool()> MakeupRoomSeam::isRunning;
std::function<void()> MakeupRoomSeam::addRewardIcon;
