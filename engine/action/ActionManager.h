#pragma once
// Steps every running action once per frame. A target is retained while its actions step,
// so an action that removes its own node (RemoveSelf, a callback) is safe; actions added
// during a step start stepping the next frame. Main thread only.
#include <cstddef>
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
    struct Element {
        Node* target;
        std::vector<Action*> actions;  // one reference each; null once removed
        bool paused;
    };
    Element* find(const Node* target) const;
    void removeAt(Element& element, size_t index);
    void compact();

    std::vector<Element*> _elements;
    bool _updating = false;
};

}  // namespace engine
