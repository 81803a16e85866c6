#pragma once
// What the desktop host needs from the desktop around it: the user's picture folder, fresh
// photo file names, and starting a helper program (the mail client) without a shell.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

// $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line of user-dirs.dirs, else ~/Pictures;
// with "Amber Trail" appended. Only absolute folders count (a relative one is logged and
// skipped). Empty when there is no (absolute) home folder either.
std::filesystem::path picturesFolder();
// A path in `folder` (created if needed) that does not exist yet:
// "amber-trail-YYYYMMDD-HHMMSS.png", "-2", "-3" … appended when taken. Empty on failure.
std::filesystem::path newPicturePath(const std::filesystem::path& folder);
// The full path of `program` found in $PATH, if any.
std::optional<std::filesystem::path> findInPath(const std::string& program);
// Starts `argv` (argv[0] looked up in $PATH) with the arguments as a list, never through a
// shell; returns its pid, or -1 (with a log line) when it cannot start.
pid_t spawnProgram(const std::vector<std::string>& argv);
// Collects helpers that have ended; call now and then.
void reapPrograms();

}  // namespace desktop
