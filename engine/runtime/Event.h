#pragma once
// Input events: touches (single touches with ids, positions in window points, origin at the
// bottom left, y up) and keys. Main thread only.
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;

class Touch : public Ref {
public:
    Touch(int id, Vec2 location) : _id(id), _location(location), _previous(location), _start(location) {}
    int getId() const { return _id; }
    int getID() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previous; }
    Vec2 getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }
    void moveTo(Vec2 location) {
        _previous = _location;
        _location = location;
    }

private:
    int _id;
    Vec2 _location, _previous, _start;
};

class Event {
public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;
    Type getType() const { return _type; }
    // No further listener hears this event.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // The node of the listener being called (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* node) { _currentTarget = node; }

private:
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

class EventTouch : public Event {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };
    explicit EventTouch(Phase phase) : Event(Type::Touch), _phase(phase) {}
    Phase getPhase() const { return _phase; }

private:
    Phase _phase;
};

class EventKeyboard : public Event {
public:
    // The numbering of the mobile engine the game was written for; BACK is 6.
    enum class KeyCode { KEY_NONE = 0, KEY_PAUSE = 1, KEY_SCROLL_LOCK = 2, KEY_PRINT = 3, KEY_SYSREQ = 4,
                         KEY_BREAK = 5, KEY_BACK = 6, KEY_ESCAPE = 6, KEY_BACKSPACE = 7, KEY_TAB = 8,
                         KEY_ENTER = 35, KEY_SPACE = 59, KEY_MENU = 15 };
    EventKeyboard(KeyCode code, bool pressed) : Event(Type::Keyboard), _code(code), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _code; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _code;
    bool _pressed;
};

}  // namespace engine
