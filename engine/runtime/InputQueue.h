#pragma once
// Input gathered between frames (from the window, a script or a test), delivered in order
// at the start of the next frame so that a press and release inside one frame are both
// seen. Main thread only.
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/runtime/Event.h"

namespace engine {

class EventDispatcher;

class InputQueue {
public:
    // Window points, origin bottom left, y up.
    void touchDown(int id, Vec2 location) { _events.push_back({Kind::Touch, EventTouch::Phase::Began, id, location}); }
    void touchMove(int id, Vec2 location) { _events.push_back({Kind::Touch, EventTouch::Phase::Moved, id, location}); }
    void touchUp(int id, Vec2 location) { _events.push_back({Kind::Touch, EventTouch::Phase::Ended, id, location}); }
    void touchCancel(int id, Vec2 location) {
        _events.push_back({Kind::Touch, EventTouch::Phase::Cancelled, id, location});
    }
    void keyDown(EventKeyboard::KeyCode code) { _events.push_back({Kind::Key, {}, int(code), {}, true}); }
    void keyUp(EventKeyboard::KeyCode code) { _events.push_back({Kind::Key, {}, int(code), {}, false}); }
    void deliver(EventDispatcher& dispatcher);
    bool empty() const { return _events.empty(); }
    void clear() { _events.clear(); }

private:
    enum class Kind { Touch, Key };
    struct Item {
        Kind kind;
        EventTouch::Phase phase;
        int id;
        Vec2 location;
        bool pressed = false;
    };
    std::vector<Item> _events;
};

}  // namespace engine
