// The stroke driver: footprints from touch points, gap filling, the per-tick budgets, the
// release after a stroke and the instance that lives in the running scene.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/game/paint_support.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace paint_test;
using testing_support::Harness;
using testing_support::QuietLog;

namespace {

// Feeds made-up touches to the stroke driver and checks either the queue of pending rectangles or
// the painted canvas. Queue tests work on a bare OpenDraw and read pendingList without running a
// frame. Canvas tests go through Stroke: prepare registers the images, touches queue rectangles,
// ticks lets time pass, and then pixels are read. Touches do not paint by themselves; a later tick
// sweeps the queue with the settings in force at that moment, so the order of prepare, touches and
// ticks matters.
const Rgba kSkin{200, 150, 120, 255};
const Rgba kLip{220, 20, 60, 255};

// One painting tick is three 1/60 s frames.
constexpr int kFramesPerTick = 3;

// A running driver with a 64 × 64 canvas "face.png" and draw image "lips.png".
struct Stroke {
    Harness harness;
    PicturePack pack;
    // Not owned: the instance hangs in the running scene and goes away with it, so this pointer is
    // stale once another scene runs.
    DrawImageManager* draw = nullptr;

    Stroke() {
        pack.add("face.png", 64, 64, solid(kSkin));
        pack.add("lips.png", 64, 64, solid(kLip));
        pack.add("mask.png", 64, 64, solid(kLip));
        draw = DrawImageManager::getInstance();
    }
    void prepare(DRAWTYPE type, int radius, bool isAuto, Sprite* sprite = nullptr, const char* mask = "") {
        draw->addDrawImage(sprite, "face.png", "lips.png", mask, type, radius, isAuto);
    }
    // Three frames of 1/60 s add up to the driver's interval of 0.05 s, so ticks(2) runs 6 frames
    // and two sweeps.
    void ticks(int n) { harness.frames(n * kFramesPerTick); }
    Image* canvas() const { return draw->getInitImage(); }
    // Queues `count` dabs off the canvas (cheap to sweep).
    void queue(int count) {
        // The touch-down gives the first dab and moves give the rest, so queue(250) makes 249
        // moves. Filling must be off, or the one-pixel steps would queue strips as well and the
        // count would no longer match.
        draw->onBeganTouch(Vec2(-500, -500));
        for (int i = 1; i < count; ++i) draw->onMovedTouch(Vec2(-500, float(-500 - i)), true);
    }
};

// Edges are computed from the unrounded point and then cut toward zero, not floored: 10.7 - 15 =
// -4.3 gives -4, and -3.5 - 10 = -13.5 gives -13.
TEST(PaintStroke, FootprintsTruncateTowardZero) {
    Harness harness;
    RefPtr<OpenDraw> draw{OpenDraw::create()};
    struct Case {
        DRAWTYPE type;
        int radius;
        Vec2 point;
        int kind;  // 0 dab, 1 strip along y, 2 strip along x
        // The initialisers give minX, maxX, minY, maxY, centerX, centerY and isCircle, in that
        // order.
        DrawRect rect;
    } cases[] = {
        {DRAW_COPY, 15, {10.7f, 20.2f}, 0, {-4, 25, 5, 35, 10, 20, true}},
        {DRAW_COPY, 10, {-3.5f, 2.9f}, 0, {-13, 6, -7, 12, -3, 2, true}},
        {DRAW_COPY, 15, {10.7f, 20.2f}, 1, {5, 15, 5, 35, 10, 20, false}},  // 11 pixels across
        {DRAW_COPY, 15, {10.7f, 20.2f}, 2, {-4, 25, 15, 25, 10, 20, false}},
        {DRAW_COVER, 15, {10.7f, 20.2f}, 1, {10, 10, 5, 35, 10, 20, false}},  // 1 pixel across
        {DRAW_CLEAR, 15, {10.7f, 20.2f}, 2, {-4, 25, 20, 20, 10, 20, false}},
        {DRAW_COPY,
         10,
         {3e9f, -3e9f},
         0,
         {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN, true}},
    };
    // A strip has the full radius along its span, but its width depends on the draw type: copy at
    // x = 10.7 runs from 5 to 15, cover and clear take one pixel. Coordinates beyond the int range
    // clamp to its ends, as 3e9 does to INT32_MAX; a plain cast would be undefined behaviour.
    for (const Case& c : cases) {
        draw->pendingList.clear();
        draw->setDrawType(c.type);
        draw->setRadius(c.radius);
        if (c.kind == 0)
            draw->decodePointVector(c.point);
        else
            draw->decodeLineVector(c.point, c.kind == 2);
        ASSERT_EQ(draw->pendingList.size(), 1u);
        EXPECT_EQ(draw->pendingList[0], c.rect) << c.point.x << "," << c.point.y << " kind " << c.kind;
    }
}

// Strips start at the old point and step one pixel along the longer axis. Their number is the
// rounded length on that axis: 10.4 gives 10 and 10.5 gives 11, so the last one lands on x = 29 or
// x = 30.
TEST(PaintStroke, GapsAreFilledOneStripPerPixel) {
    struct Strip {
        int x, y;
        // The span lies across the direction of travel, so a mostly horizontal move gets vertical
        // strips. A tie counts as vertical travel, as in (20, 30) to (24, 34).
        bool alongX;  // spans ±r horizontally
    };
    struct Case {
        const char* what;
        Vec2 to;
        bool isAuto;
        std::vector<Strip> strips;
    } cases[] = {
        {"10.4 right",
         {30.4f, 30},
         true,
         {{20, 30, false},
          {21, 30, false},
          {22, 30, false},
          {23, 30, false},
          {24, 30, false},
          {25, 30, false},
          {26, 30, false},
          {27, 30, false},
          {28, 30, false},
          {29, 30, false}}},
        {"10.5 right",
         {30.5f, 30},
         true,
         {{20, 30, false},
          {21, 30, false},
          {22, 30, false},
          {23, 30, false},
          {24, 30, false},
          {25, 30, false},
          {26, 30, false},
          {27, 30, false},
          {28, 30, false},
          {29, 30, false},
          {30, 30, false}}},
        {"10.4 left",
         {9.6f, 30},
         true,
         {{20, 30, false},
          {19, 30, false},
          {18, 30, false},
          {17, 30, false},
          {16, 30, false},
          {15, 30, false},
          {14, 30, false},
          {13, 30, false},
          {12, 30, false},
          {11, 30, false}}},
        {"slope 1/2",
         {25, 32.5f},
         true,
         {{20, 30, false}, {21, 30, false}, {22, 31, false}, {23, 31, false}, {24, 32, false}}},
        {"|dx| = |dy|", {24, 34}, true, {{20, 30, true}, {21, 31, true}, {22, 32, true}, {23, 33, true}}},
        {"down", {20, 27}, true, {{20, 30, true}, {20, 29, true}, {20, 28, true}}},
        {"steep left", {18, 26}, true, {{20, 30, true}, {19, 29, true}, {19, 28, true}, {18, 27, true}}},
        {"same point", {20, 30}, true, {}},
        {"no filling", {60, 30}, false, {}},
    };
    // The shorter axis advances by the slope and is truncated: from (20, 30) to (25, 32.5), y runs
    // 30, 30.5, 31, 31.5, 32 and yields 30, 30, 31, 31, 32.
    for (const Case& c : cases) {
        Harness harness;
        RefPtr<OpenDraw> draw{OpenDraw::create()};
        draw->setRadius(4);
        draw->setIsAuto(c.isAuto);
        draw->onBeganTouch(Vec2(20, 30));
        // Drops the touch-down dab but not the remembered last point, which the move fills from.
        draw->pendingList.clear();
        draw->onMovedTouch(c.to, true);
        // The move's own dab comes first and the strips follow, hence the index i + 1 below.
        ASSERT_EQ(draw->pendingList.size(), 1 + c.strips.size()) << c.what;
        const DrawRect& dab = draw->pendingList[0];
        EXPECT_TRUE(dab.isCircle) << c.what;
        EXPECT_EQ(dab.centerX, int(c.to.x)) << c.what;
        for (size_t i = 0; i < c.strips.size(); ++i) {
            const DrawRect& r = draw->pendingList[i + 1];
            const Strip& s = c.strips[i];
            EXPECT_EQ(r.centerX, s.x) << c.what << " strip " << i;
            EXPECT_EQ(r.centerY, s.y) << c.what << " strip " << i;
            EXPECT_FALSE(r.isCircle);
            // Copy mode: 2·4 + 1 along the span, 11 across.
            EXPECT_EQ(r.maxX - r.minX, s.alongX ? 8 : 10) << c.what << " strip " << i;
            // Both edges belong to the box, so a difference of 8 means 9 pixels and 10 means 11.
            EXPECT_EQ(r.maxY - r.minY, s.alongX ? 10 : 8) << c.what << " strip " << i;
        }
        EXPECT_EQ(draw->getLastPoint(), c.to);
    }
}

// The second argument of onMovedTouch decides whether the point becomes the start of the next gap.
// Passing false leaves that start where it was, here at (0, 0).
TEST(PaintStroke, KeepPointFalseFillsFromTheOlderPoint) {
    Harness harness;
    RefPtr<OpenDraw> draw{OpenDraw::create()};
    draw->setRadius(4);
    draw->setIsAuto(true);
    draw->onBeganTouch(Vec2(0, 0));
    draw->onMovedTouch(Vec2(3, 0), false);
    draw->pendingList.clear();
    draw->onMovedTouch(Vec2(5, 0), true);
    EXPECT_EQ(draw->pendingList.size(), 1u + 5u);  // five strips from x = 0, not two from 3
    EXPECT_EQ(draw->getLastPoint(), Vec2(5, 0));
}

// A NaN or infinite coordinate queues nothing. An overlong gap gets no strips, yet its end point
// is still queued as a dab and remembered; otherwise the last move would start a billion pixels
// away and go unfilled too.
TEST(PaintStroke, BadPointsAreIgnoredAndHugeJumpsNotFilled) {
    Harness harness;
    QuietLog quiet;
    RefPtr<OpenDraw> draw{OpenDraw::create()};
    draw->setRadius(4);
    draw->setIsAuto(true);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    draw->onBeganTouch(Vec2(nan, 1));
    draw->onMovedTouch(Vec2(inf, 1), true);
    EXPECT_TRUE(draw->pendingList.empty());
    draw->onBeganTouch(Vec2(10, 10));
    draw->onMovedTouch(Vec2(1e9f, 10), true);  // a dab, no strips
    EXPECT_EQ(draw->pendingList.size(), 2u);
    // Floats near 1e9 are 64 apart, so this gap is 30016 pixels rather than 30000.
    draw->onMovedTouch(Vec2(1e9f + 3e4f, 10), true);  // a fillable gap again
    EXPECT_GT(draw->pendingList.size(), 3u);
}

// A rejected touch-down must still forget the previous stroke's last point. If (20, 10) were kept,
// the move to (40, 10) would add 20 strips joining two separate strokes.
TEST(PaintStroke, AStrokeStartingAtABadPointFillsNoGapFromTheLastStroke) {
    Harness harness;
    QuietLog quiet;
    RefPtr<OpenDraw> draw{OpenDraw::create()};
    draw->setRadius(4);
    draw->setIsAuto(true);
    draw->onBeganTouch(Vec2(10, 10));
    draw->onMovedTouch(Vec2(20, 10), true);
    draw->onEndTouch();
    draw->onBeganTouch(Vec2(std::numeric_limits<float>::quiet_NaN(), 10));
    draw->pendingList.clear();
    draw->onMovedTouch(Vec2(40, 10), true);
    EXPECT_EQ(draw->pendingList.size(), 1u);  // a dab, no strips from (20, 10)
    draw->onMovedTouch(Vec2(43, 10), true);   // the stroke goes on from its own point
    EXPECT_EQ(draw->pendingList.size(), 1u + 1u + 3u);
}

// The budget depends on the draw type: copy and clear take 100 rectangles a tick, cover takes 50.
// The last entry of each row is a tick on an already empty queue.
TEST(PaintStroke, TicksSweepUpToTheBudget) {
    struct Case {
        DRAWTYPE type;
        std::vector<size_t> pendingAfterEachTick;
    } cases[] = {
        {DRAW_COPY, {150, 50, 0, 0}},
        {DRAW_COVER, {200, 150, 100, 50, 0, 0}},
        {DRAW_CLEAR, {150, 50, 0, 0}},
    };
    for (const Case& c : cases) {
        Stroke stroke;
        stroke.prepare(c.type, 10, false);
        stroke.queue(250);
        for (size_t i = 0; i < c.pendingAfterEachTick.size(); ++i) {
            stroke.ticks(1);
            EXPECT_EQ(stroke.draw->getPendingList().size(), c.pendingAfterEachTick[i])
                << c.type << " tick " << i;
        }
    }
}

// Release takes a tick of its own and needs the touch to have ended. A tap is swept in tick 1 and
// released in tick 2; 250 dabs need three sweeps and are released in tick 4.
TEST(PaintStroke, ReleaseOnTheFirstTickThatFindsTheQueueEmpty) {
    struct Case {
        const char* what;
        int queued;
        bool endTouch, restartWhileDraining;
        int ticksBeforeRelease;  // -1: never
    } cases[] = {
        {"tap", 1, true, false, 2},
        {"long stroke", 250, true, false, 4},
        {"finger still down", 250, false, false, -1},
        {"new stroke while draining", 250, true, true, -1},
    };
    for (const Case& c : cases) {
        Stroke stroke;
        Sprite* sprite = Sprite::create("face.png");
        stroke.harness.scene()->addChild(sprite);
        stroke.prepare(DRAW_COPY, 10, false, sprite, "mask.png");
        Image* canvas = stroke.canvas();
        stroke.queue(c.queued);
        if (c.endTouch) stroke.draw->onEndTouch();
        if (c.restartWhileDraining) {
            stroke.ticks(1);
            // A new touch cancels the pending release. The remaining 150 + 1 dabs are gone after
            // tick 3, so tick 4 would release the images if the end of the first stroke still
            // counted.
            stroke.draw->onBeganTouch(Vec2(-500, -500));
        }
        int released = -1;
        // In the restart case tick 1 has already run, so counting starts at 2.
        for (int tick = c.restartWhileDraining ? 2 : 1; tick <= 6 && released < 0; ++tick) {
            stroke.ticks(1);
            if (stroke.draw->getDrawImageIcons().empty()) released = tick;
        }
        EXPECT_EQ(released, c.ticksBeforeRelease) << c.what;
        if (released < 0) continue;
        EXPECT_TRUE(stroke.draw->getRangeImageIcons().empty()) << c.what;
        EXPECT_EQ(stroke.draw->getDrawImage(), nullptr);
        EXPECT_EQ(stroke.draw->getRangeImage(), nullptr);
        EXPECT_EQ(stroke.draw->getDrawSprite(), nullptr);
        EXPECT_FALSE(stroke.draw->getIsTouchEnd());
        EXPECT_EQ(stroke.canvas(), canvas);  // canvases stay
        EXPECT_EQ(stroke.draw->getInitImageIcons().size(), 1u);
    }
}

// The box is fixed when the touch is queued, but the circle test inside it uses the radius at
// sweep time. Corner (18, 18) lies about 2.8 from the centre: outside radius 2, inside radius 5.
TEST(PaintStroke, SettingsAtSweepTimeAndTheSpriteShowsTheCanvas) {
    Stroke stroke;
    Sprite* sprite = Sprite::create("face.png");
    stroke.harness.scene()->addChild(sprite);
    Texture2D* fileTexture = sprite->getTexture();
    stroke.prepare(DRAW_COPY, 2, false, sprite);
    stroke.draw->onBeganTouch(Vec2(20, 20));  // a 5 × 5 box queued with radius 2
    stroke.prepare(DRAW_COPY, 5, false, sprite);
    stroke.ticks(1);
    // Swept with radius 5: the whole box is inside the circle, corners too.
    EXPECT_EQ(pixelAt(stroke.canvas(), 18, 18), kLip);
    EXPECT_EQ(pixelAt(stroke.canvas(), 22, 22), kLip);
    // This point is 3 from the centre and so within radius 5, but the queued box ends at x = 22.
    EXPECT_EQ(pixelAt(stroke.canvas(), 23, 20), kSkin);
    // The pixel word checked below is packed as ARGB: ff, then dc, 14 and 3c for red 220, green 20
    // and blue 60.
    Texture2D* painted = sprite->getTexture();
    ASSERT_NE(painted, fileTexture);
    // (20, 20) is row 64 − 20 = 44 from the top.
    EXPECT_EQ(painted->getPixels()[44 * 64 + 20], 0xffdc143cu);
    // Readers tell the painted canvas and the file it came from by the texture's path.
    EXPECT_EQ(painted->getPath(), std::string(DrawManager::kPaintedPrefix) + "face.png");

    stroke.ticks(1);  // nothing queued, nothing changed: the texture stays
    EXPECT_EQ(sprite->getTexture(), painted);

    // The sprite's room goes away while the stroke still drains: painting carries on safely.
    stroke.draw->onMovedTouch(Vec2(40, 40), true);
    // The sprite may be destroyed once the pool drains, so its pointer must not be used after
    // this.
    sprite->removeFromParent();
    stroke.harness.frames(1);  // the autorelease pool drains
    stroke.ticks(1);
    EXPECT_EQ(pixelAt(stroke.canvas(), 40, 40), kLip);
}

// At radius 3 a lone dab paints five pixels of its centre row. Without filling, the two dabs cover
// x = 3 to 7 and 43 to 47, which leaves 35 of the 45 checked pixels bare.
TEST(PaintStroke, GapFillingDrawsAnUnbrokenLine) {
    for (bool isAuto : {true, false}) {
        Stroke stroke;
        stroke.prepare(DRAW_COPY, 3, isAuto);
        stroke.draw->onBeganTouch(Vec2(5.5f, 10.5f));
        stroke.draw->onMovedTouch(Vec2(45.5f, 10.5f), true);
        stroke.draw->onEndTouch();
        // With filling on, 2 dabs and 40 strips fit into the first tick's budget of 100. The
        // second tick releases the draw image, while the canvas stays readable.
        stroke.ticks(2);
        int gaps = 0;
        for (int x = 3; x <= 47; ++x) gaps += pixelAt(stroke.canvas(), x, 10) != kLip;
        EXPECT_EQ(gaps, isAuto ? 0 : 45 - 10) << isAuto;
        // Across the path the strips reach ±r, like the dabs.
        EXPECT_EQ(pixelAt(stroke.canvas(), 25, 13) == kLip, isAuto);
        EXPECT_EQ(pixelAt(stroke.canvas(), 25, 14), kSkin);
    }
}

TEST(PaintStroke, OneInstanceInTheRunningSceneTickingTwentyTimesASecond) {
    Stroke stroke;
    DrawImageManager* draw = stroke.draw;
    EXPECT_EQ(DrawImageManager::getInstance(), draw);
    EXPECT_EQ(draw->getParent(), stroke.harness.scene());
    EXPECT_EQ(draw->getLocalZOrder(), 1000);

    stroke.prepare(DRAW_COPY, 10, false);
    stroke.queue(3000);
    // Two frames are about 0.033 s, short of a tick. After 60 frames, 20 ticks of 100 rectangles
    // have run, leaving 3000 - 2000 = 1000.
    stroke.harness.frames(2);
    EXPECT_EQ(draw->getPendingList().size(), 3000u);  // the first tick comes after 0.05 s
    stroke.harness.frames(58);
    EXPECT_EQ(draw->getPendingList().size(), 1000u);  // 20 ticks in one second

    // The scene goes, and the instance with it: the next one is new, with empty caches.
    stroke.harness.runScene(Scene::create());
    // One frame lets the scene change take effect before the instance is asked for. From here
    // stroke.draw is stale, so the checks go through fresh.
    stroke.harness.frames(1);
    DrawImageManager* fresh = DrawImageManager::getInstance();
    EXPECT_EQ(fresh->getParent(), Director::getInstance()->getRunningScene());
    EXPECT_TRUE(fresh->getInitImageIcons().empty());
    EXPECT_TRUE(fresh->getPendingList().empty());
    // The new instance starts with empty caches, so the images must be registered again. Painting
    // on the canvas works without a sprite.
    fresh->addDrawImage(nullptr, "face.png", "lips.png", "", DRAW_COPY, 3, false);
    fresh->onBeganTouch(Vec2(8, 8));
    stroke.ticks(1);
    EXPECT_EQ(pixelAt(fresh->getInitImage(), 8, 8), kLip);
}

}  // namespace
