#pragma once
// The dress-up room (house 1): the heroine idles in the middle, five category tabs come in
// from the left and a clothes rack with the chosen category's list slides in from the right.
// Tapping an item swaps the matching parts of her four skeleton layers for the item's
// variant, flashes them from gray and plays a happy animation; chest-locked items open the
// totem alert and "free" items ask for a video first. The outfit is kept in GameData and put
// back on whenever the room is entered. Nodes belong to the scene graph; the pointers kept
// here are not owning. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "game/app/MenuLayer.h"
#include "game/app/RoomHooks.h"
#include "game/interaction/ButtonMediator.h"
#include "game/interaction/SlotFlash.h"

class RoomSidePanel;
class SpineNode;
namespace engine {
class Slot;
}

// One category whose slots are fading back from gray.
using dressupListType = int;

class DressUpMediator : public ButtonMediator,
                        public MenuRoomHooks,
                        public StoryRoomHooks,
                        public PhotoRoomHooks,
                        public RewardRoomHooks,
                        public DumpRoomHooks {
public:
    enum Category { kHair = 0, kEarrings, kNecklaces, kDresses, kShoes, kCategories };

    // The running room, or null.
    static DressUpMediator* DressUpMediatorInstance;
    // Its row's class-state reset.
    static void resetClassState();

    static DressUpMediator* create() { return engine::createObject<DressUpMediator>(); }
    // The game scene's creator for house 1.
    static ButtonMediator* createRoom() { return create(); }

    DressUpMediator();
    ~DressUpMediator() override;
    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onListClick(engine::Sprite* picture, int index) override;

    // The menu tucks the rack and the tabs away while it is open, and brings the tabs back
    // when it folds.
    void onMenuUnfold() override { funcButtonHide(); }
    void onMenuFold() override { funcButtonShow(); }
    // The tabs and the rack stay out of photos.
    std::vector<engine::Node*> nodesHiddenInPhoto() override;

    void onRun();
    void initData();
    // Arms initUpdate for the next frame (the story card calls it when it has gone).
    void initUI() override;
    // Badges the open list's reward items when a video became ready.
    void listRewardIconRefresh() override;
    // For scripts: the open category, whether the rack is in, the categories used, the kept
    // choices and the categories still flashing.
    void describeRoom(RoomDump& room) const override;
    void initUpdate(float dt);
    void initSkeleton();
    // Puts the kept outfit back on, silently.
    void addJewel();
    bool replacementParts(SpineNode* layer, const std::string& skin, const std::vector<std::string>& slots);
    void touchEnd(engine::Touch* touch);
    void funcButtonShow();
    void funcButtonHide();
    void addFace() {}
    void updateFaceToSkeleton() {}
    void touchEndFunc() {}

    // The number of items and the picture of item i of a category.
    static int itemCount(int category);
    static std::string itemPicture(int category, int item);

    // Read-outs for tests.
    SpineNode* getLayer(int i) const { return _layers[size_t(i)]; }  // 0 lower … 3 upper
    RoomSidePanel* getSidePanel() const { return _panel.get(); }
    engine::Node* getTabLayout() const { return _tabLayout; }
    const std::vector<dressupListType>& getFadeQueue() const { return _flash.queue(); }
    int getIdleChoice() const { return _idleChoice; }

private:
    // Applies item `item` of `category` to the layers (no sound, animation or flash).
    void applyItem(int category, int item);
    std::vector<engine::Slot*> flashSlots(int category) const;
    void react();
    const char* idleName() const { return _idleChoice == 0 ? "daiji" : "daiji2"; }

    std::unique_ptr<RoomSidePanel> _panel;
    engine::Node* _tabLayout = nullptr;
    engine::Node* _panelLayout = nullptr;
    SpineNode* _layers[4] = {};
    int _idleChoice = 0;
    // A new item's flash replaces the running one.
    SlotFlash _flash{this, [this](int category) { return flashSlots(category); }, SlotFlash::Rule::Replace,
                     "DressUpMediator.flash"};
    engine::Vec2 _touchStart, _previousLocation, _currentLocation;
    bool _moved = false;
    bool _ran = false;
    // The layers live on the stage, which may outlast the room: their listeners check it.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
