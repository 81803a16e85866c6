#pragma once
// Loading layout files, scaling them against the 768 × 1024 design frame and pinning them
// to a screen edge; looking up named children. Class-level only. Main thread only.
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class GameReaderManager {
public:
    // Loads `fileName`, scales the root by `scaleMode` (0 fit, 1 cover, 2 width, 3 height,
    // 4 stretch, other: as loaded) and places it by `anchorName` ("center", "bottom",
    // "bottom_left", "bottom_right", "right_center", "left_center"; other: as loaded).
    static engine::Node* getNodeReaderFile(const std::string& fileName, const std::string& anchorName, int scaleMode);
    // The direct child named `name`, or null.
    static engine::Node* getNodeFromParent(engine::Node* parent, const std::string& name);
    // The same, only when that child is a sprite.
    static engine::Sprite* getSpriteFromParent(engine::Node* parent, const std::string& name);

    GameReaderManager() = delete;
};

class GameReader {
public:
    // Loads a layout with no scaling and no placing.
    static engine::Node* getNodeFile(const std::string& fileName);

    GameReader() = delete;
};
