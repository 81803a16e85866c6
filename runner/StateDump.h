#pragma once
// The runner's state dump (docs/headless.md): one JSON object with the time, the window, the
// running scene's node tree, the recorded audio and host calls, the stored settings, the
// recent log, the missing assets and the game's own object. Main thread only.
#include <functional>
#include <nlohmann/json.hpp>

namespace engine {
class Node;
class RecordingHost;
}  // namespace engine

namespace runner {

using Json = nlohmann::json;

// Adds keys to the object of a node of a special type (skeletons add "skeleton").
using NodeDescriber = std::function<void(const engine::Node& node, Json& object)>;
void addNodeDescriber(NodeDescriber describer);

// The NODE object of `node`; with `withChildren` its subtree under "children".
Json describeNode(const engine::Node& node, bool withChildren = true);

struct DumpSources {
    const engine::RecordingHost* host = nullptr;  // "host": [] without one
    std::function<Json()> game;                   // "game": {} without one
};
Json stateDump(const DumpSources& sources);

}  // namespace runner
