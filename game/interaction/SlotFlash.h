#pragma once
// The slot flash rooms run after replacing skeleton parts: the replaced slots turn gray
// (166/255) and brighten by 4/255 a frame back to full colour, 23 frames. Each flash is
// queued under its own kind (the list type whose parts were replaced); the frame step
// looks the slots up by that kind, never by the open list. A new flash either replaces the
// running ones (their slots stop where they are) or joins them (every slot comes back).
// The owner node runs the frame step; the flash belongs to the owner. Main thread only.
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
class Slot;
}  // namespace engine

class SlotFlash {
public:
    enum class Rule { Replace, Join };
    static constexpr int kStart = 166;  // of 255
    static constexpr int kStep = 4;     // of 255, per frame

    using SlotsOf = std::function<std::vector<engine::Slot*>(int kind)>;

    // `owner` runs the frame step under `key`; `slotsOf` names a kind's slots.
    SlotFlash(engine::Node* owner, SlotsOf slotsOf, Rule rule, std::string key = "SlotFlash");
    ~SlotFlash();
    SlotFlash(const SlotFlash&) = delete;
    SlotFlash& operator=(const SlotFlash&) = delete;

    // Grays the slots of `kind` and starts (or keeps) the frame step.
    void start(int kind);
    // One frame: brightens every queued kind's slots; a kind whose slots are all back leaves
    // the queue; an empty queue stops the step.
    void step();
    // The kinds still fading, oldest first.
    const std::vector<int>& queue() const { return _queue; }

private:
    void stop();

    engine::Node* _owner;  // not owned; it owns this flash
    SlotsOf _slotsOf;
    Rule _rule;
    std::string _key;
    std::vector<int> _queue;
};
