// The three brush modes: what one sweep does to the canvas bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>

#include "game/paint/DrawPixelRuns.h"
#include "tests/game/paint_support.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace paint_test;
using testing_support::Harness;

namespace {

// A brush with its pictures set directly, sweeping the rectangles it is given.
struct Brush {
    RefPtr<OpenDraw> draw{OpenDraw::create()};
    RefPtr<Image> canvas, picture, mask;

    Brush(int w, int h, Rgba canvasColour, Rgba drawColour) {
        canvas = makeImage(w, h, solid(canvasColour));
        picture = makeImage(w, h, solid(drawColour));
        draw->setInitImage(canvas.get());
        draw->setDrawImage(picture.get());
    }
    void setMask(const Painter& alpha) {
        mask = makeImage(canvas->getWidth(), canvas->getHeight(), alpha);
        draw->setRangeImage(mask.get());
    }
    void sweep(DRAWTYPE type, std::vector<DrawRect> rects, int radius) {
        draw->setRadius(radius);
        draw->drawList = std::move(rects);
        if (type == DRAW_COPY) draw->drawCopyData();
        if (type == DRAW_COVER) draw->drawCoverData();
        if (type == DRAW_CLEAR) draw->drawClearData();
    }
    Rgba at(int x, int y) const { return pixelAt(canvas.get(), x, y); }
    // Points (x, y) whose pixel differs from `colour`.
    std::vector<std::pair<int, int>> pointsNot(Rgba colour) const {
        std::vector<std::pair<int, int>> points;
        for (int y = 1; y <= canvas->getHeight(); ++y)
            for (int x = 0; x < canvas->getWidth(); ++x)
                if (at(x, y) != colour) points.push_back({x, y});
        return points;
    }
};

DrawRect box(int minX, int maxX, int minY, int maxY) {
    return {minX, maxX, minY, maxY, 0, 0, false};
}
DrawRect dab(int cx, int cy, int r) {
    return {cx - r, cx + r, cy - r, cy + r, cx, cy, true};
}

const Rgba kBlack{0, 0, 0, 0};
const Rgba kWhite{255, 255, 255, 255};

TEST(PaintBrush, ClearAndCoverCompoundWithTruncation) {
    Harness harness;
    struct Case {
        DRAWTYPE type;
        uint8_t canvas, draw;
        int passes;
        uint8_t expected;
    } cases[] = {
        {DRAW_CLEAR, 1, 0, 1, 0},  // 0.6 truncates to 0
        {DRAW_CLEAR, 3, 2, 1, 2},  // 2.6
        {DRAW_CLEAR, 0, 255, 1, 102},   {DRAW_CLEAR, 0, 255, 2, 163},
        {DRAW_CLEAR, 0, 255, 3, 199},   {DRAW_CLEAR, 255, 0, 1, 153},
        {DRAW_CLEAR, 100, 200, 1, 140}, {DRAW_CLEAR, 6, 1, 1, 4},  // 4 in single precision, 3.999… in double
        {DRAW_COVER, 0, 255, 1, 51},                               // 20 % of the gap at the centre
        {DRAW_COVER, 0, 255, 2, 91},    {DRAW_COVER, 255, 0, 1, 204},
        {DRAW_COVER, 4, 0, 1, 3},       {DRAW_COPY, 0, 255, 1, 255},
        {DRAW_COPY, 0, 255, 2, 255},  // copying again changes nothing
    };
    for (const Case& c : cases) {
        Brush brush(8, 8, {c.canvas, c.canvas, c.canvas, c.canvas}, {c.draw, c.draw, c.draw, c.draw});
        for (int i = 0; i < c.passes; ++i) brush.sweep(c.type, {dab(4, 4, 10)}, 10);
        EXPECT_EQ(brush.at(4, 4), (Rgba{c.expected, c.expected, c.expected, c.expected}))
            << "mode " << c.type << " " << int(c.canvas) << "->" << int(c.draw) << " x" << c.passes;
        EXPECT_TRUE(brush.draw->getIsChanged());
    }
}

TEST(PaintBrush, CoverWeightFallsToZeroAtTheRadius) {
    Harness harness;
    // A horizontal strip of radius 10 through the centre (4, 4): distance d = |x − 4|.
    struct Case {
        int x;
        uint8_t expected;
    } cases[] = {{4, 51}, {9, 25}, {13, 5}, {14, 0}, {3, 45}};
    Brush brush(20, 8, kBlack, kWhite);
    brush.sweep(DRAW_COVER, {{-6, 14, 4, 4, 4, 4, false}}, 10);
    for (const Case& c : cases) EXPECT_EQ(brush.at(c.x, 4)[0], c.expected) << c.x;
    // Off the axis the distance is the truncated root: (7, 5) is √10 ≈ 3.16 → 3 → 0.14.
    Brush off(20, 8, kBlack, kWhite);
    off.sweep(DRAW_COVER, {{7, 7, 5, 5, 4, 4, false}}, 10);
    EXPECT_EQ(off.at(7, 5)[0], 35);
    // Single precision shows even where canvas and draw image agree: 255 · 0.82 + 255 · 0.18
    // truncates to 254 one pixel from the centre, while three pixels out it stays 255.
    Brush same(20, 8, kWhite, kWhite);
    same.sweep(DRAW_COVER, {{-6, 14, 4, 4, 4, 4, false}}, 10);
    EXPECT_EQ(same.at(5, 4)[0], 254);
    EXPECT_EQ(same.at(7, 4)[0], 255);
    // On the rim the weight is 0: the pixel keeps its bytes, yet it was painted.
    Brush rim(20, 8, kBlack, kWhite);
    rim.sweep(DRAW_COVER, {{14, 14, 4, 4, 4, 4, false}}, 10);
    EXPECT_EQ(rim.at(14, 4), kBlack);
    EXPECT_TRUE(rim.draw->getIsChanged());
}

TEST(PaintBrush, CircleHoldsExactlyThePointsBelowTheSquaredRadius) {
    Harness harness;
    struct Case {
        int radius, dx, dy;
        bool painted;
    } cases[] = {
        {1, 0, 0, true},  {1, 1, 0, false},    {2, 1, 1, true},   {2, 2, 0, false},
        {3, 2, 2, true},  {3, 3, 0, false},    {10, 6, 7, true},  {10, 6, 8, false},
        {10, 0, 9, true}, {10, 0, -10, false}, {10, -9, 4, true}, {10, -9, -5, false},
    };
    for (const Case& c : cases) {
        Brush brush(32, 32, kBlack, kWhite);
        brush.sweep(DRAW_COPY, {dab(15, 16, c.radius)}, c.radius);
        EXPECT_EQ(brush.at(15 + c.dx, 16 + c.dy) == kWhite, c.painted)
            << "r " << c.radius << " (" << c.dx << "," << c.dy << ")";
    }
    Brush three(32, 32, kBlack, kWhite);
    three.sweep(DRAW_COPY, {dab(15, 16, 3)}, 3);
    EXPECT_EQ(three.pointsNot(kBlack).size(), 25u);  // the 5 × 5 square: (2, 2) is at 8 < 9
}

TEST(PaintBrush, SweepStaysOnTheCanvas) {
    Harness harness;
    struct Case {
        const char* what;
        DrawRect rect;
        std::vector<std::pair<int, int>> painted;
    } cases[] = {
        // Crossing the right edge: column W − 1 is the last, nothing wraps into the next row.
        {"right edge", box(3, 6, 2, 2), {{3, 2}}},
        {"left edge", box(-3, 0, 2, 2), {{0, 2}}},
        // y = 0 addresses nothing; y = H is the top row; above it nothing.
        {"bottom", box(1, 1, -2, 1), {{1, 1}}},
        {"top", box(2, 2, 3, 9), {{2, 3}}},
        {"all of it",
         box(INT_MIN, INT_MAX, INT_MIN, INT_MAX),
         {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}}},
        {"outside", box(4, 9, 1, 3), {}},
    };
    for (const Case& c : cases) {
        Brush brush(4, 3, kBlack, kWhite);
        brush.sweep(DRAW_COPY, {c.rect}, 2);
        EXPECT_EQ(brush.pointsNot(kBlack), c.painted) << c.what;
        EXPECT_EQ(brush.draw->getIsChanged(), !c.painted.empty()) << c.what;
    }
}

TEST(PaintBrush, MaskStopsCopyAndCoverButNotClear) {
    Harness harness;
    struct Case {
        DRAWTYPE type;
        bool paintsMasked;
    } cases[] = {{DRAW_COPY, false}, {DRAW_COVER, false}, {DRAW_CLEAR, true}};
    for (const Case& c : cases) {
        Brush brush(8, 4, kBlack, kWhite);
        brush.setMask([](int x, int) { return x < 4 ? kBlack : kWhite; });  // left half closed
        brush.sweep(c.type, {box(0, 7, 2, 2)}, 8);
        EXPECT_EQ(brush.at(1, 2) != kBlack, c.paintsMasked) << c.type;
        EXPECT_NE(brush.at(5, 2), kBlack) << c.type;

        // A tick entirely on the closed half writes nothing and says so.
        brush.sweep(c.type, {box(0, 3, 1, 1)}, 8);
        EXPECT_EQ(brush.draw->getIsChanged(), c.paintsMasked) << c.type;
    }
}

TEST(PaintBrush, ShortOrMissingPicturesAreNeverReadPastTheirData) {
    Harness harness;
    struct Case {
        const char* what;
        int drawW, drawH;  // 0: an empty picture, as from a file that failed to load
        size_t paintedPoints;
    } cases[] = {
        {"empty draw image", 0, 0, 0},
        // A 6 × 2 draw image holds 48 bytes: the top two rows of the 6-wide canvas only.
        {"short draw image", 6, 2, 12},
        {"taller draw image", 6, 9, 24},
    };
    for (DRAWTYPE type : {DRAW_COPY, DRAW_COVER, DRAW_CLEAR})
        for (const Case& c : cases) {
            Brush brush(6, 4, kBlack, kWhite);
            RefPtr<Image> picture = Image::create();
            if (c.drawW) picture = makeImage(c.drawW, c.drawH, solid(kWhite));
            brush.draw->setDrawImage(picture.get());
            brush.sweep(type, {{-10, 10, -10, 10, 3, 2, false}}, 30);
            EXPECT_EQ(brush.pointsNot(kBlack).size(), c.paintedPoints) << c.what << " mode " << type;
        }
    // A mask of a single transparent pixel, addressed with its own width and height: it
    // closes (0, 1) only; every other point is beside, above or below its one pixel (not the
    // pixel the bare offset formula would wrap (1, 2) or (2, 3) onto).
    Brush brush(6, 4, kBlack, kWhite);
    RefPtr<Image> tiny = makeImage(1, 1, solid(kBlack));
    brush.draw->setRangeImage(tiny.get());
    brush.sweep(DRAW_COPY, {box(0, 5, 1, 4)}, 3);
    EXPECT_EQ(brush.pointsNot(kBlack).size(), 23u);
    EXPECT_EQ(brush.at(0, 1), kBlack);
    EXPECT_EQ(brush.at(2, 3), kWhite);
    // No canvas or no draw image at all: nothing happens.
    brush.draw->setDrawImage(nullptr);
    brush.sweep(DRAW_CLEAR, {box(0, 5, 1, 4)}, 3);
    EXPECT_FALSE(brush.draw->getIsChanged());
}

TEST(PaintBrush, CoverWithoutARadiusOrBeyondItPaintsNothing) {
    Harness harness;
    struct Case {
        int radius;
        DrawRect rect;
    } cases[] = {
        {0, box(2, 2, 2, 2)},            // would divide by zero
        {-5, box(0, 7, 1, 7)},           // a negative radius
        {3, {0, 0, 3, 3, 7, 3, false}},  // 7 pixels from a strip's centre: a strip queued wider
    };
    for (const Case& c : cases) {
        Brush brush(8, 8, kBlack, kWhite);
        brush.sweep(DRAW_COVER, {c.rect}, c.radius);
        EXPECT_TRUE(brush.pointsNot(kBlack).empty()) << c.radius;
        EXPECT_FALSE(brush.draw->getIsChanged()) << c.radius;
    }
}

// The one-point routines paint a point only when it is on the canvas (0 ≤ x < W, 0 < y ≤ H),
// like the sweep: a point just right of a row must not land on the next row's first pixel.
TEST(PaintBrush, OnePointRoutinesRefusePointsOffTheCanvas) {
    Harness harness;
    struct Case {
        int x, y;
        bool painted;
    } cases[] = {
        {0, 1, true},   {3, 1, true},   {0, 3, true},  {3, 3, true},  // the corners
        {4, 2, false},  {4, 3, false},                                // x = W: would be (0, y − 1)
        {-1, 2, false}, {-1, 1, false},                               // x = −1: would be (W − 1, y + 1)
        {0, 0, false},  {2, 4, false},  {5, 1, false}, {-4, 3, false},
    };
    for (DRAWTYPE type : {DRAW_COPY, DRAW_COVER, DRAW_CLEAR})
        for (const Case& c : cases) {
            Brush brush(4, 3, kBlack, kWhite);
            brush.draw->setRadius(10);
            const DrawRect rect = dab(c.x, c.y, 10);
            if (type == DRAW_COPY) brush.draw->onDrawCopyImage(c.x, c.y);
            if (type == DRAW_COVER) brush.draw->onDrawCoverImage(rect, c.x, c.y);
            if (type == DRAW_CLEAR) brush.draw->onDrawClearImage(c.x, c.y);
            const std::vector<std::pair<int, int>> expected =
                c.painted ? std::vector<std::pair<int, int>>{{c.x, c.y}} : std::vector<std::pair<int, int>>{};
            EXPECT_EQ(brush.pointsNot(kBlack), expected)
                << "mode " << type << " (" << c.x << "," << c.y << ")";
            EXPECT_EQ(brush.draw->getIsChanged(), c.painted)
                << "mode " << type << " (" << c.x << "," << c.y << ")";
        }
}

// The sweep visits points in rows; the text's order is columns, point by point. Random
// rectangles, masks and pictures must give the same bytes as that literal loop through the
// one-pixel operations, at every width of steps.
void sweepMatchesThePointByPointLoop();
TEST(PaintBrush, SweepMatchesThePointByPointLoop) {
    for (bool widest : {true, false}) {
        SCOPED_TRACE(drawpixel::useWidestLanes(widest) ? "sixteen pixels a step" : "narrower steps");
        sweepMatchesThePointByPointLoop();
    }
    drawpixel::useWidestLanes(true);
}
void sweepMatchesThePointByPointLoop() {
    Harness harness;
    std::mt19937 random(7);
    auto byte = [&] { return uint8_t(random() & 255); };
    auto noise = [&](int, int) { return Rgba{byte(), byte(), byte(), uint8_t(random() % 3 ? 255 : 0)}; };
    for (int round = 0; round < 120; ++round) {
        const DRAWTYPE type = DRAWTYPE(round % 3);
        const int w = 5 + int(random() % (round >= 90 ? 70 : 30)), h = 5 + int(random() % 30);
        // Small radii use the kept tables, large ones the direct arithmetic; the last rounds
        // have footprints whose rows take two or three groups of sixteen, on canvases both
        // narrower and wider than them.
        const int radius = round >= 90          ? 9 + int(random() % 20)
                           : round % 10 == 9 ? 5000
                           : round % 10 == 8 ? 130
                                             : int(random() % 12);
        RefPtr<Image> picture = makeImage(w, round % 4 == 3 ? h / 2 : h, noise);
        // Every other masked round the mask has a size of its own.
        RefPtr<Image> mask = round % 4 == 1 ? makeImage(w + 3, h - 2, noise) : makeImage(w, h, noise);
        std::vector<DrawRect> rects;
        for (int i = 0; i < 8; ++i) {
            int cx = int(random() % (w + 20)) - 10, cy = int(random() % (h + 20)) - 10;
            int rx = radius > 100 || round >= 90 ? radius : int(random() % 14),
                ry = radius > 100 || round >= 90 ? radius : int(random() % 14);
            rects.push_back({cx - rx, cx + rx, cy - ry, cy + ry, cx, cy, random() % 2 == 0});
        }
        RefPtr<Image> start = makeImage(w, h, noise);
        Brush fast(w, h, kBlack, kBlack), slow(w, h, kBlack, kBlack);
        for (Brush* b : {&fast, &slow}) {
            b->canvas->initWithRawData(start->getData(), w, h);
            b->draw->setDrawImage(picture.get());
            if (round % 2) b->draw->setRangeImage(mask.get());
        }
        fast.sweep(type, rects, radius);

        slow.draw->setRadius(radius);
        slow.draw->isChanged = false;
        for (const DrawRect& rect : rects)
            // The loops keep to a pixel around the canvas: every point beyond is skipped anyway.
            for (int x = std::max(rect.minX, -1); x <= std::min(rect.maxX, w); ++x)
                for (int y = std::max(rect.minY, -1); y <= std::min(rect.maxY, h + 1); ++y) {
                    if (x < 0 || x > w - 1 || y < 0 || y > h) continue;
                    const int64_t dx = x - rect.centerX, dy = y - rect.centerY;
                    if (rect.isCircle && dx * dx + dy * dy >= int64_t(radius) * radius) continue;
                    if (type == DRAW_COPY) slow.draw->onDrawCopyImage(x, y);
                    if (type == DRAW_COVER) slow.draw->onDrawCoverImage(rect, x, y);
                    if (type == DRAW_CLEAR) slow.draw->onDrawClearImage(x, y);
                }
        ASSERT_EQ(fast.draw->getIsChanged(), slow.draw->getIsChanged()) << "round " << round;
        ASSERT_EQ(0, std::memcmp(fast.canvas->getData(), slow.canvas->getData(), fast.canvas->getDataLen()))
            << "round " << round << " mode " << type;
    }
}

// The runs work four, eight or sixteen pixels at a time (clear in integers); at every width the
// processor offers they must give the bytes of the one-pixel operations for every pair of
// canvas and draw bytes, and leave the pixels after a run alone when they finish it as a
// partial group.
void runsMatchTheOnePixelOperations();
TEST(PaintBrush, RunsMatchTheOnePixelOperations) {
    for (bool widest : {true, false}) {
        SCOPED_TRACE(drawpixel::useWidestLanes(widest) ? "sixteen pixels a step" : "narrower steps");
        runsMatchTheOnePixelOperations();
    }
    drawpixel::useWidestLanes(true);
}

void runsMatchTheOnePixelOperations() {
    std::vector<uint8_t> canvas(65536), draw(65536);
    for (size_t i = 0; i < canvas.size(); ++i) {
        canvas[i] = uint8_t(i >> 8);
        draw[i] = uint8_t(i);
    }
    std::vector<uint8_t> expected = canvas, runs = canvas;
    for (size_t p = 0; p < canvas.size(); p += 4) drawpixel::clear(&expected[p], &draw[p]);
    drawpixel::clearRun(runs.data(), draw.data(), int(canvas.size() / 4), canvas.size());
    EXPECT_EQ(runs, expected);

    for (int64_t r : {1, 15, 30})
        for (int64_t d = 0; d <= r; ++d) {
            std::vector<drawpixel::CoverWeight> weights(canvas.size() / 4 + 15, drawpixel::coverWeight(r, d));
            expected = canvas;
            runs = canvas;
            for (size_t p = 0; p < canvas.size(); p += 4)
                drawpixel::cover(&expected[p], &draw[p], weights[0]);
            drawpixel::coverRun(runs.data(), draw.data(), weights.data(), nullptr, int(canvas.size() / 4),
                                canvas.size());
            ASSERT_EQ(runs, expected) << "r " << r << " d " << d;
        }

    // Runs of 1 … 35 pixels in a row of 40 (whole groups of sixteen, eight and four, and
    // partial ones), with the rest of the row readable or not; the mask is open on every pixel
    // but the third, the eleventh and the twenty-second.
    constexpr int kRow = 40;
    constexpr size_t kRowBytes = 4 * kRow;
    std::vector<uint8_t> mask(kRowBytes, 255);
    mask[2 * 4 + 3] = 0;
    mask[10 * 4 + 3] = 0;
    mask[21 * 4 + 3] = 0;
    const std::vector<drawpixel::CoverWeight> weights(kRow + 15, drawpixel::coverWeight(10, 2));
    for (int pixels = 1; pixels <= 35; ++pixels)
        for (size_t readable : {size_t(4 * pixels), kRowBytes})
            for (int mode = 0; mode < 4; ++mode) {
                std::vector<uint8_t> row(canvas.begin(), canvas.begin() + kRowBytes), want = row;
                for (int i = 0; i < pixels; ++i) {
                    uint8_t* c = &want[size_t(4 * i)];
                    const uint8_t* d = &draw[size_t(4 * i)];
                    const bool open = i != 2 && i != 10 && i != 21;
                    if (mode == 0) drawpixel::clear(c, d);
                    if (mode == 1) drawpixel::cover(c, d, weights[0]);
                    if (mode == 2 && open) drawpixel::cover(c, d, weights[0]);
                    if (mode == 3 && open) drawpixel::copy(c, d);
                }
                bool any = true;
                if (mode == 0) drawpixel::clearRun(row.data(), draw.data(), pixels, readable);
                if (mode == 1)
                    any = drawpixel::coverRun(row.data(), draw.data(), weights.data(), nullptr, pixels,
                                              readable);
                if (mode == 2)
                    any = drawpixel::coverRun(row.data(), draw.data(), weights.data(), mask.data(), pixels,
                                              readable);
                if (mode == 3)
                    any = drawpixel::copyMaskedRun(row.data(), draw.data(), mask.data(), pixels, readable);
                EXPECT_EQ(row, want) << pixels << " pixels, mode " << mode << ", " << readable << " readable";
                EXPECT_TRUE(any);
            }
    // A run that is all shut reports nothing.
    std::vector<uint8_t> shut(kRowBytes, 0), row(canvas.begin(), canvas.begin() + kRowBytes);
    for (int pixels : {5, 13, 29}) {
        EXPECT_FALSE(drawpixel::copyMaskedRun(row.data(), draw.data(), shut.data(), pixels, kRowBytes));
        EXPECT_FALSE(
            drawpixel::coverRun(row.data(), draw.data(), weights.data(), shut.data(), pixels, kRowBytes));
    }
}

}  // namespace
