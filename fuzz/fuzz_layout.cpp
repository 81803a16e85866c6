// The layout reader on arbitrary text: it never crashes and always gives a node, and the
// tree it builds writes out to a layout that reads back to the same tree.
#include <cstdint>
#include <string>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"
#include "engine/io/LayoutReader.h"
#include "engine/scene/Node.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogRecord::getInstance().setEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::Node* node = engine::LayoutReader::createNodeWithJson(text, "fuzz");
    if (!node) __builtin_trap();
    std::string written = engine::LayoutReader::writeLayoutJson(node);
    engine::Node* back = engine::LayoutReader::createNodeWithJson(written, "fuzz-rewritten");
    if (!back || engine::LayoutReader::writeLayoutJson(back) != written) __builtin_trap();
    engine::AutoreleasePool::getInstance().clear();
    engine::MissingAssets::getInstance().clear();
    return 0;
}
