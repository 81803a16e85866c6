#pragma once
// The peacock room (house 3): a child decorates a skeleton-animated peacock. Four category
// buttons open the collar feathers, tail feathers, tail patterns and glitter pots on a panel
// that rises from the bottom. Tapping a feather or pattern dresses the next tail slot (or the
// collar); dragging one onto a feather area of the tail dresses that slot; rubbing a glitter
// pot fills a loading bar and the peacock shows off. Collar and tail feathers take the colour
// chosen on the colour wheel (ZPMediator), which also recolours the last tail slot or the
// collar as it turns. Two items wait for totem pieces, four for a reward video. The look lives
// in the skeleton for the room's life only. Nodes belong to the scene graph; the pointers kept
// here are not owning. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "game/app/MenuLayer.h"
#include "game/app/RoomHooks.h"
#include "game/interaction/ButtonMediator.h"
#include "game/state/GameData.h"

class RoomSidePanel;
class SlotFlash;
class SpineNode;
class ZPMediator;
namespace engine {
class LoadingBar;
class Slot;
}  // namespace engine

class UI_kongque : public ButtonMediator,
                   public MenuRoomHooks,
                   public PhotoRoomHooks,
                   public StoryRoomHooks,
                   public RewardRoomHooks,
                   public DumpRoomHooks {
public:
    enum List { kCollar = 0, kTail, kPattern, kGlitter, kLists };
    enum Tool { kToolTail = 0, kToolCollar, kToolPattern, kToolGlitter, kTools };
    static constexpr int kSlots = 11;   // tail feathers, each with a pattern slot
    static constexpr int kColours = 6;  // per collar and tail item
    static constexpr int kWheelTag = 1001;
    static constexpr int kCoverSize = 20;  // the drag icon's square against a feather area
    static constexpr float kBarStep = 0.5f;
    // Kinds of the slot flash: the collar, and each tail or pattern slot (kind + slot).
    enum FlashKind { kFlashCollar = 0, kFlashTail = 100, kFlashPattern = 200 };

    // The running room, or null.
    static UI_kongque* kongqueInstance;
    // Its row's class-state reset.
    static void resetClassState();

    static UI_kongque* create() { return engine::createObject<UI_kongque>(); }
    // The game scene's creator for house 3.
    static ButtonMediator* createRoom() { return create(); }

    // The wheel's angle at `rotation` degrees, (int r + 30) mod 360 made non-negative (r
    // reduced modulo 360 first), and the colour it shows, a sixth of it.
    static int wheelAngle(float rotation);
    static int colourOf(float rotation);
    // Skin "pifu%d" of a number, and the skin of item i in colour c.
    static std::string skinName(int number);
    static int featherSkin(int item, int colour) { return item * kColours + colour + 1; }
    static std::string tailSlot(int slot);     // "weiyu1_(n)_guanka3", n = slot + 1
    static std::string patternSlot(int slot);  // "tuan10_nguanka3"
    // The number of items and the picture of item i of a list.
    static int itemCount(int list);
    static std::string itemPicture(int list, int item);
    // The frame a dragged item shows.
    static std::string dragFrame(int list, int item);
    // Per list: (item, totem piece) of the locked items, the items a video unlocks, and
    // their flags (one per entry).
    static const std::vector<std::vector<std::pair<int, int>>>& lockLists();
    static const std::vector<std::vector<int>>& rewardLists();
    static GameData::FlagList* rewardFlags(int list);

    UI_kongque();
    ~UI_kongque() override;
    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onBeginTouch(engine::Sprite* icon, engine::Touch* touch, int item) override;
    void onMoveTouch(engine::Touch* touch, engine::Sprite* icon, int item) override;
    void onEndTouch(engine::Touch* touch, engine::Sprite* icon, int item) override;
    void onListClick(engine::Sprite* icon, int item) override;

    void onMenuUnfold() override { funcButtonHide(); }
    void onMenuFold() override { funcButtonShow(); }
    std::vector<engine::Node*> nodesHiddenInPhoto() override { return {_uiLayout, _panelLayout}; }

    void onRun();
    void initData();
    // The story card has gone: the buttons, the peacock and the wheel come in.
    void initUI() override;
    // Badges the open list's reward items when a video became ready.
    void listRewardIconRefresh() override;
    void initSkeleton();
    void initListContent(int list);
    void funcButtonShow();
    void funcButtonHide();
    void refreshButton(bool reset);
    void touchDownButton(engine::Sprite* button);
    bool buttonTouch(engine::Vec2 point, bool onlySwitch);
    bool judgeListMove() const;
    void jiaziMoveIn();
    bool jiaziMoveOut(engine::Touch* touch);
    void loadingBarIn();
    void loadingBarOut();
    void createzpm();
    void zpmMoveIn();
    void zpmMoveOut();
    // A tap on the palette: the menu buttons may take it.
    void zpmTouchBegan(engine::Touch* touch);
    // The wheel turned: a new colour recolours the last tail slot (tail list open) or the collar.
    void zpmTouchMoved();
    void replacementParts(SpineNode* skeleton, const std::string& skin,
                          const std::vector<std::string>& slots);
    void checkGongjuState();

    // Read-outs for the wheel, the dump and tests.
    SpineNode* getPeacock() const { return _peacock; }
    engine::Node* getListArea() const { return _listArea; }
    engine::Node* getUILayout() const { return _uiLayout; }
    engine::Node* getPanelLayout() const { return _panelLayout; }
    engine::Node* getPaletteLayout() const { return _paletteLayout; }
    engine::LoadingBar* getLoadingBar() const { return _bar; }
    RoomSidePanel* getSidePanel() const { return _panel.get(); }
    ZPMediator* getWheel() const;
    // The dump's "room": counters, choices, colours and the tools used so far.
    void describeRoom(RoomDump& room) const override;
    int getColour() const { return _colour; }
    int getTailCounter() const { return _tailCounter; }
    int getPatternCounter() const { return _patternCounter; }
    int getCollarItem() const { return _collarItem; }
    int getLastTailSlot() const { return _lastTailSlot; }
    bool isInputEnabled() const { return _inputEnabled; }
    const std::vector<int>& getTailColours() const { return _tailColours; }
    const std::vector<int>& getTailSkinBases() const { return _tailSkinBases; }
    const std::vector<int>& getPatterns() const { return _patterns; }
    const std::vector<bool>& getToolsUsed() const { return _toolsUsed; }

private:
    // The look a tail or pattern slot has now ("chushi" while never dressed).
    std::string tailLook(int slot) const;
    std::string patternLook(int slot) const;
    // Dresses tail slot `slot` with `item` in the wheel's colour; a pattern slot with `item`.
    void dressTail(int slot, int item);
    void dressPattern(int slot, int item);
    void dressCollar(int item);
    void useTool(Tool tool);
    void lockedItem(int list, int item);
    // The feather area the drop icon covers: the first in order, or the last (from the end).
    int coveredArea(bool fromLast) const;
    void previewDrag(int list, int item);
    void dropOnTail(int list, int item);
    void rubGlitter(int item);
    void playOnce(const char* animation);
    void suspendInputFor(const char* animation);
    std::vector<engine::Slot*> flashSlots(int kind) const;

    std::unique_ptr<RoomSidePanel> _panel;
    engine::Node* _uiLayout = nullptr;       // "guanka3_ui.csb": buttons, feather areas, bar
    engine::Node* _panelLayout = nullptr;    // "guanka3_ui3.csb": the item panel
    engine::Node* _listArea = nullptr;       // its "quyu_touming"
    engine::Node* _paletteLayout = nullptr;  // stage slot 1, "guanka3_ui2.csb"
    engine::Node* _areas = nullptr;          // "weiba"
    engine::Node* _barBack = nullptr;        // "loading_di"
    engine::LoadingBar* _bar = nullptr;      // "loading_tiao"
    SpineNode* _peacock = nullptr;
    engine::Vec2 _paletteHome, _barHome, _barBackHome;

    int _tailCounter = -1;
    int _patternCounter = -1;
    int _collarItem = -1;
    int _lastTailSlot = -1;
    int _colour = 0;
    bool _inputEnabled = true;
    bool _barEnabled = true;
    std::vector<int> _coloursPerItem;
    std::vector<int> _tailColours;
    std::vector<int> _tailSkinBases;
    std::vector<int> _patterns;
    std::vector<bool> _toolsUsed;
    std::vector<std::string> _collarSlots;
    std::unique_ptr<SlotFlash> _flash;
    bool _ran = false;
    // The peacock and the palette live on the stage, which may outlast the room: callbacks
    // left there check it.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
