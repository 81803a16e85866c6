#pragma once
// The empty room new rooms start from: the current mediator while on stage, deaf to input.
// Main thread only.
#include "game/interaction/ButtonMediator.h"

class UI_moban : public ButtonMediator {
public:
    static UI_moban* create() { return engine::createObject<UI_moban>(); }

    void onEnter() override;
    void onExit() override;
    bool onTouchBeganVirtual(engine::Touch*) override { return false; }
    void onTouchMovedVirtual(engine::Touch*) override {}
    void onTouchEndedVirtual(engine::Touch*) override {}
    void onVirtualDropBegin(engine::Touch*) override {}
    void onVirtualDropMove(engine::Touch*) override {}
    void onVirtualDropEnd(engine::Touch*) override {}
};
