#pragma once
// The treatment room (house 5): the hurt boy Chris sits on a clinic bed and the child treats
// him step by step — wipe three blood marks with the swab, put ointment on three scrapes,
// bandage them, cut the swelling with the scalpel and pick two splinters out in a close-up,
// bandage the leg, sew two tears in a second close-up — and finally gives him a crutch from
// the side panel. Only the tools of the current step are white; grey ones start nothing.
// The room loads its own layouts; the patient stands on the room stage's node. Nodes belong
// to the scene graph; the pointers kept here are not owning. Main thread only.
//
// The steps live in UI_zhiliaoSteps.cpp (blood, ointment, bandages), UI_zhiliaoCut.cpp (the
// swelling, its splinters and the leg bandage) and UI_zhiliaoSewing.cpp (the tears); the crutch
// in UI_zhiliaoCrutch.cpp.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "game/app/RoomHooks.h"
#include "game/interaction/ButtonMediator.h"
#include "game/interaction/SlotFlash.h"

class RoomSidePanel;
class SpineNode;
namespace engine {
class Slot;
}

class UI_zhiliao : public ButtonMediator,
                   public MenuRoomHooks,
                   public StoryRoomHooks,
                   public RewardRoomHooks,
                   public PhotoRoomHooks,
                   public DumpRoomHooks {
public:
    static constexpr int kCrutchList = 6;
    static constexpr int kCrutches = 6;
    static constexpr int kHintHandTag = 1001;
    // The tool layer's children, in the order the gating counts them.
    enum Tool { kSwab = 0, kTube1, kTube2, kScalpel, kThread, kNeedle, kCrutch, kTools };

    // The running room, or null.
    static UI_zhiliao* zhiliaoInstance;

    static UI_zhiliao* create() { return engine::createObject<UI_zhiliao>(); }
    // The game scene's creator for house 5.
    static ButtonMediator* createRoom() { return create(); }
    // Forgets the instance pointer before every build.
    static void resetClassState();

    UI_zhiliao();
    ~UI_zhiliao() override;
    void onEnter() override;
    void onExit() override;

    bool onTouchBeganVirtual(engine::Touch* touch) override;
    void onTouchMovedVirtual(engine::Touch* touch) override;
    void onTouchEndedVirtual(engine::Touch* touch) override;
    void onVirtualDropBegin(engine::Touch* touch) override;
    void onVirtualDropMove(engine::Touch* touch) override;
    void onVirtualDropEnd(engine::Touch* touch) override;
    void onBeginTouch(engine::Sprite* sprite, engine::Touch* touch, int index) override;
    void onMoveTouch(engine::Touch* touch, engine::Sprite* sprite, int index) override;
    void onEndTouch(engine::Touch* touch, engine::Sprite* sprite, int index) override;
    void onListClick(engine::Sprite* sprite, int index) override;
    void onTouchListBegan(engine::Sprite* sprite, engine::Touch* touch, int index) override;

    void onMenuUnfold() override { gongjuMoveOut(); }
    void onMenuFold() override { gongjuMoveIn(); }
    // Badges the open crutch list when a video became ready.
    void listRewardIconRefresh() override;
    // The tool layer, the side panel and the tray stay out of photos.
    std::vector<engine::Node*> nodesHiddenInPhoto() override;
    // The step counters, for scripts.
    void describeRoom(RoomDump& room) const override;

    void onRun();
    void initData();
    void initSkeleton();
    void initUI() override;
    // A one-shot bandage skeleton on the stage that, when done, shows slot "index+1-1".
    void createSkeleton(const std::string& name, int index, engine::Vec2 position);
    // Greys every tool, then whitens the next step's (one, or two after steps 0 and 3).
    void setGongjuLogic(int step);
    void setBlackBgShowOrHide(bool show);
    void toolsFuncNiezi() {}
    void initListContent();
    void jiaziMoveIn();
    bool jiaziMoveOut(engine::Touch* touch);
    bool decodeJiaziMove(engine::Touch* touch);
    bool judgeListMove() const;
    void gongjuMoveIn();
    void gongjuMoveOut();

    // Read-outs for tests and the dump.
    SpineNode* getPatient() const { return patient; }
    engine::Node* getStage() const { return stage; }
    engine::Node* getToolLayer() const { return toolLayer; }
    engine::Node* getToolsNode() const { return toolsNode; }
    RoomSidePanel* getSidePanel() const { return panel.get(); }
    int getBloodWiped() const { return bloodWiped; }
    int getOintmentCount() const { return ointmentCount; }
    int getSplintersTaken() const { return splintersTaken; }
    int getStitchesDone() const { return stitchesDone; }
    int getTearsFixed() const { return tearsFixed; }
    int getTearStage() const { return tearStage; }
    bool isCutDone() const { return cutDone; }
    bool isHandEmpty() const { return handEmpty; }
    const std::vector<bool>& getBandaged() const { return bandaged; }
    const std::vector<engine::Slot*>& getBloodSlots() const { return bloodSlots; }
    const std::vector<engine::Slot*>& getOintmentSlots() const { return ointmentSlots; }

private:
    // Common pieces of the steps.
    engine::Node* stageChild(const std::string& name) const;
    engine::Node* tool(int index) const;
    engine::Vec2 boneWorld(const std::string& bone) const;
    engine::Vec2 slotBoneWorld(const engine::Slot* slot) const;
    void cheer();
    void sparkle(const engine::Slot* slot);
    void fireworks();
    void returnTool();
    void trayIn(int child);
    void trayOut(bool hide, int hideChild);
    // The drop hooks per dragged item.
    void wipeBlood(engine::Touch* touch);
    void spreadOintment(engine::Touch* touch);
    void bandageScrape(engine::Touch* touch);
    void dropScalpel(engine::Touch* touch);
    void pullScalpel(engine::Touch* touch);
    void cut();
    void moveTweezers(engine::Touch* touch);
    void releaseTweezers();
    void checkSplinters();
    void closeSplinterView();
    void bandageLeg(engine::Touch* touch);
    void needleOnTear(engine::Touch* touch);
    void sew(engine::Touch* touch);
    void closeSewingView();
    // The crutch.
    void giveCrutch(int index, engine::Sprite* flying);

    std::vector<int> rewardIndexes;
    int bloodWiped = 0;
    int stitchesDone = 0;
    int splintersTaken = 0;
    int ointmentCount = 0;
    int tearsFixed = 0;
    int tearStage = 0;
    int sewingTear = 0;  // the tear the sewing close-up was opened for
    engine::Sprite* carriedSplinter = nullptr;
    engine::Node* pickedSplinter = nullptr;
    engine::Node* activeScalpel = nullptr;
    engine::Node* toolsNode = nullptr;
    engine::Node* toolLayer = nullptr;
    engine::Node* panelLayout = nullptr;
    engine::Node* listArea = nullptr;
    engine::Node* backLayer = nullptr;
    engine::Node* stage = nullptr;
    SpineNode* patient = nullptr;
    engine::Vec2 patientStartPos, scalpelWorldPos, toolLayerPos, trayStartPos, panelPos;
    std::vector<engine::Slot*> bloodSlots, ointmentSlots;
    std::vector<engine::RefPtr<engine::Node>> stitchMarkers;
    std::vector<std::string> crutchSlots;
    std::vector<bool> bandaged;
    bool needleTurned = false;
    bool handEmpty = true;
    bool cutDone = false;
    bool ran = false;
    std::unique_ptr<RoomSidePanel> panel;
    // The crutch slot comes back from grey after each gift.
    SlotFlash flash;
    // The patient and the bandages live on nodes that may outlast the room.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};
