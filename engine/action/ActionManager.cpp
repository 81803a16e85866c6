#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); compact(); }

ActionManager::Element* ActionManager::find(const Node* target) const {
    for (Element* e : _elements)
        if (e->target == target) return e;
    return nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* element = find(target);
    if (!element) {
        element = new Element{target, {}, paused};
        _elements.push_back(element);
    } else if (getNumberOfRunningActionsInTarget(target) == 0) {
        // A leftover entry (its actions all removed this pass) takes the new state.
        element->paused = paused;
    }
    action->retain();
    element->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAt(Element& element, size_t index) {
    Action* action = element.actions[index];
    if (!action) return;
    element.actions[index] = nullptr;
    action->stop();
    action->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Element* e : _elements)
        for (size_t i = 0; i < e->actions.size(); ++i)
            if (e->actions[i] == action) {
                removeAt(*e, i);
                if (!_updating) compact();
                return;
            }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) removeAt(*e, i);
    if (!_updating) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            removeAt(*e, i);
            break;
        }
    if (!_updating) compact();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] && e->actions[i]->getTag() == tag) removeAt(*e, i);
    if (!_updating) compact();
}

void ActionManager::removeAllActions() {
    for (Element* e : _elements)
        for (size_t i = 0; i < e->actions.size(); ++i) removeAt(*e, i);
    if (!_updating) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    return size_t(std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a != nullptr; }));
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (Element* e : _elements) n += getNumberOfRunningActionsInTarget(e->target);
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    _updating = true;
    // Elements created during this pass wait for the next frame.
    size_t count = _elements.size();
    for (size_t ei = 0; ei < count; ++ei) {
        Element* e = _elements[ei];
        if (e->paused) continue;
        Node* target = e->target;
        target->retain();
        size_t actionCount = e->actions.size();
        for (size_t i = 0; i < actionCount; ++i) {
            Action* action = e->actions[i];
            if (!action) continue;
            action->retain();
            action->step(dt);
            // The step may have removed it (or everything on the target) already.
            if (i < e->actions.size() && e->actions[i] == action && action->isDone()) removeAt(*e, i);
            action->release();
            if (e->paused) break;
        }
        target->release();
    }
    _updating = false;
    compact();
}

void ActionManager::compact() {
    for (Element*& e : _elements) {
        std::erase(e->actions, nullptr);
        if (e->actions.empty()) {
            delete e;
            e = nullptr;
        }
    }
    std::erase(_elements, nullptr);
}

}  // namespace engine
