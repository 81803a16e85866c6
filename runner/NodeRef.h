#pragma once
// Node references of the runner's scripts: "@NAME" is the first node of that name in the
// tree, depth first, pre-order (the root included); "@NAME/CHILD/…" then descends by the
// names of direct children. Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {
class Node;
}

namespace runner {

struct NodeRef {
    std::vector<std::string> path;  // never empty, no empty names
    std::string text() const;       // "@a/b"
};

// Parses "@a/b/c"; nullopt for anything else ("@", "@a//b", "a").
std::optional<NodeRef> parseNodeRef(std::string_view text);
// The node `ref` names below (or at) `root`; null when there is none.
engine::Node* findNode(engine::Node* root, const NodeRef& ref);
engine::Node* findNodeByName(engine::Node* root, const std::string& name);
// The node's content box in world space (window points, y up).
engine::Rect worldBox(const engine::Node* node);
// The centre of worldBox(node).
engine::Vec2 centreOf(const engine::Node* node);

}  // namespace runner
