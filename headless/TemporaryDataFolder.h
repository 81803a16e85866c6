#pragma once
// The run's own data folder when none is given: a fresh "amber-trail-XXXXXX" under the
// temporary folder, marked with the run's process id and removed when the run ends. A run
// that was killed cannot remove its folder, so each run first removes the marked folders
// whose process is gone (folders without the mark, or of a live process, are left alone).
#include <filesystem>

class TemporaryDataFolder {
public:
    TemporaryDataFolder();
    ~TemporaryDataFolder();
    TemporaryDataFolder(const TemporaryDataFolder&) = delete;
    TemporaryDataFolder& operator=(const TemporaryDataFolder&) = delete;

    // Empty when no folder could be made.
    const std::filesystem::path& path() const { return _path; }

    // Removes the stale folders below `base`; returns how many.
    static int removeStale(const std::filesystem::path& base);

private:
    std::filesystem::path _path;
};
