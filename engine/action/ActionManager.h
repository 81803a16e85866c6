#pragma once
// Steps every running action once per frame. A target is retained while its actions step,
// so an action that removes its own node (RemoveSelf, a callback) is safe; actions added
// during a step start stepping the next frame. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ~ActionManager();
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Slot {
        Action* action;  // one reference; null once removed
        uint64_t pass;   // the update pass it was added in (it waits for the next one)
    };
    struct Element {
        Node* target;
        std::vector<Slot> actions;
        size_t live = 0;  // non-null slots
        bool paused;
    };
    Element* find(const Node* target) const;
    void removeAt(Element& element, size_t index);
    // Drops removed slots and targets left without actions (between passes only).
    void compact();

    // In the order targets got their first action, which is the order they step in.
    std::vector<std::unique_ptr<Element>> _elements;
    std::unordered_map<const Node*, Element*> _byTarget;
    uint64_t _pass = 0;
    bool _updating = false;
    bool _needsCompact = false;
};

}  // namespace engine
