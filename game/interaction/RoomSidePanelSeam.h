#pragma once
// The side panel's narrow view of the item list and the shared effect helpers: the panel
// keeps plain nodes, this file knows the list classes behind them. Main thread only.
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace PanelSeam {

// Clears the list touch state and releases the cached list frames.
void forgetListTouchState();
// Stops the running guidance effects.
void clearEffect();
// The button press effect on `node`.
void anniuEffect1(engine::Node* node);
// A vertical list of `icons` sized `viewSize`, its move flag off, placed at `startOffset`.
engine::Node* createList(const std::vector<engine::Node*>& icons, engine::Size viewSize,
                         engine::Vec2 startOffset);
// The opening run of a list made by createList, and its move flag.
void runListOpening(engine::Node* list);
void setListMovable(engine::Node* list, bool movable);
// Whether the list's scrolling container runs an action.
bool isListMoving(engine::Node* list);
// A list icon for item `index` from its picture, badge picture (or "") and plate; the icon
// reports to `room`. Null without a picture.
engine::Node* createListIcon(int index, engine::Sprite* picture, const std::string& badge,
                             const std::string& plate, engine::Node* room);
// The item picture of a list icon, or null.
engine::Sprite* iconPicture(engine::Node* icon);

}  // namespace PanelSeam
