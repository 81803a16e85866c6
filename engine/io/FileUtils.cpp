/*
 * Reads whole regular files and replaces files through a temporary one. Reading opens first and
 * then checks type and size on the open descriptor, so the file examined is the file read. Writing
 * runs in a fixed order: create, set mode, write, sync, close, rename, sync the folder; a failure
 * up to the rename removes the temporary file. `removeStaleTemporaries` recognises leftovers by
 * the name pattern the writer uses, so the two must change together.
 */
#include "engine/io/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {
namespace {

constexpr const char* kTemporarySuffix = ".tmp-";

// Closes its descriptor on every return path; -1 means there is nothing to close.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Must be called right after the failing call, before anything else can change errno.
std::error_code lastError() {
    return {errno, std::generic_category()};
}

// write may accept only part of the data, so the loop advances by what was taken and retries when
// a signal interrupts it.
bool writeAll(int fd, const uint8_t* p, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

std::string describe(const char* what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

std::optional<std::vector<uint8_t>> readWholeFile(const std::filesystem::path& path, std::error_code* error,
                                                  size_t maxBytes) {
    auto fail = [&](std::error_code ec) -> std::optional<std::vector<uint8_t>> {
        if (error) *error = ec;
        return std::nullopt;
    };
    // O_NONBLOCK so that opening a FIFO does not wait for a writer; it is refused just below.
    Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.fd < 0) return fail(lastError());
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) return fail(lastError());
    if (S_ISDIR(st.st_mode)) return fail(std::make_error_code(std::errc::is_a_directory));
    if (!S_ISREG(st.st_mode)) return fail(std::make_error_code(std::errc::invalid_argument));
    // Checked before allocating, so an oversized file costs no memory. A size of exactly
    // `maxBytes` is still accepted.
    if (st.st_size < 0 || uint64_t(st.st_size) > maxBytes)
        return fail(std::make_error_code(std::errc::file_too_large));
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(size_t(st.st_size));
    } catch (const std::bad_alloc&) {
        return fail(std::make_error_code(std::errc::not_enough_memory));
    }
    size_t done = 0;
    // One read may return fewer bytes than asked for. The buffer keeps the size seen by fstat, so
    // bytes appended since then are not read.
    while (done < bytes.size()) {
        ssize_t n = ::read(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(lastError());
        if (n == 0) break;  // the file shrank meanwhile: keep what is there
        done += size_t(n);
    }
    bytes.resize(done);
    if (error) error->clear();
    return bytes;
}

bool writeFileAtomically(const std::filesystem::path& path, const void* data, size_t size,
                         std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    std::filesystem::path folder = path.parent_path();
    // A bare file name has no parent path, and an empty path could not be opened for the folder
    // sync.
    if (folder.empty()) folder = ".";
    // Built from the full target path so that both lie in the same folder: rename replaces a file
    // atomically only within one file system. mkstemp overwrites the six X's in place, so `temp`
    // then holds the real name.
    std::string temp = path.string() + kTemporarySuffix + "XXXXXX";
    Fd file(::mkstemp(temp.data()));
    if (file.fd < 0) return fail(describe("cannot create a temporary file beside", path));
    auto discard = [&](const char* what) {
        // The message is built before unlink, which could overwrite the errno it reports.
        std::string why = describe(what, temp);
        ::unlink(temp.c_str());
        return fail(why);
    };
    // mkstemp makes the file private; a saved file gets the usual permissions (umask is
    // process-wide state, so it is not consulted).
    if (::fchmod(file.fd, 0644) != 0) return discard("cannot set the mode of");
    if (!writeAll(file.fd, static_cast<const uint8_t*>(data), size)) return discard("cannot write");
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on an incomplete file.
    if (::fsync(file.fd) != 0) return discard("cannot sync");
    // Ownership leaves `file` first, so its destructor cannot close the descriptor a second time,
    // and an error from close can still be reported.
    int fd = std::exchange(file.fd, -1);
    if (::close(fd) != 0) return discard("cannot close");
    if (::rename(temp.c_str(), path.c_str()) != 0) return discard("cannot rename");
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new file is in place; a folder that cannot be synced only weakens durability.
    if (dir.fd >= 0) ::fsync(dir.fd);
    return true;
}

int removeStaleTemporaries(const std::filesystem::path& path,
                           std::filesystem::file_time_type::duration minAge) {
    namespace fs = std::filesystem;
    // For "save.dat" the prefix is "save.dat.tmp-", 13 characters, so only names of 19 characters
    // can match.
    const std::string prefix = path.filename().string() + kTemporarySuffix;
    fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const auto now = fs::file_time_type::clock::now();
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Exactly the names mkstemp makes: the prefix and six more characters.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc) || now - it->last_write_time(fileEc) < minAge || fileEc) continue;
        // Counts only files this call really deleted; one that has already vanished or cannot be
        // removed is passed over.
        if (fs::remove(it->path(), fileEc)) ++removed;
    }
    return removed;
}

}  // namespace engine
