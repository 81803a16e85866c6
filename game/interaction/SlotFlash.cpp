/*
 * Grays the slots of a kind and brightens them frame by frame. start queues the kind and schedules
 * step on the owner; step drops finished kinds and unschedules itself once the queue is empty. The
 * scheduled callback captures `this`, so the destructor has to stop it.
 */
#include "game/interaction/SlotFlash.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/skeleton/Skeleton.h"

using namespace engine;

SlotFlash::SlotFlash(Node* owner, SlotsOf slotsOf, Rule rule, std::string key)
    : _owner(owner), _slotsOf(std::move(slotsOf)), _rule(rule), _key(std::move(key)) {}

SlotFlash::~SlotFlash() {
    stop();
}

void SlotFlash::start(int kind) {
    if (_rule == Rule::Replace && !_queue.empty()) {
        _queue.clear();
        stop();
    }
    // A kind queued twice would brighten twice a frame.
    if (std::find(_queue.begin(), _queue.end(), kind) == _queue.end()) _queue.push_back(kind);
    if (_slotsOf)
        for (Slot* slot : _slotsOf(kind)) {
            Color4F c = slot->getColor();
            c.r = c.g = c.b = kStart / 255.0f;
            slot->setColor(c);
        }
    if (_owner && !_owner->isScheduled(_key)) _owner->schedule([this](float) { step(); }, 0, _key);
}

void SlotFlash::step() {
    // Walks backwards so that erasing entry i does not shift the entries still to visit.
    for (size_t i = _queue.size(); i-- > 0;) {
        bool fading = false;
        if (_slotsOf)
            for (Slot* slot : _slotsOf(_queue[i])) {
                Color4F c = slot->getColor();
                if (c.r >= 1.0f) continue;
                // 22 steps reach 254; the 23rd would give 258 and is capped at 255, exactly 1.0.
                float v = std::min(1.0f, c.r + kStep / 255.0f);
                c.r = c.g = c.b = v;
                slot->setColor(c);
                if (v < 1.0f) fading = true;
            }
        if (!fading) _queue.erase(_queue.begin() + long(i));
    }
    if (_queue.empty()) stop();
}

void SlotFlash::stop() {
    if (_owner) _owner->unschedule(_key);
}
