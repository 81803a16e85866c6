#pragma once
// What a room tells scripts about itself: named values (its step, tasks, counters and
// choices) that the headless runner's state dump shows as the game's "room" object. The
// room fills it through DumpRoomHooks (game/app/RoomHooks.h). Main thread only.
#include <string>
#include <utility>
#include <variant>
#include <vector>

class RoomDump {
public:
    using Value = std::variant<bool, int, double, std::string, std::vector<int>, std::vector<bool>,
                               std::vector<std::string>>;

    // Sets `key` (a later set of the same key replaces the value, keeping its place).
    void set(const std::string& key, Value value) {
        for (auto& [k, v] : _entries)
            if (k == key) {
                v = std::move(value);
                return;
            }
        _entries.emplace_back(key, std::move(value));
    }
    const std::vector<std::pair<std::string, Value>>& entries() const { return _entries; }

private:
    std::vector<std::pair<std::string, Value>> _entries;
};
