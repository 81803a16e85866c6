#pragma once
// Clear mode: every pass moves each canvas pixel under the brush 40 % of the way toward the
// draw image, ignoring the mask. Main thread only.
#include "game/paint/DrawManager.h"

class DrawClearManager : public DrawManager {
public:
    ~DrawClearManager() override = default;

    // Sweeps the rectangles of drawList in clear mode; isChanged tells whether a pixel was written.
    void drawClearData();
    // Clear on canvas point (x, y); a point the canvas or the draw image has no pixel for is skipped.
    void onDrawClearImage(int x, int y);
};
