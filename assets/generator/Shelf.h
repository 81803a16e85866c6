#pragma once
// A simple shelf packer for atlas pages and frame sheets: tallest first, left to right in rows.
#include <vector>

namespace assetgen {

struct PackedRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct ShelfLayout {
    int width = 0, height = 0;
    std::vector<PackedRect> rects;  // in the order of the input sizes
};

// Packs rectangles of the given sizes with `padding` pixels between them. The page width is
// chosen from the total area (at least the widest rectangle, at most `maxWidth` unless one
// rectangle is wider). Deterministic: ties keep the input order.
ShelfLayout packShelves(const std::vector<PackedRect>& sizes, int padding, int maxWidth);

}  // namespace assetgen
