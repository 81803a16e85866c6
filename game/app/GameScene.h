#pragma once
// The hub layer in which the map and every room run. Each build puts, under fixed tags, the
// background, the stage, the room or map, the story card, the menu and the effects layer
// into the scene; a room change covers the screen with the loading picture, tears the
// tagged children down 0.2 s later and builds the new house in place. It also owns the back
// key and a few services rooms call back. Children are owned by the scene graph; the
// pointers kept here are not owning. Main thread only.
#include "engine/core/RefPtr.h"
#include "engine/runtime/EventListener.h"
#include "engine/scene/Scene.h"
#include "game/app/House.h"

class MenuLayer;
class GameBGLayer;

class GameScene : public engine::Layer {
public:
    // Tags of the hosted children (the photo screen's is on the running scene).
    enum Tag {
        kTagBackground = 1110,
        kTagContent = 1111,
        kTagStage = 1112,
        kTagMenu = 1113,
        kTagEffects = 1114,
        kTagPhoto = 1115,
        kTagStoryCard = 1116,
    };
    static constexpr int kBackKeyActionTag = 11222;
    static constexpr House kHouseMap = ::kHouseMap;
    static constexpr House kHouseNothing = ::kHouseNothing;
    static constexpr float kBackKeyDelay = 2.0f;  // seconds after a build
    static constexpr float kLoadingTime = 0.2f;   // seconds the loading picture covers the old room

    // The houseType being shown or about to be built.
    static int _houseIndex;
    // The game scene of the latest build (null before the first, and after it is destroyed).
    static GameScene* gameScene;
    // Vertical offset of the menu buttons, set when the host shows a banner.
    static float menuOffY;
    // Stored from createScene; nothing reads it.
    static bool isrefresh;

    // A new scene holding a new game scene for `houseType` (autoreleased).
    static engine::Scene* createScene(int houseType, bool refresh);
    static GameScene* create() { return engine::createObject<GameScene>(); }

    ~GameScene() override;
    bool init() override;
    void onEnter() override;

    // Builds the content for _houseIndex (nothing for 15).
    void initRoomContent();
    // Requests a room change: the loading picture goes on `loadingParent` after `delay` s.
    void setLoading(engine::Node* loadingParent, int houseType, float delay);
    void delayUpdate(float dt);
    void replaceUpdate(float dt);
    // Tears the tagged children down and builds again.
    void replaceLayer();

    // Opens the totem-piece announcement above the room.
    void tutengAlert();
    // The dimming layer behind a story card, on `node`; hides the menu button.
    void setBlackBgLayer(engine::Node* node);
    void removeBlackBgLayer();
    void setMenuButtonVisiable(bool visible);

    // The menu layer (tag 1113), or null when none is built.
    engine::Node* getMenuLayer() const { return getChildByTag(kTagMenu); }
    MenuLayer* getMenu() const { return _menuLayer; }
    GameBGLayer* getBgLayer() const { return _bgLayer; }
    bool isBackKeyEnabled() const { return _backKeyEnabled; }
    bool getMenuFlag() const { return _menuWithBack; }
    // The house whose room (tag 1111) is built now; kHouseNothing before the first build.
    // Differs from _houseIndex while a room change is pending.
    int getBuiltHouse() const { return _builtHouse; }
    // The built room as `Hooks`, or null (no room, or the room does not answer them).
    template <class Hooks>
    Hooks* roomHooks() const {
        return dynamic_cast<Hooks*>(getChildByTag(kTagContent));
    }

    // The map's walk state, kept across rooms: station chosen and station reached.
    int curIdx = 1;
    int lastIdx = 1;

private:
    void createMenuLayer(bool withBack, bool spare);
    void removeBlackBgLayerNow();
    void removeAlert();
    void onKeyPressed(engine::EventKeyboard::KeyCode code);
    void onKeyReleased(engine::EventKeyboard::KeyCode code);
    // With no room built the scene hands touches to the menu itself, so it still leads out.
    bool onTouchBegan(engine::Touch* touch);

    bool _backKeyEnabled = false;
    bool _backKeyPressed = false;
    engine::Node* _loadingParent = nullptr;  // not owned
    GameBGLayer* _bgLayer = nullptr;
    MenuLayer* _menuLayer = nullptr;
    engine::RefPtr<engine::Node> _blackBgLayer;
    // The totem announcement opened for the room built now; it goes with that room.
    engine::RefPtr<engine::Node> _alert;  // kept so a card removed early leaves no dangling pointer
    int _builtHouse = kHouseNothing;
    bool _menuWithBack = false;
    bool _menuSpare = false;
    engine::EventListenerTouchOneByOne* _touchListener = nullptr;  // owned by the dispatcher
    engine::EventListenerKeyboard* _keyListener = nullptr;         // owned by the dispatcher
};
