#pragma once
// The sweep every brush mode shares: the points of each rectangle, in list order, that lie on
// the canvas (0 ≤ x ≤ W − 1, 0 < y ≤ H; y = 0 addresses nothing) and, for a circle, strictly
// inside radius r of its centre. They are handed out as runs along one canvas row, which are
// contiguous in memory. Within one rectangle every point is a different pixel and a pixel
// operation touches only its own pixel, so visiting rows instead of columns gives the same
// bytes. Runs are also cut where the draw image has no more data (a draw image smaller than
// the canvas, or an empty one, is never read past its end).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/paint/DrawTypes.h"

struct DrawSpan {
    const DrawRect& rect;
    int x;          // first column
    int y;          // row coordinate (y up)
    int count;      // pixels, x … x + count − 1
    size_t offset;  // byte offset of (x, y) in the canvas and in the draw image
    // Bytes from `offset` on that the canvas, the draw image and a mask of the canvas's size all hold.
    size_t readable;
};

namespace drawsweep {

// The largest k ≥ 0 with k² < m, for m ≥ 1.
inline int64_t floorSqrtBelow(int64_t m) {
    int64_t k = int64_t(std::sqrt(double(m - 1)));
    while (k > 0 && k * k >= m) --k;
    while ((k + 1) * (k + 1) < m) ++k;
    return k;
}

// Half widths k(|dy|) of the circle of radius r (|dy| < r), kept for the last radius asked for:
// every dab of a sweep has the same radius.
inline const std::vector<int32_t>& circleHalfWidths(int64_t r) {
    static std::vector<int32_t> widths;
    static int64_t cached = -1;
    if (r != cached) {
        widths.resize(size_t(r));
        for (int64_t dy = 0; dy < r; ++dy) widths[size_t(dy)] = int32_t(floorSqrtBelow(r * r - dy * dy));
        cached = r;
    }
    return widths;
}

// Calls op(const DrawSpan&) for every run of `rects` on a width × height canvas.
template <class Op>
void forEachSpan(const std::vector<DrawRect>& rects, int width, int height, int radius, size_t drawLength,
                 Op&& op) {
    if (width <= 0 || height <= 0) return;
    const int64_t r = radius;
    // Radii beyond any picture's size are not worth a table.
    const std::vector<int32_t>* widths = r > 0 && r <= 4096 ? &circleHalfWidths(r) : nullptr;
    const int64_t rowBytes = 4 * int64_t(width);
    const size_t limit = std::min(size_t(rowBytes) * size_t(height), drawLength);
    for (const DrawRect& rect : rects) {
        if (rect.isCircle && r <= 0) continue;
        int64_t x0 = std::max<int64_t>(rect.minX, 0), x1 = std::min<int64_t>(rect.maxX, width - 1);
        int64_t y0 = std::max<int64_t>(rect.minY, 1), y1 = std::min<int64_t>(rect.maxY, height);
        if (rect.isCircle) {
            y0 = std::max<int64_t>(y0, int64_t(rect.centerY) - r + 1);
            y1 = std::min<int64_t>(y1, int64_t(rect.centerY) + r - 1);
        }
        if (x0 > x1 || y0 > y1) continue;
        for (int64_t y = y0; y <= y1; ++y) {
            int64_t xa = x0, xb = x1;
            if (rect.isCircle) {
                const int64_t dy = y - rect.centerY, ady = dy < 0 ? -dy : dy;
                const int64_t k = widths ? (*widths)[size_t(ady)] : floorSqrtBelow(r * r - dy * dy);
                xa = std::max<int64_t>(xa, rect.centerX - k);
                xb = std::min<int64_t>(xb, rect.centerX + k);
                if (xa > xb) continue;
            }
            const size_t offset = size_t(4 * xa + rowBytes * (height - y));
            if (offset >= limit) continue;
            const int64_t fit = int64_t((limit - offset) / 4);
            const int count = int(std::min<int64_t>(xb - xa + 1, fit));
            if (count <= 0) continue;
            op(DrawSpan{rect, int(xa), int(y), count, offset, limit - offset});
        }
    }
}

// Calls op(const DrawRect&, const std::vector<DrawSpan>&) once for every rectangle of `rects`
// that has runs, with its runs in order, so that a footprint's rows go to the pixel loops in one
// call. `runs` is the caller's buffer.
template <class Op>
void forEachFootprint(const std::vector<DrawRect>& rects, int width, int height, int radius,
                      size_t drawLength, std::vector<DrawSpan>& runs, Op&& op) {
    runs.clear();
    forEachSpan(rects, width, height, radius, drawLength, [&](const DrawSpan& span) {
        if (!runs.empty() && &runs.front().rect != &span.rect) {
            op(runs.front().rect, runs);
            runs.clear();
        }
        runs.push_back(span);
    });
    if (!runs.empty()) op(runs.front().rect, runs);
    runs.clear();
}

}  // namespace drawsweep
