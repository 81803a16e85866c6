#pragma once
// Cover mode: a soft brush that moves each canvas pixel inside the mask toward the draw image
// by a weight of 0.2 at the footprint's centre falling to 0 at the brush radius. Main thread only.
#include <vector>

#include "game/paint/DrawClearManager.h"
#include "game/paint/DrawPixel.h"
#include "game/paint/DrawPixelRuns.h"
#include "game/paint/DrawSweep.h"

class DrawCoverManager : public DrawClearManager {
public:
    ~DrawCoverManager() override = default;

    // Sweeps the rectangles of drawList in cover mode; isChanged tells whether a pixel was written.
    // A radius of 0 or less paints nothing (the weight divides by it).
    void drawCoverData();
    // Cover on canvas point (x, y) of footprint `rect` (only its centre is read). Skipped: points
    // the mask forbids, points the canvas or draw image has no pixel for, and points farther
    // than the radius from the centre (a strip queued with a larger brush), where the weight
    // would turn negative.
    void onDrawCoverImage(DrawRect rect, int x, int y);

private:
    // The weight for canvas point (x, y) of `rect` with radius r; false beyond the radius.
    static bool weightAt(int64_t r, const DrawRect& rect, int x, int y, drawpixel::CoverWeight& weight);
    // Fills the tables for radius r when it is small enough to keep them.
    bool prepareTables(int64_t r);

    // The weights are the same for every footprint of one radius: kept per radius (up to
    // kTableRadius) rather than a root and a division per pixel. For each |dy| ≤ r: the widest
    // |dx| still within the radius, and the weights for dx = −r … r.
    static constexpr int64_t kTableRadius = 128;
    int64_t _tableRadius = -1;
    std::vector<int32_t> _reach;
    std::vector<drawpixel::CoverWeight> _rowWeights;
    std::vector<drawpixel::CoverWeight> _runWeights;  // one run's, when no table fits
    std::vector<DrawSpan> _spans;                     // one footprint's runs
    std::vector<drawpixel::CoverRow> _rows;           // and its rows for coverRows
};
