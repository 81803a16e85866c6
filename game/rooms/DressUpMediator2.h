#pragma once
// The hair salon: a layer the tidy-up room puts on itself when the comb reaches the girl's
// head. The child picks one of four hairstyles; the salon then builds it stage by stage
// (one skeleton per stage) while a tray offers one tool per step — comb and hair tie drawn
// along trails of markers, scissors, curling rod, curler, feather and, last, the spray. The
// first puff on the head finishes the hairstyle: two seconds later the salon fades away and
// the tidy-up girl comes back wearing it. The salon stays attached afterwards, invisible,
// and lets every touch that picks no tool through to the room. Nodes belong to the scene
// graph; the pointers kept here are not owning. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "game/interaction/ButtonMediator.h"
#include "game/interaction/SlotFlash.h"

class SpineNode;
namespace engine {
class Slot;
}

class DressUpMediator2 : public ButtonMediator {
public:
    static constexpr int kHairstyles = 4;
    // The tray's tools by child index.
    enum Tool { kComb = 0, kCurlingRod, kCurler, kSpray, kHairTie, kFeather, kScissors };

    // The salon on stage, or null.
    static DressUpMediator2* dressupInstance;

    static DressUpMediator2* create() { return engine::createObject<DressUpMediator2>(); }
    // The creator the tidy-up room's comb calls.
    static ButtonMediator* createSalon() { return create(); }

    // The stage skeletons of a hairstyle, in order; none for an unknown one.
    static const std::vector<std::string>& stageNamesOf(int hairstyle);
    // The tray tool a hairstyle offers at a step.
    static int toolFor(int hairstyle, int step);

    DressUpMediator2();
    ~DressUpMediator2() override;
    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onVirtualDropBegin(engine::Touch*) override {}
    void onVirtualDropMove(engine::Touch* touch) override;
    void onVirtualDropEnd(engine::Touch*) override {}

    void onRun();
    void initData();
    void initSkeleton();
    void faxingMoveIn();
    void faxingTouch(engine::Vec2 p);
    void panziMoveInOrOut(bool in);
    bool panziGongjuTouch(engine::Touch* touch);
    // The point is on the spray target, widened by `size`.
    bool isSkeletonContact(int size, engine::Vec2 p);
    void hairGuide(bool show);
    // Collects the markers of group `n` into `markers` (shown; the others hidden), marks
    // those the point passes in order and answers how many of them are passed.
    int checkMovePoint(engine::Vec2 point, std::vector<engine::Node*>& markers, int n);

    // Read-outs for tests and the demo.
    engine::Node* getSalonNode() const { return salonNode; }
    engine::Node* getStepsNode() const { return stepsNode; }
    engine::Node* getTray() const;
    // The tray tool shown now, or null.
    engine::Node* getShownTool() const;
    const std::vector<SpineNode*>& getStages() const { return stages; }
    int getHairstyle() const { return hairstyle; }
    int getStep() const { return step; }
    bool isChoiceMade() const { return choiceMade; }
    bool isSalonOpen() const { return salonOpen; }
    bool isSprayReady() const { return sprayReady; }

private:
    // Stage i, or null past the chosen hairstyle's stages.
    SpineNode* stageAt(int i) const;
    bool anyStageBusy() const;
    void stageFadeIn(int i, float seconds, float delay = 0);
    void stageFadeOut(int i, float seconds, float delay = 0);
    void traySwap();
    void onMirrorArrived();
    // The dragged tool flies home in a copy of its icon, then `followUp`; the drag ends now.
    void toolGoesBack(std::function<void()> followUp);
    // The touch point moved up by half the design height at the stage's scale, as the
    // stages' hit box expects.
    engine::Vec2 stagePoint(SpineNode* stage, engine::Vec2 p) const;
    engine::Vec2 toolHome(engine::Node* tool) const;
    void combMove(engine::Vec2 p);
    void hairTieMove(engine::Vec2 p);
    void featherMove(engine::Vec2 p);
    void scissorsMove(engine::Vec2 p);
    void curlMove(engine::Vec2 p, bool rod);
    void sprayMove(engine::Vec2 p);
    void endSalon();
    std::vector<engine::Slot*> hairSlotsOfGirl() const;

    engine::Node* salonNode = nullptr;
    engine::Node* stepsNode = nullptr;
    std::vector<std::string> stageNames;
    std::vector<std::string> hairSlots;
    std::vector<SpineNode*> stages;
    std::vector<engine::RefPtr<engine::Node>> trailMarkers;
    engine::Vec2 trayPos;
    int hairstyle = 0;
    int step = 0;
    bool choiceMade = false;
    bool salonOpen = true;
    bool sprayReady = true;
    bool touchMoved = false;
    bool stagesBuilt = false;
    bool ran = false;
    engine::Vec2 startPoint, lastPoint, currentPoint;
    // The girl's new hair brightens back from gray.
    SlotFlash flash{this, [this](int) { return hairSlotsOfGirl(); }, SlotFlash::Rule::Replace,
                    "DressUpMediator2.flash"};
};
