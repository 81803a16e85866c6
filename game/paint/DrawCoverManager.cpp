#include "game/paint/DrawCoverManager.h"

#include <algorithm>

#include "game/paint/DrawPixelRuns.h"
#include "game/paint/DrawSweep.h"

using namespace engine;

namespace {

// The whole-pixel distance of (x, y) from the centre when it is within radius r, else -1.
int64_t distanceWithin(int64_t r, const DrawRect& rect, int x, int y) {
    const int64_t dx = int64_t(x) - rect.centerX, dy = int64_t(y) - rect.centerY;
    if (dx < -r || dx > r || dy < -r || dy > r) return -1;
    const int64_t d = drawpixel::coverDistance(dx, dy);
    return d <= r ? d : -1;
}

}  // namespace

bool DrawCoverManager::prepareTables(int64_t r) {
    if (r == _tableRadius) return true;
    if (r > kTableRadius) return false;
    const size_t row = size_t(2 * r + 1);
    _reach.assign(size_t(r + 1), 0);
    // Spare entries at the end for the groups of sixteen of a footprint's rows (a row's weights
    // may start up to 2r into its line of the table and reach a widest row plus thirty past it).
    _rowWeights.assign(size_t(r + 2) * row + 32, drawpixel::CoverWeight{0.0f, 1.0f});
    for (int64_t dy = 0; dy <= r; ++dy)
        for (int64_t dx = -r; dx <= r; ++dx) {
            const int64_t d = drawpixel::coverDistance(dx, dy);
            // The distance grows with |dx|, so the points within reach are one run.
            if (d <= r && dx >= 0) _reach[size_t(dy)] = int32_t(dx);
            _rowWeights[size_t(dy) * row + size_t(dx + r)] =
                d <= r ? drawpixel::coverWeight(r, d) : drawpixel::CoverWeight{0.0f, 1.0f};
        }
    _tableRadius = r;
    return true;
}

bool DrawCoverManager::weightAt(int64_t r, const DrawRect& rect, int x, int y,
                                drawpixel::CoverWeight& weight) {
    const int64_t d = distanceWithin(r, rect, x, y);
    if (d < 0) return false;
    weight = drawpixel::coverWeight(r, d);
    return true;
}

void DrawCoverManager::drawCoverData() {
    isChanged = false;
    Image* canvas = getInitImage();
    const Image* draw = getDrawImage();
    const Image* mask = getRangeImage();
    const int64_t r = getRadius();
    if (!canvas || !draw || r <= 0) return;
    prepareDirty();
    startMarking();
    const bool tables = prepareTables(r);
    uint8_t* to = canvas->getData();
    const uint8_t* from = draw->getData();
    // A mask of the canvas's size has its pixel at the canvas's offset.
    const bool alignedMask =
        mask && mask->getWidth() == canvas->getWidth() && mask->getHeight() == canvas->getHeight();
    const bool fast = tables && (!mask || alignedMask);
    bool changed = false;
    if (fast) {
        // A footprint's rows, each cut to the pixels within reach of the centre (the others keep
        // their bytes), covered in one call.
        drawsweep::forEachFootprint(
            drawList, canvas->getWidth(), canvas->getHeight(), int(r), draw->getDataLen(), _spans,
            [&](const DrawRect& rect, const std::vector<DrawSpan>& spans) {
                _rows.clear();
                const int64_t cx = rect.centerX;
                for (const DrawSpan& span : spans) {
                    const int64_t dy = int64_t(span.y) - rect.centerY, ady = dy < 0 ? -dy : dy;
                    if (ady > r) continue;
                    const int64_t reach = _reach[size_t(ady)];
                    const int64_t xa = std::max<int64_t>(span.x, cx - reach);
                    const int64_t xb = std::min<int64_t>(int64_t(span.x) + span.count - 1, cx + reach);
                    if (xa > xb) continue;
                    const size_t skip = 4 * size_t(xa - span.x);
                    _rows.push_back({span.offset + skip,
                                     &_rowWeights[size_t(ady * (2 * r + 1) + (xa - cx + r))],
                                     int(xb - xa + 1), span.readable - skip});
                }
                if (drawpixel::coverRows(to, from, alignedMask ? mask->getData() : nullptr, _rows.data(),
                                         int(_rows.size()))) {
                    markDirtyOnce(rect);
                    changed = true;
                }
            });
        isChanged = changed;
        return;
    }
    drawsweep::forEachSpan(
        drawList, canvas->getWidth(), canvas->getHeight(), int(r), draw->getDataLen(),
        [&](const DrawSpan& span) {
            const int64_t dy = int64_t(span.y) - span.rect.centerY, ady = dy < 0 ? -dy : dy;
            if (ady > r) return;
            _runWeights.resize(size_t(span.count) + 15, drawpixel::CoverWeight{0.0f, 1.0f});
            bool any = false;
            for (int i = 0; i < span.count; ++i) {
                const int x = span.x + i;
                const bool paint =
                    getIsRange(x, span.y) && weightAt(r, span.rect, x, span.y, _runWeights[size_t(i)]);
                if (!paint) _runWeights[size_t(i)] = {0.0f, 1.0f};  // leaves the pixel as it is
                any |= paint;
            }
            if (!any) return;
            drawpixel::coverRun(to + span.offset, from + span.offset, _runWeights.data(), nullptr, span.count,
                                span.readable);
            markDirtyOnce(span.rect);
            changed = true;
        });
    isChanged = changed;
}

void DrawCoverManager::onDrawCoverImage(DrawRect rect, int x, int y) {
    if (!getIsRange(x, y)) return;
    const int64_t r = getRadius();
    if (r <= 0) return;
    const int64_t d = distanceWithin(r, rect, x, y);
    const int64_t offset = paintOffset(x, y);
    if (d < 0 || offset < 0) return;
    prepareDirty();
    drawpixel::cover(getInitImage()->getData() + offset, getDrawImage()->getData() + offset,
                     drawpixel::coverWeight(r, d));
    markDirty(x, y, 1);
    isChanged = true;
}
