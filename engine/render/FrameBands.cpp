#include "engine/render/FrameBands.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/render/PixmanHandle.h"

namespace engine {

struct FrameBands::Band {
    Compositor compositor;
    Pixels frame;
    PixmanImage frameImage;
    struct Wrapped {
        Pixels pixels;
        PixmanImage image;
    };
    std::unordered_map<const uint32_t*, Wrapped> sources;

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

int clampedInt(double v) {
    return int(std::clamp(v, -1e9, 1e9));
}

}  // namespace

FrameBands::FrameBands(int threads) : _pool(threads) {
    for (int i = 0; i < 2 * _pool.threads(); ++i) _bands.push_back(std::make_unique<Band>());
}

FrameBands::~FrameBands() {
    for (Ref* r : _kept) r->release();
}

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
    if (!std::isfinite(minX + maxX + minY + maxY)) {
        op.x0 = op.y0 = -1000000000, op.x1 = op.y1 = 1000000000;
        return;
    }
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
    const bool copied = toPixel.a == 1 && toPixel.b == 0 && toPixel.c == 0 && toPixel.d == 1 &&
                        toPixel.tx == std::floor(toPixel.tx) && toPixel.ty == std::floor(toPixel.ty);
    op.weight = copied && !triangles ? 1 : 3;
    bound(op, _points.data() + op.firstPoint, op.pointCount);
    if (!triangles) _points.resize(op.firstPoint);  // the corners were only for the bounds
    _ops.push_back(op);
}

void FrameBands::addQuad(const PointD corners[4], Color4B colour, BlendMode blend) {
    Op op;
    op.quad = true;
    op.tint = colour, op.blend = blend;
    op.firstPoint = _points.size();
    op.pointCount = 4;
    _points.insert(_points.end(), corners, corners + 4);
    bound(op, corners, 4);
    _ops.push_back(op);
}

void FrameBands::splitRows(int width, int height, int bands) {
    // Work per row: the width of every draw crossing it, and a little for the row itself.
    _rowCost.assign(size_t(height) + 1, 0);
    for (const Op& op : _ops) {
        const int y0 = std::clamp(op.y0, 0, height), y1 = std::clamp(op.y1, 0, height);
        if (y0 >= y1) continue;
        const int64_t w = int64_t(std::clamp(op.x1, 0, width) - std::clamp(op.x0, 0, width)) * op.weight;
        _rowCost[size_t(y0)] += w;
        _rowCost[size_t(y1)] -= w;
    }
    int64_t total = 0, running = 0;
    for (int y = 0; y < height; ++y) {
        running += _rowCost[size_t(y)];
        _rowCost[size_t(y)] = running + width / 16 + 1;
        total += _rowCost[size_t(y)];
    }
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
    RenderTarget target = whole;
    target.image = band.target(frame);
    if (!target.image) return;
    target.rowsY0 = _rowEdges[size_t(index)];
    target.rowsY1 = _rowEdges[size_t(index) + 1];
    if (target.rowsY0 >= target.rowsY1) return;
    for (const Op& op : _ops) {
        if (op.y1 <= target.rowsY0 || op.y0 >= target.rowsY1) continue;
        const PointD* points = _points.data() + op.firstPoint;
        if (op.quad) {
            band.compositor.fillQuad(target, points, op.tint, op.blend);
            continue;
        }
        pixman_image_t* source = band.source(op.source);
        if (!source) continue;
        band.compositor.drawImage(target, source, op.width, op.height, op.toPixel,
                                  op.triangles ? points : nullptr, op.triangles ? op.pointCount / 3 : 0,
                                  op.antialias, op.tint, op.blend, op.hints);
    }
    Compositor::resolveClear(target);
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
        target.pendingClear = false;  // every band has cleared its rows
    }
    _ops.clear();
    _points.clear();
    for (Ref* r : _kept) r->release();
    _kept.clear();
}

}  // namespace engine
