#pragma once
// The brush modes on a run of pixels along one canvas row: the same bytes as the one-pixel
// operations of DrawPixel.h, four pixels at a time where the processor allows. `readable` is
// how many bytes from the start of the run may be read (and written back unchanged) in every
// picture involved: a run's last few pixels are then done as one more group of four, the
// pixels beyond the run keeping their bytes. Main thread only.
#include <cstddef>
#include <cstdint>

#include "game/paint/DrawPixel.h"

namespace drawpixel {

// Clear on `pixels` pixels.
void clearRun(uint8_t* canvas, const uint8_t* draw, int pixels, size_t readable);
// Cover with one weight per pixel, where the mask run (pixels at the same positions; null for
// none) has a non-zero alpha; returns whether any pixel was open. The weights are coverWeight's
// (the fast path relies on their range); `weights` must hold fifteen
// more entries past the run (any finite values: those pixels keep their bytes).
bool coverRun(uint8_t* canvas, const uint8_t* draw, const CoverWeight* weights, const uint8_t* mask,
              int pixels, size_t readable);
// One row of a footprint for coverRows.
struct CoverRow {
    size_t offset;  // of the row's first pixel in the canvas, the draw image and the mask
    const CoverWeight* weights;
    int pixels;
    size_t readable;  // bytes from `offset` on, as for coverRun
};
// coverRun on the rows of one footprint (the mask, null for none, of the canvas's size), in one
// call; returns whether any pixel was open. Each row's weights must hold the widest row's
// count rounded up to sixteen, plus fifteen (any finite values past the row's own).
bool coverRows(uint8_t* canvas, const uint8_t* draw, const uint8_t* mask, const CoverRow* rows, int count);
// Copy where the mask run has a non-zero alpha; returns whether any pixel was copied.
bool copyMaskedRun(uint8_t* canvas, const uint8_t* draw, const uint8_t* mask, int pixels, size_t readable);

// Cover takes sixteen pixels a step where the processor has AVX-512 (the default), else eight;
// false keeps it to eight (for tests and benchmarks comparing the two). Returns whether the
// sixteen-pixel steps are in use.
bool useWidestLanes(bool widest);

}  // namespace drawpixel
