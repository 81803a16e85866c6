/*
 * Runs a card through one pass: the panel flies in, the voice and illustration start, the
 * illustration's end makes the card closable, a touch or a timer closes it, and a last timer
 * removes it and starts the room. _closable is false until the illustration completes and false
 * again once closing begins, so the card closes once. The room is reached through the game scene's
 * StoryRoomHooks.
 */
#include "game/rooms/UI_chahua.h"

#include <string>

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/runtime/Director.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameScene.h"
#include "game/app/GameSceneHouses.h"
#include "game/app/GameSoundManager.h"
#include "game/app/RoomHooks.h"
#include "game/interaction/SpineNode.h"

using namespace engine;

namespace {

constexpr const char* kTag = "UI_chahua";
constexpr const char* kCloseKey = "UI_chahua.close";
constexpr const char* kRemoveKey = "UI_chahua.remove";

}  // namespace

UI_chahua::Content UI_chahua::contentFor(int house) {
    const HouseRow* row = GameSceneHouses::find(house);
    // A row whose card is not shown counts as having none: the caller gets the default Content.
    if (row && row->card.shown) return row->card;
    return {};
}

void UI_chahua::startRoom() {
    GameScene* scene = GameScene::gameScene;
    if (auto* room = scene ? scene->roomHooks<StoryRoomHooks>() : nullptr)
        room->initUI();
    else
        log(kTag, "house %d has no room to start", GameScene::_houseIndex);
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
        // With a centred anchor this rests the panel's lower edge on the window's top: a window
        // 1000 high and a panel 600 high at scale 1 give y = 1300.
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
    // The timer starts when the animation completes, so content.wait counts from its end, not from
    // the card's landing.
    _animation->setCompleteListener([this, wait](TrackEntry*) {
        _closable = true;
        scheduleOnce([this](float dt) { closeUpdate(dt); }, wait, kCloseKey);
    });
    _animation->setPosition(content.position);
    _animation->update(0);
}

void UI_chahua::onExit() {
    // Another mediator may have registered itself since; its entry must stay.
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
    // A touch may close the card while the timer is still pending; a later call from the timer
    // then ends here.
    if (!_closable) return;
    _closable = false;
    _panel->runAction(EaseBackIn::create(MoveTo::create(kFlyTime, _panelAway)));
    if (GameScene::gameScene) GameScene::gameScene->removeBlackBgLayer();
    // kRemoveDelay equals kFlyTime, so the panel has its full flight before the card goes; a
    // shorter delay would cut it off.
    scheduleOnce([this](float dt) { removeUpdate(dt); }, kRemoveDelay, kRemoveKey);
}

void UI_chahua::removeUpdate(float) {
    log(kTag, "update 110");
    unschedule(kRemoveKey);
    // The card goes before the room starts; keep it alive until this call returns.
    RefPtr<UI_chahua> self(this);
    removeFromParent();
    startRoom();
}
