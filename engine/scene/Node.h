#pragma once
// The scene-graph node. A parent owns its children (one reference each); everything else
// holds plain pointers. Positions are in the parent's space, rotation in degrees clockwise,
// y up. Main thread only.
#include <cstdint>
#include <functional>
#include <type_traits>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Create.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Action;
class Scene;
class Renderer;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    Node() = default;
    static Node* create() { return createObject<Node>(); }
    virtual bool init() { return true; }
    ~Node() override;

    // --- Tree -------------------------------------------------------------------------
    // Children are kept sorted by local z-order, equal z in the order they were added.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getParent() const { return _parent; }
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return _children.size(); }
    // First direct child with the tag / name, or null.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T getChildByName(const std::string& name) const { return dynamic_cast<T>(getChildByName(name)); }
    // Removal stops the removed nodes' actions and timers when `cleanup` is true.
    virtual void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Stops actions and timers here and in every descendant.
    virtual void cleanup();
    // Children in draw order (z < 0, then the rest; equal z by arrival). Sorts if needed.
    void sortAllChildren();

    // --- Identity ---------------------------------------------------------------------
    int getTag() const { return _tag; }
    virtual void setTag(int tag) { _tag = tag; }
    const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }
    int getLocalZOrder() const { return _localZOrder; }
    virtual void setLocalZOrder(int z);
    // Same as setLocalZOrder (the name older code uses).
    void setZOrder(int z) { setLocalZOrder(z); }

    // Free-form data the game keeps on any node.
    int getUserInt() const { return _userInt; }
    void setUserInt(int v) { _userInt = v; }
    float getUserFloat() const { return _userFloat; }
    void setUserFloat(float v) { _userFloat = v; }
    const std::string& getUserString() const { return _userString; }
    void setUserString(const std::string& v) { _userString = v; }

    // --- Geometry ---------------------------------------------------------------------
    const Vec2& getPosition() const { return _position; }
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    // Anchor as a fraction of the content size.
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    virtual void setAnchorPoint(const Vec2& anchor);
    Vec2 getAnchorPointInPoints() const {
        return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
    }
    const Size& getContentSize() const { return _contentSize; }
    virtual void setContentSize(const Size& size);
    // getScale() is the x scale (as callers expect when the scale is uniform).
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    virtual void setScale(float s) { setScaleXY(s, s); }
    void setScale(float sx, float sy) { setScaleXY(sx, sy); }
    virtual void setScaleX(float s) { setScaleXY(s, _scaleY); }
    virtual void setScaleY(float s) { setScaleXY(_scaleX, s); }
    float getRotation() const { return _rotation; }
    virtual void setRotation(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);

    // The content box (0, 0, content size) through the node-to-parent transform.
    Rect getBoundingBox() const;
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    // NaN for a node whose world transform is singular (scaled to 0): it contains no point.
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    // The same, relative to the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& world) const;
    Vec2 convertToWorldSpaceAR(const Vec2& local) const;

    // --- Appearance -------------------------------------------------------------------
    bool isVisible() const { return _visible; }
    virtual void setVisible(bool visible) { _visible = visible; }
    // Own opacity and colour; what is drawn is own × the parent's displayed value.
    uint8_t getOpacity() const { return _opacity; }
    virtual void setOpacity(uint8_t opacity) { _opacity = opacity; }
    const Color3B& getColor() const { return _color; }
    virtual void setColor(const Color3B& color) { _color = color; }
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;

    // --- Life on stage ----------------------------------------------------------------
    bool isRunning() const { return _running; }
    // Called when the node (or an ancestor) joins / leaves the running scene.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExitTransitionDidStart() {}
    virtual void onExit();
    Scene* getScene() const;

    // --- Actions ----------------------------------------------------------------------
    // Runs `action` on this node; it advances only while the node runs. Returns `action`.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- Timers -----------------------------------------------------------------------
    static constexpr unsigned REPEAT_FOREVER = 0xFFFFFFFEu;
    // `update(dt)` every frame, in priority order (lower first).
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    // A keyed timer: first after `delay` (or `interval` when delay is 0), then every `interval`
    // seconds, `repeat` more times (REPEAT_FOREVER for ever). Re-scheduling a key changes it.
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key) {
        schedule(std::move(callback), interval, REPEAT_FOREVER, 0, key);
    }
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
        schedule(std::move(callback), 0, 0, delay, key);
    }
    // Member-function forms keyed by the member: schedule(&Room::tick, 0.05f).
    template <class T>
    void schedule(void (T::*method)(float), float interval = 0, unsigned repeat = REPEAT_FOREVER,
                  float delay = 0) {
        T* self = static_cast<T*>(this);
        schedule([self, method](float dt) { (self->*method)(dt); }, interval, repeat, delay, methodKey(method));
    }
    template <class T>
    void scheduleOnce(void (T::*method)(float), float delay) {
        schedule(method, 0, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*method)(float)) {
        unschedule(methodKey(method));
    }
    template <class T>
    bool isScheduled(void (T::*method)(float)) const {
        return isScheduled(methodKey(method));
    }
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses / resumes this node's actions, timers and listeners.
    virtual void pause();
    virtual void resume();

    // --- Drawing ----------------------------------------------------------------------
    // Draws this node's own content (not its children). The renderer calls it during the walk.
    virtual void draw(Renderer& /*renderer*/, const AffineTransform& /*worldTransform*/) {}
    // Draws this node and its subtree unless it is invisible (or fully transparent): children
    // with z < 0, draw(), then the other children. `parentWorld` maps the parent's space to
    // world space.
    virtual void visit(Renderer& renderer, const AffineTransform& parentWorld);
    // Short type name for state dumps and logs.
    virtual const char* getTypeName() const { return "Node"; }

    // Increases whenever something that changes the transform does (for caches).
    uint32_t getTransformVersion() const { return _transformVersion; }

protected:
    void setScaleXY(float sx, float sy);
    void transformChanged() { ++_transformVersion; }
    template <class M>
    static std::string methodKey(M method) {
        static_assert(std::is_trivially_copyable_v<M>);
        std::string key = "method:";
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&method);
        static const char* hex = "0123456789abcdef";
        for (size_t i = 0; i < sizeof(M); ++i) {
            key += hex[bytes[i] >> 4];
            key += hex[bytes[i] & 15];
        }
        return key;
    }

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, size_t index, bool cleanup);

    Node* _parent = nullptr;
    mutable std::vector<Node*> _children;
    mutable bool _reorderDirty = false;
    uint64_t _orderOfArrival = 0;

    int _tag = INVALID_TAG;
    std::string _name;
    int _localZOrder = 0;
    int _userInt = 0;
    float _userFloat = 0;
    std::string _userString;

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;
    float _skewX = 0, _skewY = 0;
    uint32_t _transformVersion = 0;

    bool _visible = true;
    uint8_t _opacity = 255;
    Color3B _color;
    bool _running = false;
};

}  // namespace engine
