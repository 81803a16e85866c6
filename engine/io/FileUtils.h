#pragma once
// Whole-file reads and crash-safe whole-file writes. Reentrant: callable from any thread.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace engine {

// Files the engine reads are small; anything bigger is refused rather than swallowed.
inline constexpr size_t kMaxReadBytes = size_t(256) << 20;

// The bytes of a regular file (never blocks on a FIFO or device). On failure returns nullopt
// and, when `error` is given, why (file_too_large past `maxBytes`, not a regular file …).
std::optional<std::vector<uint8_t>> readWholeFile(const std::filesystem::path& path,
                                                  std::error_code* error = nullptr,
                                                  size_t maxBytes = kMaxReadBytes);

// Replaces `path` with `size` bytes so that a crash leaves either the old file or the new one:
// writes a temporary file in the same folder, fsyncs it, renames it over `path` and fsyncs the
// folder. The temporary file never survives a failure. Returns false and says why in `error`.
bool writeFileAtomically(const std::filesystem::path& path, const void* data, size_t size,
                         std::string* error = nullptr);

// Removes the temporary files a writeFileAtomically of `path` left behind when the process was
// killed mid-write, leaving those younger than `minAge` (another writer may be using them).
// Returns how many were removed.
int removeStaleTemporaries(const std::filesystem::path& path,
                           std::filesystem::file_time_type::duration minAge = std::chrono::seconds(10));

}  // namespace engine
