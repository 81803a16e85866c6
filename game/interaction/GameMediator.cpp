/*
 * Runs an interactive layer's touch listener, its pointer head and its opening and closing
 * animations. Entering the stage installs the listener, which forwards touches to the virtual
 * handlers. The head methods all go through addHead, so they share one sprite. The transitions
 * animate either the reader UI node or the layer itself and then run a follow-up, with
 * runOnReaderThen covering the case where no reader node is set. onEnd and onEndAction share
 * _ended, so whichever is called first is the only one that closes the layer.
 */
#include "game/interaction/GameMediator.h"

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "game/host/ADManager.h"

using namespace engine;

GameMediator* GameMediator::instance = nullptr;

namespace {
float halfWindowHeight() {
    return Director::getInstance()->getWinSize().height / 2;
}
}  // namespace

// The pointer is cleared only while it still names this object, so a mediator destroyed after
// another took over does not wipe out its successor.
GameMediator::~GameMediator() {
    if (instance == this) instance = nullptr;
}

void GameMediator::onEnter() {
    // One listener for the mediator's life: entering again (after a removal without
    // cleanup) only refreshes the swallow flag instead of doubling every touch.
    if (!_touchListener) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        _touchListener = listener;
    }
    _touchListener->setSwallowTouches(getSwallowTouches());
    Layer::onEnter();
}

void GameMediator::onExit() {
    Layer::onExit();
}

bool GameMediator::onTouchBegan(Touch*, Event*) {
    return false;
}
void GameMediator::onTouchMoved(Touch*, Event*) {}
void GameMediator::onTouchEnded(Touch*, Event*) {}
void GameMediator::onTouchCancelled(Touch*, Event*) {
    log("GameMediator", "62");
}

void GameMediator::onKeyReleased(EventKeyboard::KeyCode code, Event*) {
    if (code == EventKeyboard::KeyCode::KEY_BACK) ADManager::showAlert();
}

bool GameMediator::onTouchBeganVirtual(Touch*) {
    return false;
}
void GameMediator::onTouchMovedVirtual(Touch*) {}
void GameMediator::onTouchEndedVirtual(Touch*) {}
void GameMediator::onVirtualEndAction() {}

void GameMediator::decodeNodeVisibleTrue(Node* node) {
    if (node) node->setVisible(true);
}

void GameMediator::decodeNodeVisibleFalse(Node* node) {
    if (node) node->setVisible(false);
}

// An existing head stays where it is and `position` is ignored. The callers therefore ask
// getHead() afterwards, which may return an older head or null.
void GameMediator::addHead(Node* node, Vec2 position) {
    if (getHead()) return;
    if (!node) {
        log("GameMediator", "addHead: no parent node");
        return;
    }
    Sprite* head = Sprite::create("head.png");
    head->setAnchorPoint(Vec2(0, 0.5f));
    node->addChild(head);
    head->setPosition(position);
    setHead(head);
}

// The first leg starts wherever the head stands. Later rounds run between `to` and `from`, 3.2 s
// per round trip.
void GameMediator::addMoveHead(Node* node, Vec2 from, Vec2 to) {
    addHead(node, from);
    if (Sprite* head = getHead())
        head->runAction(
            RepeatForever::create(Sequence::create(MoveTo::create(1.6f, to), MoveTo::create(1.6f, from))));
}

void GameMediator::addOneMoveHead(Node* node, Vec2 from, Vec2 to) {
    addHead(node, from);
    // Stored even when the head already existed, because changeOneMoveHead puts the head back here
    // after each 2.1 s pass (1.6 s slide plus 0.5 s fade).
    _headStartPosition = from;
    Sprite* head = getHead();
    if (!head) return;
    // The head is not our child: the callback keeps the mediator alive while it may run.
    RefPtr<GameMediator> self(this);
    head->runAction(RepeatForever::create(
        Sequence::create(MoveTo::create(1.6f, to), FadeTo::create(0.5f, 0),
                         CallFuncN::create([self](Node* n) { self->changeOneMoveHead(n); }))));
}

// Each pass ends at `to` with opacity 0. Without this reset the next pass would be an invisible
// slide from `to` to `to`.
void GameMediator::changeOneMoveHead(Node* node) {
    if (!node) return;
    node->setOpacity(255);
    node->setPosition(_headStartPosition);
}

void GameMediator::removeHead() {
    if (Sprite* head = getHead()) {
        head->removeFromParent();
        setHead(nullptr);
    }
}

void GameMediator::runOnReaderThen(ActionInterval* action, std::function<void()> then) {
    // The `then` callbacks capture a bare `this`. Holding `self` in the same callback keeps that
    // pointer valid if the mediator is released while the reader node is still animating.
    RefPtr<GameMediator> self(this);
    auto call = CallFunc::create([self, then = std::move(then)] { then(); });
    if (Node* reader = getReaderUINode()) {
        reader->runAction(Sequence::create(action, call));
        return;
    }
    log("GameMediator", "transition without a reader UI node");
    // Here `action` is never run and only lends its duration, so callers get their follow-up at
    // the usual moment.
    runAction(Sequence::create(DelayTime::create(action->getDuration()), call));
}

void GameMediator::onAction() {
    Node* reader = getReaderUINode();
    if (!reader) {
        log("GameMediator", "onAction without a reader UI node");
        return;
    }
    reader->stopAllActions();
    // The scale held at the call is the target, so it has to be read before setScale(0) erases it.
    float sx = reader->getScaleX(), sy = reader->getScaleY();
    reader->setScale(0);
    reader->runAction(ScaleTo::create(0.5f, sx, sy));
}

void GameMediator::onEnd() {
    if (_ended) return;
    // Set before the animation starts, so a second call during the 0.5 s cannot queue another
    // removal.
    _ended = true;
    // A pop-in still running would change the same scale as the shrink. Stopping it also drops its
    // pending follow-up, such as onStartActionCallBack.
    if (Node* reader = getReaderUINode()) reader->stopAllActions();
    runOnReaderThen(ScaleTo::create(0.5f, 0), [this] { removeFromParent(); });
}

void GameMediator::onStartAction(int type) {
    if (type == 1) {
        Node* reader = getReaderUINode();
        // Without a reader the scale of 1 is only a filler, since runOnReaderThen then uses just
        // the 0.8 s duration.
        float sx = reader ? reader->getScaleX() : 1, sy = reader ? reader->getScaleY() : 1;
        if (reader) reader->setScale(0);
        runOnReaderThen(EaseBackOut::create(ScaleTo::create(0.8f, sx, sy)),
                        [this] { onStartActionCallBack(); });
        return;
    }
    // In a window 1024 high the layer starts at y 512 and slides to 0, keeping its x.
    setPositionY(halfWindowHeight());
    runAction(Sequence::create(EaseBackOut::create(MoveTo::create(0.8f, Vec2(getPositionX(), 0))),
                               CallFunc::create([this] { onStartActionCallBack(); })));
}

// Unlike onEnd, this does not remove the mediator. It finishes in onVirtualEndAction, where a
// subclass decides what follows.
void GameMediator::onEndAction(int type) {
    if (_ended) return;
    _ended = true;
    if (type == 1) {
        runOnReaderThen(EaseBackIn::create(ScaleTo::create(0.8f, 0)), [this] { onEndActionCallBack(); });
        return;
    }
    runAction(
        Sequence::create(EaseBackIn::create(MoveTo::create(0.8f, Vec2(getPositionX(), halfWindowHeight()))),
                         CallFunc::create([this] { onEndActionCallBack(); })));
}
