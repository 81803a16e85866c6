/*
 * Blends canvas pixels toward the draw image without asking the mask, for a whole batch of
 * rectangles or for one point.
 */
#include "game/paint/DrawClearManager.h"

#include "game/paint/DrawPixelRuns.h"
#include "game/paint/DrawSweep.h"

using namespace engine;

void DrawClearManager::drawClearData() {
    // Reset first, so a return on a missing image reports no change.
    isChanged = false;
    Image* canvas = getInitImage();
    const Image* draw = getDrawImage();
    if (!canvas || !draw) return;
    prepareDirty();
    startMarking();
    uint8_t* to = canvas->getData();
    const uint8_t* from = draw->getData();
    drawsweep::forEachSpan(drawList, canvas->getWidth(), canvas->getHeight(), getRadius(), draw->getDataLen(),
                           [&](const DrawSpan& span) {
                               // One byte offset addresses both images, so their rows must have
                               // the same width for the pixels to line up.
                               drawpixel::clearRun(to + span.offset, from + span.offset, span.count,
                                                   span.readable);
                               markDirtyOnce(span.rect);
                               isChanged = true;
                           });
}

void DrawClearManager::onDrawClearImage(int x, int y) {
    const int64_t offset = paintOffset(x, y);
    // Has to come before both images are dereferenced below.
    if (offset < 0) return;
    prepareDirty();
    drawpixel::clear(getInitImage()->getData() + offset, getDrawImage()->getData() + offset);
    markDirty(x, y, 1);
    isChanged = true;
}
