#pragma once
// The corner menu of every screen of the game scene: a round button at the top left that
// unfolds home, sound, replay, photo and a hidden star, and in rooms a back button at the
// top right. It has no listener of its own: the map and the rooms offer it each touch that
// begins (menuButton). The button sprites are children of the layer; the class-level
// pointers name them while they exist (null otherwise). Main thread only.
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/RoomHooks.h"

namespace engine {
class Touch;
}

class MenuLayer : public engine::Layer {
public:
    static MenuLayer* create() { return engine::createObject<MenuLayer>(); }

    static engine::Sprite* XMenuSprite;        // "anniu3.png", the menu button
    static engine::Sprite* _XMenuSprite;       // "anniu4.png", its open-state picture
    static engine::Sprite* homeMenuSprite;     // "anniu10.png"; not null exactly while open
    static engine::Sprite* soundMenuSprite;    // "anniu5.png" sound on / "anniu6.png" off
    static engine::Sprite* refreshMenuSprite;  // "anniu7.png"
    static engine::Sprite* photoMenuSprite;    // "anniu8.png"
    static engine::Sprite* starMenuSprite;     // "anniu9.png", hidden
    static engine::Sprite* _backMenuSprite;    // "anniu11.png", rooms only

    static constexpr float kUnfoldTime = 1.0f;  // seconds, elastic
    static constexpr float kFoldTime = 0.2f;

    MenuLayer();
    ~MenuLayer() override;

    // The running game scene's menu layer (tag 1113), or null while there is none.
    static engine::Node* current();
    // A room's start after its story card: the menu layer is shown and the menu and back buttons
    // pop in (from nothing back to their own scale, 0.5 s, back-out easing).
    static void showForRoomStart();
    // menuButton on `menuLayer` with the flags the game scene builds the menu with for
    // GameScene::_houseIndex. A missing menu layer is logged and does not take the touch.
    static bool offerTouch(engine::Node* menuLayer, engine::Touch* touch, bool closeFirst);
    // The same with explicit flags.
    static bool offerTouch(engine::Node* menuLayer, engine::Touch* touch, bool closeFirst, bool withBack,
                           bool spare);

    // Offers a touch (null: lay the buttons out). True when the menu took it.
    // `closeFirst`: fold an open menu and take the touch. `spare` is not used.
    virtual bool menuButton(engine::Touch* touch, bool closeFirst, bool withBack, bool spare);
    // Folds an open menu; nothing when closed.
    void closeMenu();
    // The back button: locks the menu and leaves the room.
    void _backMenuFunc(engine::Sprite* button);

    // The totem room's chest: both corner buttons shrink away (the back button 0.2 s later).
    void shrinkForChest();

    bool isOpen() const { return homeMenuSprite != nullptr; }
    bool isLocked() const { return _menuLocked; }

private:
    void buildMenu(bool withBack);
    void unfold();
    void fold(bool withSound);
    bool actOnOpenButtons(engine::Vec2 point);
    void goHome();
    void switchSound();
    void replay();
    void takePhoto();
    MenuRoomHooks* roomHooks() const;
    static void clearPointers();

    float _w = 0, _h = 0;
    bool _menuLocked = false;
};
