#pragma once
// The colour wheel of the peacock room: a touch layer of its own that turns the palette
// picture "tiaoseban_guanka3" of its user-data node (the palette layout on the room stage)
// with the finger, and tells the room after every move so it can pick a colour from the
// rotation. A short touch on the palette is handed to the room as a tap; a touch on "btn"
// holds the wheel still for that touch. It keeps a ring index over its icon lists (empty in
// this game). The palette belongs to the stage; the icon holder is its child. Main thread
// only.
#include <string>
#include <vector>

#include "game/interaction/DropMediator.h"

class ZPMediator : public DropMediator {
public:
    static constexpr float kDegreesPerUnit = 0.25f;  // of combined finger travel
    static constexpr float kTapDistance = 50;        // in x and in y
    static constexpr int kMaxCircleNum = 360;

    static ZPMediator* create() { return engine::createObject<ZPMediator>(); }

    // The sector a palette rotated by `rotation` degrees shows: int(-rotation / (360 / n))
    // mod n, made non-negative (n in 1 … 360).
    static int sectorOf(float rotation, int circleNum);

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // --- Virtual operations, in slot order ------------------------------------------
    virtual void onVlirtualZPTouchBegan(engine::Touch* /*touch*/) {}
    virtual void onVlirtualZPTouchEnd(engine::Touch* /*touch*/) {}
    virtual int getCircleNum() const { return _circleNum; }
    // Kept within 1 … 360: other counts would divide by zero.
    virtual void setCircleNum(int n);
    virtual const std::vector<std::string>& getIconListLeftBG() const { return _iconListLeftBG; }
    virtual void setIconListLeftBG(std::vector<std::string> names) { _iconListLeftBG = std::move(names); }
    virtual const std::vector<std::string>& getIconListLeft() const { return _iconListLeft; }
    virtual void setIconListLeft(std::vector<std::string> names) { _iconListLeft = std::move(names); }
    virtual const std::vector<std::string>& getIconListRight() const { return _iconListRight; }
    virtual void setIconListRight(std::vector<std::string> names) { _iconListRight = std::move(names); }

    // Makes the icon holder at the palette's centre and draws the ring.
    void onInit();
    // Redraws the ring of icons (empty while the icon lists are).
    void addIcon();
    // The sector of the palette's current rotation; steps the ring index when it changed.
    void decodeRotation();

    // The palette picture, or null without a palette layout.
    engine::Node* getPalette() const;
    engine::Node* getIconHolder() const { return _iconHolder; }
    int getRingIndex() const { return _ringIndex; }
    int getRingSector() const { return _ringSector; }

private:
    bool _reverse = false;
    engine::Vec2 _lastTouch, _startTouch;
    int _ringIndex = 0, _ringSector = 0;
    int _circleNum = 6;
    engine::Node* _iconHolder = nullptr;  // a child of the palette
    std::vector<std::string> _iconListLeftBG, _iconListLeft, _iconListRight;
};
