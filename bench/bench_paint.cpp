// One painting tick on a 512 × 512 canvas: 100 copy dabs of radius 15 (with and without a mask),
// 50 cover dabs, 100 clear dabs, the refresh of the canvas's texture (whole, and in place after
// spread dabs or a stroke's tick) and the whole copy tick with its refresh. Each sits beside a memcpy of the
// bytes it touches (4 per painted pixel; the refresh: the canvas), the memory-bandwidth floor. Goals: the
// whole tick at most 2 ms, the pixel loops within 8× of their memcpy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "game/paint/DrawImageManager.h"
#include "game/paint/DrawPixelRuns.h"

using namespace engine;

namespace {

constexpr int kSize = 512;
constexpr int kRadius = 15;

class BenchDraw : public DrawImageManager {
public:
    static BenchDraw* create() { return createObject<BenchDraw>(); }
    using DrawManager::drawList;
    using DrawManager::drawSprite;
    using DrawManager::pendingList;
};

RefPtr<Image> picture(uint8_t seed, bool holes) {
    std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 7 + seed);
    if (holes)  // a mask open on three columns out of four
        for (size_t p = 0; p < rgba.size() / 4; ++p) rgba[p * 4 + 3] = (p % 4) ? 255 : 0;
    Image* image = Image::create();
    image->initWithRawData(rgba.data(), kSize, kSize);
    return image;
}

// Dabs spread over the canvas, all of them on it, as a fast stroke leaves them.
std::vector<DrawRect> dabs(int count) {
    std::vector<DrawRect> rects;
    for (int i = 0; i < count; ++i) {
        int cx = 20 + (i * 37) % 470, cy = 20 + (i * 53) % 470;
        rects.push_back({cx - kRadius, cx + kRadius, cy - kRadius, cy + kRadius, cx, cy, true});
    }
    return rects;
}

// Pixels strictly inside one dab.
size_t dabPixels() {
    size_t n = 0;
    for (int dx = -kRadius; dx <= kRadius; ++dx)
        for (int dy = -kRadius; dy <= kRadius; ++dy) n += dx * dx + dy * dy < kRadius * kRadius;
    return n;
}

struct Setup {
    RefPtr<Image> canvas = picture(1, false), draw = picture(2, false), mask = picture(3, true);
    RefPtr<BenchDraw> painter{BenchDraw::create()};
    RefPtr<Sprite> sprite{Sprite::create()};

    Setup(DRAWTYPE type, bool masked) {
        painter->setInitImage(canvas.get());
        painter->setDrawImage(draw.get());
        painter->setRangeImage(masked ? mask.get() : nullptr);
        painter->setRadius(kRadius);
        painter->setDrawType(type);
    }
};

void sweep(BenchDraw& painter, DRAWTYPE type) {
    if (type == DRAW_COPY) painter.drawCopyData();
    if (type == DRAW_COVER) painter.drawCoverData();
    if (type == DRAW_CLEAR) painter.drawClearData();
}

// args: mode, dab count, masked, steps (1: the widest the processor has; 0: at most eight pixels)
void BM_PaintSweep(benchmark::State& state) {
    const DRAWTYPE type = DRAWTYPE(state.range(0));
    const int count = int(state.range(1));
    Setup setup(type, state.range(2) != 0);
    drawpixel::useWidestLanes(state.range(3) != 0);
    const std::vector<DrawRect> rects = dabs(count);
    for (auto _ : state) {
        setup.painter->drawList = rects;
        sweep(*setup.painter, type);
        benchmark::DoNotOptimize(setup.canvas->getData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(count * dabPixels() * 4));
    drawpixel::useWidestLanes(true);
}
BENCHMARK(BM_PaintSweep)
    ->ArgNames({"mode", "dabs", "mask", "wide"})
    ->Args({DRAW_COPY, 100, 0, 1})
    ->Args({DRAW_COPY, 100, 1, 1})
    ->Args({DRAW_COVER, 50, 0, 1})
    ->Args({DRAW_COVER, 50, 0, 0})
    ->Args({DRAW_COVER, 50, 1, 1})
    ->Args({DRAW_COVER, 50, 1, 0})
    ->Args({DRAW_CLEAR, 100, 0, 1})
    ->Unit(benchmark::kMicrosecond);

// The floor for a sweep of `dabs` dabs: one memcpy of the bytes it touches.
void BM_PaintMemcpy(benchmark::State& state) {
    const size_t bytes = size_t(state.range(0)) * dabPixels() * 4;
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_PaintMemcpy)->ArgName("dabs")->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// What one tick of a stroke queues: a finger moving 99 pixels across the canvas with gap
// filling, a dab and 99 strips (copy mode: ±r across the path, ±5 along it).
std::vector<DrawRect> strokeTick(BenchDraw& painter) {
    painter.pendingList.clear();
    painter.setIsAuto(true);
    painter.onBeganTouch(Vec2(150, 260));
    painter.pendingList.clear();
    painter.onMovedTouch(Vec2(249, 290), true);
    std::vector<DrawRect> rects = painter.pendingList;
    painter.pendingList.clear();
    return rects;
}

// The canvas on the sprite after a sweep. args: 0, the whole canvas as a new texture (a
// stroke's first tick, and every tick before the refresh in place); 1, in place after the 100
// spread dabs; 2, in place after a stroke's tick. The sweep itself is not timed.
void BM_PaintRefresh(benchmark::State& state) {
    Setup setup(DRAW_COPY, false);
    const std::vector<DrawRect> rects = state.range(0) == 2 ? strokeTick(*setup.painter) : dabs(100);
    setup.painter->drawSprite = setup.sprite;
    setup.painter->drawList = rects;
    setup.painter->drawCopyData();
    setup.painter->addSpriteTexture();
    RefPtr<Texture2D> other{Texture2D::create()};
    for (auto _ : state) {
        state.PauseTiming();
        if (state.range(0) == 0) setup.sprite->setTexture(other.get());
        setup.painter->drawList = rects;
        setup.painter->drawCopyData();
        state.ResumeTiming();
        setup.painter->addSpriteTexture();
        AutoreleasePool::getInstance().clear();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}
BENCHMARK(BM_PaintRefresh)->ArgName("layout")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_PaintRefreshMemcpy(benchmark::State& state) {
    const size_t bytes = size_t(kSize) * kSize * 4;
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_PaintRefreshMemcpy)->Unit(benchmark::kMicrosecond);

// The whole tick as the scheduler runs it: 100 queued copy rectangles swept, the canvas shown.
// args: mask; layout (0, the spread dabs; 1, a stroke's tick).
void BM_PaintTick(benchmark::State& state) {
    Setup setup(DRAW_COPY, state.range(0) != 0);
    setup.painter->drawSprite = setup.sprite;
    const std::vector<DrawRect> rects = state.range(1) ? strokeTick(*setup.painter) : dabs(100);
    for (auto _ : state) {
        setup.painter->pendingList = rects;
        setup.painter->update(0.05f);
        AutoreleasePool::getInstance().clear();
    }
}
BENCHMARK(BM_PaintTick)
    ->ArgNames({"mask", "layout"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
