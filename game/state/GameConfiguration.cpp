/*
 * Reads a JSON object from raw bytes and keeps its string entries in a map.
 */
#include "game/state/GameConfiguration.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

std::optional<GameConfiguration> parseGameConfiguration(const uint8_t* data, size_t size,
                                                        const std::string& source) {
    // The final false turns exceptions off: malformed text gives a discarded value, which then
    // fails the is_object test just like an array or a number.
    nlohmann::json config = nlohmann::json::parse(data, data + size, nullptr, false);
    if (!config.is_object()) {
        engine::log("GameData", "ignoring malformed %s", source.c_str());
        return std::nullopt;
    }
    GameConfiguration texts;
    for (const auto& [key, value] : config.items())
        if (value.is_string()) texts[key] = value.get<std::string>();
    return texts;
}
