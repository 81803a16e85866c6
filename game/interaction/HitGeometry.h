#pragma once
// The few shapes every hit test of GameOther is made of. Internal to the interaction code.
#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

namespace hit {

// The square of side `size` around `p`; its half side is size / 2 in integer division
// (size 25 reaches 12 to the left), as the panels' tuning expects.
inline engine::Rect touchSquare(engine::Vec2 p, int size) {
    float half = float(size / 2);
    return engine::Rect(p.x - half, p.y - half, float(size), float(size));
}

// Visible, under a visible parent (or none), own opacity not 0.
inline bool isUsable(const engine::Node* node) {
    return node->isVisible() && (!node->getParent() || node->getParent()->isVisible()) &&
           node->getOpacity() != 0;
}

// Visible and own opacity not 0; the parent is not asked.
inline bool isShown(const engine::Node* node) {
    return node->isVisible() && node->getOpacity() != 0;
}

// (0, 0, content size) in the node's own space.
inline engine::Rect contentBox(const engine::Node* node) {
    return engine::Rect(engine::Vec2::ZERO, node->getContentSize());
}

}  // namespace hit
