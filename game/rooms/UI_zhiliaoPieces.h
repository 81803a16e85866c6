#pragma once
// Small helpers the treatment room's source files share. Internal to the room.
#include <algorithm>

#include "engine/scene/Sprite.h"
#include "engine/skeleton/Skeleton.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameSoundManager.h"

namespace zhiliao {

inline constexpr const char* kCrutchSlot = "guaigun1_guanka5";

inline GameSoundManager* sound() {
    return GameSoundManager::getInstance();
}

inline engine::Node* childOf(engine::Node* parent, const char* name) {
    return GameReaderManager::getNodeFromParent(parent, name);
}

inline engine::Vec2 worldOf(const engine::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
}

// A slot's alpha moved by `by`, kept within 0 … 1.
inline void addAlpha(engine::Slot* slot, float by) {
    if (!slot) return;
    engine::Color4F c = slot->getColor();
    c.a = std::min(1.0f, std::max(0.0f, c.a + by));
    slot->setColor(c);
}

inline void setAlpha(engine::Slot* slot, float a) {
    if (slot) addAlpha(slot, a - slot->getColor().a);
}

// A copy of the drag icon on `room`, where the icon is.
inline engine::Sprite* iconCopy(engine::Node* room, engine::Sprite* icon) {
    engine::Sprite* copy = engine::Sprite::createWithTexture(icon->getTexture());
    room->addChild(copy, 1);
    copy->setAnchorPoint(icon->getAnchorPoint());
    copy->setScale(icon->getScaleX(), icon->getScaleY());
    copy->setRotation(icon->getRotation());
    copy->setPosition(icon->getPosition());
    return copy;
}

}  // namespace zhiliao
