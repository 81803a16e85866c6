#pragma once
// A benchmark's game session: its stored keys and shots go to a folder of its own, removed
// with the folder, so runs never read each other's progress.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "runner/Session.h"

namespace bench {

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline runner::Session::Config sessionConfig(const ScratchFolder& folder, int width, int height) {
    runner::Session::Config config;
    config.window = engine::Size(float(width), float(height));
    config.dataDir = folder.path();
    config.shotsDir = folder.path();
    return config;
}

}  // namespace bench
