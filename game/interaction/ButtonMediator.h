#pragma once
// The base of every room and of the map. Reads the room's layout (the reader UI node) as
// items on swipeable pages and turns raw touches into the game's gestures: hold an item
// still for 0.2 s or pull it up to drag it, swipe to turn pages (with page dots), tap an
// item to make it hop, tap a container to make its neighbour hop, hide an item's shadow
// while it is away, and, in the makeup room, tap a locked item to unlock it with a reward
// video. It also declares the hooks the item lists report to. Layout positions are in
// layout units (pages 768 apart). Main thread only.
#include <string>
#include <vector>

#include "game/interaction/DropMediator.h"

class ButtonMediator : public DropMediator {
public:
    static ButtonMediator* create() { return engine::createObject<ButtonMediator>(); }

    // Items never picked up (a tap makes the nearest item hop), and boxes that light up.
    static constexpr const char* kContainerNames[] = {"browbrushtong", "qiedougao3_mask", "bottle2_mask",
                                                      "bottle4_mask",  "puffbox6_mask",   "eyeliner_bottle",
                                                      "yinni_box"};
    static constexpr const char* kBoxNames[] = {"earringbox_guanka2", "necklacebox_guanka2", "eyebox_guanka2",
                                                "hairbox_guanka2"};
    // Seconds a still press waits before it becomes a drag; page width in layout units.
    static constexpr float kHoldSeconds = 0.2f;
    static constexpr float kPageWidth = 768;

    ~ButtonMediator() override;
    // Clears the page changed flag, fills the name lists, starts the pages, then registers
    // the touch listener.
    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // --- Virtual operations, in slot order ------------------------------------------
    // List icon pressed / dragged / released / clicked (the item lists report these).
    virtual void onBeginTouch(engine::Sprite* sprite, engine::Touch* touch, int index);
    virtual void onMoveTouch(engine::Touch* touch, engine::Sprite* sprite, int index);
    virtual void onEndTouch(engine::Touch* touch, engine::Sprite* sprite, int index);
    virtual void onListClick(engine::Sprite* sprite, int index);
    // Whether page items may be pressed at all (true here).
    virtual bool onVirtualAutoDrop();
    // Whether a pull may pick an item up (true here).
    virtual bool onVirtualDrop();
    // An item called `name` was tapped.
    virtual void onVirtualEnd(engine::Touch* touch, const std::string& name);
    // The page changed.
    virtual void onVirtualPage();
    virtual void onTouchListBegan(engine::Sprite* sprite, engine::Touch* touch, int index);
    // Whether a pull upward is needed to pick an item up by moving (true by default).
    virtual bool getIsDropHeight() const { return _isDropHeight; }
    virtual void setIsDropHeight(bool v) { _isDropHeight = v; }
    virtual int getPageMaxNum() const { return _pageMaxNum; }
    virtual void setPageMaxNum(int n) { _pageMaxNum = n; }
    // An item is about to hop.
    virtual void onVirtualJump(engine::Node* node);

    // --- Operations rooms call --------------------------------------------------------
    // The end of a press: the makeup reward, the drop, the tap (hop) and the shadow's return.
    void touchEnd(engine::Touch* touch);
    // Starts a drag of `node` at once (rooms with their own touch handlers).
    void setTouchNode(engine::Touch* touch, engine::Node* node);
    // Starts the hold timer.
    void decodeTouch();
    void decodeTouchTimer(float dt);
    // Snaps the pages; `toRight`: the finger ended right of where it began.
    void decodePage(bool toRight);
    void decodePageFlag();
    // Slides in from the last page to the first over 3 s and rebuilds the dots.
    void onInitPage();
    int getCurrentPage() const;
    // The nearest item beside `node` on its page, not a shadow; null if none.
    engine::Node* findNearlyNode(engine::Node* node);
    // The shadow ("_…") beside `node` within 150 units; null if none.
    engine::Node* findYingziNode(engine::Node* node);
    // Shows or hides `node`'s shadow (never in the tidy-up and treatment rooms).
    engine::Node* decodeYingZi(engine::Node* node, bool visible);
    // The item of any page nearest to the click target; null if none.
    engine::Node* decodeClickToJump();
    // A 0.6 s hop of height 10 in place, then onClickToJumpCallBack.
    void onClickToJump(engine::Node* node);
    void onClickToJumpCallBack();
    void onEndYingzi(engine::Node* node);

    // Read-outs of the press state (tests and rooms that draw their own feedback).
    bool isTouchMoved() const { return _isMoved; }
    bool isPageChanged() const { return _isPageChanged; }
    engine::Node* getDotsLayer() const { return _dotsLayer; }
    bool isContainer(const std::string& name) const { return containsAny(name, _containerNames); }
    // A room that handles every touch itself (its own hooks after the menu) claims each touch
    // that begins, so the generic press never picks up a child of its layout.
    void setClaimsEveryTouch(bool claims) { _claimsEveryTouch = claims; }
    bool getClaimsEveryTouch() const { return _claimsEveryTouch; }
    bool isBox(const std::string& name) const { return containsAny(name, _boxNames); }

protected:
    // A node of the room's layout by name: a direct child of the reader UI node first,
    // then anywhere below it.
    engine::Node* layoutNode(const std::string& name) const;

private:
    static bool containsAny(const std::string& name, const std::vector<std::string>& parts);
    bool pressPageItems(engine::Node* page, engine::Touch* touch);
    bool pressItem(engine::Node* item);
    bool pressLayoutChildren(engine::Touch* touch);
    bool pullPicksUp(engine::Node* target, engine::Vec2 location);
    void pickUp(engine::Node* target, engine::Touch* touch);
    // The nearest item hops, or, with none, the press ends at once.
    void hopNearest();
    void unlockMakeupReward();

    engine::Vec2 _pageStartPosition;
    std::vector<std::string> _containerNames;
    std::vector<std::string> _boxNames;
    int _currentPage = 0;  // 0 or negative: page k is −k
    engine::RefPtr<engine::Touch> _currentTouch;
    engine::Event* _currentEvent = nullptr;  // valid only during the touch callback
    bool _isMoved = false;
    bool _isPageChanged = false;
    engine::Layer* _dotsLayer = nullptr;
    engine::Vec2 _touchStart, _previousLocation, _currentLocation;
    bool _isDropHeight = true;
    int _pageMaxNum = 0;
    bool _claimsEveryTouch = false;
};
