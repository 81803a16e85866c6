#pragma once
// The map: a town with seven stations, A to G, each an animated building with a signboard.
// A touch on a building or a signboard walks the heroine along the fixed eleven-point route
// to that station, turning at the corners, and opens the station's room when she arrives.
// One touch is accepted per map; the walk state (station chosen, station reached) lives in
// the game scene so that it survives the rooms. Nodes belong to the scene graph; the
// pointers kept here are not owning. Main thread only.
#include <string>
#include <vector>

#include "game/interaction/ButtonMediator.h"

class GameScene;
class SpineNode;

class SelectScene : public ButtonMediator {
public:
    static constexpr int kStations = 7;
    static constexpr int kRoutePoints = 11;
    static constexpr float kWalkSpeed = 275;         // design units per second
    static constexpr float kSameStationWait = 1.0f;  // seconds before the current station opens
    static constexpr float kRoomDelay = 2.0f;        // seconds the game scene waits before the change

    static SelectScene* create() { return engine::createObject<SelectScene>(); }
    // The game scene's creator for house 14.
    static ButtonMediator* createRoom() { return create(); }

    // "A".."G" for 1..7, "" otherwise.
    static std::string stationName(int n);
    // The house each station opens (1→1, 2→2, 3→7, 4→3, 5→4, 6→5, 7→6); 0 otherwise.
    static int stationHouse(int n);

    // The content is built when the map enters the stage (onRun), before the base's entering.
    void onEnter() override;
    void onExit() override;
    void onRun();
    void initAnimation();

    // name.json + name.atlas at scale 1 on `parent`, anchor (0.5, 0.5) at `position`,
    // looping "daiji" on track 0 unless `withoutIdle`. Autoreleased (owned by `parent`).
    SpineNode* createSkeleton(engine::Node* parent, const std::string& name, engine::Vec2 position,
                              bool withoutIdle);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // Walks from the game scene's lastIdx to its curIdx and arms the room opening.
    void carMoveLogic();
    // The room-opening callback: asks the game scene for the station's room, once.
    void openRoomUpdate(float dt);

    // Read-outs for tests and the runner.
    bool isTouchEnabled() const { return _touchEnabled; }
    engine::Node* getSignRoot() const { return _signRoot; }
    engine::Node* getBuildingRoot() const { return _buildingRoot; }
    SpineNode* getBackView() const { return _backView; }
    SpineNode* getSideView() const { return _sideView; }
    SpineNode* getBackdrop() const { return _backdrop; }
    const std::vector<SpineNode*>& getBuildings() const { return _buildings; }
    const std::vector<engine::Vec2>& getRoutePoints() const { return _routePoints; }
    // Seconds the last walk takes (0 before any walk, and for the current station).
    float getWalkTime() const { return _walkTime; }

private:
    struct Leg {
        int point;   // route index the leg ends at
        int tag;     // picks the runner and, for the last leg, the arrival step
        float time;  // seconds
    };

    GameScene* host() const;
    void chooseStation(int n);
    // Shows `to` in place of `from`, with `from`'s x scale and position.
    static void swapView(SpineNode* from, SpineNode* to);
    static void mirror(engine::Node* node) { node->setScaleX(-node->getScaleX()); }
    int routeIndex(const std::string& name) const;
    std::vector<Leg> forwardLegs(int start, int end) const;
    std::vector<Leg> backLegs(int start, int end) const;
    void runLeg(const Leg& leg, int from, float startTime, bool forward, bool last, SpineNode* walker);
    void arrive(bool forward, int tag);

    std::vector<std::string> _stationNames;
    std::vector<std::string> _cornerNames;
    std::vector<std::string> _routeNames;
    engine::Vec2 _routeOffset;
    std::vector<engine::Vec2> _stops;
    std::vector<engine::Vec2> _corners;
    std::vector<engine::Vec2> _routePoints;

    engine::Node* _buildingRoot = nullptr;  // "null.csb"
    engine::Node* _signRoot = nullptr;      // "jiejing_paizi.csb"
    SpineNode* _backdrop = nullptr;         // "guanka_beijing"
    std::vector<SpineNode*> _buildings;     // station order
    SpineNode* _backView = nullptr;         // "Veldafanmian"
    SpineNode* _sideView = nullptr;         // "veldacemian"
    SpineNode* _walker = nullptr;           // the view the corner turns mirror
    bool _touchEnabled = false;
    bool _built = false;
    float _walkTime = 0;
};
