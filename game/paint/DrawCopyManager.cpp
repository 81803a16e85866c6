/*
 * Copies draw-image pixels into the canvas where the mask allows, for a batch of rectangles or for
 * one point. Each span of a batch takes one of three paths: a plain copy without a mask, a masked
 * run when mask and canvas have the same size, or a test per pixel for a mask of another size.
 */
#include "game/paint/DrawCopyManager.h"

#include "game/paint/DrawPixelRuns.h"
#include "game/paint/DrawSweep.h"

using namespace engine;

void DrawCopyManager::drawCopyData() {
    isChanged = false;
    Image* canvas = getInitImage();
    const Image* draw = getDrawImage();
    if (!canvas || !draw) return;
    prepareDirty();
    startMarking();
    uint8_t* to = canvas->getData();
    const uint8_t* from = draw->getData();
    const Image* mask = getRangeImage();
    // A mask of the canvas's size has its pixel at the canvas's offset.
    const bool alignedMask =
        mask && mask->getWidth() == canvas->getWidth() && mask->getHeight() == canvas->getHeight();
    drawsweep::forEachSpan(
        drawList, canvas->getWidth(), canvas->getHeight(), getRadius(), draw->getDataLen(),
        [&](const DrawSpan& span) {
            if (!mask) {
                drawpixel::copy(to + span.offset, from + span.offset, size_t(span.count));
                markDirtyOnce(span.rect);
                isChanged = true;
                return;
            }
            if (alignedMask) {
                // The result decides whether the rectangle is marked and isChanged is set.
                if (drawpixel::copyMaskedRun(to + span.offset, from + span.offset,
                                             mask->getData() + span.offset, span.count, span.readable)) {
                    markDirtyOnce(span.rect);
                    isChanged = true;
                }
                return;
            }
            size_t o = span.offset;
            // The offset advances in the loop header, so a pixel skipped by `continue` still moves
            // it: x = 10, 11, 12 use o, o + 4, o + 8.
            for (int x = span.x; x < span.x + span.count; ++x, o += 4) {
                if (!getIsRange(x, span.y)) continue;
                drawpixel::copy(to + o, from + o);
                markDirtyOnce(span.rect);
                isChanged = true;
            }
        });
}

void DrawCopyManager::onDrawCopyImage(int x, int y) {
    if (!getIsRange(x, y)) return;
    const int64_t offset = paintOffset(x, y);
    if (offset < 0) return;
    prepareDirty();
    drawpixel::copy(getInitImage()->getData() + offset, getDrawImage()->getData() + offset);
    markDirty(x, y, 1);
    isChanged = true;
}
