#pragma once
// Copy mode: a hard brush that copies draw-image pixels into the canvas where the mask allows.
// Main thread only.
#include "game/paint/DrawCoverManager.h"

class DrawCopyManager : public DrawCoverManager {
public:
    ~DrawCopyManager() override = default;

    // Sweeps the rectangles of drawList in copy mode; isChanged tells whether a pixel was written.
    void drawCopyData();
    // Copy on canvas point (x, y); skipped where the mask forbids it or the canvas or draw image
    // has no pixel for the point.
    void onDrawCopyImage(int x, int y);
};
