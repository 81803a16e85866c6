/*
 * Turns touch points into brush rectangles and paints them over several ticks. Touch handlers
 * append to pendingList; update moves a limited batch into drawList, runs the sweep for the
 * current mode and then calls addSpriteTexture. addDrawImage has to come before a stroke, because
 * the radius and mode shape the rectangles as they are queued. onEndTouch only raises a flag: the
 * images are released once the queue has drained.
 */
#include "game/paint/DrawImageManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

DrawImageManager* DrawImageManager::s_instance = nullptr;

namespace {

// Truncation toward zero, saturating at the int32 range (far-off points stay far off).
int32_t toInt(float v) {
    // NaN would fail both range tests below, and converting it to an integer is undefined.
    if (std::isnan(v)) return 0;
    // INT32_MAX has no exact float, so the test uses 2^31, the first value out of range.
    if (v >= 2147483648.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return int32_t(v);
}

bool isFinite(const Vec2& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// |v| rounded to the nearest integer, halves away from zero.
int roundedSteps(float v) {
    // 2.5 becomes 3.0 and gives 3; -2.4 becomes -2.9 and gives 2.
    return int(std::fabs(v > 0 ? v + 0.5f : v - 0.5f));
}

}  // namespace

DrawImageManager* DrawImageManager::getInstance() {
    if (s_instance) return s_instance;
    s_instance = create();
    if (!s_instance) return nullptr;
    if (Scene* scene = Director::getInstance()->getRunningScene()) {
        scene->addChild(s_instance, kZOrder);
    } else {
        // Autoreleased and unparented, it goes at the end of the frame; the next call retries.
        log("paint", "no running scene for the painting driver");
    }
    return s_instance;
}

DrawImageManager::~DrawImageManager() {
    // Clearing the pointer lets getInstance create a new driver after the scene has destroyed this
    // one.
    if (s_instance == this) s_instance = nullptr;
}

void DrawImageManager::onEnter() {
    DrawCopyManager::onEnter();
    schedule(&DrawImageManager::update, kTickInterval);
}

void DrawImageManager::onExit() {
    unschedule(&DrawImageManager::update);
    DrawCopyManager::onExit();
}

void DrawImageManager::addDrawImage(Sprite* sprite, const std::string& initName, const std::string& drawName,
                                    const std::string& rangeName, DRAWTYPE type, int radius, bool isAuto) {
    drawSprite = sprite;
    setIsAuto(isAuto);
    setRadius(radius);
    setDrawType(type);
    setInitImage(getInitImageIcon(initName));
    setDrawImage(getDrawImageIcon(drawName));
    setRangeImage(getRangeImageIcon(rangeName));
}

void DrawImageManager::onBeganTouch(const Vec2& point) {
    // A new touch cancels a release still waiting for the queue to drain, so the images stay.
    isTouchEnd = false;
    if (!isFinite(point)) {
        log("paint", "stroke start at a point that is not finite ignored");
        // The previous stroke's last point is no start for this one.
        hasLastPoint = false;
        return;
    }
    lastPoint = point;
    hasLastPoint = true;
    decodePointVector(point);
}

void DrawImageManager::onMovedTouch(const Vec2& point, bool keepPoint) {
    if (!isFinite(point)) {
        log("paint", "stroke point that is not finite ignored");
        return;
    }
    decodePointVector(point);
    // Runs before lastPoint is overwritten. With keepPoint false the old point stays, and the next
    // gap is filled from there again.
    if (getIsAuto() && hasLastPoint) fillGap(lastPoint, point);
    if (keepPoint) {
        lastPoint = point;
        hasLastPoint = true;
    }
}

void DrawImageManager::onEndTouch() {
    isTouchEnd = true;
}

void DrawImageManager::fillGap(const Vec2& from, const Vec2& to) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    // Also bounds the number of strips queued below; the negated form rejects NaN too.
    if (!(std::fabs(dx) <= kMaxGap && std::fabs(dy) <= kMaxGap)) {
        log("paint", "gap of (%g, %g) pixels between stroke points not filled", double(dx), double(dy));
        return;
    }
    // One strip per pixel along the main axis, from `from` up to one step short of `to`.
    if (std::fabs(dx) > std::fabs(dy)) {
        // dx cannot be 0 here, as |dx| is larger than |dy|. From (10, 10) to (6, 12) the slope is
        // -0.5 and n is 4, giving (10, 10), (9, 10.5), (8, 11) and (7, 11.5).
        const float slope = dy / dx;
        const int n = roundedSteps(dx);
        for (int i = 0; i < n; ++i) {
            const float s = dx > 0 ? float(i) : -float(i);
            decodeLineVector(Vec2(from.x + s, from.y + s * slope), false);
        }
    } else {
        const int n = roundedSteps(dy);
        for (int i = 0; i < n; ++i) {
            const float s = dy > 0 ? float(i) : -float(i);
            // s / slope with slope = dy / dx; a vertical move (dx = 0) has no x offset.
            const float across = dx == 0 ? 0.0f : s / (dy / dx);
            decodeLineVector(Vec2(from.x + across, from.y + s), true);
        }
    }
}

void DrawImageManager::decodePointVector(const Vec2& point) {
    if (!isFinite(point)) return;
    const float r = float(getRadius());
    // With x = 100.6 and radius 10 the edges are 90 and 110 and the centre is 100.
    pendingList.push_back(DrawRect{toInt(point.x - r), toInt(point.x + r), toInt(point.y - r),
                                   toInt(point.y + r), toInt(point.x), toInt(point.y), true});
}

void DrawImageManager::decodeLineVector(const Vec2& point, bool acrossX) {
    if (!isFinite(point)) return;
    const float r = float(getRadius());
    const float h = getDrawType() == DRAW_COPY ? float(kCopyStripHalfThickness) : 0.0f;
    // The strip lies across the main axis: a mostly horizontal move spans the radius in y. Outside
    // copy mode h is 0, so the two edges along the move coincide.
    const float spanX = acrossX ? r : h, spanY = acrossX ? h : r;
    pendingList.push_back(DrawRect{toInt(point.x - spanX), toInt(point.x + spanX), toInt(point.y - spanY),
                                   toInt(point.y + spanY), toInt(point.x), toInt(point.y), false});
}

void DrawImageManager::update(float /*dt*/) {
    // The release waits for a tick that finds the queue empty, so it never takes the images from
    // rectangles still queued.
    if (pendingList.empty()) {
        if (isTouchEnd) {
            isTouchEnd = false;
            releaseStroke();
        }
        return;
    }
    const size_t budget = getDrawType() == DRAW_COVER ? kCoverTickBudget : kTickBudget;
    const size_t n = std::min(pendingList.size(), budget);
    // The oldest rectangles go first; the rest keep their order for later ticks.
    drawList.assign(pendingList.begin(), pendingList.begin() + std::ptrdiff_t(n));
    pendingList.erase(pendingList.begin(), pendingList.begin() + std::ptrdiff_t(n));
    switch (getDrawType()) {
        case DRAW_COPY:
            drawCopyData();
            break;
        case DRAW_COVER:
            drawCoverData();
            break;
        case DRAW_CLEAR:
            drawClearData();
            break;
        default:
            // The sweeps reset this flag themselves; with no sweep, the last batch's value would
            // remain.
            isChanged = false;  // an unknown mode sweeps nothing
            break;
    }
    drawList.clear();
    addSpriteTexture();
}

void DrawImageManager::releaseStroke() {
    // The canvas image, radius and mode are kept, but painting needs addDrawImage again, since the
    // sweeps return without a draw image.
    drawImageIcons.clear();
    rangeImageIcons.clear();
    setDrawImage(nullptr);
    setRangeImage(nullptr);
    drawSprite = nullptr;
}
