// The property-list reader on arbitrary bytes; whatever it accepts must be written and read
// back to an equal value.
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/io/PropertyList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogRecord::getInstance().setEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto value = engine::parsePropertyList(data, size, "fuzz");
    if (!value) return 0;
    std::string written = engine::writePropertyList(*value);
    auto back = engine::parsePropertyList(written, "fuzz-rewritten");
    if (!back || !(*back == *value)) __builtin_trap();
    return 0;
}
