#pragma once
// Appends to a record that long runs would otherwise grow without end: once it holds twice
// `keep` items the oldest are dropped down to `keep` (counted in `dropped`), so appending
// stays cheap and the newest `keep` items are always there.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

template <class T>
void appendBounded(std::vector<T>& record, T item, size_t keep, uint64_t& dropped) {
    record.push_back(std::move(item));
    if (record.size() < 2 * keep) return;
    const size_t drop = record.size() - keep;
    record.erase(record.begin(), record.begin() + long(drop));
    dropped += drop;
}

// How many calls and played sounds the recording backends keep.
inline constexpr size_t kRecordTail = 10000;

}  // namespace engine
