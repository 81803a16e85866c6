#pragma once
// Builds node trees from layout files (the format is docs/formats/layout.md): the ".csb" names
// the game asks for resolve through the asset pack to JSON node trees. A bad file is logged
// and gives an empty Node, never null. Main thread only.
#include <string>

namespace engine {

class Node;

class LayoutReader {
public:
    // The tree of layout `csbName` (autoreleased, not added to any parent). A missing file is
    // reported to MissingAssets as ("layout", csbName); a malformed one is logged with the file
    // and node path. Both give an empty Node.
    static Node* createNodeWithFile(const std::string& csbName);
    // The same from layout text; `sourceName` names the text in log lines.
    static Node* createNodeWithJson(const std::string& text, const std::string& sourceName);
    // The tree under `root` as layout text (indented JSON). Keys whose value equals that of a
    // fresh node of the same type are left out; a null root gives an empty Node's layout.
    static std::string writeLayoutJson(const Node* root);

    // Deeper trees are refused (the reader) or cut (the writer), with a log line.
    static constexpr int kMaxDepth = 64;
};

}  // namespace engine
