/*
 * Builds the backdrop from the house's table row. The house number travels through a static,
 * because init takes no arguments: create stores it, init looks up the row, loads the layout and
 * hangs the optional skeleton inside it. The touch listener is added later, on entering the scene.
 */
#include "game/app/GameBGLayer.h"

#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameSceneHouses.h"

using namespace engine;

int GameBGLayer::_houseIndex = 0;
GameBGLayer* GameBGLayer::gameBGLayer = nullptr;

GameBGLayer* GameBGLayer::create(int houseType) {
    // Must come before createObject, whose init reads it to choose the row.
    _houseIndex = houseType;
    return createObject<GameBGLayer>();
}

GameBGLayer::~GameBGLayer() {
    // A newer layer may already have taken the pointer, so only the layer it still names clears
    // it.
    if (gameBGLayer == this) gameBGLayer = nullptr;
}

bool GameBGLayer::init() {
    if (!Layer::init()) return false;
    const HouseRow* row = GameSceneHouses::find(_houseIndex);
    if (!row) {
        log("GameBGLayer", "house %d has no background", _houseIndex);
        // An unknown house still gives a valid but empty layer, so the caller can add it like any
        // other; getBackgroundRoot then returns null.
        gameBGLayer = this;
        return true;
    }
    Node* root = GameReaderManager::getNodeReaderFile(row->bgLayout, "center", row->bgScaleMode);
    addChild(root, 0, 1);
    if (row->bgSkeleton) _bgSkeleton = initSkeleton(root, row->bgSkeleton);
    gameBGLayer = this;
    return true;
}

void GameBGLayer::onEnter() {
    // onEnter can run more than once for the same layer, and the check keeps a second listener
    // from being registered.
    if (!_listener) {
        _listener = EventListenerTouchOneByOne::create();
        _listener->onTouchBegan = [](Touch*, Event*) { return true; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener,
                                                                                              this);
    }
    Layer::onEnter();
}

SkeletonNode* GameBGLayer::initSkeleton(Node* parent, const std::string& name) {
    if (!parent) return nullptr;
    SkeletonNode* skeleton = SkeletonNode::createWithFile(name + ".json", name + ".atlas", 1.0f);
    parent->addChild(skeleton);
    skeleton->setAnchorPoint(Vec2(0.5f, 0.5f));
    skeleton->addAnimation(0, "animation", true, 0);
    skeleton->setPosition(384, 512);
    skeleton->update(0);
    return skeleton;
}
