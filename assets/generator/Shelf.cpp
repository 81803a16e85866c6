/*
 * Places rectangles in rows, tallest first, on a page whose width is estimated from their total
 * area. Sorting indices instead of the rectangles lets results go back into their input positions.
 */
#include "assets/generator/Shelf.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace assetgen {

ShelfLayout packShelves(const std::vector<PackedRect>& sizes, int padding, int maxWidth) {
    ShelfLayout out;
    out.rects = sizes;
    if (sizes.empty()) return out;
    double area = 0;
    int widest = 0;
    for (const auto& r : sizes) {
        area += double(r.w + padding) * (r.h + padding);
        widest = std::max(widest, r.w + 2 * padding);
    }
    int width = int(std::ceil(std::sqrt(area) * 1.15));
    width = std::max(widest, std::min(width, maxWidth));
    // Rounds up to a multiple of four, so 101 becomes 104.
    width = (width + 3) / 4 * 4;

    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sizes[a].h > sizes[b].h; });

    int x = padding, y = padding, shelfH = 0;
    for (size_t i : order) {
        PackedRect& r = out.rects[i];
        // The second test keeps a shelf's first rectangle in place, so no shelf is left empty.
        if (x + r.w + padding > width && x > padding) {
            y += shelfH + padding;
            x = padding;
            shelfH = 0;
        }
        r.x = x;
        r.y = y;
        x += r.w + padding;
        shelfH = std::max(shelfH, r.h);
    }
    out.width = width;
    out.height = (y + shelfH + padding + 3) / 4 * 4;
    return out;
}

}  // namespace assetgen
