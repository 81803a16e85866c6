/*
 * Moves a container node under a fixed view rectangle, by touch drags, by a fling that carries the
 * last drag step on, or by an action over time. Drags and flings go through setContentOffset and
 * the action through its own update, and both end in didScroll, where a subclass or the delegate
 * reacts to the new offset. An accepted touch stops the action and the fling before it takes over.
 * Letting go starts the fling after a drag, or springs the container back when it lies outside the
 * limits.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/action/ActionInterval.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListener.h"

namespace engine {

namespace {
// The scheduler entry under this key is the record of a running fling; isDecelerating asks for it,
// so there is no flag to keep in step.
constexpr const char* kDecelerationKey = "ScrollView.decelerate";
// Turns dt into frames of 1/60 s, the unit in which _scrollDistance and kDecelerationRate are
// expressed.
constexpr float kFramesPerSecond = 60;
}  // namespace

// The animated scroll: a plain move of the container that reports every step to its view,
// so that the view lays out and tells its delegate in the same frame the container moves.
class ScrollViewAnimation : public MoveTo {
public:
    static ScrollViewAnimation* create(float seconds, const Vec2& to, ScrollView* view) {
        return createObject<ScrollViewAnimation>(seconds, to, view);
    }
    bool init(float seconds, const Vec2& to, ScrollView* view) {
        _view = view;
        // Kept here so that clone can build a new action with the same target.
        _to = to;
        return MoveTo::init(seconds, to);
    }
    // MoveTo places the container first, so didScroll already reads the new offset. After detach,
    // or in a clone, there is no view and the move goes unreported.
    void update(float t) override {
        MoveTo::update(t);
        if (_view) _view->didScroll();
    }
    // Taking _view out first means a second stop, or one after detach, reports nothing.
    void stop() override {
        ScrollView* view = std::exchange(_view, nullptr);
        MoveTo::stop();
        if (view) view->animationEnded(this);
    }
    ScrollViewAnimation* clone() const override { return create(_duration, _to, nullptr); }
    // The view is going away: report nothing more.
    void detach() { _view = nullptr; }

private:
    ScrollView* _view = nullptr;
    Vec2 _to;
};

bool ScrollView::init(const Size& viewSize, Node* container) {
    setViewSize(viewSize);
    // The container and the listener must both exist before setTouchEnabled, which registers the
    // listener.
    setContainer(container ? container : Node::create());
    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    setTouchEnabled(true);
    return _container != nullptr;
}

// The action is owned elsewhere and may outlive the view, so it must lose its pointer here or its
// next step would call into a destroyed object.
ScrollView::~ScrollView() {
    if (_animation) {
        _animation->detach();
        _animation = nullptr;
    }
}

void ScrollView::setViewSize(const Size& size) {
    // Calls Node directly: this class's setContentSize forwards to setViewSize and would recurse
    // without end. Negative sizes become 0.
    Node::setContentSize(Size(std::max(0.0f, size.width), std::max(0.0f, size.height)));
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == _container) return;
    if (_container) {
        // The action runs on the old container, so it has to be stopped while _container still
        // points there.
        stopAnimatedScroll();
        removeChild(_container, true);
    }
    _container = container;
    _container->setAnchorPoint(Vec2::ZERO);
    _container->setPosition(Vec2::ZERO);
    addChild(_container);
}

Rect ScrollView::getViewRect() const {
    return getNodeToWorldTransform().apply(Rect(Vec2::ZERO, getViewSize()));
}

// The view rectangle is the stencil, as a clipping node would draw it.
void ScrollView::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    // While a stencil is being drawn, the view draws its children without starting a clip of its
    // own.
    if (!_clippingToBounds || !isVisible() || renderer.isDrawingStencil()) {
        Node::visit(renderer, parentWorld);
        return;
    }
    renderer.beginClip(1, false);
    // The rectangle gets the view's own transform, so the clip moves, turns and scales with the
    // view.
    renderer.drawSolidRect(Rect(Vec2::ZERO, getViewSize()), parentWorld.concat(getNodeToParentTransform()),
                           Color3B::WHITE, 255);
    renderer.beginClipContent();
    Node::visit(renderer, parentWorld);
    renderer.endClip();
}

bool ScrollView::isVisibleOnStage() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// --- Offset ---------------------------------------------------------------------------

Vec2 ScrollView::maxContainerOffset() const {
    // The offset is the position of the container's anchor point. With anchor x 0.5 and a content
    // width of 400 at scale 1 the maximum is 200, which puts the left edge at 0; with the zero
    // anchor set by setContainer it is 0.
    Vec2 anchor = _container->getAnchorPoint();
    return Vec2(anchor.x * _container->getContentSize().width * _container->getScaleX(),
                anchor.y * _container->getContentSize().height * _container->getScaleY());
}

Vec2 ScrollView::minContainerOffset() const {
    // With a zero anchor, a view 200 high over content 500 high gives 200 - 500 = -300.
    Vec2 anchor = _container->getAnchorPoint();
    return Vec2(
        getViewSize().width - (1 - anchor.x) * _container->getContentSize().width * _container->getScaleX(),
        getViewSize().height -
            (1 - anchor.y) * _container->getContentSize().height * _container->getScaleY());
}

Vec2 ScrollView::clampOffset(Vec2 offset, Vec2 margin) const {
    Vec2 lo = minContainerOffset() - margin, hi = maxContainerOffset() + margin;
    // The order decides which limit wins when the content is smaller than the view.
    if (scrollsHorizontally()) offset.x = std::min(std::max(offset.x, lo.x), hi.x);
    // Example: a view 200 high over content 120 high has lo.y = 80 and hi.y = 0. The minimum is
    // applied last, so y becomes 80 and the content rests at the top. On x the maximum is applied
    // last, so narrow content rests at 0, the left.
    if (scrollsVertically()) offset.y = std::max(std::min(offset.y, hi.y), lo.y);
    return offset;
}

Vec2 ScrollView::overDragMargin() const {
    if (!_bounceable) return Vec2::ZERO;
    // A view 200 points high may be dragged 70 points past either limit.
    return Vec2(getViewSize().width * kBounceFactor, getViewSize().height * kBounceFactor);
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    // A running action would overwrite this position at its next step.
    stopAnimatedScroll();
    if (!_bounceable) offset = clampOffset(offset, Vec2::ZERO);
    _container->setPosition(offset);
    didScroll();
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
    stopAnimatedScroll();
    ScrollViewAnimation* animation = ScrollViewAnimation::create(seconds, offset, this);
    if (!animation) return;
    animation->setTag(kAnimationTag);
    _animation = animation;
    _container->runAction(animation);
}

void ScrollView::stopAnimatedScroll() {
    if (!_animation) return;
    ScrollViewAnimation* animation = std::exchange(_animation, nullptr);
    // Detached before it is stopped, so its stop does not call animationEnded. The container stays
    // where the last step left it.
    animation->detach();
    _container->stopAction(animation);
}

void ScrollView::animationEnded(ScrollViewAnimation* animation) {
    // The comparison keeps a late report from an older action from clearing a newer one.
    if (_animation == animation) _animation = nullptr;
}

void ScrollView::relocateContainer(bool animated) {
    Vec2 offset = getContentOffset(), inside = clampOffset(offset, Vec2::ZERO);
    // An offset already inside causes no move and no didScroll.
    if (inside != offset) setContentOffset(inside, animated);
}

void ScrollView::didScroll() {
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

// --- Fling ----------------------------------------------------------------------------

bool ScrollView::isDecelerating() const { return isScheduled(kDecelerationKey); }

void ScrollView::startDeceleration() {
    schedule([this](float dt) { decelerate(dt); }, 0, kDecelerationKey);
}

void ScrollView::stopDeceleration() {
    if (isDecelerating()) unschedule(kDecelerationKey);
}

// The last drag step carries on, slowing by kDecelerationRate per 1/60 s, until it is slow
// or reaches the over-drag limit; then the container springs back inside.
void ScrollView::decelerate(float dt) {
    if (_dragging) {
        stopDeceleration();
        return;
    }
    // Counting in frames keeps the fling alike at other frame rates: at dt = 1/30 a step of 10
    // moves 20 points and then slows to 10 × 0.95² = 9.025. A negative dt counts as no time.
    float frames = std::max(0.0f, dt) * kFramesPerSecond;
    Vec2 wanted = getContentOffset() + _scrollDistance * frames;
    Vec2 offset = clampOffset(wanted, overDragMargin());
    _scrollDistance = _scrollDistance * std::pow(kDecelerationRate, frames);
    setContentOffset(offset);
    bool slow = std::fabs(_scrollDistance.x) <= kStopSpeed && std::fabs(_scrollDistance.y) <= kStopSpeed;
    // A changed offset means the clamp cut the step, so a limit was reached. Both axes must be
    // slow to end the fling otherwise; from 10 points per frame that takes 45 frames.
    if (slow || offset != wanted) {
        stopDeceleration();
        relocateContainer(true);
    }
}

// --- Touch ----------------------------------------------------------------------------

void ScrollView::setTouchEnabled(bool enabled) {
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (enabled) {
        dispatcher->addEventListenerWithSceneGraphPriority(_listener.get(), this);
    } else {
        dispatcher->removeEventListener(_listener.get());
        // Without this a touch in progress would keep _touchId set, and onTouchBegan would refuse
        // later touches.
        endTouch();
    }
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    if (_touchId >= 0 || !isVisibleOnStage() || _direction == Direction::NONE) return false;
    Vec2 local = convertToNodeSpace(touch->getLocation());
    if (!Rect(Vec2::ZERO, getViewSize()).containsPoint(local)) return false;
    // Motion is stopped once the touch is accepted, so a refused touch does not disturb a running
    // scroll.
    stopAnimatedScroll();
    stopDeceleration();
    _touchId = touch->getId();
    _touchPoint = local;
    // Clears the speed of an earlier drag.
    _scrollDistance = Vec2::ZERO;
    _dragging = true;
    _touchMoved = false;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (touch->getId() != _touchId) return;
    Vec2 point = convertToNodeSpace(touch->getLocation());
    Vec2 move = point - _touchPoint;
    // Distance counts along the scrolling axis, so a sideways move does not start a vertical
    // scroll.
    float along = _direction == Direction::VERTICAL     ? move.y
                  : _direction == Direction::HORIZONTAL ? move.x
                                                        : move.length();
    if (!_touchMoved) {
        // _touchPoint is left alone here, so small moves add up: 5 points and then 4 more make 9
        // and pass the threshold of 7.
        if (std::fabs(along) < kMoveThreshold) return;
        // Passing the threshold starts the scroll from here, without a jump.
        move = Vec2::ZERO;
    }
    // Updated even when the finger is outside the view, so the content does not jump when it comes
    // back in.
    _touchPoint = point;
    _touchMoved = true;
    if (!Rect(Vec2::ZERO, getViewSize()).containsPoint(point)) return;
    if (!scrollsHorizontally()) move.x = 0;
    if (!scrollsVertically()) move.y = 0;
    Vec2 offset = clampOffset(getContentOffset() + move, overDragMargin());
    // Measured after the clamp and before the move: a step of 20 cut to 5 at the limit leaves a
    // fling speed of 5.
    _scrollDistance = offset - getContentOffset();
    setContentOffset(offset);
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
    if (touch->getId() != _touchId) return;
    // Read before endTouch clears it. endTouch must in turn come before the fling, because
    // decelerate gives up while _dragging is set. A touch that did not scroll may have halted a
    // bounce midway, hence the relocation.
    bool fling = _touchMoved;
    endTouch();
    if (fling)
        startDeceleration();
    else
        relocateContainer(true);
}

void ScrollView::onTouchCancelled(Touch* touch, Event*) {
    if (touch->getId() != _touchId) return;
    endTouch();
    relocateContainer(true);
}

void ScrollView::onExit() {
    endTouch();
    Node::onExit();
}

// Leaves _scrollDistance alone, since the fling that follows a drag starts from it.
void ScrollView::endTouch() {
    _touchId = -1;
    _dragging = false;
    _touchMoved = false;
}

}  // namespace engine
