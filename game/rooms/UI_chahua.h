#pragma once
// The illustrated story card that opens rooms 1 to 6: it drops in from above, plays its
// illustration once with a voice line, waits (or is skipped by a touch), flies back up and
// then starts the room's own panels (the room's initUI), exactly once. While it is shown it
// claims every touch and the game scene's black backdrop keeps the room out of reach.
// The panel and the illustration belong to the card; pointers kept here are not owning.
// Main thread only.
#include "engine/core/Geometry.h"
#include "game/app/GameSceneHouses.h"
#include "game/interaction/ButtonMediator.h"

class SpineNode;

class UI_chahua : public ButtonMediator {
public:
    static constexpr float kFlyTime = 1.0f;      // seconds, in and out
    static constexpr float kRemoveDelay = 1.0f;  // seconds from closing to starting the room

    // What one room's card shows: its house row's card.
    using Content = StoryCard;
    // The content for `house`; (none, (0, 0), 3 s) for a house without a card.
    static Content contentFor(int house);

    static UI_chahua* create() { return engine::createObject<UI_chahua>(); }
    // The game scene's creator for tag 1116.
    static engine::Node* createCard() { return create(); }

    void onEnter() override;
    void onExit() override;

    // Claims every touch; once the illustration has played, a touch closes the card.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onVirtualDropBegin(engine::Touch*) override {}
    void onVirtualDropMove(engine::Touch*) override {}
    void onVirtualDropEnd(engine::Touch*) override {}

    // The timer after the illustration.
    void closeUpdate(float dt);
    // Flies the card out and arms the room's start; nothing unless the card is closable.
    void closeUI();
    // One second after closing: removes the card and starts the room underneath.
    void removeUpdate(float dt);

    bool isClosable() const { return _closable; }
    engine::Node* getPanel() const { return _panel; }
    SpineNode* getIllustration() const { return _animation; }

private:
    // The built room's initUI (StoryRoomHooks).
    static void startRoom();
    void buildIllustration(int house, const Content& content);

    bool _closable = false;
    engine::Node* _panel = nullptr;
    SpineNode* _animation = nullptr;
    engine::Vec2 _panelHome;
    engine::Vec2 _panelAway;
};
