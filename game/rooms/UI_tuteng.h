#pragma once
// The totem room (house 7), where chest-locked items are earned. A target totem is drawn at
// random on a card; the player builds one of their own from four lists on a panel that
// slides up from the bottom (shape, colour, pattern, decoration), paints the shape by
// rubbing it with the chosen colour, and presses the finish button (the menu's back button).
// A match opens the chest scene, whose chest frees the wanted item (GameData::tutengIndex)
// and returns to its room; otherwise a "not quite" card shows and the room returns as well.
// Layout nodes belong to the stage and the room's layouts; the pointers kept here are not
// owning, except the paint surface and the brush. Main thread only.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "game/app/RoomDump.h"
#include "game/app/RoomHooks.h"
#include "game/interaction/ButtonMediator.h"

class RoomSidePanel;
namespace engine {
class ClippingNode;
}

class UI_tuteng : public ButtonMediator, public MenuRoomHooks, public PhotoRoomHooks, public DumpRoomHooks {
public:
    enum Part { kShape = 0, kPainted, kPattern, kDecoration, kParts };
    // The lists' types, from the shape list on.
    enum ListType { kShapeList = 7, kColourList, kPatternList, kDecorationList };
    static constexpr int kShapes = 6, kColours = 12, kPatterns = 12, kDecorations = 10;
    static constexpr int kRewards = 9;
    static constexpr float kEdgeMargin = 5.0f;
    // The paint surface: its size, and its lower-left corner in the frame.
    static constexpr float kSurfaceWidth = 276, kSurfaceHeight = 584;
    static constexpr float kSurfaceLeft = 246, kSurfaceBottom = 220;
    static constexpr float kDabStep = 5.0f;     // units of travel per dab
    static constexpr float kResultWait = 3.0f;  // seconds before the room is left

    struct Target {
        int shape = 1, colour = 0, pattern = 1, decoration = 1;
    };
    struct Reward {
        const char* picture;
        int house;
    };

    // The running room, or null.
    static UI_tuteng* tutengInstance;

    static UI_tuteng* create() { return engine::createObject<UI_tuteng>(); }
    // The game scene's creator for house 7.
    static ButtonMediator* createRoom() { return create(); }
    static void resetClassState();

    // The colour of the colour table's entry `index` (0 … 11; white outside).
    static engine::Color3B colourOf(int index);
    // The reward entry of a wanted piece (0 … 8), with its picture and its room.
    static Reward rewardOf(int wanted);
    // The dab centres of one painting move, in the order drawn: the current point, then,
    // when the points are more than one step apart, one per step from the previous point.
    static std::vector<engine::Vec2> dabPoints(engine::Vec2 current, engine::Vec2 previous);
    // Whether `image` has an opaque pixel at canvas point `p` (origin bottom left) and at the
    // four points `margin` to its right, left, above and below; a neighbour outside the
    // picture does not count against it.
    static bool opaqueWithMargin(const engine::Image* image, engine::Vec2 p, float margin);

    UI_tuteng();
    ~UI_tuteng() override;
    void onEnter() override;
    void onExit() override;

    bool onTouchBeganVirtual(engine::Touch* touch) override;
    void onTouchMovedVirtual(engine::Touch*) override {}
    void onTouchEndedVirtual(engine::Touch*) override {}
    void onVirtualDropBegin(engine::Touch*) override {}
    void onVirtualDropMove(engine::Touch* touch) override;
    void onVirtualDropEnd(engine::Touch* touch) override;
    void onListClick(engine::Sprite* picture, int index) override;

    // The menu: unfolding tucks the panel away, folding brings the tabs back, and the back
    // button is the finish button.
    void onMenuUnfold() override { funcButtonHide(); }
    void onMenuFold() override { funcButtonShow(); }
    bool onMenuBack(MenuLayer* menu) override;
    std::vector<engine::Node*> nodesHiddenInPhoto() override;
    void describeRoom(RoomDump& room) const override;

    void onRun();
    void initSkeleton();
    void createTargetTuteng();
    void showTargetTuteng();
    void hideTargetTuteng();
    bool getTutengMatching() const;
    void isFinishShow();
    // A copy of the list icon flies to the totem part `part`, which then shows `picture`.
    // `withSound` plays the lift (once for the three shape layers).
    void dressFlyUp(engine::Sprite* icon, const std::string& part, const std::string& picture, int number,
                    bool withSound);
    bool getOpacityWithPoint(engine::Sprite* shape, engine::Vec2 point);
    void tumo(engine::RenderTexture* surface, engine::Vec2 point, engine::Vec2 previous);
    void baoxiangShow();
    void baoxiangOpenLogic();
    void wubaoxiang();
    void funcButtonShow();
    void funcButtonHide();

    // Read-outs for tests and the state dump.
    const Target& getTarget() const { return _target; }
    const std::array<int, kParts>& getChoice() const { return _choice; }
    const std::vector<int>& getUsedColours() const { return _usedColours; }
    int getCurrentColour() const { return _currentColour; }
    bool isInputEnabled() const { return _inputEnabled; }
    bool isTargetBig() const { return _targetBig; }
    bool isChestOpened() const { return _chestOpened; }
    RoomSidePanel* getSidePanel() const { return _panel.get(); }
    engine::Node* getTabLayout() const { return _tabLayout; }
    engine::Node* getPanelLayout() const { return _panelLayout; }
    engine::Node* getTargetCard() const { return _card; }
    engine::Node* getChestArea() const { return _chests; }
    engine::RenderTexture* getPaintSurface() const { return _surface.get(); }
    // The player's totem ("tuteng" of the stage) and one of its parts.
    engine::Node* getPlayerTotem() const { return _player; }
    engine::Sprite* playerPart(const std::string& name) const;
    engine::Sprite* targetPart(const std::string& name) const;
    // Tests set the target instead of drawing it.
    void setTargetForTesting(const Target& target);

private:
    void showTarget();
    void startPainting(engine::Touch* touch);
    void tapChest(engine::Vec2 point);
    void openChest(engine::Node* chest);
    void scheduleReturn();
    void returnUpdate(float dt);
    void chooseShape(engine::Sprite* icon, int index);
    void chooseColour(int index);
    engine::ClippingNode* makeClip(const char* name, engine::Node* stencil) const;
    void moveIntoClip(engine::Node* totem, const char* clipName);

    std::unique_ptr<RoomSidePanel> _panel;
    engine::Node* _tabLayout = nullptr;
    engine::Node* _panelLayout = nullptr;
    engine::Node* _player = nullptr;  // the stage's "tuteng"
    engine::Node* _card = nullptr;    // "canzhao_da"
    engine::Node* _smallFrame = nullptr;
    engine::Node* _chests = nullptr;  // "baoxiang"
    engine::Vec2 _cardHome;
    engine::Node* _referenceNode = nullptr;  // "content" of the reference clip
    engine::ClippingNode* _referenceClip = nullptr;
    engine::ClippingNode* _paintClip = nullptr;  // holds the surface once painted
    engine::RefPtr<engine::RenderTexture> _surface;
    engine::RefPtr<engine::Sprite> _dab;
    engine::RefPtr<engine::Sprite> _brush;  // the hidden drop target of a painting drag
    engine::RefPtr<engine::Image> _shapeImage;

    bool _inputEnabled = true;
    bool _listEnabled = true;
    bool _targetShown = false;
    bool _targetBig = false;
    bool _resultRunning = false;  // the chest scene or the empty result
    bool _chestsPresented = false;
    bool _chestOpened = false;
    bool _ran = false;
    std::array<int, kParts> _choice{};
    Target _target;
    int _currentColour = 0;
    std::vector<int> _usedColours;  // each colour painted with, once
    int _liftedSwatch = -1;         // the colour list's lifted icon, by index
    // Callbacks left on stage nodes check it, so a room that has gone is not touched.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
