#pragma once
// The yes/no dialog offering a trip to the totem room. Yes loads the totem room 2 s later;
// no forgets the totem piece the room had stored. The dialog's layout goes onto the game
// scene (above the room) and stays there, hidden, after the dialog removes itself. It
// claims every touch while it exists. Main thread only.
#include "game/interaction/ButtonMediator.h"

class UI_alert : public ButtonMediator {
public:
    static UI_alert* create() { return engine::createObject<UI_alert>(); }

    static constexpr float kYesDelay = 2.0f;  // seconds before the totem room loads
    static constexpr float kNoDelay = 1.5f;   // seconds before the piece is forgotten

    void onEnter() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch*, engine::Event*) override {}
    void onTouchEnded(engine::Touch*, engine::Event*) override {}
    void onVirtualDropBegin(engine::Touch*) override {}
    void onVirtualDropMove(engine::Touch*) override {}
    void onVirtualDropEnd(engine::Touch*) override {}

    // Pops the box and its buttons in, or shrinks them away.
    void tutengAlertShorOrHide(bool show);

    bool isActive() const { return _active; }
    engine::Node* getPanel() const { return _panel; }

private:
    engine::Node* box() const;

    bool _active = false;
    engine::Node* _panel = nullptr;  // owned by the game scene
};
