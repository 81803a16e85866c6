#pragma once
// Delivers touches and keys to listeners in priority order: fixed priorities below 0, then
// listeners bound to nodes from the topmost drawn node down, then fixed priorities above 0.
// Adding or removing listeners, or removing nodes, while dispatching is safe: the walk uses
// a snapshot and skips listeners removed meanwhile. Main thread only.
#include <map>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/EventListener.h"

namespace engine {

class Node;

class EventDispatcher {
public:
    ~EventDispatcher();
    // The dispatcher retains the listener until it is removed.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // `priority` must not be 0 (0 is the scene-graph band).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    size_t listenerCount() const { return _listeners.size(); }

    // Entry points for the input queue; locations in window points.
    void dispatchTouch(EventTouch::Phase phase, int touchId, Vec2 location);
    void dispatchKey(EventKeyboard::KeyCode code, bool pressed);
    // Cancels every touch in progress (going to the background).
    void cancelAllTouches();
    bool isTouchActive(int touchId) const { return _touches.count(touchId) > 0; }

private:
    std::vector<RefPtr<EventListener>> orderedListeners() const;

    std::vector<RefPtr<EventListener>> _listeners;
    std::map<int, RefPtr<Touch>> _touches;
    uint64_t _nextOrder = 0;
    bool _enabled = true;
};

}  // namespace engine
