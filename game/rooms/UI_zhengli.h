#pragma once
// The tidy-up room (house 4): an unhappy girl stands in a messy room and the child tidies her
// up with five tasks in any order — tweezers pick seven dead leaves off her into a tray,
// gloves lift her crooked crown onto a cushion, a clean dress is dropped on her, a hair
// ornament is chosen from the side panel, and the comb hands her to the hair salon, which
// gives her a new hairstyle. Each task makes her say thanks; all five mark the room done.
// The stage ("guanka4.csb", the reader UI node) and the tool layer ("guanka4_ui.csb") belong
// to the room stage; the pointers kept here are not owning. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "game/app/MenuLayer.h"
#include "game/app/RoomHooks.h"
#include "game/interaction/ButtonMediator.h"

class RoomSidePanel;
class SlotFlash;
class SpineNode;
namespace engine {
class Slot;
}

class UI_zhengli : public ButtonMediator,
                   public MenuRoomHooks,
                   public PhotoRoomHooks,
                   public StoryRoomHooks,
                   public RewardRoomHooks,
                   public DumpRoomHooks {
public:
    enum Task { kDress = 0, kCrown, kLeaves, kHairstyle, kOrnament, kTasks };
    // Crown states: on the girl, flying to the gloves, held, put away.
    enum Crown { kOnGirl = 0, kFlying, kHeld, kPutAway };
    static constexpr int kLeafCount = 7;
    static constexpr int kOrnamentList = 4;
    static constexpr int kOutfitList = 5;
    static constexpr float kCrownStep = 15;  // units per frame and axis

    // The running room, or null.
    static UI_zhengli* zhengliInstance;

    static UI_zhengli* create() { return engine::createObject<UI_zhengli>(); }
    // The game scene's creator for house 4.
    static ButtonMediator* createRoom() { return create(); }
    // Its row's class-state reset.
    static void resetClassState();

    UI_zhengli();
    ~UI_zhengli() override;
    void onEnter() override;
    void onExit() override;
    // The crown's flight to the gloves (runs only while the gloves are dragged).
    void update(float dt) override;

    bool onTouchBeganVirtual(engine::Touch* touch) override;
    void onTouchMovedVirtual(engine::Touch* touch) override;
    void onTouchEndedVirtual(engine::Touch* touch) override;
    void onVirtualDropBegin(engine::Touch* touch) override;
    void onVirtualDropMove(engine::Touch* touch) override;
    void onVirtualDropEnd(engine::Touch* touch) override;
    void onListClick(engine::Sprite* sprite, int index) override;

    // The menu unfolds over the tools and folds back; both wait while a salon is open.
    void onMenuUnfold() override;
    void onMenuFold() override;
    std::vector<engine::Node*> nodesHiddenInPhoto() override;

    void onRun();
    void initData();
    void initSkeleton();
    // Brings the menu, the stage and the tools in (once, from the story card).
    void initUI() override;
    // Badges the open ornament list when a video became ready; nothing when it is not shown.
    void listRewardIconRefresh() override;
    void initListContent();
    void jiaziMoveIn();
    bool jiaziMoveOut(engine::Touch* touch);
    bool decodeJiaziMove(engine::Touch* touch);
    bool judgeListMove() const;
    void gongjuMoveIn();
    void gongjuMoveOut();
    void girlMoveIn();
    void girlMoveOut();
    engine::Node* findKuye() const;
    void toolsFuncNiezi(engine::Touch* touch);
    void checkGongjuState();
    // Places the leaves and the crown on their bones.
    void slotUpdate(float dt);
    void skeletonAnimationUpdate() {}
    void setDaijiAnimationLogic() {}

    // The salon's report at its first spray puff: the hairstyle task is done; completion is
    // checked at once, so a hairstyle finished last completes the room.
    void setHairstyleDone();

    // Read-outs for the salon and tests.
    // The dump's "room": the five tasks, the crown, the tray and the hand.
    void describeRoom(RoomDump& room) const override;
    const std::vector<bool>& getTaskDone() const { return taskDone; }
    SpineNode* getGirl() const { return girl; }
    int getCrownState() const { return crownState; }
    int getLeavesInTray() const { return leavesInTray; }
    engine::Sprite* getCarriedLeaf() const { return carriedLeaf; }
    engine::Node* getToolLayer() const;
    engine::Node* getSidePanel() const { return panelLayout; }
    const std::vector<int>& getFlashingLists() const;
    // The salon added by the comb, while it is on stage.
    ButtonMediator* getSalon() const;

private:
    engine::Node* stageNode(const std::string& name) const;
    engine::Sprite* toolSprite(const std::string& name) const;
    std::vector<engine::Slot*> flashSlots(int listType) const;
    void startFlash(int listType);
    // The girl's mood once: happy or surprised.
    void playMood();
    void playThanks();
    // Crown and gloves.
    void crownMove(engine::Touch* touch);
    void crownPlace();
    void crownRelease();
    engine::Vec2 holdPoint(engine::Vec2 touchPoint) const;
    // Leaves and tweezers.
    engine::Vec2 tweezersTip(engine::Vec2 touchPoint) const;
    void pickLeaf(engine::Node* leaf, engine::Vec2 tip);
    void dropLeafInTray();
    void putLeafBack();
    // Dress and comb.
    void dressDrop(engine::Touch* touch);
    void combMove(engine::Touch* touch);
    void openSalon();
    // The guide arrow over a stage sprite.
    void pointAt(engine::Node* target);
    // Ends the current drag with no fly-back: the tool is consumed or shown by the room.
    void endDragNow();
    bool salonOpen() const;
    void initPanel();

    std::vector<int> rewardIndexes;
    engine::Vec2 crownStartPos;
    engine::Vec2 trayStartPos;
    engine::Vec2 panelPos;
    engine::Vec2 toolLayerPos;
    engine::Vec2 girlStartPos;
    bool crownPlaced = false;
    bool handEmpty = true;
    bool anyTaskDone = false;
    int crownState = kOnGirl;
    int leavesInTray = 0;
    engine::Node* toolsNode = nullptr;
    engine::Sprite* carriedLeaf = nullptr;
    engine::Node* pickedLeaf = nullptr;
    engine::Node* listArea = nullptr;
    engine::Node* panelLayout = nullptr;
    std::vector<engine::RefPtr<engine::Node>> leaves;
    std::unique_ptr<SlotFlash> flash;
    std::vector<std::string> ornamentSlots;
    std::vector<std::string> outfitSlots;
    std::vector<bool> taskDone;
    SpineNode* girl = nullptr;
    engine::RefPtr<engine::Node> salon;
    std::unique_ptr<RoomSidePanel> panel;
    bool ran = false;
    bool uiShown = false;
    bool salonMissingLogged = false;
    // The girl lives on the stage, which may outlast the room: her listener checks it.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};
