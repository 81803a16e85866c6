/*
 * Delivers touches and keys to registered listeners. Each dispatch asks orderedListeners() for a
 * sorted snapshot holding references, so handlers may add or remove listeners while it is being
 * walked; canHear() is then checked just before a call, since an earlier handler may have changed
 * things. Touches carry state between calls: _touches holds the touches in progress by id, and
 * each touch listener's _claimed set records which ids it accepted at Began. Moves, ends and
 * cancels go only to claimers. Keys have no such state and are offered afresh each time.
 */
#include "engine/runtime/EventDispatcher.h"

#include <algorithm>

#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// A key whose lexicographic order is the draw order: for each ancestor below the root, its
// slot among its parent's children (children with z < 0 first, then the parent itself,
// then the rest), ending with the node's own slot among its children. Only the nodes of
// listeners are keyed, so dispatch does not walk the whole tree.
std::vector<size_t> drawOrderKey(Node* node) {
    // Example: a root has children A (z -1) and B (z 0), both without children. A's key is [0, 0],
    // the root's is [1] and B's is [2, 0], so ascending order is A, root, B, as drawn.
    std::vector<size_t> key;
    auto selfSlot = [](Node* n) {
        const auto& children = n->getChildren();
        // Counting stops at the first child with z of 0 or more, so the result is right only while
        // the children are kept with negative z first.
        size_t negative = 0;
        while (negative < children.size() && children[negative]->getLocalZOrder() < 0) ++negative;
        return negative;
    };
    key.push_back(selfSlot(node));
    for (Node* n = node; n->getParent(); n = n->getParent()) {
        const auto& siblings = n->getParent()->getChildren();
        size_t index = size_t(std::find(siblings.begin(), siblings.end(), n) - siblings.begin());
        // Children with z of 0 or more move up one slot to leave room for the parent's own slot.
        key.push_back(n->getLocalZOrder() < 0 ? index : index + 1);
    }
    // The walk went from the node up to the root, but comparison must start at the root.
    std::reverse(key.begin(), key.end());
    return key;
}

bool isDescendantOrSelf(const Node* node, const Node* ancestor) {
    for (; node; node = node->getParent())
        if (node == ancestor) return true;
    return false;
}

}  // namespace

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener is held at most once: adding it again while registered is ignored and keeps its
    // first node or priority.
    if (!listener || !node || listener->_registered) return;
    listener->_node = node;
    listener->_fixedPriority = 0;
    listener->_registered = true;
    listener->_paused = false;
    listener->_order = _nextOrder++;
    _listeners.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || listener->_registered || priority == 0) return;
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    listener->_registered = true;
    listener->_order = _nextOrder++;
    _listeners.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    for (auto it = _listeners.begin(); it != _listeners.end(); ++it) {
        if (it->get() == listener) {
            // The fields are cleared before the erase, because the erase may drop the last
            // reference to the listener.
            listener->_registered = false;
            listener->_node = nullptr;
            _listeners.erase(it);
            return;
        }
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    // The recursive match climbs parent links, so it finds only nodes still attached below the
    // target at this moment. Clearing the registration also silences the listener in a snapshot
    // already being walked.
    std::erase_if(_listeners, [&](const RefPtr<EventListener>& l) {
        Node* n = l->_node;
        bool match = n && (n == node || (recursive && isDescendantOrSelf(n, node)));
        if (match) {
            l->_registered = false;
            l->_node = nullptr;
        }
        return match;
    });
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : _listeners) {
        l->_registered = false;
        l->_node = nullptr;
    }
    _listeners.clear();
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    for (auto& l : _listeners)
        if (l->_node && (l->_node == node || (recursive && isDescendantOrSelf(l->_node, node)))) l->_paused = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    for (auto& l : _listeners)
        if (l->_node && (l->_node == node || (recursive && isDescendantOrSelf(l->_node, node)))) l->_paused = false;
}

std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners() const {
    Scene* scene = Director::getInstance()->getRunningScene();
    std::vector<RefPtr<EventListener>> below, above;
    std::vector<std::pair<std::vector<size_t>, RefPtr<EventListener>>> graph;
    for (const auto& l : _listeners) {
        // Node listeners take part only if their node belongs to the running scene; with no
        // running scene, just the fixed priorities remain.
        if (l->_fixedPriority < 0) below.push_back(l);
        else if (l->_fixedPriority > 0) above.push_back(l);
        else if (l->_node && scene && l->_node->getScene() == scene) graph.emplace_back(drawOrderKey(l->_node), l);
    }
    auto byPriority = [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        return a->_fixedPriority != b->_fixedPriority ? a->_fixedPriority < b->_fixedPriority : a->_order < b->_order;
    };
    std::stable_sort(below.begin(), below.end(), byPriority);
    std::stable_sort(above.begin(), above.end(), byPriority);
    // Topmost first; listeners of one node in the order they were added.
    std::stable_sort(graph.begin(), graph.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& entry : graph) below.push_back(std::move(entry.second));
    below.insert(below.end(), above.begin(), above.end());
    return below;
}

// Removal sets the node to null, which otherwise marks a fixed-priority listener, so the
// registration check must come first to keep removed listeners out.
static bool canHear(const EventListener& l) {
    if (!l.isRegistered() || !l.isEnabled() || l.isPaused()) return false;
    Node* node = l.getSceneGraphNode();
    return !node || node->isRunning();
}

void EventDispatcher::dispatchTouch(EventTouch::Phase phase, int touchId, Vec2 location) {
    RefPtr<Touch> touch;
    if (phase == EventTouch::Phase::Began) {
        // A second press with an id still in progress first cancels the old touch, so its claimers
        // are released before the new one begins.
        if (_touches.count(touchId)) dispatchTouch(EventTouch::Phase::Cancelled, touchId, location);
        touch = RefPtr<Touch>(new Touch(touchId, location));
        touch->release();  // the RefPtr holds the only reference
        _touches[touchId] = touch;
    } else {
        auto it = _touches.find(touchId);
        if (it == _touches.end()) return;  // a move or end of a touch that never began
        touch = it->second;
        touch->moveTo(location);
        // The touch leaves the map before any handler runs, so isTouchActive() is already false
        // inside the end and cancel handlers; the local reference keeps the object alive.
        if (phase != EventTouch::Phase::Moved) _touches.erase(it);
    }
    // While disabled, new touches are recorded but offered to nobody. Touches claimed earlier
    // still get their moves and ends, so a listener is not left waiting for a release.
    if (!_enabled && phase == EventTouch::Phase::Began) return;

    EventTouch event(phase);
    for (const auto& ref : orderedListeners()) {
        auto* l = dynamic_cast<EventListenerTouchOneByOne*>(ref.get());
        if (!l) continue;
        bool claimed = l->_claimed.count(touchId) > 0;
        if (phase != EventTouch::Phase::Began && !claimed) continue;
        // The claim is dropped before the canHear() check, so a listener that is paused or
        // disabled at that moment does not keep a stale claim on an id that may be used again.
        if (phase == EventTouch::Phase::Ended || phase == EventTouch::Phase::Cancelled) l->_claimed.erase(touchId);
        if (!canHear(*l)) continue;
        // A handler may remove (and so destroy) its own node; keep it alive for the call.
        RefPtr<Node> keepNode(l->getSceneGraphNode());
        event.setCurrentTarget(keepNode.get());
        bool swallow = false;
        switch (phase) {
            case EventTouch::Phase::Began:
                if (l->onTouchBegan && l->onTouchBegan(touch.get(), &event)) {
                    // A handler that removed its own listener gets no claim, yet its swallow
                    // setting still applies to this press.
                    if (l->isRegistered()) l->_claimed.insert(touchId);
                    swallow = l->isSwallowTouches();
                }
                break;
            case EventTouch::Phase::Moved:
                if (l->onTouchMoved) l->onTouchMoved(touch.get(), &event);
                swallow = l->isSwallowTouches();
                break;
            case EventTouch::Phase::Ended:
                if (l->onTouchEnded) l->onTouchEnded(touch.get(), &event);
                swallow = l->isSwallowTouches();
                break;
            case EventTouch::Phase::Cancelled:
                if (l->onTouchCancelled) l->onTouchCancelled(touch.get(), &event);
                swallow = l->isSwallowTouches();
                break;
        }
        if (swallow || event.isStopped()) break;
    }
}

void EventDispatcher::dispatchKey(EventKeyboard::KeyCode code, bool pressed) {
    // Unlike touches, key releases are dropped too while the dispatcher is disabled.
    if (!_enabled) return;
    EventKeyboard event(code, pressed);
    for (const auto& ref : orderedListeners()) {
        auto* l = dynamic_cast<EventListenerKeyboard*>(ref.get());
        if (!l || !canHear(*l)) continue;
        RefPtr<Node> keepNode(l->getSceneGraphNode());
        event.setCurrentTarget(keepNode.get());
        auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (handler) handler(code, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::cancelAllTouches() {
    // Ids are copied first because each cancel erases from _touches. An id that a handler has
    // already ended is ignored by dispatchTouch().
    std::vector<std::pair<int, Vec2>> active;
    for (auto& [id, touch] : _touches) active.emplace_back(id, touch->getLocation());
    for (auto& [id, location] : active) dispatchTouch(EventTouch::Phase::Cancelled, id, location);
}

}  // namespace engine
