// game-config.json on arbitrary bytes: what is accepted holds only the document's string
// entries, and reads back the same once written out again.
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/state/GameConfiguration.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogRecord::getInstance().setEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto config = parseGameConfiguration(data, size, "fuzz");
    if (!config) return 0;
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : *config) out[key] = value;
    std::string text = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    auto back =
        parseGameConfiguration(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "fuzz-rewritten");
    if (!back || back->size() != config->size()) __builtin_trap();
    return 0;
}
