#pragma once
// The stroke driver: turns a touch stroke into brush footprints (a circular dab per point,
// strips across the gaps when gap filling is on), queues them and paints a limited number per
// 0.05 s tick with the current mode, then shows the canvas on its sprite. One instance at a
// time, a child of the scene that was running when it was first asked for; it goes with that
// scene, and the next getInstance makes a fresh one. Points are in the canvas sprite's own
// space (pixels, origin bottom left). Main thread only; time only through the scheduler.
#include <string>

#include "engine/core/Geometry.h"
#include "game/paint/DrawCopyManager.h"

class DrawImageManager : public DrawCopyManager {
public:
    static constexpr float kTickInterval = 0.05f;   // seconds between sweeps
    static constexpr size_t kTickBudget = 100;      // rectangles per tick
    static constexpr size_t kCoverTickBudget = 50;  // in cover mode, whose pixels cost more
    static constexpr int kZOrder = 1000;            // in the running scene
    static constexpr int kCopyStripHalfThickness = 5;
    // A jump between two touch points longer than this (pixels, either axis) is not filled:
    // no canvas is that large, and the strips would only pile up in the queue.
    static constexpr float kMaxGap = 65536.0f;

    // The current instance, made and added to the running scene (z-order 1000) when there is none.
    static DrawImageManager* getInstance();
    static DrawImageManager* create() { return engine::createObject<DrawImageManager>(); }
    ~DrawImageManager() override;

    void onEnter() override;
    void onExit() override;
    // The tick: sweeps up to the budget of queued rectangles, or, once a finished stroke has
    // drained, releases its draw image and mask.
    void update(float dt) override;

    // Prepares a stroke on `sprite` (retained until the stroke is released): the canvas, draw
    // image and mask files, the mode, the radius in pixels and gap filling. The queue is kept.
    void addDrawImage(engine::Sprite* sprite, const std::string& initName, const std::string& drawName,
                      const std::string& rangeName, DRAWTYPE type, int radius, bool isAuto);
    // First point of a stroke: a dab.
    void onBeganTouch(const engine::Vec2& point);
    // A further point: a dab, the gap from the previous point when gap filling is on, and the
    // point becomes the previous one when `keepPoint` is true.
    void onMovedTouch(const engine::Vec2& point, bool keepPoint);
    // The finger was lifted; queued rectangles are still painted.
    void onEndTouch();
    // Queues a circular footprint of the current radius around `point`.
    void decodePointVector(const engine::Vec2& point);
    // Queues a strip: ±radius along x when `acrossX`, else along y, and ±5 pixels (copy mode)
    // or a single pixel across.
    void decodeLineVector(const engine::Vec2& point, bool acrossX);

    const engine::Vec2& getLastPoint() const { return lastPoint; }
    bool getIsTouchEnd() const { return isTouchEnd; }

private:
    void fillGap(const engine::Vec2& from, const engine::Vec2& to);
    void releaseStroke();

    engine::Vec2 lastPoint;
    bool hasLastPoint = true;  // false after a stroke began at a point that is not finite
    bool isTouchEnd = false;

    static DrawImageManager* s_instance;
};
