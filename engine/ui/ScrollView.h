#pragma once
// A scrolling view: a container node moved under a fixed view rectangle, by touch drags
// (with deceleration and a bounce back at the edges) or by code. The content offset is the
// container's position in the view's space, in points; the view's own content size is its
// view size and the container's content size is the scrolled extent. All motion happens in
// frame updates and actions, never by a clock. Main thread only.
#include <cstdint>

#include "engine/core/RefPtr.h"
#include "engine/runtime/EventListener.h"
#include "engine/scene/Node.h"

namespace engine {

class Event;
class ScrollView;
class ScrollViewAnimation;
class Touch;

// Hears every change of a view's content offset. Views do not retain their delegate.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* /*view*/) {}
};

class ScrollView : public Node {
public:
    enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL = 1, BOTH = 2 };

    // Motion constants, in points and seconds.
    static constexpr float kMoveThreshold = 7;         // a touch scrolls only once it moved this far
    static constexpr float kDecelerationRate = 0.95f;  // speed kept per 1/60 s after release
    static constexpr float kStopSpeed = 1;             // points per 1/60 s below which a fling ends
    static constexpr float kBounceDuration = 0.15f;    // the animated move back inside the limits
    static constexpr float kBounceFactor = 0.35f;      // over-drag allowed, as a fraction of the view
    static constexpr int kAnimationTag = 0x5C0011;     // tag of the container's scroll action

    // A view of `viewSize` points over `container` (a new empty node when null; the view adds it).
    static ScrollView* create(const Size& viewSize, Node* container = nullptr) {
        return createObject<ScrollView>(viewSize, container);
    }
    static ScrollView* create() { return createObject<ScrollView>(); }
    bool init() override { return init(Size(200, 200), nullptr); }
    virtual bool init(const Size& viewSize, Node* container);
    ~ScrollView() override;

    // --- Geometry -----------------------------------------------------------------------
    const Size& getViewSize() const { return getContentSize(); }
    virtual void setViewSize(const Size& size);
    // Same as setViewSize: the view's content size is its view size.
    void setContentSize(const Size& size) override { setViewSize(size); }
    Node* getContainer() const { return _container; }
    // Replaces the container (the old one is removed); null is ignored.
    void setContainer(Node* container);
    // The view rectangle in world space (the bounding box when rotated).
    Rect getViewRect() const;

    Direction getDirection() const { return _direction; }
    virtual void setDirection(Direction direction) { _direction = direction; }
    // A bounceable view may be dragged past its limits and springs back; otherwise every
    // offset is clamped to the limits.
    bool isBounceable() const { return _bounceable; }
    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    // Whether drawing is limited to the view rectangle (on by default).
    bool isClippingToBounds() const { return _clippingToBounds; }
    void setClippingToBounds(bool clipping) { _clippingToBounds = clipping; }
    void visit(Renderer& renderer, const AffineTransform& parentWorld) override;

    // --- Offset -------------------------------------------------------------------------
    Vec2 getContentOffset() const { return _container->getPosition(); }
    // Moves the container now (stopping an animated scroll), or with `animated` over
    // kBounceDuration as setContentOffsetInDuration does.
    void setContentOffset(Vec2 offset, bool animated = false);
    // Moves the container to `offset` in `seconds` by an action on the container tagged
    // kAnimationTag, so that the container reports a running action meanwhile.
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    // The limits of the offset: the content's far edge at the view's far edge (min) and the
    // content's origin at the view's origin (max). When the content is shorter than the view,
    // min.y > max.y and the content rests at the top (min.y); narrower, at the left (max.x).
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // The offset moved inside the limits (per direction; the other axis unchanged).
    Vec2 clampedOffset(Vec2 offset) const { return clampOffset(offset, Vec2::ZERO); }
    bool isAnimatingScroll() const { return _animation != nullptr; }
    bool isDecelerating() const;

    // --- Touch --------------------------------------------------------------------------
    // The view listens with its own swallowing single-touch listener while touch is enabled.
    bool isTouchEnabled() const { return _touchEnabled; }
    void setTouchEnabled(bool enabled);
    // A finger is down on the view.
    bool isDragging() const { return _dragging; }
    // The current touch has passed kMoveThreshold and scrolls the view.
    bool isTouchMoved() const { return _touchMoved; }
    // The listener's handlers; public so that an owner may forward touches by hand.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }

    // A view leaving the stage forgets the touch in progress (its end will not be heard).
    void onExit() override;
    const char* getTypeName() const override { return "ScrollView"; }

protected:
    friend class ScrollViewAnimation;
    // After every change of the offset; tells the delegate.
    virtual void didScroll();
    // Moves the container back inside the limits when it is outside.
    void relocateContainer(bool animated);
    bool scrollsHorizontally() const {
        return _direction == Direction::HORIZONTAL || _direction == Direction::BOTH;
    }
    bool scrollsVertically() const {
        return _direction == Direction::VERTICAL || _direction == Direction::BOTH;
    }
    // Whether this node and every ancestor are visible.
    bool isVisibleOnStage() const;

private:
    Vec2 clampOffset(Vec2 offset, Vec2 margin) const;
    Vec2 overDragMargin() const;
    void stopAnimatedScroll();
    void animationEnded(ScrollViewAnimation* animation);
    void startDeceleration();
    void stopDeceleration();
    void decelerate(float dt);
    void endTouch();

    Node* _container = nullptr;  // a child of the view
    Direction _direction = Direction::BOTH;
    bool _bounceable = true;
    bool _clippingToBounds = true;
    ScrollViewDelegate* _delegate = nullptr;
    ScrollViewAnimation* _animation = nullptr;  // the running scroll action, owned by the action manager

    RefPtr<EventListenerTouchOneByOne> _listener;
    bool _touchEnabled = false;
    int _touchId = -1;     // the one touch being followed, -1 for none
    Vec2 _touchPoint;      // its last location, in the view's space
    Vec2 _scrollDistance;  // its last scrolling step, carried on as a fling
    bool _dragging = false;
    bool _touchMoved = false;
};

}  // namespace engine
