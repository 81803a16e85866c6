#pragma once
// Listeners registered with the event dispatcher. A listener bound to a node hears events
// only while that node is in the running scene and not paused, and is removed when the
// node is destroyed. Main thread only.
#include <cstdint>
#include <functional>
#include <set>

#include "engine/core/Create.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Event.h"

namespace engine {

class Node;

class EventListener : public Ref {
public:
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isRegistered() const { return _registered; }
    Node* getSceneGraphNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }
    bool isPaused() const { return _paused; }
    virtual bool init() { return true; }

protected:
    friend class EventDispatcher;
    EventListener() = default;
    bool _enabled = true;
    bool _registered = false;
    bool _paused = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    uint64_t _order = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create() { return createObject<EventListenerTouchOneByOne>(); }
    // Return true from onTouchBegan to claim the touch: only claimers hear its moves and end.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    // A swallowing listener that claims a touch hides it from every listener after it.
    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }
    bool hasClaimed(int touchId) const { return _claimed.count(touchId) > 0; }

private:
    friend class EventDispatcher;
    bool _swallow = false;
    std::set<int> _claimed;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create() { return createObject<EventListenerKeyboard>(); }
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;
};

}  // namespace engine
