/*
 * Records draws, layers and clips as a list of operations, then replays the whole list once per
 * horizontal band on a thread pool. Recording fills _ops, _points and _layers; flush splits the
 * rows by estimated cost, runs drawBand for each band, then empties the lists and releases the
 * kept objects. While bands run, the shared lists are only read, and what a thread changes belongs
 * to its own Band or its own rows. Sources must keep their pixels, and kept objects their
 * references, until flush has finished.
 */
#include "engine/render/FrameBands.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/render/PixmanHandle.h"

namespace engine {

// What one band needs to draw without sharing pixman images or a compositor with another thread.
// The wrappers own no pixels and outlive a flush, so a buffer drawn again in the next frame needs
// no new one.
struct FrameBands::Band {
    Compositor compositor;
    Pixels frame;
    PixmanImage frameImage;
    struct Wrapped {
        Pixels pixels;
        PixmanImage image;
    };
    std::unordered_map<const uint32_t*, Wrapped> sources;
    std::vector<RenderTarget> layers;  // the flush's layers as this band's targets

    pixman_image_t* wrap(const Pixels& p, PixmanImage& image) {
        image.reset(pixman_image_create_bits(p.format, p.width, p.height, p.data, p.strideBytes));
        return image.get();
    }
    pixman_image_t* target(const Pixels& p) {
        if (frameImage && frame == p) return frameImage.get();
        frame = p;
        return wrap(p, frameImage);
    }
    pixman_image_t* source(const Pixels& p) {
        // Addresses of buffers freed since are never read: only a live buffer of the same shape
        // at the same address finds its old wrapper, which then shows that buffer.
        if (sources.size() > 4096) sources.clear();
        Wrapped& w = sources[p.data];
        // An address may come back with another size, stride or format, and the old wrapper would
        // then misread it.
        if (!w.image || !(w.pixels == p)) {
            w.pixels = p;
            wrap(p, w.image);
        }
        return w.image.get();
    }
};

FrameBands::Pixels FrameBands::pixelsOf(pixman_image_t* image) {
    Pixels p;
    p.data = pixman_image_get_data(image);
    p.width = pixman_image_get_width(image);
    p.height = pixman_image_get_height(image);
    p.strideBytes = pixman_image_get_stride(image);
    p.format = pixman_image_get_format(image);
    return p;
}

namespace {

// The limit of a billion leaves room in an int for the one-pixel margin and a layer's offset. NaN
// must be ruled out beforehand, as bound does.
int clampedInt(double v) {
    return int(std::clamp(v, -1e9, 1e9));
}

}  // namespace

FrameBands::FrameBands(int threads) : _pool(threads) {
    // Two per thread, the most that flush will ask for.
    for (int i = 0; i < 2 * _pool.threads(); ++i) _bands.push_back(std::make_unique<Band>());
}

FrameBands::~FrameBands() {
    for (Ref* r : _kept) r->release();
}

// Each call takes a reference of its own, so an object kept twice is also released twice.
void FrameBands::keep(Ref* object) {
    if (!object) return;
    object->retain();
    _kept.push_back(object);
}

void FrameBands::bound(Op& op, const PointD* points, size_t count) {
    double minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (size_t i = 1; i < count; ++i) {
        minX = std::min(minX, points[i].x), maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y), maxY = std::max(maxY, points[i].y);
    }
    // Non-finite extremes can't be turned into ints, so the box becomes huge and no band skips the
    // draw.
    if (!std::isfinite(minX + maxX + minY + maxY)) {
        op.x0 = op.y0 = -1000000000, op.x1 = op.y1 = 1000000000;
        return;
    }
    // One pixel wider than the rounded box: x from 2.3 to 5.0 gives x0 = 1 and x1 = 6.
    op.x0 = clampedInt(std::floor(minX)) - 1, op.x1 = clampedInt(std::ceil(maxX)) + 1;
    op.y0 = clampedInt(std::floor(minY)) - 1, op.y1 = clampedInt(std::ceil(maxY)) + 1;
}

void FrameBands::addImage(pixman_image_t* image, int width, int height, const Affine2D& toPixel,
                          const PointD* triangles, size_t triangleCount, bool antialias, Color4B tint,
                          BlendMode blend, SourceHints hints) {
    if (!image) return;
    Op op;
    op.source = pixelsOf(image);
    op.width = width, op.height = height;
    op.toPixel = toPixel;
    op.antialias = antialias, op.tint = tint, op.blend = blend, op.hints = hints;
    // An index and not a pointer, because _points may move as later draws are added.
    op.firstPoint = _points.size();
    if (triangles) {
        op.triangles = true;
        op.pointCount = triangleCount * 3;
        _points.insert(_points.end(), triangles, triangles + op.pointCount);
    } else {
        const PointD corners[4] = {toPixel.apply({0, 0}), toPixel.apply({double(width), 0}),
                                   toPixel.apply({double(width), double(height)}),
                                   toPixel.apply({0, double(height)})};
        _points.insert(_points.end(), corners, corners + 4);
        op.pointCount = 4;
    }
    if (op.pointCount == 0) return;
    // Only an unscaled picture at a whole-pixel offset counts as a copy: tx = 12 has weight 1, tx
    // = 12.5 has weight 3. The weight steers splitRows alone and never the pixels.
    const bool copied = toPixel.a == 1 && toPixel.b == 0 && toPixel.c == 0 && toPixel.d == 1 &&
                        toPixel.tx == std::floor(toPixel.tx) && toPixel.ty == std::floor(toPixel.ty);
    op.weight = copied && !triangles ? 1 : 3;
    bound(op, _points.data() + op.firstPoint, op.pointCount);
    if (!triangles) _points.resize(op.firstPoint);  // the corners were only for the bounds
    push(op);
}

// Points and transforms stay in the layer's own pixels; only the bounds move to the frame, where
// bands are cut. A draw at rows 5 to 10 of a layer with y0 = 100 is tested as rows 105 to 110.
void FrameBands::push(Op& op) {
    op.layer = _layer;
    if (_layer >= 0) {  // bounds in frame pixels
        const Layer& l = _layers[size_t(_layer)];
        op.x0 += l.x0, op.x1 += l.x0, op.y0 += l.y0, op.y1 += l.y0;
    }
    _ops.push_back(op);
}

void FrameBands::drawIntoLayer(pixman_image_t* layer, int x0, int y0) {
    if (!layer) {
        _layer = -1;
        return;
    }
    _layers.push_back({pixelsOf(layer), x0, y0});
    _layer = int(_layers.size()) - 1;
}

void FrameBands::addClip(pixman_image_t* mask, const PixelBox& region, const PixelBox& dirty, bool inverted) {
    if (_layer < 0 || !mask) return;
    Op op;
    op.kind = Op::Kind::Clip;
    op.layer = _layer;
    op.mask = pixelsOf(mask);
    op.region = region, op.dirty = dirty, op.inverted = inverted;
    // These are frame pixels already, so the op bypasses push, which would add the layer's offset.
    // Bands outside the rows of `dirty` skip the clip altogether, so `dirty` has to cover the rows
    // of `region`.
    op.x0 = dirty.x0, op.y0 = dirty.y0, op.x1 = dirty.x1, op.y1 = dirty.y1;
    _ops.push_back(op);
    _layer = -1;
}

void FrameBands::addQuad(const PointD corners[4], Color4B colour, BlendMode blend) {
    Op op;
    op.kind = Op::Kind::Quad;
    op.tint = colour, op.blend = blend;
    op.firstPoint = _points.size();
    op.pointCount = 4;
    _points.insert(_points.end(), corners, corners + 4);
    bound(op, corners, 4);
    push(op);
}

void FrameBands::splitRows(int width, int height, int bands) {
    // Work per row: the width of every draw crossing it, and a little for the row itself.
    _rowCost.assign(size_t(height) + 1, 0);
    for (const Op& op : _ops) {
        const int y0 = std::clamp(op.y0, 0, height), y1 = std::clamp(op.y1, 0, height);
        if (y0 >= y1) continue;
        const int64_t w = int64_t(std::clamp(op.x1, 0, width) - std::clamp(op.x0, 0, width)) * op.weight;
        // Only the first row and the row past the last are marked; the running sum below spreads
        // the cost over the rows between, whatever the draw's height.
        _rowCost[size_t(y0)] += w;
        _rowCost[size_t(y1)] -= w;
    }
    int64_t total = 0, running = 0;
    for (int y = 0; y < height; ++y) {
        running += _rowCost[size_t(y)];
        _rowCost[size_t(y)] = running + width / 16 + 1;
        total += _rowCost[size_t(y)];
    }
    // Four rows costing 18, 2, 2 and 2 total 24. For two bands the first edge falls where sum * 2
    // reaches 24, which is after row 0 (36), so band 0 gets that row alone. A very heavy row can
    // pass several shares at once and leave empty bands, which drawBand skips.
    _rowEdges.assign(size_t(bands) + 1, height);
    _rowEdges[0] = 0;
    int64_t sum = 0;
    int band = 1;
    for (int y = 0; y < height && band < bands; ++y) {
        sum += _rowCost[size_t(y)];
        while (band < bands && sum * bands >= total * band) _rowEdges[size_t(band++)] = y + 1;
    }
}

void FrameBands::drawBand(int index, const RenderTarget& whole, const Pixels& frame) {
    Band& band = *_bands[size_t(index)];
    // A copy per band, so that each one tracks its pending clear and row limits by itself.
    RenderTarget target = whole;
    target.image = band.target(frame);
    if (!target.image) return;
    const int y0 = _rowEdges[size_t(index)], y1 = _rowEdges[size_t(index) + 1];
    if (y0 >= y1) return;
    target.rowsY0 = y0, target.rowsY1 = y1;
    // Each layer's rows that lie in this band's rows of the frame.
    band.layers.assign(_layers.size(), RenderTarget{});
    for (size_t i = 0; i < _layers.size(); ++i) {
        RenderTarget& t = band.layers[i];
        t.image = band.source(_layers[i].pixels);
        t.width = _layers[i].pixels.width, t.height = _layers[i].pixels.height;
        // For a layer with y0 = 100, frame rows 150 to 200 are layer rows 50 to 100.
        t.rowsY0 = y0 - _layers[i].y0, t.rowsY1 = y1 - _layers[i].y0;
    }
    for (const Op& op : _ops) {
        // Skipping keeps the recorded order of the remaining draws, which blending depends on.
        if (op.y1 <= y0 || op.y0 >= y1) continue;
        if (op.kind == Op::Kind::Clip) {
            clipBand(op, target, band);
            continue;
        }
        RenderTarget& into = op.layer < 0 ? target : band.layers[size_t(op.layer)];
        if (!into.image) continue;
        const PointD* points = _points.data() + op.firstPoint;
        if (op.kind == Op::Kind::Quad) {
            band.compositor.fillQuad(into, points, op.tint, op.blend);
            continue;
        }
        pixman_image_t* source = band.source(op.source);
        if (!source) continue;
        band.compositor.drawImage(into, source, op.width, op.height, op.toPixel,
                                  op.triangles ? points : nullptr, op.triangles ? op.pointCount / 3 : 0,
                                  op.antialias, op.tint, op.blend, op.hints);
    }
    // A band that no draw reached still has its rows to clear.
    Compositor::resolveClear(target);
}

void FrameBands::clipBand(const Op& op, RenderTarget& frame, Band& band) {
    // The clip blends with what is in the frame, so a clear still pending has to happen first.
    Compositor::resolveClear(frame);
    pixman_image_t* content = band.source(_layers[size_t(op.layer)].pixels);
    pixman_image_t* mask = band.source(op.mask);
    if (content && mask) Compositor::compositeClip(frame, content, mask, op.region, op.dirty, op.inverted);
}

void FrameBands::flush(RenderTarget& target) {
    if (!_ops.empty() && target.kind == RenderTarget::Kind::Colour && target.image) {
        // Twice as many bands as threads, taken as threads come free: a thread that starts
        // late or meets heavier rows than estimated holds the others up less.
        const int bands = std::clamp(std::min(2 * _pool.threads(), target.height), 1, int(_bands.size()));
        splitRows(target.width, target.height, bands);
        const Pixels frame = pixelsOf(target.image);
        const RenderTarget whole = target;
        _pool.run(bands, [&](int band) { drawBand(band, whole, frame); });
        // Without any draws this isn't reached, and a pending clear stays pending.
        target.pendingClear = false;  // every band has cleared its rows
    }
    // Recorded draws are dropped even when the target could not take them, so nothing holds on to
    // their sources.
    _ops.clear();
    _points.clear();
    // Draws still to come into the open layer go on into it.
    if (_layer >= 0) {
        // Copied out first, because assign overwrites the vector it would be read from. Earlier
        // layers go, and the open one becomes number 0.
        const Layer open = _layers[size_t(_layer)];
        _layers.assign(1, open);
        _layer = 0;
    } else {
        _layers.clear();
    }
    // Only now, with all bands done, may the pixels' owners go away.
    for (Ref* r : _kept) r->release();
    _kept.clear();
}

}  // namespace engine
