#pragma once
// Base of every interactive screen: a layer that, on entering the stage, registers one
// single-touch listener routed to its own virtual handlers (so the most derived class hears
// the touches), keeps the node references every room needs, a pointer sprite (the head)
// and four pop-in / pop-out transitions. The base claims no touch. All node references are
// non-owning except the head, which is kept alive while referenced. Main thread only.
#include <functional>

#include "engine/core/RefPtr.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace engine {
class ActionInterval;
}

class GameMediator : public engine::Layer {
public:
    static GameMediator* create() { return engine::createObject<GameMediator>(); }

    // The mediator whose room is running; rooms set it on entering and clear it on leaving
    // (it is also cleared when that mediator is destroyed).
    static GameMediator* instance;

    ~GameMediator() override;
    void onEnter() override;
    void onExit() override;

    // --- Engine callbacks -------------------------------------------------------------
    // The base claims nothing, so it hears no moves or end.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    // Logs "62".
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    // The back key asks the host for its alert. No key listener is installed here.
    virtual void onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event* event);

    // --- Properties and hooks, in slot order -------------------------------------------
    virtual engine::Node* getCallBackNode() const { return _callBackNode; }
    virtual void setCallBackNode(engine::Node* node) { _callBackNode = node; }
    virtual engine::Node* getPlayerNode() const { return _playerNode; }
    virtual void setPlayerNode(engine::Node* node) { _playerNode = node; }
    virtual engine::Node* getClickTargetNode() const { return _clickTargetNode; }
    virtual void setClickTargetNode(engine::Node* node) { _clickTargetNode = node; }
    virtual engine::Sprite* getHead() const { return _head.get(); }
    virtual void setHead(engine::Sprite* head) { _head = head; }
    // Copied into the listener when the mediator enters the stage.
    virtual bool getSwallowTouches() const { return _swallowTouches; }
    virtual void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    // Hooks for subclasses; nothing here (began answers "not handled").
    virtual bool onTouchBeganVirtual(engine::Touch* touch);
    virtual void onTouchMovedVirtual(engine::Touch* touch);
    virtual void onTouchEndedVirtual(engine::Touch* touch);
    // After onEndAction's animation.
    virtual void onVirtualEndAction();

    void setReaderUINode(engine::Node* node) { _readerUINode = node; }
    engine::Node* getReaderUINode() const { return _readerUINode; }
    void setReaderUIBgNode(engine::Node* node) { _readerUIBgNode = node; }
    engine::Node* getReaderUIBgNode() const { return _readerUIBgNode; }

    // --- Nodes ------------------------------------------------------------------------
    void decodeNodeVisibleTrue(engine::Node* node);
    void decodeNodeVisibleFalse(engine::Node* node);
    // "head.png", anchored at its left middle, a child of `node` at `position` (node space);
    // nothing when a head exists.
    void addHead(engine::Node* node, engine::Vec2 position);
    // The head slides to `to` and back, 1.6 s each way, for ever.
    void addMoveHead(engine::Node* node, engine::Vec2 from, engine::Vec2 to);
    // The head slides to `to` in 1.6 s, fades out in 0.5 s and starts again at `from`.
    void addOneMoveHead(engine::Node* node, engine::Vec2 from, engine::Vec2 to);
    // Opacity 255 at the head start position.
    void changeOneMoveHead(engine::Node* node);
    void removeHead();

    // --- Transitions of the reader UI node or of the mediator ----------------------------
    // Pops the reader UI node in from scale 0 in 0.5 s.
    void onAction();
    // Once per mediator (with onEndAction): shrinks the reader UI node in 0.5 s, then
    // removes the mediator.
    void onEnd();
    // 1: the reader UI node grows from 0 in 0.8 s; other: the mediator slides down from half
    // the window height to y 0 in 0.8 s. Both with a back-out ease.
    void onStartAction(int type);
    void onStartActionCallBack() {}
    // Once per mediator (with onEnd): 1 shrinks the reader UI node, other slides the mediator
    // up to half the window height, 0.8 s with a back-in ease; then onEndActionCallBack.
    void onEndAction(int type);
    void onEndActionCallBack() { onVirtualEndAction(); }

protected:
    // Runs `action` on the reader UI node, then `then`, keeping the mediator alive for it.
    // Without a reader UI node the call is logged and `then` runs after the same time.
    void runOnReaderThen(engine::ActionInterval* action, std::function<void()> then);

private:
    engine::Vec2 _headStartPosition;
    bool _ended = false;
    engine::Node* _readerUIBgNode = nullptr;
    engine::Node* _readerUINode = nullptr;
    engine::Node* _callBackNode = nullptr;
    engine::Node* _playerNode = nullptr;
    engine::Node* _clickTargetNode = nullptr;
    engine::RefPtr<engine::Sprite> _head;
    bool _swallowTouches = true;

    engine::EventListenerTouchOneByOne* _touchListener = nullptr;  // owned by the dispatcher
};
