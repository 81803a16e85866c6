/*
 * Limits the drawing of a node's subtree by a stencil node, and starts and stops that stencil
 * along with itself. The renderer calls in visit() must keep their order: beginClip, the stencil,
 * beginClipContent, the content, endClip.
 */
#include "engine/scene/ClippingNode.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

bool ClippingNode::init(Node* stencil) {
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil.get()) return;
    // The old stencil must exit before the assignment, which may release it.
    if (isRunning() && ownsStencilLife() && _stencil->isRunning()) _stencil->onExit();
    _stencil = stencil;
    if (isRunning() && ownsStencilLife() && !_stencil->isRunning()) _stencil->onEnter();
}

void ClippingNode::setAlphaThreshold(float threshold) {
    // std::clamp would let NaN through, since comparisons with NaN are false; the previous
    // threshold stays in force.
    if (std::isnan(threshold)) {
        log("engine", "clipping node: alpha threshold NaN refused");
        return;
    }
    _alphaThreshold = std::clamp(threshold, 0.0f, 1.0f);
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (ownsStencilLife() && !_stencil->isRunning()) _stencil->onEnter();
}

void ClippingNode::onExit() {
    if (ownsStencilLife() && _stencil->isRunning()) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    if (!isVisible() || !hasContent()) return;
    // Without a stencil, or while already drawing inside another stencil, the node draws as a
    // plain one.
    if (!_stencil || renderer.isDrawingStencil()) {
        Node::visit(renderer, parentWorld);
        return;
    }
    // The stencil is placed in this node's own space, so this node's transform is joined in here.
    const AffineTransform world = parentWorld.concat(getNodeToParentTransform());
    renderer.beginClip(_alphaThreshold, _inverted);
    _stencil->visit(renderer, world);
    renderer.beginClipContent();
    Node::visit(renderer, parentWorld);
    renderer.endClip();
}

}  // namespace engine
