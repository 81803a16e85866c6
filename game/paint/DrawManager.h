#pragma once
// The base of the painting chain: the canvas (the picture being painted), the draw image (the
// finished look the brushes carry into the canvas) and the optional mask (where its alpha is
// zero, copy and cover leave the canvas alone), the brush settings, the three picture caches,
// the rectangles of the current tick and of the queue, the mask test, the sprite refresh and
// the canvas reset. A node only so that it can live in the scene and tick. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "game/paint/DrawTypes.h"

class DrawManager : public engine::Node {
public:
    ~DrawManager() override = default;

    // --- properties (a setter only stores: it neither retains nor checks) ----------------
    // The canvas, borrowed from the canvas cache.
    virtual engine::Image* getInitImage() const { return _initImage; }
    virtual void setInitImage(engine::Image* image) { _initImage = image; }
    // The draw image, borrowed from the draw-image cache.
    virtual engine::Image* getDrawImage() const { return _drawImage; }
    virtual void setDrawImage(engine::Image* image) { _drawImage = image; }
    // The mask, borrowed from the mask cache; null for none.
    virtual engine::Image* getRangeImage() const { return _rangeImage; }
    virtual void setRangeImage(engine::Image* image) { _rangeImage = image; }
    // Fill the gaps between successive touch points with strips.
    virtual bool getIsAuto() const { return _isAuto; }
    virtual void setIsAuto(bool isAuto) { _isAuto = isAuto; }
    // Brush radius in canvas pixels.
    virtual int getRadius() const { return _radius; }
    virtual void setRadius(int radius) { _radius = radius; }
    virtual DRAWTYPE getDrawType() const { return _drawType; }
    virtual void setDrawType(DRAWTYPE type) { _drawType = type; }

    // --- picture caches ------------------------------------------------------------------
    // The cached picture of that file, loaded on first use (an unloadable file gives an empty
    // image, cached all the same). The cache owns the image.
    engine::Image* getInitImageIcon(const std::string& name);
    engine::Image* getDrawImageIcon(const std::string& name);
    // The same for masks; null, without touching the cache, for a name without ".png".
    engine::Image* getRangeImageIcon(const std::string& name);

    // Whether the mask lets canvas point (x, y) be painted: no mask, or a point the mask has no
    // pixel for (as pixelAt answers), passes; otherwise the mask's alpha there must be non-zero.
    bool getIsRange(int x, int y) const;
    // Shows the canvas on the sprite when a pixel was written in the last sweep. The first time
    // (or when the sprite shows another texture, the canvas changed or was reloaded) the whole
    // canvas becomes a new texture; after that only the tiles the brush wrote since the last
    // refresh are premultiplied into that texture in place.
    void addSpriteTexture();
    // Reloads every cached canvas of that file from the file, keeping the image objects, and
    // drops the queued rectangles when the current canvas is among them (they would put the
    // stroke back onto the reset picture). The sprite is left to the caller.
    void clearDrawImage(const std::string& name);

    // The byte offset of canvas point (x, y) — origin bottom left, y up — in `image`:
    // 4 · (x + W · (H − y)); -1 when that is outside the image's data (y = 0 is, for one).
    // A canvas shown on its sprite is a texture whose path is this prefix and the canvas's
    // file, so readers (the state dump) can tell painted pictures and their source apart.
    static constexpr const char* kPaintedPrefix = "painted:";

    static int64_t pixelOffset(const engine::Image* image, int x, int y);
    // The four bytes (R, G, B, A) of canvas point (x, y) of `image`, for reading and writing
    // single pixels: null for x outside 0 ≤ x < W, for y outside 0 < y ≤ H (y = H is the top
    // row) and for a point past the image's data.
    static uint8_t* pixelAt(engine::Image* image, int x, int y);
    static const uint8_t* pixelAt(const engine::Image* image, int x, int y);

    // --- state, for the stroke's users and tests ----------------------------------------
    const std::vector<DrawRect>& getDrawList() const { return drawList; }
    const std::vector<DrawRect>& getPendingList() const { return pendingList; }
    const std::vector<DrawImageIcon>& getInitImageIcons() const { return initImageIcons; }
    const std::vector<DrawImageIcon>& getDrawImageIcons() const { return drawImageIcons; }
    const std::vector<DrawImageIcon>& getRangeImageIcons() const { return rangeImageIcons; }
    bool getIsChanged() const { return isChanged; }
    engine::Sprite* getDrawSprite() const { return drawSprite.get(); }

protected:
    // The byte offset of canvas point (x, y) in the canvas and in the draw image when the point
    // is on the canvas and the draw image holds a pixel there; else -1.
    int64_t paintOffset(int x, int y) const;
    // Sizes the record of written tiles for the current canvas; every sweep and one-point
    // routine calls it before markDirty.
    void prepareDirty();
    // Notes that the brush wrote canvas pixels x … x + count − 1 (count ≥ 1, all on the canvas)
    // of row y (y up), for the next refresh. Called for every run, so kept to a few instructions.
    void markDirty(int x, int y, int count) {
        uint8_t* tiles = _dirtyTiles.data() + size_t((_dirtyHeight - y) / kDirtyTile) * size_t(_dirtyColumns);
        for (int column = x / kDirtyTile, last = (x + count - 1) / kDirtyTile; column <= last; ++column)
            tiles[column] = 1;
        _anyDirty = true;
    }
    // The same for the part of `rect` on the canvas, once per footprint: a sweep calls it when a
    // run of a footprint it has not marked yet is written (the runs of one footprint come
    // together), which costs less than marking every run.
    void markDirtyOnce(const DrawRect& rect) {
        if (&rect == _lastMarked) return;
        _lastMarked = &rect;
        markDirtyRect(rect);
    }
    // A sweep starts: no footprint of it marked yet.
    void startMarking() { _lastMarked = nullptr; }

    // The rectangles swept in the current tick.
    std::vector<DrawRect> drawList;
    // Rectangles from touches not swept yet, oldest first.
    std::vector<DrawRect> pendingList;
    // Picture caches in load order: canvases (kept while this object lives), draw images and
    // masks (emptied after every stroke).
    std::vector<DrawImageIcon> initImageIcons;
    std::vector<DrawImageIcon> drawImageIcons;
    std::vector<DrawImageIcon> rangeImageIcons;
    // A canvas pixel was written in the current sweep.
    bool isChanged = false;
    // The sprite showing the canvas. Retained: the room that owns it may go away while the
    // queue still drains, and the refresh must not touch a freed sprite.
    engine::RefPtr<engine::Sprite> drawSprite;

private:
    // Canvas tiles of kDirtyTile × kDirtyTile pixels (rows from the top) written since the last
    // refresh, for a canvas of _dirtyColumns tiles a row; empty when none were.
    static constexpr int kDirtyTile = 16;
    std::vector<uint8_t> _dirtyTiles;
    int _dirtyColumns = 0, _dirtyWidth = -1, _dirtyHeight = -1;
    bool _anyDirty = false;
    // The texture the last refresh made for _shownCanvas (whose pixels were then at
    // _shownData); a refresh in place needs the sprite to show it still.
    uint64_t _shownTexture = 0;
    const engine::Image* _shownCanvas = nullptr;
    const uint8_t* _shownData = nullptr;

    void refreshDirtyTiles(engine::Texture2D& texture);
    void markDirtyRect(const DrawRect& rect);
    const DrawRect* _lastMarked = nullptr;
    void showWholeCanvas();

    engine::Image* _initImage = nullptr;
    engine::Image* _drawImage = nullptr;
    engine::Image* _rangeImage = nullptr;
    bool _isAuto = false;
    int _radius = 0;
    DRAWTYPE _drawType = DRAW_COPY;
};
