/*
 * Implements the scene tree: ownership of children, transforms, cascaded appearance, drawing order
 * and the link to actions, timers and listeners. A node holds one reference to each child, and
 * children hold a plain pointer back. Adding to a running node makes the child enter at once;
 * removal makes it exit before the link is cut. Sorting is put off: changes only set a dirty flag,
 * and the list is sorted when it is next read through getChildren() or visited. Actions, timers
 * and listeners live in the Director's managers, keyed by the node, and follow it as it enters and
 * leaves the stage.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// One counter for all parents. A node that is removed and added again gets a new number and so
// goes behind its equals in z-order.
uint64_t g_nextArrival = 0;

// Keeps NaN and infinity out of the geometry, where one bad value would spread through the
// transforms of the whole subtree.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

Node::~Node() {
    // The managers know this node by its address, and scheduled callbacks capture it, so its
    // entries must go before the memory does.
    Director* director = Director::getInstance();
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
    for (Node* child : _children) {
        // A child may outlive its parent if someone else holds a reference, so its back pointer is
        // cleared first; after release() the child may be gone.
        child->_parent = nullptr;
        child->release();
    }
}

// --- Tree -----------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    if (child->_parent) {
        log("engine", "addChild: node \"%s\" already has a parent", child->_name.c_str());
        return;
    }
    // The walk starts at this node, so adding a node to itself is refused as well. A cycle would
    // make every walk up the parents endless.
    for (Node* p = this; p; p = p->_parent)
        if (p == child) {
            log("engine", "addChild: a node cannot be its own descendant");
            return;
        }
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // Set before the child is added, because on a running parent onEnter() runs inside addChild()
    // and may already read the tag.
    child->_tag = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->_name = name;
    addChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    // This is the parent's reference, given back in detachChild() or the destructor.
    child->retain();
    child->_parent = this;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = g_nextArrival++;
    _children.push_back(child);
    _reorderDirty = true;
    // The child is fully linked by now, so its onEnter() can use its parent and scene. If this
    // node is not running, the child enters later, with onEnter() of this node.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

const std::vector<Node*>& Node::getChildren() const {
    // Sorting changes only the order, not the set of children, hence the cast. The result refers
    // to the live list, so loops that may add or remove children need a copy.
    const_cast<Node*>(this)->sortAllChildren();
    return _children;
}

void Node::sortAllChildren() {
    if (!_reorderDirty) return;
    std::stable_sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        // Arrival numbers are unique, so the order is fully determined: z values 0, −1, 0 added in
        // that order come out as the second, the first, the third.
        return a->_localZOrder != b->_localZOrder ? a->_localZOrder < b->_localZOrder
                                                   : a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderDirty = false;
}

void Node::setLocalZOrder(int z) {
    if (z == _localZOrder) return;
    _localZOrder = z;
    // The arrival number stays, so among nodes of equal z this one is placed by when it was added,
    // not by when its z changed.
    if (_parent) _parent->_reorderDirty = true;
}

Node* Node::getChildByTag(int tag) const {
    // The search follows draw order: if children with z 5 and z −1 share a tag, the one with −1 is
    // found.
    for (Node* child : getChildren())
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    // Unnamed nodes have an empty name, so searching for it would match an arbitrary one of them.
    if (name.empty()) return nullptr;
    for (Node* child : getChildren())
        if (child->_name == name) return child;
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::detachChild(Node* child, size_t index, bool doCleanup) {
    // Keep the child alive through its exit and cleanup.
    child->retain();
    if (_running) {
        // The parent link is still in place during the exit calls and cleanup, so overrides can
        // still reach the parent and the scene.
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) child->cleanup();
    _children.erase(_children.begin() + long(index));
    child->_parent = nullptr;
    child->release();  // the parent's reference
    child->release();  // ours
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    detachChild(child, size_t(it - _children.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }

void Node::removeChildByName(const std::string& name, bool cleanup) { removeChild(getChildByName(name), cleanup); }

// Goes straight to detachChild(), so overrides of removeChild() are not called. Taking from the
// back spares moving the remaining entries.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!_children.empty()) detachChild(_children.back(), _children.size() - 1, cleanup);
}

void Node::cleanup() {
    // Listeners are not touched here; they are paused on exit and removed in the destructor.
    stopAllActions();
    unscheduleAllCallbacks();
    // A copy: a child's cleanup may not change our list, but be safe against it.
    std::vector<Node*> children = _children;
    for (Node* child : children) child->cleanup();
}

// --- Geometry -------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    // Each coordinate is checked by itself: (NaN, 5) set on a node at (1, 2) gives (1, 5).
    _position = Vec2(finiteOr(p.x, _position.x), finiteOr(p.y, _position.y));
    transformChanged();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = Vec2(finiteOr(anchor.x, _anchorPoint.x), finiteOr(anchor.y, _anchorPoint.y));
    transformChanged();
}

void Node::setContentSize(const Size& size) {
    // Unlike the other setters, a bad value becomes 0 instead of keeping the old one. The
    // transform changes too, because the anchor in points depends on the size.
    float w = finiteOr(size.width, 0), h = finiteOr(size.height, 0);
    _contentSize = Size(std::max(0.0f, w), std::max(0.0f, h));
    transformChanged();
}

void Node::setScaleXY(float sx, float sy) {
    _scaleX = finiteOr(sx, _scaleX);
    _scaleY = finiteOr(sy, _scaleY);
    transformChanged();
}

void Node::setRotation(float degrees) {
    _rotation = finiteOr(degrees, _rotation);
    transformChanged();
}

void Node::setSkewX(float degrees) {
    _skewX = finiteOr(degrees, _skewX);
    transformChanged();
}

void Node::setSkewY(float degrees) {
    _skewY = finiteOr(degrees, _skewY);
    transformChanged();
}

AffineTransform Node::getNodeToParentTransform() const {
    // parent point = position + R · K · S · (local point − anchor in points),
    // R rotating clockwise, K the skew, S the scale.
    constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
    // Negated because positive angles turn clockwise while y points up: at 90°, local (1, 0) ends
    // up at (0, −1).
    float radians = -_rotation * kDegToRad;
    float cr = std::cos(radians), sr = std::sin(radians);
    AffineTransform scale{_scaleX, 0, 0, _scaleY, 0, 0};
    AffineTransform skew{1, std::tan(_skewY * kDegToRad), std::tan(_skewX * kDegToRad), 1, 0, 0};
    AffineTransform rotate{cr, sr, -sr, cr, 0, 0};
    Vec2 anchor = getAnchorPointInPoints();
    // The last factor acts first, so the anchor moves to the origin and scale, skew and rotation
    // pivot on it. With size 100 × 40, anchor (0.5, 0.5) and position (10, 20), local (50, 20)
    // lands on (10, 20).
    AffineTransform t = AffineTransform::translation(_position.x, _position.y)
                            .concat(rotate)
                            .concat(skew)
                            .concat(scale)
                            .concat(AffineTransform::translation(-anchor.x, -anchor.y));
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left, so its transform applies after those below it. Nothing is
    // cached; the cost grows with depth.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Rect Node::getBoundingBox() const {
    // Covers only this node's own content box in its parent's space; children that stick out are
    // not counted.
    return getNodeToParentTransform().apply(Rect(0, 0, _contentSize.width, _contentSize.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const {
    // A node scaled to nothing has no inside: no world point maps into it.
    AffineTransform toWorld = getNodeToWorldTransform();
    // Checked before inverse(), as a singular matrix has none. Ordered comparisons with NaN are
    // false, so a bounds test such as x >= 0 fails.
    if (toWorld.determinant() == 0) return Vec2(NAN, NAN);
    return toWorld.inverse().apply(world);
}

Vec2 Node::convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const { return convertToNodeSpace(world) - getAnchorPointInPoints(); }

Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}

// --- Appearance -----------------------------------------------------------------------

uint8_t Node::getDisplayedOpacity() const {
    // The product stays in floating point and is rounded once, so deep trees do not add up
    // rounding errors: 128 under a parent with 128 shows as 64.
    float opacity = _opacity / 255.0f;
    for (const Node* p = _parent; p; p = p->_parent) opacity *= p->_opacity / 255.0f;
    return uint8_t(std::lround(opacity * 255));
}

Color3B Node::getDisplayedColor() const {
    float r = _color.r / 255.0f, g = _color.g / 255.0f, b = _color.b / 255.0f;
    for (const Node* p = _parent; p; p = p->_parent) {
        r *= p->_color.r / 255.0f;
        g *= p->_color.g / 255.0f;
        b *= p->_color.b / 255.0f;
    }
    return Color3B(uint8_t(std::lround(r * 255)), uint8_t(std::lround(g * 255)), uint8_t(std::lround(b * 255)));
}

// --- Drawing --------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    if (!_visible) return;
    // Opacity cascades, so nothing below shows; a stencil still counts drawn shapes.
    if (_opacity == 0 && !renderer.isDrawingStencil()) return;
    const AffineTransform world = parentWorld.concat(getNodeToParentTransform());
    sortAllChildren();
    size_t i = 0;
    // The index carries over to the second loop: with z −1, 0 and 3, the first child is drawn
    // behind this node's content and the other two in front. This relies on the sort just above.
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i) _children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, world);
}

// --- Life on stage --------------------------------------------------------------------

void Node::onEnter() {
    // Set before anything else, so actions and timers started from here on are not paused, and
    // children added meanwhile enter through insertChild(). The check of the child's own flag
    // below prevents a second entry.
    _running = true;
    resume();
    std::vector<Node*> children = getChildren();
    for (Node* child : children) {
        child->retain();
        if (child->_parent == this && !child->_running) child->onEnter();
        child->release();
    }
}

void Node::onExit() {
    std::vector<Node*> children = getChildren();
    for (Node* child : children) {
        child->retain();
        if (child->_parent == this && child->_running) child->onExit();
        child->release();
    }
    // The reverse of onEnter(): children leave first, then this node pauses. Pausing keeps actions
    // and timers, so a node removed without cleanup picks them up again on its next onEnter().
    pause();
    _running = false;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    // Null when the topmost node is not a Scene, as in a detached subtree.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::pause() {
    // Affects this node alone; descendants keep going unless they are paused themselves.
    Director* d = Director::getInstance();
    d->getActionManager()->pauseTarget(this);
    d->getScheduler()->pauseTarget(this);
    d->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    Director* d = Director::getInstance();
    d->getActionManager()->resumeTarget(this);
    d->getScheduler()->resumeTarget(this);
    d->getEventDispatcher()->resumeEventListenersForTarget(this);
}

// --- Actions --------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // Off stage the action is added paused, and resume() in onEnter() starts it.
    Director::getInstance()->getActionManager()->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }

// Unlike the tag versions, this passes no target to the manager; the action alone says what to
// remove.
void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) {
    Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- Timers ---------------------------------------------------------------------------

void Node::scheduleUpdate(int priority) {
    // The lambda calls the virtual update(), so a subclass only has to override it. It holds a
    // plain pointer, which the destructor's unscheduling accounts for.
    Director::getInstance()->getScheduler()->scheduleUpdate(
        this, priority, [this](float dt) { update(dt); }, !_running);
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    // An empty std::function would throw when called, so it is refused here and a timer already
    // under this key stays as it is.
    if (!callback) return;
    Director::getInstance()->getScheduler()->schedule(this, key, std::move(callback), interval, repeat, delay,
                                                      !_running);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(this, key); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

}  // namespace engine
