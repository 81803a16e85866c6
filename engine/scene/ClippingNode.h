#pragma once
// Shows its children only where a stencil tree is drawn (or, inverted, only where it is not).
// The stencil is drawn with the clipping node's transform, as if it were a child, but is not
// one. A stencil pixel counts where its alpha is above alphaThreshold·255; at the default
// threshold of 1 every pixel of the stencil's drawn shapes counts, whatever its alpha. Without
// a stencil the children show unclipped. Clipping nodes nest. Main thread only.
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create() { return createObject<ClippingNode>(); }
    static ClippingNode* create(Node* stencil) { return createObject<ClippingNode>(stencil); }
    bool init() override { return true; }
    bool init(Node* stencil);

    Node* getStencil() const { return _stencil.get(); }
    void setStencil(Node* stencil);
    // 0..1; out-of-range values are clamped, NaN is refused with a log line.
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold);
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }
    bool hasContent() const { return getChildrenCount() > 0; }

    // A stencil outside the tree enters and leaves the stage with the clipping node.
    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentWorld) override;
    const char* getTypeName() const override { return "ClippingNode"; }

private:
    bool ownsStencilLife() const { return _stencil && !_stencil->getParent(); }

    RefPtr<Node> _stencil;
    float _alphaThreshold = 1;
    bool _inverted = false;
};

}  // namespace engine
