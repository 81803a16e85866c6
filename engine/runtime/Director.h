#pragma once
// The director owns the running scene and advances the whole engine one frame at a time.
// One frame, tick(dt): work posted to the main thread → queued input → timers, per-frame
// updates and actions → a pending scene change → drawing → the autorelease pool.
// There is no clock: whoever runs the loop passes dt. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class InputQueue;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

class Director {
public:
    static Director* getInstance();

    // The window (frame) size in points; the game has no design resolution.
    const Size& getWinSize() const { return _winSize; }
    void setWinSize(const Size& size);
    Size getVisibleSize() const { return _winSize; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }

    Scene* getRunningScene() const { return _runningScene.get(); }
    // Starts the first scene at once.
    void runWithScene(Scene* scene);
    // Takes effect at the next frame; the old scene leaves the stage then.
    void replaceScene(Scene* scene);
    Scene* getNextScene() const { return _nextScene.get(); }

    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }
    // Stops the frame loop: tick() then does nothing until startAnimation().
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }
    void setDisplayStats(bool show) { _displayStats = show; }
    bool isDisplayStats() const { return _displayStats; }

    // One frame of dt seconds.
    void tick(float dt);
    uint64_t getTotalFrames() const { return _frames; }
    double getTotalTime() const { return _time; }

    // Drops cached textures and frames no longer used.
    void purgeCachedData();

    // Whether tick() draws the frame (the headless runner skips it except for screenshots).
    void setDrawingEnabled(bool enabled) { _drawingEnabled = enabled; }
    bool isDrawingEnabled() const { return _drawingEnabled; }
    // Draws the running scene into the frame now.
    void drawFrame();

    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }
    InputQueue* getInputQueue() const { return _inputQueue.get(); }
    TextureCache* getTextureCache() const;
    Renderer* getRenderer();

    // Ends the running scene and drops every timer, action and listener: a clean engine
    // for the next test or the end of the process.
    void reset();
    // Called at the end of each drawn frame (the runners present it).
    void setFramePresenter(std::function<void()> presenter) { _presenter = std::move(presenter); }
    // Told inside tick when the update is done and, on drawn frames, when the drawing is done,
    // so a runner can time the two parts of a frame (the engine itself reads no clock).
    enum class TickPhase { Updated, Drawn };
    void setTickObserver(std::function<void(TickPhase)> observer) { _tickObserver = std::move(observer); }

private:
    Director();
    ~Director();
    void setNextScene();
    void scheduleActionManager();

    Size _winSize{768, 1024};
    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;
    double _animationInterval = 1.0 / 60;
    bool _animating = true;
    bool _displayStats = false;
    bool _drawingEnabled = true;
    uint64_t _frames = 0;
    double _time = 0;
    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    std::unique_ptr<InputQueue> _inputQueue;
    std::unique_ptr<Renderer> _renderer;
    std::function<void()> _presenter;
    std::function<void(TickPhase)> _tickObserver;
};

}  // namespace engine
