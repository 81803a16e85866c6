#pragma once
// The makeup room (house 2): a girl's face on the stage and a desk of ten swipeable pages of
// cosmetics below it. Pencils, brushes and lipsticks dragged over the face reveal their
// finished look exactly where the tool's tip rubs (the stroke driver in copy mode); the
// sponge opens her eyes; four boxes open the side panel's lists of eye colours, hair,
// earrings and necklaces. Sixteen desk tools and some list items wait for a reward video.
// Painted make-up lasts while the room runs; hair and jewellery are kept in GameData for
// the next visit. Nodes belong to the scene graph; the pointers kept here are not owning.
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "game/app/RoomHooks.h"
#include "game/interaction/ButtonMediator.h"
#include "game/interaction/SlotFlash.h"
#include "game/paint/DrawTypes.h"

class RoomSidePanel;
class SpineNode;
struct SidePanelConfig;
namespace engine {
class Slot;
}

namespace makeup_tools {
struct Tool;
}

class MakeUpMediator : public ButtonMediator,
                       public StoryRoomHooks,
                       public PhotoRoomHooks,
                       public RewardRoomHooks,
                       public DumpRoomHooks {
public:
    enum ListType { kEyes = 0, kEyeliners = 1, kHair = 2, kEarrings = 3, kNecklaces = 4, kListTypes };
    static constexpr float kDeskDrop = 512;  // the desk waits this far below its place

    // The running room, or null.
    static MakeUpMediator* makeupInstance;

    // Its row's class-state reset.
    static void resetClassState();

    static MakeUpMediator* create() { return engine::createObject<MakeUpMediator>(); }
    // The game scene's creator for house 2.
    static ButtonMediator* createRoom() { return create(); }

    // The items of a list, and the icon picture of item i.
    static int itemCount(int type);
    static std::string itemPicture(int type, int item);

    MakeUpMediator();
    ~MakeUpMediator() override;
    void onEnter() override;
    void onExit() override;

    bool onTouchBeganVirtual(engine::Touch* touch) override;
    void onVirtualDropBegin(engine::Touch* touch) override;
    void onVirtualDropMove(engine::Touch* touch) override;
    void onVirtualDropEnd(engine::Touch* touch) override;
    void onListClick(engine::Sprite* picture, int index) override;
    void onVirtualEnd(engine::Touch* touch, const std::string& name) override;
    void onVirtualPage() override;

    std::vector<engine::Node*> nodesHiddenInPhoto() override;
    void describeRoom(RoomDump& room) const override;
    // When the story card has gone: the desk slides up, the stage fades in.
    void initUI() override;
    // Badges the desk's reward tools that are still locked while a video is ready; nothing
    // unless the room runs.
    void addRewardIcon() override;
    // Badges the open list's reward items after a video became ready; nothing unless the
    // room runs.
    void listRewardIconRefresh() override;

    void onRun();
    void initSkeleton();
    void initRewardNode();
    void addJewel();
    void initListContent(int type);
    void jiaziMoveIn();
    // With the panel in: a touch on a desk box switches the list (claimed, true), any other
    // touch slides the panel out and goes on to the desk (false).
    bool jiaziMoveOut(engine::Touch* touch);
    bool judgeListMove() const;
    // The release is less than 50 sideways from where the press began.
    bool moveJudge(engine::Touch* touch) const;
    void touchEndFunc(engine::Touch* touch, const std::string& name, int index);
    // Prepares and starts a stroke on the face's canvas `spriteName`; false when the canvas
    // is missing.
    bool initMianmo(const std::string& spriteName, const std::string& canvasFile, const std::string& drawFile,
                    DRAWTYPE type, int radius, bool isAuto, const std::string& loopSound,
                    engine::Touch* touch);
    void decodeGameEffect(engine::Touch* touch);
    void toolsFuncYanxian(engine::Touch* touch);
    void toolsFuncYanmei(engine::Touch* touch);
    void toolsFuncJiemao(engine::Touch* touch);
    void toolsFuncYanying(engine::Touch* touch);
    void toolsFuncSaihong(engine::Touch* touch);
    void toolsFuncChuncai(engine::Touch* touch);
    void clearSaihong();
    void clearMeimao();
    void clearEye();
    void cleaMouth();
    void refresh();

    // Read-outs for tests and dumps.
    engine::Node* getDesk() const { return _desk; }
    engine::Node* getFace() const { return _face.get(); }
    engine::Node* getPanelLayout() const { return _panelLayout; }
    RoomSidePanel* getSidePanel() const { return _panel.get(); }
    SpineNode* getSkeleton() const { return _skeleton; }
    bool isPanelShown() const;
    bool isFlashing() const { return !_flash.queue().empty(); }

private:
    // The side panel's constants: items, pictures and video-reward items per list.
    static SidePanelConfig panelConfig();
    void moveStroke(const char* toolText, engine::Touch* touch);
    void endStroke();
    void hopSibling(const std::string& siblingName);
    std::vector<engine::Slot*> necklaceSlots() const;
    void showHair(int index);
    void showEarring(int index);
    void resetCanvas(engine::Node* parent, const char* sprite, const char* file);
    engine::Sprite* faceSprite(const char* name) const;
    engine::Sprite* stageSprite(const char* name) const;

    engine::Node* _desk = nullptr;
    engine::Node* _panelLayout = nullptr;
    engine::Node* _listArea = nullptr;
    // The stage outlives the room in some teardowns; the canvases are reset on leaving.
    engine::RefPtr<engine::Node> _face;
    std::unique_ptr<RoomSidePanel> _panel;
    SpineNode* _skeleton = nullptr;
    float _deskHomeY = 0;
    const makeup_tools::Tool* _strokeTool = nullptr;  // the tool whose stroke is prepared
    bool _inputBlocked = false;
    bool _ran = false;
    // A new necklace stops the flash of the one before.
    SlotFlash _flash{this, [this](int) { return necklaceSlots(); }, SlotFlash::Rule::Replace,
                     "MakeUpMediator.flash"};
};
