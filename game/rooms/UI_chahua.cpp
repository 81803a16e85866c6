#include "game/rooms/UI_chahua.h"

#include <string>

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/runtime/Director.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameScene.h"
#include "game/app/GameSoundManager.h"
#include "game/interaction/SpineNode.h"
#include "game/rooms/DressUpMediator.h"
#include "game/rooms/UI_zhiliao.h"

using namespace engine;

namespace {

constexpr const char* kTag = "UI_chahua";
constexpr const char* kCloseKey = "UI_chahua.close";
constexpr const char* kRemoveKey = "UI_chahua.remove";

const UI_chahua::Content kContents[] = {
    {"chahua_velda1.mp3", {96, 104}, 3.0f}, {"chahua_velda2.mp3", {89, 93}, 8.0f},
    {"chahua_velda3.mp3", {62, 101}, 3.0f}, {"chahua_alina4.mp3", {86, 85}, 3.0f},
    {"chahua_chris5.mp3", {61, 95}, 3.0f},  {"chahua_velda6.mp3", {83, 112}, 4.5f}};
constexpr int kCardHouses = 6;

// Each room's initUI on its instance pointer; rooms replace their null here as they land:
// 1 DressUpMediator, 2 MakeUpMediator, 3 UI_kongque, 4 UI_zhengli, 5 UI_zhiliao, 6 UI_yeying.
const UI_chahua::RoomStart kRoomStarts[kCardHouses] = {
    &DressUpMediator::startInstance, nullptr, nullptr, nullptr, &UI_zhiliao::startInstance, nullptr};

UI_chahua::RoomStart roomStartOverrides[kCardHouses] = {};

}  // namespace

UI_chahua::Content UI_chahua::contentFor(int house) {
    if (house >= 1 && house <= kCardHouses) return kContents[house - 1];
    return {nullptr, Vec2(0, 0), 3.0f};
}

void UI_chahua::overrideRoomStartForTesting(int house, RoomStart start) {
    if (house >= 1 && house <= kCardHouses) roomStartOverrides[house - 1] = start;
}

void UI_chahua::startRoom(int house) {
    if (house < 1 || house > kCardHouses) return;
    RoomStart start = roomStartOverrides[house - 1] ? roomStartOverrides[house - 1] : kRoomStarts[house - 1];
    if (start)
        start();
    else
        log(kTag, "house %d has no room to start yet", house);
}

void UI_chahua::onEnter() {
    _closable = false;
    GameMediator::instance = this;
    if (GameScene::gameScene) GameScene::gameScene->setBlackBgLayer(this);

    int house = GameScene::_houseIndex;
    Content content = contentFor(house);
    if (!_panel) {
        setName("UI_chahua");
        _panel = GameReaderManager::getNodeReaderFile("chahua_bg.csb", "center", 0);
        addChild(_panel);
        _panelHome = _panel->getPosition();
        float winHeight = Director::getInstance()->getVisibleSize().height;
        _panelAway =
            Vec2(_panelHome.x, winHeight + _panel->getContentSize().height * 0.5f * _panel->getScaleY());
        buildIllustration(house, content);
    }
    _panel->setPosition(_panelAway);
    const char* voice = content.voice;
    SpineNode* illustration = _animation;
    _panel->runAction(Sequence::create(EaseBackOut::create(MoveTo::create(kFlyTime, _panelHome)),
                                       CallFunc::create([voice, illustration] {
                                           if (voice) GameSoundManager::getInstance()->playEffect(voice);
                                           illustration->setTimeScale(1);
                                       })));
    ButtonMediator::onEnter();
}

void UI_chahua::buildIllustration(int house, const Content& content) {
    std::string name = "chahua" + std::to_string(house);
    _animation = SpineNode::createWithFile(name + ".json", name + ".atlas", 1.0f);
    _animation->setName(name);
    _panel->addChild(_animation);
    _animation->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Frozen on its first pose until the card has landed.
    _animation->setTimeScale(0);
    _animation->addAnimation(0, "animation", false, 0);
    float wait = content.wait;
    _animation->setCompleteListener([this, wait](TrackEntry*) {
        _closable = true;
        scheduleOnce([this](float dt) { closeUpdate(dt); }, wait, kCloseKey);
    });
    _animation->setPosition(content.position);
    _animation->update(0);
}

void UI_chahua::onExit() {
    if (GameMediator::instance == this) GameMediator::instance = nullptr;
    ButtonMediator::onExit();
}

bool UI_chahua::onTouchBegan(Touch*, Event*) {
    if (_closable) closeUI();
    return true;
}

void UI_chahua::closeUpdate(float) {
    unschedule(kCloseKey);
    closeUI();
}

void UI_chahua::closeUI() {
    log(kTag, "closeUI 127");
    if (!_closable) return;
    _closable = false;
    _panel->runAction(EaseBackIn::create(MoveTo::create(kFlyTime, _panelAway)));
    if (GameScene::gameScene) GameScene::gameScene->removeBlackBgLayer();
    scheduleOnce([this](float dt) { removeUpdate(dt); }, kRemoveDelay, kRemoveKey);
}

void UI_chahua::removeUpdate(float) {
    log(kTag, "update 110");
    unschedule(kRemoveKey);
    // The card goes before the room starts; keep it alive until this call returns.
    RefPtr<UI_chahua> self(this);
    removeFromParent();
    startRoom(GameScene::_houseIndex);
}
