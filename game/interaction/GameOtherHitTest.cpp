// Hit tests on ordinary nodes and the colour-state helpers of GameOther.
#include "engine/action/Actions.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/HitGeometry.h"

using namespace engine;

namespace {

// The shared rule of the rectangle family: a node box (in node space) against the `size`
// square around the converted point.
template <class BoxOf>
bool rectHit(Node* node, Vec2 point, int size, bool ignoreState, BoxOf boxOf) {
    if (!node || (!ignoreState && !hit::isShown(node))) return false;
    Vec2 p = node->convertToNodeSpace(point);
    // The square is built after the conversion, so size counts in node units: on a node drawn at
    // half scale, a size of 20 spans only 10 world units.
    return boxOf(node).intersectsRect(hit::touchSquare(p, size));
}

}  // namespace

bool GameOther::getIsClickNode(Node* node, Vec2 point, bool ignoreState) {
    // Unlike the rectangle tests, this one also requires a visible parent, unless ignoreState is
    // set.
    if (!node || (!ignoreState && !hit::isUsable(node))) return false;
    return hit::contentBox(node).containsPoint(node->convertToNodeSpace(point));
}

bool GameOther::getIsClickButtonMediatorNode(Node* node, Vec2 point) {
    if (!node || !hit::isUsable(node)) return false;
    Vec2 p = node->convertToNodeSpace(point);
    return hit::contentBox(node).intersectsRect(Rect(p.x - 10, p.y - 10, 20, 20));
}

bool GameOther::getIsClickRectNode(Node* node, Vec2 point, int size, bool ignoreState) {
    return rectHit(node, point, size, ignoreState, [](Node* n) {
        const Size& s = n->getContentSize();
        return Rect(0, 0, s.width * n->getScaleX(), s.height * n->getScaleY());
    });
}

bool GameOther::getIsClickRectNodeSizeScale(Node* node, Vec2 point, int size, bool ignoreState) {
    // The target is a fixed 5x5 box at the node's origin whatever its content size. With size 30,
    // a point hits for x and y between about -15 and 20.
    return rectHit(node, point, size, ignoreState, [](Node*) { return Rect(0, 0, 5, 5); });
}

bool GameOther::getIsClickRectNodeScale(Node* node, Vec2 point, int size, bool ignoreState) {
    return rectHit(node, point, size, ignoreState, [](Node* n) {
        const Size& s = n->getContentSize();
        return Rect(s.width / 4, s.height / 4, s.width / 4, s.height / 4);
    });
}

// Only direct children are tested, each against its own content box, so a touch on a grandchild
// outside those boxes is missed.
bool GameOther::getIsChildClickNode(Node* node, Vec2 point) {
    if (!node || !hit::isShown(node)) return false;
    if (node->getParent() && !node->getParent()->isVisible()) return false;
    for (Node* child : node->getChildren()) {
        if (child->getName() == "noclick") continue;
        if (getIsClickNode(child, point, false) && child->getParent()->isVisible()) return true;
    }
    return false;
}

void GameOther::changeGRAYNodeToWhite(Node* node) {
    if (!node) return;
    auto lightUp = [](Node* n) {
        // Gray is set first so that a node that is already white also shows the one-second change.
        n->setColor(Color3B::GRAY);
        n->runAction(TintTo::create(1.0f, Color3B::WHITE));
    };
    lightUp(node);
    for (Node* child : node->getChildren()) lightUp(child);
}

bool GameOther::isGray(Node* node) {
    return node && node->getColor() == Color3B::GRAY;
}

bool GameOther::isCanMove(Node* node) {
    // An exact match with one tone; a node partway through a tint does not pass.
    return node && node->getColor() == Color3B(165, 165, 165);
}

// Multiplies the node's own scale with that of every ancestor: 0.5, 2 and 0.8 give 0.8. Rotation
// is ignored, and null gives (1, 1).
Vec2 GameOther::getNodeToParentScale(Node* node) {
    Vec2 scale(1, 1);
    for (Node* n = node; n; n = n->getParent()) {
        scale.x *= n->getScaleX();
        scale.y *= n->getScaleY();
    }
    return scale;
}
