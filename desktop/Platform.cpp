/*
 * Wraps the POSIX side of the desktop host: it settles where photos go, picks unused file names,
 * and starts and collects helper programs. Failures come back as an empty path, nullopt or -1 and
 * not as exceptions from the checks made here, so callers test the result. The folder from
 * picturesFolder() is meant to be passed to newPicturePath(), which creates it on demand; each
 * spawnProgram() needs later calls to reapPrograms().
 */
#include "desktop/Platform.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "engine/core/Log.h"

extern char** environ;

namespace desktop {
namespace fs = std::filesystem;
namespace {

// An unset variable and an empty one look the same to the callers.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// XDG_PICTURES_DIR="$HOME/Bilder" from user-dirs.dirs.
std::string fromUserDirs(const std::string& home) {
    std::string config = env("XDG_CONFIG_HOME");
    fs::path file = (config.empty() ? fs::path(home) / ".config" : fs::path(config)) / "user-dirs.dirs";
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const std::string key = "XDG_PICTURES_DIR=\"";
        // The length test makes sure the closing quote is not the opening one: a line that stops
        // right after the first quote also ends in a quote.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // With home /home/me, "$HOME/Bilder" becomes "/home/me/Bilder".
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return "";
}

}  // namespace

fs::path picturesFolder() {
    std::string dir = env("XDG_PICTURES_DIR");
    std::string home = env("HOME");
    // A relative folder would land wherever the program was started: ignored, as in user-dirs.dirs.
    if (!dir.empty() && dir[0] != '/') {
        engine::log("desktop", "XDG_PICTURES_DIR \"%s\" is not an absolute path; ignored", dir.c_str());
        dir.clear();
    }
    if (!home.empty() && home[0] != '/') home.clear();
    if (dir.empty() && !home.empty()) dir = fromUserDirs(home);
    if (dir.empty() && !home.empty()) dir = (fs::path(home) / "Pictures").string();
    if (dir.empty()) return {};
    return fs::path(dir) / "Amber Trail";
}

fs::path newPicturePath(const fs::path& folder) {
    std::error_code ec;
    if (folder.empty()) return {};
    fs::create_directories(folder, ec);
    // This test decides, not the result of create_directories().
    if (!fs::is_directory(folder, ec)) return {};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // The first try has no number and later ones run from -2 to -999. The file itself is not
    // created here.
    for (int n = 1; n < 1000; ++n) {
        std::string name =
            std::string("amber-trail-") + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
        fs::path candidate = folder / name;
        if (!fs::exists(candidate, ec)) return candidate;
    }
    return {};
}

std::optional<fs::path> findInPath(const std::string& program) {
    std::string path = env("PATH");
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty()) {
            fs::path candidate = fs::path(dir) / program;
            std::error_code ec;
            // Directories can pass the X_OK test as well, hence the second check.
            if (::access(candidate.c_str(), X_OK) == 0 && fs::is_regular_file(candidate, ec))
                return candidate;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return std::nullopt;
}

pid_t spawnProgram(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    // The pointers borrow from argv, which outlives the call; the list must end in a null pointer.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp returns the error number itself instead of setting errno.
    int error = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (error != 0) {
        engine::log("desktop", "cannot start %s: %s", argv[0].c_str(), std::strerror(error));
        return -1;
    }
    return pid;
}

void reapPrograms() {
    // WNOHANG keeps this from blocking: 0 (children still running) or -1 (none left) ends the
    // loop. The -1 argument collects any child of the process, not only those from spawnProgram().
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

}  // namespace desktop
