/*
 * Creates a uniquely named folder, writes the process id into a mark file inside it and deletes
 * the folder on destruction. The constructor first sweeps the base folder, where the name prefix
 * and the mark identify leftovers. If creation fails the path stays empty and the destructor
 * removes nothing.
 */
#include "headless/TemporaryDataFolder.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "amber-trail-";
constexpr const char* kMark = ".amber-trail-headless-pid";

fs::path temporaryBase() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : base;
}

// True when the folder carries our mark, belongs to this user and its process has ended.
bool isStale(const fs::path& folder) {
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link is refused rather than followed.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
    std::ifstream mark(folder / kMark);
    long pid = 0;
    // kill gives 0 and negative ids a meaning of their own, such as process groups, so they must
    // not reach it.
    if (!(mark >> pid) || pid <= 0 || pid == long(::getpid())) return false;
    // Signal 0 only tests for existence. A failure with EPERM means the process is alive under
    // another user, so only ESRCH counts as ended.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

TemporaryDataFolder::TemporaryDataFolder() {
    fs::path base = temporaryBase();
    if (int removed = removeStale(base))
        engine::log("runner", "removed %d data folder(s) of killed runs from %s", removed, base.c_str());
    std::string pattern = (base / (std::string(kPrefix) + "XXXXXX")).string();
    // mkdtemp replaces the six X characters inside the string, so afterwards the pattern holds the
    // real name.
    if (!::mkdtemp(pattern.data())) return;
    _path = pattern;
    std::ofstream(_path / kMark) << ::getpid() << "\n";
}

TemporaryDataFolder::~TemporaryDataFolder() {
    std::error_code ec;
    if (!_path.empty()) fs::remove_all(_path, ec);
}

int TemporaryDataFolder::removeStale(const fs::path& base) {
    const std::string prefix = kPrefix;
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (!isStale(it->path())) continue;
        // A separate code, so that one folder that cannot be removed does not end the loop through
        // ec.
        std::error_code removeEc;
        if (fs::remove_all(it->path(), removeEc) > 0 && !removeEc) ++removed;
    }
    return removed;
}
