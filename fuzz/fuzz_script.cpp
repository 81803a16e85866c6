// The runner's script parser on arbitrary text, then its queries and node references against a
// small tree: a line it accepts reads back the same from its own source, and every node
// reference resolves to a node of the tree or to nothing.
#include <cstdint>
#include <string>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "runner/Script.h"

namespace {

engine::RefPtr<engine::Node> g_tree;

engine::Node* named(engine::Node* parent, const char* name) {
    engine::Node* node = engine::Node::create();
    node->setName(name);
    parent->addChild(node);
    return node;
}

bool inTree(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (node == g_tree.get()) return true;
    return false;
}

void resolve(const std::optional<runner::NodeRef>& ref) {
    if (!ref) return;
    if (ref->path.empty()) __builtin_trap();
    if (auto again = runner::parseNodeRef(ref->text()); !again || again->path != ref->path) __builtin_trap();
    engine::Node* node = runner::findNode(g_tree.get(), *ref);
    if (node && !inTree(node)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogRecord::getInstance().setEchoToStderr(false);
    g_tree = engine::Node::create();
    engine::Node* start = named(g_tree.get(), "start");
    named(start, "button");
    named(named(g_tree.get(), "menu"), "button");
    named(g_tree.get(), "menu");                     // a second node of the same name
    engine::AutoreleasePool::getInstance().clear();  // the tree alone keeps its nodes
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    runner::ParsedScript script =
        runner::parseScript(std::string_view(reinterpret_cast<const char*>(data), size));
    if (script.error && script.error->line <= 0) __builtin_trap();
    for (const runner::Command& command : script.commands) {
        std::string error;
        auto again = runner::parseLine(command.source, command.line, &error);
        if (!again || again->kind != command.kind || again->source != command.source) __builtin_trap();
        for (const runner::ScriptPoint& point : command.points) resolve(point.node);
        resolve(command.query.node);
    }
    return 0;
}
