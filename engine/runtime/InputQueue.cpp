/*
 * Empties the gathered input into the dispatcher, oldest first.
 */
#include "engine/runtime/InputQueue.h"

#include "engine/runtime/EventDispatcher.h"

namespace engine {

void InputQueue::deliver(EventDispatcher& dispatcher) {
    std::vector<Item> batch;
    // Input queued by a handler lands in the emptied _events and waits for the next deliver().
    batch.swap(_events);
    for (const Item& item : batch) {
        if (item.kind == Kind::Touch) dispatcher.dispatchTouch(item.phase, item.id, item.location);
        else dispatcher.dispatchKey(EventKeyboard::KeyCode(item.id), item.pressed);
    }
}

}  // namespace engine
