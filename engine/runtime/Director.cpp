/*
 * Runs the frame loop and owns the scheduler, action manager, event dispatcher, input queue and a
 * renderer made on first use. A tick runs queued work, delivers input, steps the scheduler,
 * switches scenes if one is waiting, draws, and then releases leftovers. Once a scene is running,
 * replaceScene only stores its successor, so the old scene is not torn down in the middle of its
 * own updates.
 */
#include "engine/runtime/Director.h"

#include <cmath>

#include "engine/action/ActionManager.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/InputQueue.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"

namespace engine {

Director* Director::getInstance() {
    static Director* instance = new Director();  // lives until the process ends
    return instance;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()),
      _inputQueue(std::make_unique<InputQueue>()) {
    scheduleActionManager();
}

Director::~Director() = default;

// Actions step first in every frame, before updates and timers.
void Director::scheduleActionManager() {
    _scheduler->scheduleUpdate(_actionManager.get(), Scheduler::PRIORITY_SYSTEM,
                               [this](float dt) { _actionManager->update(dt); }, false);
}

void Director::setWinSize(const Size& size) {
    // The negated comparison also turns away NaN, which would pass a plain test for <= 0.
    if (!(size.width > 0 && size.height > 0) || !std::isfinite(size.width) || !std::isfinite(size.height)) return;
    _winSize = size;
    if (_renderer) _renderer->setFrameSize(size);
}

TextureCache* Director::getTextureCache() const { return &TextureCache::getInstance(); }

Renderer* Director::getRenderer() {
    if (!_renderer) _renderer = std::make_unique<Renderer>(_winSize);
    return _renderer.get();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (_runningScene) {
        replaceScene(scene);
        return;
    }
    // Set before onEnter, so that a replaceScene called from there is queued for a later switch
    // instead of entering a second scene at once.
    _runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!_runningScene) {
        runWithScene(scene);
        return;
    }
    // A second call before the switch overwrites the first, whose scene is then never entered.
    _nextScene = scene;
}

void Director::setNextScene() {
    // The slot is emptied before any callback runs, so a replaceScene made during onExit or
    // onEnter survives and takes effect on the next tick.
    RefPtr<Scene> next = std::move(_nextScene);
    _nextScene.reset();
    if (_runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        _runningScene->cleanup();
    }
    _runningScene = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::tick(float dt) {
    if (!_animating) return;
    // A bad time step becomes zero instead of ending the tick, so input and drawing still go on.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    MainThreadQueue::getInstance().runPending();
    _inputQueue->deliver(*_eventDispatcher);
    _scheduler->update(dt);
    // Switching after the scheduler's update means the new scene is drawn in this same tick,
    // before its first scheduled update.
    if (_nextScene) setNextScene();
    if (_tickObserver) _tickObserver(TickPhase::Updated);
    if (_drawingEnabled) {
        drawFrame();
        if (_tickObserver) _tickObserver(TickPhase::Drawn);
    }
    ++_frames;
    _time += dt;
    // The pool goes first: references it gives up would otherwise still count as use in dropPurged
    // and keep marked textures cached.
    AutoreleasePool::getInstance().clear();
    TextureCache::getInstance().dropPurged();
}

void Director::drawFrame() {
    Renderer* renderer = getRenderer();
    renderer->beginFrame();
    if (_runningScene) renderer->drawScene(_runningScene.get());
    renderer->endFrame();
    if (_presenter) _presenter();
}

void Director::purgeCachedData() {
    // Frames go before textures, so that any texture reference a dropped frame held is gone when
    // the textures' counts are checked.
    SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
    TextureCache::getInstance().removeUnusedTextures();
    if (_renderer) _renderer->purgeCaches();
}

void Director::reset() {
    _nextScene.reset();
    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene.reset();
    }
    _inputQueue->clear();
    _eventDispatcher->removeAllEventListeners();
    _actionManager->removeAllActions();
    _scheduler->unscheduleAll();
    // unscheduleAll also removed the action manager's update; without this call no action would
    // step after a reset.
    scheduleActionManager();
    _scheduler->setTimeScale(1);
    AutoreleasePool::getInstance().clear();
    SpriteFrameCache::getInstance().removeSpriteFrames();
    TextureCache::getInstance().removeAllTextures();
    _animating = true;
    _frames = 0;
    _time = 0;
}

}  // namespace engine
