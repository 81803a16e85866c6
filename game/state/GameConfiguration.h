#pragma once
// The configuration texts the host's set-up leaves in the data folder (game-config.json): a
// JSON object of names to strings. Reentrant.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

using GameConfiguration = std::map<std::string, std::string>;

// The string entries of the document (entries of other types are skipped); nullopt, with one
// log line naming `source`, when it is not a JSON object.
std::optional<GameConfiguration> parseGameConfiguration(const uint8_t* data, size_t size,
                                                        const std::string& source);
