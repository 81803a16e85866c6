/*
 * Draws pictures and plain quads into a render target, either as colour or as marks in an a8
 * stencil, and composites finished content through such a stencil. A draw finds the pixels it
 * touches, settles how its edges are made, clips its outline to triangles if a mask needs them,
 * then takes the fastest route that fits: a fill, a span loop or pixman. Clears are deferred: a
 * colour draw either carries out the pending clear before it touches a pixel or drops it when it
 * covers the whole target opaquely. Colour draws can be limited to a band of rows. The triangle
 * list and scratch images are shared by the draws of one Compositor, so each draw overwrites what
 * the last one left there.
 */
#include "engine/render/Compositor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/render/BilinearSpan.h"
#include "engine/render/CopySpan.h"

namespace engine {

// Points map as x' = a·x + c·y + tx and y' = b·x + d·y + ty. For a scale of 2 moved right by 10,
// the determinant is 4 and the inverse has a = 0.5 and tx = −2·10 / 4 = −5. A zero or non-finite
// determinant leaves `out` untouched, but a failure at the final test has already written it.
bool Affine2D::invert(Affine2D& out) const {
    double det = determinant();
    if (!std::isfinite(det) || det == 0) return false;
    double inv = 1.0 / det;
    out = {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    // A very small determinant passes the first test, yet its reciprocal or the products can still
    // overflow to infinity.
    return std::isfinite(out.a) && std::isfinite(out.b) && std::isfinite(out.c) && std::isfinite(out.d) &&
           std::isfinite(out.tx) && std::isfinite(out.ty);
}

// Boxes are half-open, and the result is one bounding rectangle: marking columns [2, 5) and then
// [8, 10) gives [2, 10), with the gap included.
void RenderTarget::markDirty(int x0, int y0, int x1, int y1) {
    if (x0 >= x1 || y0 >= y1) return;
    // An empty stored rectangle is replaced, not merged, because its leftover coordinates would
    // stretch the union.
    if (dirtyX0 >= dirtyX1 || dirtyY0 >= dirtyY1) {
        dirtyX0 = x0, dirtyY0 = y0, dirtyX1 = x1, dirtyY1 = y1;
        return;
    }
    dirtyX0 = std::min(dirtyX0, x0);
    dirtyY0 = std::min(dirtyY0, y0);
    dirtyX1 = std::max(dirtyX1, x1);
    dirtyY1 = std::max(dirtyY1, y1);
}

namespace {

// Starts inside out, so the first point added sets all four sides. With no points the sides stay
// infinite and `finite` is false, which the box functions below rely on. Each minY and maxY
// initialiser reads the member declared just before it, so their order matters.
struct BoundsD {
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -std::numeric_limits<double>::infinity(), maxY = maxX;
    void add(PointD p) {
        minX = std::min(minX, p.x), minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    }
    bool finite() const {
        return std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) && std::isfinite(maxY);
    }
};

// The clamp happens in double because converting a double beyond int's range is undefined. Callers
// rule out NaN first through `finite`.
int clampToInt(double v, int lo, int hi) {
    return int(std::clamp(v, double(lo), double(hi)));
}

// Whole pixels touched by the bounds, inside [0, w) × [0, h).
PixelBox pixelsTouched(const BoundsD& b, int w, int h) {
    if (!b.finite()) return {};
    // Floor and ceil widen the range outwards: bounds from 1.2 to 3.5 give [1, 4), which is pixels
    // 1, 2 and 3.
    return {clampToInt(std::floor(b.minX), 0, w), clampToInt(std::floor(b.minY), 0, h),
            clampToInt(std::ceil(b.maxX), 0, w), clampToInt(std::ceil(b.maxY), 0, h)};
}

// Pixels whose centres lie inside the bounds (left and top edges inclusive).
PixelBox pixelCentresInside(const BoundsD& b, int w, int h) {
    if (!b.finite()) return {};
    // Pixel i counts when min ≤ i + 0.5 < max. Bounds from 1.5 to 3.5 give [1, 3): centre 3.5 is
    // left to a neighbour that starts there, so abutting shapes neither overlap nor leave a gap.
    return {clampToInt(std::ceil(b.minX - 0.5), 0, w), clampToInt(std::ceil(b.minY - 0.5), 0, h),
            clampToInt(std::ceil(b.maxX - 0.5), 0, w), clampToInt(std::ceil(b.maxY - 0.5), 0, h)};
}

// Clips a convex polygon to the box (Sutherland–Hodgman); returns the vertex count in `out`.
int clipToBox(const PointD* in, int count, const PixelBox& box, PointD* out, int capacity) {
    // Cutting a convex polygon with one edge adds at most one vertex, so the quads and triangles
    // passed here grow to at most eight and seven. The two buffers take turns as input and output
    // of the four cuts.
    PointD bufferA[16], bufferB[16];
    int n = std::min(count, 16);
    std::copy(in, in + n, bufferA);
    PointD* src = bufferA;
    PointD* dst = bufferB;
    // Each edge: keep points with sign·(coordinate − limit) ≤ 0.
    const struct {
        bool horizontal;
        double limit;
        double sign;
    } edges[4] = {{true, double(box.x0), -1},
                  {true, double(box.x1), 1},
                  {false, double(box.y0), -1},
                  {false, double(box.y1), 1}};
    for (const auto& e : edges) {
        int m = 0;
        // One turn can write two points, a kept vertex and a crossing, so stopping at 15 keeps the
        // index within the 16 slots.
        for (int i = 0; i < n && m < 15; ++i) {
            PointD p = src[i], q = src[(i + 1) % n];
            double dp = e.sign * ((e.horizontal ? p.x : p.y) - e.limit);
            double dq = e.sign * ((e.horizontal ? q.x : q.y) - e.limit);
            if (dp <= 0) dst[m++] = p;
            // Both comparisons are strict, so a vertex exactly on the limit is kept once and not
            // doubled by a crossing. With dp = −1 and dq = 3, t is −1 / −4 = 0.25, a quarter of
            // the way from p to q.
            if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
                double t = dp / (dp - dq);
                dst[m++] = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
            }
        }
        std::swap(src, dst);
        n = m;
        // Fewer than three vertices enclose no area, so the polygon lies outside the box or only
        // touches it.
        if (n < 3) return 0;
    }
    n = std::min(n, capacity);
    std::copy(src, src + n, out);
    return n;
}

// Clips a convex polygon and appends it as a triangle fan.
void appendClipped(std::vector<PointD>& triangles, const PointD* polygon, int count, const PixelBox& box) {
    PointD clipped[16];
    int n = clipToBox(polygon, count, box, clipped, 16);
    // Five vertices give three triangles, (0, 1, 2), (0, 2, 3) and (0, 3, 4). A polygon clipped
    // away has n = 0 and appends nothing, so callers test the list for emptiness.
    for (int i = 1; i + 1 < n; ++i) {
        triangles.push_back(clipped[0]);
        triangles.push_back(clipped[i]);
        triangles.push_back(clipped[i + 1]);
    }
}

pixman_op_t operatorFor(BlendMode blend) {
    return blend == BlendMode::Additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
}

// Adding 127 rounds to nearest: 128 × 128 = 16384 becomes 16511 / 255 = 64. Multiplying by 255
// returns the other factor unchanged.
uint8_t multiply255(unsigned a, unsigned b) {
    return uint8_t((a * b + 127) / 255);
}

using Sampling = Compositor::Sampling;

// Sets how `image` is sampled so that target pixel centres map through the inverse of
// `toPixel`; returns the source origin to pass along with the box. An integer translation
// samples texels directly, which keeps pixman on its plain copy paths.
Sampling configureSource(pixman_image_t* image, const Affine2D& toPixel, const PixelBox& box,
                         pixman_repeat_t repeat) {
    Affine2D inv;
    if (!toPixel.invert(inv)) return {};
    pixman_image_set_repeat(image, repeat);
    // The linear tolerance is tight because its error grows with distance: 1e-7 over 10000 pixels
    // is a thousandth of a texel. The offset's error does not grow, so it may be looser. The size
    // limit keeps the sum of offset and box origin within int.
    constexpr double kLinearEps = 1e-7, kOffsetEps = 1e-4, kLargest = double(1 << 28);
    if (std::fabs(inv.a - 1) < kLinearEps && std::fabs(inv.b) < kLinearEps && std::fabs(inv.c) < kLinearEps &&
        std::fabs(inv.d - 1) < kLinearEps) {
        double rx = std::round(inv.tx), ry = std::round(inv.ty);
        if (std::fabs(inv.tx - rx) < kOffsetEps && std::fabs(inv.ty - ry) < kOffsetEps &&
            std::fabs(rx) < kLargest && std::fabs(ry) < kLargest) {
            // The image may still carry the transform and filter of an earlier draw, so both are
            // reset here.
            pixman_image_set_transform(image, nullptr);
            pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
            // A picture placed at x = −5 has inv.tx = 5. Its box starts at 0, so reading starts at
            // texel column 5.
            return {true, true, box.x0 + int(rx), box.y0 + int(ry)};
        }
    }
    pixman_f_transform ft{};
    // pixman wants rows, so `b` and `c` change places against the order in which Affine2D lists
    // them.
    ft.m[0][0] = inv.a, ft.m[0][1] = inv.c, ft.m[0][2] = inv.tx;
    ft.m[1][0] = inv.b, ft.m[1][1] = inv.d, ft.m[1][2] = inv.ty;
    ft.m[2][2] = 1;
    pixman_transform_t fixed;
    if (!pixman_transform_from_pixman_f_transform(&fixed, &ft))
        return {};  // beyond 16.16: far too small to see
    pixman_image_set_transform(image, &fixed);
    pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Under a transform the origin stays in target pixels, since the matrix turns them into
    // texels. The returned matrix is the rounded one pixman was given, so the span loops step
    // through the same samples.
    return {true, false, box.x0, box.y0, fixed};
}

// pixman_fill counts its stride in 32-bit words even at 8 bits a pixel, hence the division by 4.
// It does no clipping, so the box must already lie inside the target.
void fillStencilBox(RenderTarget& target, const PixelBox& box) {
    pixman_fill(pixman_image_get_data(target.image), pixman_image_get_stride(target.image) / 4, 8, box.x0,
                box.y0, box.width(), box.height(), 0xff);
}

bool coversTarget(const PixelBox& box, const RenderTarget& target) {
    return box.x0 == 0 && box.y0 == 0 && box.x1 == target.width && box.y1 == target.height;
}

// The alpha a stencil pixel's sample must be above to count.
int stencilThreshold(const RenderTarget& target) {
    // For whole alphas, being above the floor is the same as being above the exact product. A
    // threshold of 0.5 gives 127.5, stored as 127: alpha 128 counts and 127 does not.
    return int(std::floor(double(target.alphaThreshold) * 255.0));
}

// Our span loops' description of a transformed a8r8g8b8 draw over the rows `part` of `box`
// (the target is set by the caller).
BilinearOverSpan spanOf(pixman_image_t* image, const Sampling& sampling, const PixelBox& box,
                        const PixelBox& part, uint8_t opacity, pixman_repeat_t repeat) {
    BilinearOverSpan span;
    span.source = pixman_image_get_data(image);
    span.sourceStride = pixman_image_get_stride(image) / 4;
    span.sourceWidth = pixman_image_get_width(image);
    span.sourceHeight = pixman_image_get_height(image);
    span.transform = sampling.transform;
    span.sourceX = sampling.srcX;
    // The source origin moves down by the rows skipped. With box.y0 = 10 and part.y0 = 14,
    // sampling starts four rows later, so a band gets the samples it would have in a full draw.
    span.sourceY = sampling.srcY + (part.y0 - box.y0);
    span.x = box.x0, span.y = part.y0, span.width = box.width(), span.height = part.height();
    span.opacity = opacity;
    span.padEdges = repeat == PIXMAN_REPEAT_PAD;
    return span;
}

// The rows of `box` this pass may write (all of them unless the target is drawn in bands).
PixelBox rowsOf(const PixelBox& box, const RenderTarget& target) {
    // The result is empty when the box misses the band, so callers test it before they draw.
    return {box.x0, std::max(box.y0, target.rowsY0), box.x1, std::min(box.y1, target.rowsY1)};
}

// Coverage is rasterised from the box's top row, as for the whole draw, down to the last row
// written: a band then gets exactly the coverage the whole mask would have in its rows.
PixelBox maskRows(const PixelBox& box, const PixelBox& written) {
    return {box.x0, box.y0, box.x1, written.y1};
}

}  // namespace

// Must run before a draw that keeps or reads existing pixels, or the draw would blend with the
// previous contents. The flag is dropped first, so later calls do nothing, and only the rows of
// this target's band are filled.
void Compositor::resolveClear(RenderTarget& target) {
    if (!target.pendingClear) return;
    target.pendingClear = false;
    const int y0 = std::max(0, target.rowsY0), y1 = std::min(target.height, target.rowsY1);
    if (target.image && y0 < y1)
        pixman_fill(pixman_image_get_data(target.image), pixman_image_get_stride(target.image) / 4, 32, 0, y0,
                    target.width, y1 - y0, target.clearPixel);
}

// `mask` is an a8 image in target coordinates, while the top-left pixel of `content` belongs at
// the top-left of `region`. Afterwards the dirty part of the mask is zeroed for its next use, even
// when there was no content to draw.
void Compositor::compositeClip(RenderTarget& target, pixman_image_t* content, pixman_image_t* mask,
                               const PixelBox& region, const PixelBox& dirty, bool inverted) {
    if (!mask) return;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(pixman_image_get_data(mask));
    const size_t stride = size_t(pixman_image_get_stride(mask));
    const int width = pixman_image_get_width(mask);
    const int y0 = std::max(target.rowsY0, 0), y1 = std::min(target.rowsY1, pixman_image_get_height(mask));
    if (content && target.image) {
        resolveClear(target);
        // Wrappers may carry a transform from being drawn with elsewhere.
        for (pixman_image_t* image : {content, mask}) {
            pixman_image_set_transform(image, nullptr);
            pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
            pixman_image_set_repeat(image, PIXMAN_REPEAT_NONE);
        }
        // Inverts this pass's rows across the full mask width, beyond `region` too. Only `dirty`
        // is zeroed below, so after an inversion `dirty` must span everything that has to be zero
        // again.
        if (inverted)
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < width; ++x) bytes[size_t(y) * stride + size_t(x)] ^= 0xff;
        // A band that starts below the top of the region skips the same number of content rows,
        // hence ry0 − region.y0 as the source row.
        const int ry0 = std::max(region.y0, y0), ry1 = std::min(region.y1, y1);
        if (ry0 < ry1)
            pixman_image_composite32(PIXMAN_OP_OVER, content, mask, target.image, 0, ry0 - region.y0, region.x0,
                                     ry0, region.x0, ry0, region.width(), ry1 - ry0);
    }
    if (dirty.empty()) return;
    // Each band wipes just its own rows and leaves the mask rows that another band may still be
    // using.
    for (int y = std::max(dirty.y0, y0); y < std::min(dirty.y1, y1); ++y)
        std::memset(bytes + size_t(y) * stride + size_t(dirty.x0), 0, size_t(dirty.width()));
}

// Returns a zeroed image whose pixel (0, 0) stands for the box's top-left corner. It borrows
// `storage`, so it stays valid only until the next call on the same Scratch. Callers also handle a
// null result.
pixman_image_t* Compositor::Scratch::get(pixman_format_code_t format, const PixelBox& box) {
    int w = box.width(), h = box.height();
    // Rows are rounded up to whole 32-bit words, as pixman requires: 33 pixels of a1 take two
    // words, or 8 bytes, and so do 5 pixels of a8.
    int strideBytes = ((w * PIXMAN_FORMAT_BPP(format) + 31) / 32) * 4;
    size_t words = size_t(strideBytes / 4) * size_t(h);
    // The old image points into `storage`, so it goes before a resize can move that memory.
    image.reset();
    if (storage.size() < words) storage.resize(words);
    std::memset(storage.data(), 0, words * 4);
    image.reset(pixman_image_create_bits(format, w, h, storage.data(), strideBytes));
    return image.get();
}

// The origin moves target coordinates to the mask's own corner. Fixed point in 16.16 only reaches
// about ±32768, which is one reason the triangles are clipped to the box beforehand. The member
// vector keeps its capacity between draws.
void Compositor::addCoverage(pixman_image_t* mask, const std::vector<PointD>& triangles, int originX,
                             int originY) {
    std::vector<pixman_triangle_t>& fixed = _fixedTriangles;
    fixed.clear();
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        pixman_triangle_t t;
        pixman_point_fixed_t* corners[3] = {&t.p1, &t.p2, &t.p3};
        for (int k = 0; k < 3; ++k) {
            corners[k]->x = pixman_double_to_fixed(triangles[i + size_t(k)].x - originX);
            corners[k]->y = pixman_double_to_fixed(triangles[i + size_t(k)].y - originY);
        }
        fixed.push_back(t);
    }
    if (!fixed.empty()) pixman_add_triangles(mask, 0, 0, int(fixed.size()), fixed.data());
}

// Opacity is folded into the mask, because a composite takes only one. The result lives in `_mask`
// and is overwritten by the next call.
pixman_image_t* Compositor::coverageMask(const std::vector<PointD>& triangles, const PixelBox& box,
                                         bool antialias, uint8_t opacity) {
    pixman_image_t* mask = _mask.get(PIXMAN_a8, box);
    if (!mask) return nullptr;
    if (antialias) {
        addCoverage(mask, triangles, box.x0, box.y0);
        if (opacity < 255) {
            PixmanImage alpha = solidImage(0, 0, 0, opacity);
            // IN multiplies the solid alpha by the coverage already in the mask: opacity 128 turns
            // coverage 255 into 128 and coverage 128 into 64.
            pixman_image_composite32(PIXMAN_OP_IN, alpha.get(), nullptr, mask, 0, 0, 0, 0, 0, 0, box.width(),
                                     box.height());
        }
        return mask;
    }
    // Without antialiasing, coverage is gathered at one bit a pixel, then widened so that a pixel
    // holds either the full opacity or zero.
    pixman_image_t* bits = _bits.get(PIXMAN_a1, box);
    if (!bits) return nullptr;
    addCoverage(bits, triangles, box.x0, box.y0);
    PixmanImage alpha = solidImage(0, 0, 0, opacity);
    pixman_image_composite32(PIXMAN_OP_SRC, alpha.get(), bits, mask, 0, 0, 0, 0, 0, 0, box.width(),
                             box.height());
    return mask;
}

// Pixels are only ever raised to 255, so successive draws add up to the union of their shapes.
// `alpha` starts at the box's corner, while the stencil is addressed in target coordinates.
void Compositor::foldThreshold(RenderTarget& target, pixman_image_t* alpha, const PixelBox& box) {
    const int threshold = stencilThreshold(target);
    const uint8_t* src = reinterpret_cast<const uint8_t*>(pixman_image_get_data(alpha));
    const int srcStride = pixman_image_get_stride(alpha);
    uint8_t* dst = reinterpret_cast<uint8_t*>(pixman_image_get_data(target.image));
    const int dstStride = pixman_image_get_stride(target.image);
    for (int y = 0; y < box.height(); ++y) {
        const uint8_t* s = src + size_t(y) * size_t(srcStride);
        uint8_t* d = dst + size_t(box.y0 + y) * size_t(dstStride) + size_t(box.x0);
        for (int x = 0; x < box.width(); ++x)
            if (s[x] > threshold) d[x] = 255;
    }
    target.markDirty(box.x0, box.y0, box.x1, box.y1);
}

// For coverage, `_triangles` must already hold the clipped outline. `maskBox` may end above `box`
// when drawing in bands, but it shares its top row. A mask left null means full strength
// everywhere.
bool Compositor::prepareSource(pixman_image_t* image, const Affine2D& toPixel, const PixelBox& box,
                               const PixelBox& maskBox, pixman_repeat_t repeat, bool coverage, bool antialias,
                               uint8_t opacity, SourceSetup& out) {
    out.sampling = configureSource(image, toPixel, box, repeat);
    if (!out.sampling.ok) return false;
    if (coverage) {
        out.mask = coverageMask(_triangles, maskBox, antialias, opacity);
        return out.mask != nullptr;
    }
    if (opacity < 255) {
        // `out.opacity` owns the solid image and `out.mask` merely points at it, so the
        // SourceSetup must outlive the composite.
        out.opacity = solidImage(0, 0, 0, opacity);
        out.mask = out.opacity.get();
    }
    return true;
}

// `triangles` are in target pixels, three points each, and null means the whole picture. They
// limit where the picture shows, while `toPixel` alone decides which texel lands where.
void Compositor::drawImage(RenderTarget& target, pixman_image_t* image, int width, int height,
                           const Affine2D& toPixel, const PointD* triangles, size_t triangleCount,
                           bool antialias, Color4B tint, BlendMode blend, SourceHints hints) {
    if (target.kind == RenderTarget::Kind::Discard || !target.image || !image || width <= 0 || height <= 0)
        return;
    const double det = toPixel.determinant();
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return;
    const bool wholeImage = triangles == nullptr;
    PointD quad[4] = {toPixel.apply({0, 0}), toPixel.apply({double(width), 0}),
                      toPixel.apply({double(width), double(height)}), toPixel.apply({0, double(height)})};
    BoundsD bounds;
    if (wholeImage) {
        for (const PointD& p : quad) bounds.add(p);
    } else {
        for (size_t i = 0; i < triangleCount * 3; ++i) bounds.add(triangles[i]);
    }
    PixelBox box = pixelsTouched(bounds, target.width, target.height);
    if (box.empty()) return;

    // How the edges are made. Drawn no larger than its texels, an image's own transparent
    // surroundings (no repeat) antialias its edges through bilinear filtering. Magnified, that
    // fade would spread over several pixels, so texels are clamped at the edge instead and the
    // outline comes from the shape: a box of pixel centres when upright, else a coverage mask.
    const double scaleX = std::hypot(toPixel.a, toPixel.b), scaleY = std::hypot(toPixel.c, toPixel.d);
    // The scales are the lengths of the mapped axes, so a = 3, b = 4 is a scale of 5. The
    // tolerance is relative to them, so rounding noise in the matrix does not make an upright
    // picture count as turned.
    const bool upright = std::fabs(toPixel.b) <= 1e-5 * scaleX && std::fabs(toPixel.c) <= 1e-5 * scaleY;
    const bool magnified = scaleX > 1 + 1e-4 || scaleY > 1 + 1e-4;
    enum class Edges { Sampled, CentreBox, Coverage };
    // An image whose outer ring is transparent fades into nothing either way; a turned one
    // magnified up to twice fades over at most a pixel, which is as good as antialiasing.
    const bool softEdgesSuffice = !upright && scaleX <= 2 && scaleY <= 2;
    // At three times its size, a picture with no transparent border gets CentreBox when upright
    // and Coverage when turned. Turned at 1.5 times, it is Sampled. Explicit triangles take
    // Coverage at any scale.
    Edges edges = !wholeImage                                                 ? Edges::Coverage
                  : !magnified || hints.transparentBorder || softEdgesSuffice ? Edges::Sampled
                  : upright                                                   ? Edges::CentreBox
                                                                              : Edges::Coverage;
    if (edges == Edges::CentreBox) {
        PixelBox inside = pixelCentresInside(bounds, target.width, target.height);
        // Edges at 10.6 and 40.4 touch pixels [10, 41), but only [11, 40) have their centres
        // inside and are drawn.
        box = {std::max(box.x0, inside.x0), std::max(box.y0, inside.y0), std::min(box.x1, inside.x1),
               std::min(box.y1, inside.y1)};
        if (box.empty()) return;
    }
    // No alpha can exceed a threshold of 1, so such a stencil takes the shape alone and the
    // picture's texels are never read.
    const bool stencilShape = target.kind == RenderTarget::Kind::Stencil && target.alphaThreshold >= 1;
    _triangles.clear();
    if (edges == Edges::Coverage || (stencilShape && edges == Edges::Sampled)) {
        if (wholeImage) {
            appendClipped(_triangles, quad, 4, box);
        } else {
            for (size_t i = 0; i < triangleCount; ++i) appendClipped(_triangles, triangles + i * 3, 3, box);
        }
        if (_triangles.empty()) return;
    }
    const pixman_repeat_t repeat = edges == Edges::Sampled ? PIXMAN_REPEAT_NONE : PIXMAN_REPEAT_PAD;

    // Stencil draws write the whole box; the band limits apply only to the colour path further
    // down.
    if (target.kind == RenderTarget::Kind::Stencil) {
        if (stencilShape) {
            if (edges == Edges::CentreBox)
                fillStencilBox(target, box);
            else
                addCoverage(target.image, _triangles, 0, 0);
            target.markDirty(box.x0, box.y0, box.x1, box.y1);
            return;
        }
        SourceSetup source;
        if (!prepareSource(image, toPixel, box, box, repeat, edges == Edges::Coverage, antialias, tint.a,
                           source))
            return;
        const Sampling& sampling = source.sampling;
        // The span loop applies tint.a itself, so the mask made by prepareSource goes unused here.
        // Coverage draws are excluded because the loop has no mask input.
        if (edges != Edges::Coverage && !sampling.untransformed && isAffine(sampling.transform) &&
            pixman_image_get_format(image) == PIXMAN_a8r8g8b8 &&
            pixman_image_get_format(target.image) == PIXMAN_a8) {
            // Upright pictures straight into the stencil, with the same samples as pixman's.
            BilinearOverSpan span = spanOf(image, sampling, box, box, tint.a, repeat);
            span.stencil = reinterpret_cast<uint8_t*>(pixman_image_get_data(target.image));
            span.stencilStride = pixman_image_get_stride(target.image);
            span.threshold = stencilThreshold(target);
            if (scaledSpanSupported(span)) {
                compositeBilinearScaled(span);
                target.markDirty(box.x0, box.y0, box.x1, box.y1);
                return;
            }
        }
        pixman_image_t* mask = source.mask;
        pixman_image_t* alpha = _alpha.get(PIXMAN_a8, box);
        if (!alpha) return;
        // The scratch image is a8, so just the sample's alpha, scaled by the mask, is kept. It
        // cannot go straight into the stencil, since the threshold has to be applied first.
        pixman_image_composite32(PIXMAN_OP_SRC, image, mask, alpha, sampling.srcX, sampling.srcY, 0, 0, 0, 0,
                                 box.width(), box.height());
        foldThreshold(target, alpha, box);
        return;
    }

    // The rows written (all of the box unless drawn in bands); `dy` of them lie above.
    const PixelBox part = rowsOf(box, target);
    if (part.empty()) return;
    const int dy = part.y0 - box.y0;
    SourceSetup source;
    if (!prepareSource(image, toPixel, box, maskRows(box, part), repeat, edges == Edges::Coverage, antialias,
                       tint.a, source))
        return;
    const Sampling& sampling = source.sampling;
    pixman_image_t* mask = source.mask;
    pixman_op_t op = operatorFor(blend);
    const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255;
    // An opaque image that fills every pixel of the box replaces what is there.
    const bool fills =
        edges == Edges::CentreBox ||
        (edges == Edges::Sampled && sampling.untransformed && sampling.srcX >= 0 && sampling.srcY >= 0 &&
         sampling.srcX + box.width() <= width && sampling.srcY + box.height() <= height);
    // A padded CentreBox has a texel under every pixel. An unscaled Sampled draw does so only if
    // the box stays within the picture: source column 5 and box width 20 need at least 25 columns.
    const bool replaces = hints.opaque && white && tint.a == 255 && blend == BlendMode::Normal && fills;
    // Settled before any route below writes, since a clear carried out later would wipe the new
    // pixels.
    if (target.pendingClear) {
        if (replaces && coversTarget(box, target))
            target.pendingClear = false;
        else
            resolveClear(target);
    }
    if (replaces) op = PIXMAN_OP_SRC;
    if (white && blend == BlendMode::Normal && !sampling.untransformed && edges != Edges::Coverage &&
        isAffine(sampling.transform) && pixman_image_get_format(image) == PIXMAN_a8r8g8b8 &&
        pixman_image_get_format(target.image) == PIXMAN_a8r8g8b8) {
        // Turned and scaled pictures, the bulk of a frame: our span loops, same bytes as pixman.
        BilinearOverSpan span = spanOf(image, sampling, box, part, tint.a, repeat);
        span.target = pixman_image_get_data(target.image);
        span.targetStride = pixman_image_get_stride(target.image) / 4;
        span.replace = op == PIXMAN_OP_SRC;
        if (scaledSpanSupported(span)) {
            compositeBilinearScaled(span);
            return;
        }
        // compositeBilinearOver knows neither repeated edges nor replacement, so draws that need
        // them and did not suit the scaled loop carry on to pixman.
        if (!span.padEdges && !span.replace) {
            compositeBilinearOver(span);
            return;
        }
    }
    if (white && blend == BlendMode::Normal && op == PIXMAN_OP_OVER && sampling.untransformed &&
        edges == Edges::Sampled && copySpanSupported() && pixman_image_get_format(image) == PIXMAN_a8r8g8b8 &&
        pixman_image_get_format(target.image) == PIXMAN_a8r8g8b8) {
        // Copies at a whole-pixel offset (all the draw cache replays): our loop. Texels beyond
        // the picture are transparent, so only the part of the written rows over it is drawn.
        const int left = std::max(0, -sampling.srcX), top = std::max(dy, -sampling.srcY);
        // With srcX = −3, a picture 100 wide in a box 110 wide gives left = 3 and right = 103,
        // exactly its 100 columns. The rows are trimmed the same way, within the band.
        const int right = std::min(box.width(), pixman_image_get_width(image) - sampling.srcX);
        const int bottom = std::min(dy + part.height(), pixman_image_get_height(image) - sampling.srcY);
        if (left >= right || top >= bottom) return;
        CopyOverSpan span;
        const int sourceStride = pixman_image_get_stride(image) / 4;
        span.source = pixman_image_get_data(image) + size_t(sampling.srcY + top) * size_t(sourceStride) +
                      size_t(sampling.srcX + left);
        span.sourceStride = sourceStride;
        span.targetStride = pixman_image_get_stride(target.image) / 4;
        span.target = pixman_image_get_data(target.image) + size_t(box.y0 + top) * size_t(span.targetStride) +
                      size_t(box.x0 + left);
        span.width = right - left, span.height = bottom - top;
        span.opacity = tint.a;
        compositeCopyOver(span);
        return;
    }
    if (white) {
        // Source and mask both skip `dy` rows, because both are laid out from the top of the box,
        // while the target starts at the band's first row.
        pixman_image_composite32(op, image, mask, target.image, sampling.srcX, sampling.srcY + dy, 0, dy,
                                 box.x0, part.y0, box.width(), part.height());
        return;
    }
    // The channels already include tint.a, so the opacity mask is not needed as well. Coverage
    // draws cannot come this way, as their outline needs the single mask slot.
    if (blend == BlendMode::Additive && edges != Edges::Coverage) {
        // Adding leaves the destination unscaled, so a per-channel mask is exactly colour × texel.
        PixmanImage channels = solidImage(multiply255(tint.r, tint.a), multiply255(tint.g, tint.a),
                                          multiply255(tint.b, tint.a), tint.a, true);
        pixman_image_composite32(PIXMAN_OP_ADD, image, channels.get(), target.image, sampling.srcX,
                                 sampling.srcY + dy, 0, 0, box.x0, part.y0, box.width(), part.height());
        return;
    }
    // OVER through a per-channel mask would also thin the destination's cover by channel, so
    // tint a copy of the texels first and composite that.
    pixman_image_t* tinted = _colour.get(PIXMAN_a8r8g8b8, part);
    if (!tinted) return;
    // Alpha is 255 here because tint.a arrives with `mask` in the second composite; using it in
    // both would apply it twice.
    PixmanImage channels = solidImage(tint.r, tint.g, tint.b, 255, true);
    pixman_image_composite32(PIXMAN_OP_SRC, image, channels.get(), tinted, sampling.srcX, sampling.srcY + dy,
                             0, 0, 0, 0, box.width(), part.height());
    // The tinted copy starts at the band's first row, so it is read from row 0, while the mask
    // still starts at the box's top and is read from `dy`.
    pixman_image_composite32(op, tinted, mask, target.image, 0, 0, 0, dy, box.x0, part.y0, box.width(),
                             part.height());
}

// The corners must run around the quad in order, and `colour` is not premultiplied. Upright quads
// get hard edges by the pixel-centre rule, others an antialiased mask.
void Compositor::fillQuad(RenderTarget& target, const PointD corners[4], Color4B colour, BlendMode blend) {
    if (target.kind == RenderTarget::Kind::Discard || !target.image) return;
    BoundsD bounds;
    for (int i = 0; i < 4; ++i) bounds.add(corners[i]);
    PixelBox box = pixelsTouched(bounds, target.width, target.height);
    if (box.empty()) return;
    constexpr double kEps = 1e-4;
    auto same = [](double p, double q) { return std::fabs(p - q) < kEps; };
    // Two patterns are tried because the first side may be horizontal or vertical, as after a
    // quarter turn.
    const bool upright = (same(corners[0].y, corners[1].y) && same(corners[1].x, corners[2].x) &&
                          same(corners[2].y, corners[3].y) && same(corners[3].x, corners[0].x)) ||
                         (same(corners[0].x, corners[1].x) && same(corners[1].y, corners[2].y) &&
                          same(corners[2].x, corners[3].x) && same(corners[3].y, corners[0].y));
    _triangles.clear();
    if (upright) {
        PixelBox inside = pixelCentresInside(bounds, target.width, target.height);
        box = {std::max(box.x0, inside.x0), std::max(box.y0, inside.y0), std::min(box.x1, inside.x1),
               std::min(box.y1, inside.y1)};
        if (box.empty()) return;
    } else {
        appendClipped(_triangles, corners, 4, box);
        if (_triangles.empty()) return;
    }

    if (target.kind == RenderTarget::Kind::Stencil) {
        // The whole quad has one alpha, so the threshold is decided once. At 0.5 the limit is
        // 127.5: alpha 128 marks the full shape and 127 marks nothing.
        const bool counts =
            target.alphaThreshold >= 1 || double(colour.a) > double(target.alphaThreshold) * 255.0;
        if (!counts) return;
        if (upright)
            fillStencilBox(target, box);
        else
            addCoverage(target.image, _triangles, 0, 0);
        target.markDirty(box.x0, box.y0, box.x1, box.y1);
        return;
    }
    // Returning before the clear is settled leaves it pending, so a later covering draw can still
    // drop it.
    if (colour.a == 0 && blend == BlendMode::Normal) return;
    const PixelBox part = rowsOf(box, target);
    if (part.empty()) return;
    const int dy = part.y0 - box.y0;
    const bool replaces = upright && colour.a == 255 && blend == BlendMode::Normal;
    if (target.pendingClear) {
        if (replaces && coversTarget(box, target))
            target.pendingClear = false;
        else
            resolveClear(target);
    }
    // The target holds premultiplied colour, so each channel is scaled by alpha first: red 200 at
    // alpha 128 becomes 100.
    const uint8_t r = multiply255(colour.r, colour.a), g = multiply255(colour.g, colour.a),
                  b = multiply255(colour.b, colour.a);
    if (replaces) {
        uint32_t pixel = 0xff000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
        pixman_fill(pixman_image_get_data(target.image), pixman_image_get_stride(target.image) / 4, 32,
                    box.x0, part.y0, box.width(), part.height(), pixel);
        return;
    }
    PixmanImage solid = solidImage(r, g, b, colour.a);
    pixman_image_t* mask = upright ? nullptr : coverageMask(_triangles, maskRows(box, part), true, 255);
    // A null mask is normal for an upright quad, so only a turned one treats it as failure;
    // compositing without it would fill the entire bounding box.
    if (!upright && !mask) return;
    pixman_image_composite32(operatorFor(blend), solid.get(), mask, target.image, 0, 0, 0, dy, box.x0,
                             part.y0, box.width(), part.height());
}

}  // namespace engine
