/*
 * Points GameMediator::instance at the entering room and clears it on exit unless another mediator
 * has taken over.
 */
#include "game/rooms/UI_moban.h"

void UI_moban::onEnter() {
    GameMediator::instance = this;
    ButtonMediator::onEnter();
}

void UI_moban::onExit() {
    if (GameMediator::instance == this) GameMediator::instance = nullptr;
    ButtonMediator::onExit();
}
