#pragma once
// The concert room (house 6): four musicians on a night stage. A musician plays only once
// the room where the player met it is finished; until then it stands grey and frozen behind
// a padlock, and a tap opens a dialog offering that room. Locks opened since the last visit
// burst open when the story card leaves. A tap on a playing musician at rest plays its
// instrument and loops its performance a fixed number of times. The musicians and the
// dialog live on the stage, which the room does not own; the pointers here are not owning.
// Main thread only.
#include <array>
#include <memory>

#include "game/app/RoomDump.h"
#include "game/app/RoomHooks.h"
#include "game/interaction/ButtonMediator.h"

class SpineNode;

class UI_yeying : public ButtonMediator, public StoryRoomHooks, public DumpRoomHooks {
public:
    static constexpr int kMusicians = 4;
    static constexpr float kMix = 0.3f;          // seconds between "daiji" and "dongtai"
    static constexpr float kYesDelay = 2.0f;     // seconds before the offered room loads
    static constexpr float kReleaseStep = 1.0f;  // seconds between two opening locks

    // The running room, or null.
    static UI_yeying* yeyingInstance;

    static UI_yeying* create() { return engine::createObject<UI_yeying>(); }
    // The game scene's creator for house 6.
    static ButtonMediator* createRoom() { return create(); }
    static void resetClassState();

    ~UI_yeying() override;
    void onEnter() override;
    void onExit() override;

    // Taps on the dialog and the musicians; true (taken, nothing done) once yes was chosen.
    bool onTouchBeganVirtual(engine::Touch* touch) override;
    void onTouchMovedVirtual(engine::Touch*) override {}
    void onTouchEndedVirtual(engine::Touch*) override {}
    void onVirtualDropBegin(engine::Touch*) override {}
    void onVirtualDropMove(engine::Touch*) override {}
    void onVirtualDropEnd(engine::Touch*) override {}

    // The story card has gone: the menu pops in and the locks finished since the last visit open.
    void initUI() override;
    void unLocking();
    void describeRoom(RoomDump& room) const override;
    void playEffect(int index);
    void alertShowOrHide(bool show, int lock);

    // Read-outs for tests.
    SpineNode* getMusician(int index) const;
    SpineNode* getForeground() const { return _foreground; }
    int getPlayCount(int index) const { return _playCounts[size_t(index)]; }
    int getAlertLock() const { return _alertLock; }
    bool isActive() const { return _active; }
    engine::Node* getDialog() const;
    // The lock node "suo1" … "suo4" of lock number k.
    engine::Node* getLockNode(int lock) const;

    // The lock number of a musician, and the room its dialog offers.
    static int lockOf(int musician);
    static int roomOfLock(int lock);

private:
    void initSkeleton();
    void release(int lock);
    void onMusicianComplete(int index, const std::string& animation);
    void tapMusician(engine::Vec2 point);
    void tapDialog(engine::Node* dialog, engine::Vec2 point);

    bool _active = true;
    std::array<SpineNode*, kMusicians> _musicians{};
    std::array<int, kMusicians> _playCounts{};
    int _alertLock = 0;
    SpineNode* _foreground = nullptr;
    bool _built = false;
    // The musicians live on the stage, which may outlast the room: their listeners check it.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
