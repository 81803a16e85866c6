// The settings reader on arbitrary bytes; whatever it accepts must be written and read back to
// the same values.
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/io/Settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogRecord::getInstance().setEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto values = engine::parseSettings(data, size, "fuzz");
    if (!values) return 0;
    std::string written = engine::writeSettings(*values);
    auto back = engine::parseSettings(reinterpret_cast<const uint8_t*>(written.data()), written.size(),
                                      "fuzz-rewritten");
    if (!back || *back != *values) __builtin_trap();
    return 0;
}
