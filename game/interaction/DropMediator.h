#pragma once
// Drag and drop of a panel item: the item (the drop target) hides, a drag icon showing it
// follows the finger, and on release the room decides what the drop did; unless the room
// takes the icon over, it flies home in 0.3 s and the item reappears. Also two particle
// bursts used as feedback. The icon is a child of the mediator (z-order 1); the target
// belongs to its layout. Main thread only.
#include "game/interaction/GameMediator.h"

namespace engine {
class Texture2D;
}

class DropMediator : public GameMediator {
public:
    static DropMediator* create() { return engine::createObject<DropMediator>(); }

    // The category of the item list open in the current room (set and read by the rooms).
    static int _curListType;

    void onEnter() override;
    void onExit() override;

    // --- Virtual operations, in slot order ------------------------------------------
    // The fly-back: the icon moves and turns to the target's place in 0.3 s, then
    // onDropEndCallBack. Without an icon the drag simply finishes.
    virtual void onDropEndBegin();
    virtual engine::Sprite* getDropIcon() const { return _dropIcon; }
    virtual void setDropIcon(engine::Sprite* icon) { _dropIcon = icon; }
    virtual engine::Node* getDropTargetNode() const { return _dropTargetNode; }
    virtual void setDropTargetNode(engine::Node* node) { _dropTargetNode = node; }
    // A node a room keeps for its own use.
    virtual engine::Node* getUserDataNode() const { return _userDataNode; }
    virtual void setUserDataNode(engine::Node* node) { _userDataNode = node; }
    // Room hooks; nothing here.
    virtual void onVirtualDropBegin(engine::Touch* touch);
    virtual void onVirtualDropMove(engine::Touch* touch);
    virtual void onVirtualDropEnd(engine::Touch* touch);

    // --- The drag ---------------------------------------------------------------------
    // Hides the drop target and shows its icon at the touch; nothing without a target.
    void onDropBegin(engine::Touch* touch);
    // The icon follows the finger; moves are reported only while the icon is shown.
    void onDropMove(engine::Touch* touch);
    // Lets the room judge the drop, then sends the icon home.
    void onDropEnd(engine::Touch* touch);
    // The icon is home: removed; the target is shown again and forgotten.
    void onDropEndCallBack();
    // Ends a drag with no fly-back; the target's visibility is left to the room.
    void onEndCallBackManural();
    // Replaces any icon with one for the drop target, at `position` (mediator space).
    void addDropIcon(engine::Texture2D* texture, engine::Vec2 position);
    // Replaces any icon with a frame copy of `sprite` (GameOther::cloneSpriteFrame, user text
    // "frame") on the effects layer, at the big window scale, at `location` (world space).
    // Rooms whose items come out of a list with a picture of their own use it.
    void addDropIconSprite(engine::Sprite* sprite, engine::Vec2 location);

    // Tells the menu that the room was touched outside every item (it folds); always true.
    bool setMenuLayerTouch(engine::Node* menuLayer, engine::Touch* touch);
    // "cloth_stars.plist" on `node` at `position`, scaled to the window, z-order 100.
    void yanhuaParticleEffect(engine::Node* node, engine::Vec2 position);
    // The "bigstar" particles on `node` at `position`, scaled by `scale`, z-order 100.
    void circleParticleEffect(engine::Node* node, engine::Vec2 position, float scale);

private:
    // The "jump from the page slot to the finger" of the makeup panel.
    void addMakeupGhost(engine::Sprite* icon, engine::Node* target);
    void addBurst(engine::Node* node, const std::string& file, engine::Vec2 position, float scale);

    engine::Sprite* _dropIcon = nullptr;
    engine::Node* _dropTargetNode = nullptr;
    engine::Node* _userDataNode = nullptr;
};
