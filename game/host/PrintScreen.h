#pragma once
// The photo screen: the capture of the scene in a white frame on a backdrop, with close,
// e-mail and keep buttons. It takes every touch while open. The menu adds it to the running
// scene under tag 1115 so the game scene ignores the back key meanwhile. Main thread only.
#include "engine/runtime/EventListener.h"
#include "game/interaction/GameMediator.h"

class PrintScreen : public GameMediator {
public:
    static PrintScreen* create() { return engine::createObject<PrintScreen>(); }

    static constexpr float kPhotoScale = 0.85f;

    // Hides the banner, builds the screen and captures, then listens.
    void onEnter() override;
    // Shows the banner and asks for the interstitial.
    void onExit() override;
    // Builds the backdrop, frame, capture and buttons.
    void onRun();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event* event) override;

    engine::Sprite* getCloseButton() const { return _close; }
    engine::Sprite* getEmailButton() const { return _email; }
    engine::Sprite* getKeepButton() const { return _keep; }
    engine::Node* getPhoto() const { return _photo; }

private:
    void close();

    engine::Sprite* _close = nullptr;
    engine::Sprite* _email = nullptr;
    engine::Sprite* _keep = nullptr;
    engine::Node* _photo = nullptr;  // the shared capture texture while it is shown here
    engine::EventListenerKeyboard* _keyListener = nullptr;  // owned by the dispatcher
};
