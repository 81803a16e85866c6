#pragma once
// The frame's draws kept in order while the scene is walked, then composited in horizontal
// bands, one band per thread. Every band replays the same draws, each clipped to the band's
// rows with every decision still made from the whole draw, so the frame is the same to the
// byte as drawn on one thread. Band heights follow the recorded draws' rows so that each band
// holds about the same work. Internal to the renderer: recorded and flushed from its thread.
#include <pixman.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/BandPool.h"
#include "engine/render/Compositor.h"

namespace engine {

class Ref;

class FrameBands {
public:
    explicit FrameBands(int threads);
    ~FrameBands();
    FrameBands(const FrameBands&) = delete;
    FrameBands& operator=(const FrameBands&) = delete;

    int threads() const { return _pool.threads(); }
    // Draws are about to be recorded: the workers get ready meanwhile.
    void prepare() { _pool.prepare(); }
    bool empty() const { return _ops.empty(); }

    // Keeps `object` alive until the draws recorded so far are composited.
    void keep(Ref* object);
    // Draws as Compositor::drawImage and fillQuad take them. Only the pixels of `image` are
    // kept (read when composited): they must stay unchanged until the flush.
    void addImage(pixman_image_t* image, int width, int height, const Affine2D& toPixel,
                  const PointD* triangles, size_t triangleCount, bool antialias, Color4B tint,
                  BlendMode blend, SourceHints hints);
    void addQuad(const PointD corners[4], Color4B colour, BlendMode blend);
    // Clipping: draws recorded from here on go into `layer` (a clip's content, whose pixel
    // (0, 0) is frame pixel (x0, y0)) instead of the frame, until addClip; null: the frame.
    // The layer starts as it is when composited (the caller zeroes it).
    void drawIntoLayer(pixman_image_t* layer, int x0, int y0);
    // The layer composited OVER the frame's `region` through `mask` (a8, frame-sized;
    // inverted first when `inverted`), then the mask zeroed within `dirty`, band by band.
    void addClip(pixman_image_t* mask, const PixelBox& region, const PixelBox& dirty, bool inverted);
    // Composites the recorded draws into `target` (a whole colour target, rows top-down), its
    // pending clear included when there were any, and forgets them.
    void flush(RenderTarget& target);

private:
    // Pixels to read: the draws' sources are wrapped afresh on each band's thread, since
    // compositing sets a pixman image's transform and filter.
    struct Pixels {
        uint32_t* data = nullptr;
        int width = 0, height = 0, strideBytes = 0;
        pixman_format_code_t format = PIXMAN_a8r8g8b8;
        bool operator==(const Pixels&) const = default;
    };
    struct Layer {
        Pixels pixels;
        int x0 = 0, y0 = 0;
    };
    struct Op {
        enum class Kind : uint8_t { Image, Quad, Clip } kind = Kind::Image;
        int layer = -1;  // in _layers; -1: the frame
        // Clip: the mask, the region composited and the mask's rows to zero.
        Pixels mask;
        PixelBox region, dirty;
        bool inverted = false;
        Pixels source;
        int width = 0, height = 0;
        Affine2D toPixel;
        size_t firstPoint = 0, pointCount = 0;  // in _points: triangles, or a quad's corners
        bool triangles = false, antialias = true;
        Color4B tint;
        BlendMode blend = BlendMode::Normal;
        SourceHints hints;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels it may touch, a little wide
        int weight = 1;                      // rough work per pixel: a resampled picture costs more
    };
    struct Band;

    static Pixels pixelsOf(pixman_image_t* image);
    void bound(Op& op, const PointD* points, size_t count);
    // Splits the target's rows into bands of about equal work.
    void splitRows(int width, int height, int bands);
    void drawBand(int band, const RenderTarget& whole, const Pixels& frame);
    void clipBand(const Op& op, RenderTarget& frame, Band& band);
    void push(Op& op);

    BandPool _pool;
    std::vector<std::unique_ptr<Band>> _bands;
    std::vector<Op> _ops;
    std::vector<PointD> _points;
    std::vector<Ref*> _kept;
    std::vector<Layer> _layers;
    int _layer = -1;                // where draws go now
    std::vector<int> _rowEdges;     // band b holds rows [_rowEdges[b], _rowEdges[b + 1])
    std::vector<int64_t> _rowCost;  // scratch for splitRows
};

}  // namespace engine
