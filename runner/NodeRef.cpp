/*
 * Turns script references such as "@a/b" into nodes and nodes into window points. parseNodeRef()
 * checks the text, findNode() resolves it against a tree, and worldBox() and centreOf() give the
 * place to touch.
 */
#include "runner/NodeRef.h"

#include "engine/scene/Node.h"

namespace runner {

std::string NodeRef::text() const {
    std::string out = "@";
    for (size_t i = 0; i < path.size(); ++i) out += (i ? "/" : "") + path[i];
    return out;
}

std::optional<NodeRef> parseNodeRef(std::string_view text) {
    if (text.size() < 2 || text[0] != '@') return std::nullopt;
    NodeRef ref;
    size_t start = 1;
    while (true) {
        size_t slash = text.find('/', start);
        // An empty part rejects the reference, and that covers a trailing slash: in "@a/" the
        // second part starts at the text's end and is empty.
        std::string_view part = text.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (part.empty()) return std::nullopt;
        ref.path.emplace_back(part);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return ref;
}

engine::Node* findNodeByName(engine::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (engine::Node* child : root->getChildren()) {
        if (engine::Node* found = findNodeByName(child, name)) return found;
    }
    return nullptr;
}

engine::Node* findNode(engine::Node* root, const NodeRef& ref) {
    if (ref.path.empty()) return nullptr;
    engine::Node* node = findNodeByName(root, ref.path[0]);
    // There is no backtracking: if the first "a" has no child "b", "@a/b" gives null even when a
    // later "a" has one.
    for (size_t i = 1; node && i < ref.path.size(); ++i) node = node->getChildByName(ref.path[i]);
    return node;
}

engine::Rect worldBox(const engine::Node* node) {
    if (!node) return engine::Rect::ZERO;
    const engine::Size& size = node->getContentSize();
    return node->getNodeToWorldTransform().apply(engine::Rect(0, 0, size.width, size.height));
}

// A null node gives the centre of the zero box, (0, 0), which callers cannot tell from a real
// point there.
engine::Vec2 centreOf(const engine::Node* node) {
    engine::Rect box = worldBox(node);
    return {box.getMidX(), box.getMidY()};
}

}  // namespace runner
