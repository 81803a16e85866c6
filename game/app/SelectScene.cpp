/*
 * Builds the town map once and turns a touch on a building or signboard into a timed walk that
 * ends in a room change. The touch stores the station in the game scene's curIdx; carMoveLogic
 * compares it with lastIdx, cuts the route between them into legs and queues them all at once on
 * two skeletons, the back view and the side view, which take turns being visible. Delays inside
 * those actions keep the legs in order, and a separate timer of the same total length calls
 * openRoomUpdate. Station numbers start at 1, route indexes and table rows at 0.
 */
#include "game/app/SelectScene.h"

#include <cmath>

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameScene.h"
#include "game/app/GameSoundManager.h"
#include "game/app/MenuLayer.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/SpineNode.h"

using namespace engine;

namespace {

constexpr const char* kTag = "SelectScene";
// Names the timer that carMoveLogic arms, so that openRoomUpdate can cancel it by the same key.
constexpr const char* kOpenRoomKey = "SelectScene.openRoom";

// Station n is row n - 1 of the table. _buildings is filled in the same order, so a touched
// building's index plus one is its station number.
struct Station {
    const char* skeleton;
    Vec2 position;
    bool onSignRoot;  // drawn above the signboards rather than in the building container
    int house;
};

// In station order, A to G.
const Station kStationTable[SelectScene::kStations] = {
    {"guanka1", {486, 159}, false, kHouseDressUp}, {"guanka2", {114, 10}, true, kHouseMakeup},
    {"xiaoyouxi", {317, 188}, false, kHouseTotem}, {"guanka3", {7, 277}, false, kHousePeacock},
    {"guanka4", {446, 436}, false, kHouseTidyUp},  {"guanka5", {83, 593}, false, kHouseTreatment},
    {"guanka6", {312, 703}, false, kHouseConcert}};

// Route indexes of the corners and of the three destinations with their own arrival.
constexpr int kCorner1 = 1, kStopB = 2, kStopC = 3, kStopD = 5;
// These are the places of "1" to "4" in _routeNames. Changing the route order means changing them,
// the constants above and _routePoints together.
bool isCorner(int k) {
    return k == 1 || k == 4 || k == 7 || k == 9;
}

// The positions of `parent`'s child `name`'s children, each moved by `offset`; padded with
// the offset alone (and logged) when the layout has fewer than `count`.
std::vector<Vec2> markerPositions(Node* parent, const char* name, size_t count, Vec2 offset) {
    // onRun reads the result at fixed indexes, so its size must be exactly `count` even when the
    // group is short or absent. With the offset (-50, 50) a marker at (100, 200) gives (50, 250),
    // and a missing one gives (-50, 50).
    std::vector<Vec2> points;
    if (Node* markers = GameReaderManager::getNodeFromParent(parent, name))
        for (Node* child : markers->getChildren())
            if (points.size() < count) points.push_back(child->getPosition() + offset);
    if (points.size() < count) {
        log(kTag, "jiejing_paizi.csb: \"%s\" has %zu markers, %zu expected", name, points.size(), count);
        points.resize(count, offset);
    }
    return points;
}

}  // namespace

std::string SelectScene::stationName(int n) {
    static const char* const kNames[] = {"A", "B", "C", "D", "E", "F", "G"};
    return n >= 1 && n <= kStations ? kNames[n - 1] : "";
}

int SelectScene::stationHouse(int n) {
    return n >= 1 && n <= kStations ? kStationTable[n - 1].house : 0;
}

// The parent is preferred; the global scene serves when the parent is no GameScene. The result can
// be null, so callers check it.
GameScene* SelectScene::host() const {
    if (auto* scene = dynamic_cast<GameScene*>(getParent())) return scene;
    return GameScene::gameScene;
}

void SelectScene::onEnter() {
    onRun();
    ButtonMediator::onEnter();
}

void SelectScene::onExit() {
    // Another mediator may have registered itself before this one leaves, and its registration
    // must stay.
    if (GameMediator::instance == this) GameMediator::instance = nullptr;
    ButtonMediator::onExit();
}

void SelectScene::onRun() {
    log(kTag, "63");
    // The content is built on the first entry. A later entry just registers the map as the current
    // mediator again, because onExit gave that up.
    if (!_built) {
        _built = true;
        setName("SelectScene");
        _stationNames = {"A", "B", "C", "D", "E", "F", "G"};
        _cornerNames = {"1", "2", "3", "4"};
        _routeNames = {"A", "1", "B", "C", "2", "D", "E", "3", "F", "4", "G"};
        _routeOffset = Vec2(-50, 50);

        _buildingRoot = GameReaderManager::getNodeReaderFile("null.csb", "center", 2);
        _signRoot = GameReaderManager::getNodeReaderFile("jiejing_paizi.csb", "center", 2);
        addChild(_buildingRoot);
        addChild(_signRoot);
        _touchEnabled = true;

        _stops = markerPositions(_signRoot, "ting", kStations, _routeOffset);
        _corners = markerPositions(_signRoot, "guai", 4, _routeOffset);
        // Same order as _routeNames, so the index routeIndex finds for a name also picks its
        // point: "D" is 5, and _routePoints[5] is _stops[3].
        _routePoints = {_stops[0], _corners[0], _stops[1], _stops[2],   _corners[1], _stops[3],
                        _stops[4], _corners[2], _stops[5], _corners[3], _stops[6]};
        initAnimation();
    }
    GameMediator::instance = this;
}

void SelectScene::initAnimation() {
    log(kTag, "66");
    if (Node* glow = GameReaderManager::getNodeFromParent(_signRoot, "map_tuteng_guang_2"))
        glow->runAction(RepeatForever::create(Sequence::create(FadeOut::create(1.0f), FadeIn::create(1.0f))));

    _backdrop = createSkeleton(_buildingRoot, "guanka_beijing", Vec2(384, 512), true);
    _backdrop->setAnimation(0, "daiji1", true);

    _buildings.clear();
    for (const Station& station : kStationTable)
        _buildings.push_back(createSkeleton(station.onSignRoot ? _signRoot : _buildingRoot, station.skeleton,
                                            station.position, false));

    // She stands where the last walk ended. Without a game scene, or with a lastIdx outside 1 to
    // 7, she stands at A.
    GameScene* scene = host();
    int last = scene ? scene->lastIdx : 1;
    if (last < 1 || last > kStations) {
        log(kTag, "lastIdx %d is no station; standing at A", last);
        last = 1;
    }
    Vec2 stand = _stops[last - 1];
    _backView = createSkeleton(_signRoot, "Veldafanmian", stand, true);
    _backView->setAnimation(0, "daiji", true);
    _backView->setScale(0.5f);
    // mirror negates the x scale, so it has to follow setScale: 0.5 becomes -0.5.
    if (last == 2 || last == 3 || last == 6) mirror(_backView);
    _sideView = createSkeleton(_signRoot, "veldacemian", stand, false);
    _sideView->setScale(0.5f);
    (last == 1 ? static_cast<Node*>(_backView) : _sideView)->setVisible(false);
    _walker = last == 1 ? _sideView : _backView;
    for (SpineNode* view : {_backView, _sideView}) {
        // Idle and walk blend over 0.3 s both ways, so setting off and stopping do not snap.
        view->setMix("daiji", "xingzou", 0.3f);
        view->setMix("xingzou", "daiji", 0.3f);
    }

    // First poses at once, so nothing pops in on the first frame.
    for (SpineNode* building : _buildings) building->update(0);
    _backView->update(0);
    _sideView->update(0);
    _backdrop->update(0);
    _backdrop->setScale(0.5f);
    for (SpineNode* building : _buildings) building->setScale(0.5f);
    log(kTag, "72");
}

SpineNode* SelectScene::createSkeleton(Node* parent, const std::string& name, Vec2 position,
                                       bool withoutIdle) {
    SpineNode* node = SpineNode::createWithFile(name + ".json", name + ".atlas", 1.0f);
    node->setName(name);
    parent->addChild(node);
    if (!withoutIdle) node->setAnimation(0, "daiji", true);
    node->setPosition(position);
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    return node;
}

bool SelectScene::onTouchBegan(Touch* touch, Event*) {
    log(kTag, "77");
    if (!_touchEnabled) return false;
    Node* menu = MenuLayer::current();
    // The menu has first claim, so a touch it takes cannot also start a walk.
    if (MenuLayer::offerTouch(menu, touch, false)) return true;

    Vec2 p = touch->getLocation();
    // Buildings are tested before signboards and the first hit returns, so one touch chooses one
    // station even where they overlap.
    for (size_t i = 0; i < _buildings.size(); ++i) {
        if (!GameOther::getIsSkeletonNode(_buildings[i], _buildings[i], p, false)) continue;
        chooseStation(int(i) + 1);
        _buildings[i]->setAnimation(0, "dianji", false);
        return true;
    }
    // The last signboard child (the compass) never chooses a station.
    if (Node* signs = GameReaderManager::getNodeFromParent(_signRoot, "paizi")) {
        const auto& children = signs->getChildren();
        // Written as i + 1 < size because size - 1 would wrap round for an empty list. With eight
        // children, indexes 0 to 6 are tested.
        for (size_t i = 0; i + 1 < children.size() && i < _buildings.size(); ++i) {
            if (!GameOther::getIsClickNode(children[i], p, false)) continue;
            chooseStation(int(i) + 1);
            _buildings[i]->setAnimation(0, "dianji", false);
            return true;
        }
    }
    setMenuLayerTouch(menu, touch);
    return true;
}

// curIdx must be set before carMoveLogic, which reads the destination from it. Touches go off
// first, so a second one cannot queue another walk on top of this one.
void SelectScene::chooseStation(int n) {
    GameSoundManager::getInstance()->playEffect("buttonup.mp3");
    _touchEnabled = false;
    if (GameScene* scene = host()) scene->curIdx = n;
    carMoveLogic();
}

// Copying the x scale carries the facing over, since a mirrored view has a negative one. The
// animation is not copied, so both views must already be playing the right one.
void SelectScene::swapView(SpineNode* from, SpineNode* to) {
    from->setVisible(false);
    to->setVisible(true);
    to->setScaleX(from->getScaleX());
    to->setPosition(from->getPosition());
}

int SelectScene::routeIndex(const std::string& name) const {
    for (size_t i = 0; i < _routeNames.size(); ++i)
        if (_routeNames[i] == name) return int(i);
    return -1;
}

// From A to C (0 to 3) this gives points 1, 2, 3 with tags 1, 0, 4: the side view walks to the
// first corner, the back view does the rest, and 4 picks the arrival at C. Points 550 units apart
// take 550 / 275 = 2 s.
std::vector<SelectScene::Leg> SelectScene::forwardLegs(int start, int end) const {
    std::vector<Leg> legs;
    for (int k = start + 1; k <= end; ++k) {
        int tag = 0;
        if (k == kCorner1)
            tag = 1;
        else if (k == end)
            tag = k == kStopB ? 2 : k == kStopC ? 4 : k == kStopD ? 3 : 0;
        legs.push_back({k, tag, _routePoints[k].distance(_routePoints[k - 1]) / kWalkSpeed});
    }
    return legs;
}

// Tags differ in meaning from those of forwardLegs: 0 is the back view's leg to A, and the others
// are walked by the side view. From D to B (5 to 2) the points are 4, 3, 2 with tags 1, 1, 3; from
// B to A they are 1, 0 with tags 1, 0.
std::vector<SelectScene::Leg> SelectScene::backLegs(int start, int end) const {
    std::vector<Leg> legs;
    for (int k = start - 1; k >= end; --k) {
        int tag = 1;
        if (k == 0)
            tag = 0;
        else if (k == end && !isCorner(k))
            tag = k == kStopB ? 3 : (k == kStopC || k == kStopD) ? 2 : 1;
        legs.push_back({k, tag, _routePoints[k].distance(_routePoints[k + 1]) / kWalkSpeed});
    }
    return legs;
}

void SelectScene::carMoveLogic() {
    GameScene* scene = host();
    if (!scene) return;
    int l = scene->lastIdx, c = scene->curIdx;
    // Towards G the walk begins on the back view, towards A on the side view. Choosing the current
    // station counts as forward.
    bool forward = c >= l;
    if (!forward) {
        if (_backView->isVisible()) swapView(_backView, _sideView);
        _walker = _sideView;
    } else {
        if (_sideView->isVisible()) swapView(_sideView, _backView);
        _walker = _backView;
    }

    std::string startName = stationName(l), endName = stationName(c);
    log(kTag, "lastIdx:%d,    curIdx:%d", l, c);
    log(kTag, "startStr:%s,    endStr:%s", startName.c_str(), endName.c_str());
    int start = routeIndex(startName), end = routeIndex(endName);
    if (start < 0 || end < 0) {
        log(kTag, "no route from station %d to %d", l, c);
        return;
    }
    if (start == end) {
        // She is already there, so no leg is queued and the room opens after the fixed wait.
        _walkTime = 0;
        scheduleOnce([this](float dt) { openRoomUpdate(dt); }, kSameStationWait, kOpenRoomKey);
        return;
    }

    std::vector<Leg> legs = forward ? forwardLegs(start, end) : backLegs(start, end);
    float t = 0;
    // t sums the times of the earlier legs and delays this one until they are done. Legs of 1, 2
    // and 1.5 s get delays of 0, 1 and 3 s, and the room timer gets 4.5 s.
    for (size_t i = 0; i < legs.size(); ++i) {
        int from = forward ? legs[i].point - 1 : legs[i].point + 1;
        runLeg(legs[i], from, t, forward, i + 1 == legs.size(), _walker);
        t += legs[i].time;
    }
    _walkTime = t;
    log(kTag, "307");
    scheduleOnce([this](float dt) { openRoomUpdate(dt); }, t, kOpenRoomKey);
    // Both views get the walk, because the hidden one may take over at the first corner or on
    // arrival.
    _backView->setAnimation(0, "xingzou", true);
    _sideView->setAnimation(0, "xingzou", true);
    // Set at departure, not on arrival, so the next map already places her at this destination.
    scene->lastIdx = c;
}

void SelectScene::runLeg(const Leg& leg, int from, float startTime, bool forward, bool last,
                         SpineNode* walker) {
    bool onSide = forward ? leg.tag == 1 : leg.tag != 0;
    SpineNode* runner = onSide ? _sideView : _backView;
    SpineNode* back = _backView;
    SpineNode* side = _sideView;
    std::vector<FiniteTimeAction*> actions;
    actions.push_back(DelayTime::create(startTime));
    // carMoveLogic has put a forward walk on the back view, but the leg out of A belongs to the
    // side view, so they are exchanged before it moves.
    if (forward && leg.point == kCorner1)
        actions.push_back(CallFunc::create([back, side] { swapView(back, side); }));
    // Each leg sets out from the route point the one before it ended at, whichever view walked it.
    actions.push_back(Place::create(_routePoints[from]));
    actions.push_back(MoveTo::create(leg.time, _routePoints[leg.point]));
    if (leg.point == kCorner1) {
        // In both directions the back view goes on from the first corner. Forward it also turns:
        // it takes over the side view's 0.5 and becomes -0.5.
        actions.push_back(CallFunc::create([back, side, forward] {
            swapView(side, back);
            if (forward) mirror(back);
        }));
    } else if (isCorner(leg.point)) {
        // The same view walks on past the other corners, so flipping its x scale is the whole
        // turn.
        actions.push_back(CallFunc::create([walker] { mirror(walker); }));
    }
    // The arrival follows the last move directly, so it sees her exactly at the stop.
    if (last) {
        int tag = leg.tag;
        actions.push_back(CallFunc::create([this, forward, tag] { arrive(forward, tag); }));
    }
    runner->runAction(Sequence::createWithVector(actions));
}

void SelectScene::arrive(bool forward, int tag) {
    log(kTag, "310");
    SpineNode* back = _backView;
    SpineNode* side = _sideView;
    if (forward) {
        switch (tag) {
            case 2:
                swapView(back, side);
                // The swap copied the back view's x scale and this reverses it: after a walk from
                // A she comes in at -0.5 and stands at 0.5.
                side->setScaleX(-back->getScaleX());
                side->setAnimation(0, "daiji", true);
                return;
            case 3:
                // Taking the absolute value first fixes the facing however many corners were
                // passed: negative at D, positive at C.
                back->setScaleX(-std::fabs(back->getScaleX()));
                break;
            case 4:
                back->setScaleX(std::fabs(back->getScaleX()));
                break;
            default:
                break;
        }
        back->setAnimation(0, "daiji", true);
        return;
    }
    // Coming back she arrives on the side view, except at A (tag 0). B (tag 3) keeps that view;
    // the other stops hand over to the back view, reversed at C and D (tag 2). From G to D a side
    // scale of 0.5 flips at points 9 and 7, is 0.5 again, and the back view ends at -0.5.
    switch (tag) {
        case 1:
            swapView(side, back);
            break;
        case 2:
            swapView(side, back);
            back->setScaleX(-side->getScaleX());
            break;
        case 3:
            side->setAnimation(0, "daiji", true);
            return;
        default:
            break;
    }
    back->setAnimation(0, "daiji", true);
}

void SelectScene::openRoomUpdate(float) {
    unschedule(kOpenRoomKey);
    GameScene* scene = host();
    if (!scene) return;
    int house = stationHouse(scene->curIdx);
    log(kTag, "330 curIdx %d house %d", scene->curIdx, house);
    if (house == 0) return;
    // Unlike host(), this prefers the global scene to the parent.
    GameScene* target = GameScene::gameScene ? GameScene::gameScene : scene;
    target->setLoading(target, house, kRoomDelay);
}
