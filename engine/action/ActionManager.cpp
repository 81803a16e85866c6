/*
 * Keeps a list of actions for each target node and steps them in update, with a map from node to
 * list entry for lookup. Removal only empties a slot and lowers the entry's live count; compact
 * later erases empty slots and dead entries. That split keeps indices and entry pointers valid
 * while an action's own callbacks add or remove actions in the middle of a pass. Pass numbers hold
 * back actions added during a pass until the next one.
 */
#include "engine/action/ActionManager.h"

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* element = find(target);
    if (!element) {
        // Heap entries keep their address when _elements grows, so the map and a running update
        // can hold plain pointers to them.
        _elements.push_back(std::make_unique<Element>(Element{target, {}, 0, paused}));
        element = _elements.back().get();
        _byTarget.emplace(target, element);
    } else if (element->live == 0) {
        // A leftover entry (its actions all removed, maybe by a node since destroyed at the
        // same address) takes the new state.
        element->paused = paused;
    }
    action->retain();
    // Outside update, _pass is the number of the last pass: an action added after pass 7 is tagged
    // 7 and can step in pass 8. One added while pass 8 runs is tagged 8 and skipped until pass 9.
    element->actions.push_back({action, _pass});
    ++element->live;
    action->startWithTarget(target);
}

void ActionManager::removeAt(Element& element, size_t index) {
    Action* action = element.actions[index].action;
    if (!action) return;
    // The slot is cleared and counted out before stop runs, so a removal made from inside stop
    // finds it empty and cannot release the action twice. The manager's reference goes last,
    // because stop still needs the object.
    element.actions[index].action = nullptr;
    --element.live;
    _needsCompact = true;
    action->stop();
    action->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    auto removeFrom = [&](Element& e) {
        for (size_t i = 0; i < e.actions.size(); ++i)
            if (e.actions[i].action == action) {
                removeAt(e, i);
                return true;
            }
        return false;
    };
    // Its own target first; a stopped action no longer knows it, so then look everywhere.
    if (Element* e = find(action->getTarget()); e && removeFrom(*e)) return;
    for (auto& e : _elements)
        if (removeFrom(*e)) return;
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    // The size is read again each time round, so actions added to this target by a stop are
    // removed too.
    for (size_t i = 0; i < e->actions.size() && e->live > 0; ++i) removeAt(*e, i);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i].action && e->actions[i].action->getTag() == tag) {
            removeAt(*e, i);
            return;
        }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i].action && e->actions[i].action->getTag() == tag) removeAt(*e, i);
}

void ActionManager::removeAllActions() {
    // By index: stopping an action may add elements.
    for (size_t ei = 0; ei < _elements.size(); ++ei) {
        Element& e = *_elements[ei];
        for (size_t i = 0; i < e.actions.size() && e.live > 0; ++i) removeAt(e, i);
    }
    if (!_updating) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (const Slot& s : e->actions)
        if (s.action && s.action->getTag() == tag) return s.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    return e ? e->live : 0;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const auto& e : _elements) n += e->live;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    if (_updating) return;  // a nested tick from inside an action
    _updating = true;
    ++_pass;
    // Elements created during this pass hold only actions of this pass: they wait.
    size_t count = _elements.size();
    for (size_t ei = 0; ei < count; ++ei) {
        Element* e = _elements[ei].get();
        // No live action: the target may already be destroyed, so do not touch it.
        if (e->paused || e->live == 0) continue;
        Node* target = e->target;
        target->retain();
        for (size_t i = 0; i < e->actions.size() && !e->paused; ++i) {
            // Copied, because a step that adds an action to this target can reallocate the vector.
            Slot slot = e->actions[i];
            if (!slot.action || slot.pass == _pass) continue;
            Action* action = slot.action;
            // Removal during the step drops the manager's reference; this one keeps the action
            // alive until its own step returns.
            action->retain();
            action->step(dt);
            // The step may have removed it (or everything on the target) already.
            if (e->actions[i].action == action && action->isDone()) removeAt(*e, i);
            action->release();
        }
        target->release();
    }
    _updating = false;
    if (_needsCompact) compact();
}

void ActionManager::compact() {
    _needsCompact = false;
    size_t kept = 0;
    for (size_t ei = 0; ei < _elements.size(); ++ei) {
        std::unique_ptr<Element>& e = _elements[ei];
        if (e->live == 0) {
            _byTarget.erase(e->target);
            continue;
        }
        if (e->live != e->actions.size()) std::erase_if(e->actions, [](const Slot& s) { return !s.action; });
        // Survivors slide down in order: with live counts 2, 0, 1 the third entry moves to index 1
        // and the vector shrinks to 2. Only the owning pointer moves, so the pointers in _byTarget
        // stay good.
        if (kept != ei) _elements[kept] = std::move(e);
        ++kept;
    }
    _elements.resize(kept);
}

}  // namespace engine
