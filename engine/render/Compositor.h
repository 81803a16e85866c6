#pragma once
// The pixel work behind the renderer: an image or a solid shape composited into a target
// through an affine map (bilinear filtering, opacity, tint, normal or additive blending), or
// folded into a clipping node's stencil mask. Internal to the renderer. Main thread only.
#include <pixman.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/render/PixmanHandle.h"

namespace engine {

class Texture2D;

struct PointD {
    double x = 0, y = 0;
};

// (x, y) → (a·x + c·y + tx, b·x + d·y + ty) in doubles, for exact pixel mapping.
struct Affine2D {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine2D from(const AffineTransform& t) { return {t.a, t.b, t.c, t.d, t.tx, t.ty}; }
    static Affine2D translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    PointD apply(PointD p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this ∘ inner: first `inner`, then this.
    Affine2D concat(const Affine2D& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    double determinant() const { return a * d - b * c; }
    // False when singular or not finite.
    bool invert(Affine2D& out) const;
};

enum class BlendMode { Normal, Additive };

// What is known of a source image's pixels, to pick cheaper paths.
struct SourceHints {
    bool opaque = false;             // every texel has alpha 255
    bool transparentBorder = false;  // every texel on the outer ring has alpha 0
};

// Where drawing lands: a colour surface (premultiplied a8r8g8b8, rows top-down), a stencil mask
// (a8) collecting what counts for a clipping node, or nowhere (a clip with nothing to show).
struct RenderTarget {
    enum class Kind { Colour, Stencil, Discard };
    Kind kind = Kind::Colour;
    pixman_image_t* image = nullptr;  // not owned
    int width = 0, height = 0;
    Affine2D worldToPixel;  // world points (y up) → pixels of `image`
    // Stencil: a pixel counts where its alpha is above threshold·255; at 1 or more every pixel
    // of the drawn shape counts, whatever its alpha.
    float alphaThreshold = 1;
    const Texture2D* texture = nullptr;  // the render texture being drawn, if any
    // The frame is cleared lazily: the first draw either covers it opaquely or clears it first.
    bool pendingClear = false;
    uint32_t clearPixel = 0xff000000u;
    // Stencil: bounding box of the pixels touched so far (empty when x0 >= x1).
    int dirtyX0 = 0, dirtyY0 = 0, dirtyX1 = 0, dirtyY1 = 0;
    // Colour: the rows [rowsY0, rowsY1) that may be written, when the target is drawn in
    // horizontal bands by several threads. Every decision is still made from the whole draw,
    // so each band gets exactly the pixels the whole draw would give its rows.
    int rowsY0 = 0, rowsY1 = std::numeric_limits<int>::max();
    void markDirty(int x0, int y0, int x1, int y1);
};

// Integer pixel box [x0, x1) × [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
};

class Compositor {
public:
    Compositor() = default;
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // Draws `image` (premultiplied a8r8g8b8, `width`×`height`; its transform, filter and repeat
    // are set here) mapped by `toPixel` (image pixels → target pixels). Without triangles the
    // whole image rectangle is drawn; with them only those triangles (target pixels, three
    // points each); `antialias` smooths their edges (meshes turn it off: their shared edges
    // would show seams). `tint` multiplies colour channels, `tint.a` is the opacity.
    void drawImage(RenderTarget& target, pixman_image_t* image, int width, int height,
                   const Affine2D& toPixel, const PointD* triangles, size_t triangleCount, bool antialias,
                   Color4B tint, BlendMode blend, SourceHints hints = {});
    // A solid parallelogram, corners in target pixels in order around it; straight colour, a = opacity.
    void fillQuad(RenderTarget& target, const PointD corners[4], Color4B colour, BlendMode blend);
    // How a source is sampled for a box (its origin and, when transformed, the 16.16 matrix).
    struct Sampling {
        bool ok = false;
        bool untransformed = false;  // texels copied at an integer offset
        int srcX = 0, srcY = 0;
        pixman_transform_t transform{};  // target → source when transformed
    };
    // Performs a pending clear now (before compositing into the target by other means).
    static void resolveClear(RenderTarget& target);
    // A clipping node's content composited OVER `target`'s `region` through `mask` (a8, the
    // target's size; inverted first when `inverted`), then the mask zeroed within `dirty`,
    // ready for the next clip. With no content only the mask is zeroed. Touches only the rows
    // [rowsY0, rowsY1) of the target and the mask.
    static void compositeClip(RenderTarget& target, pixman_image_t* content, pixman_image_t* mask,
                              const PixelBox& region, const PixelBox& dirty, bool inverted);

private:
    // A zeroed surface of a box's size whose memory is reused from draw to draw.
    struct Scratch {
        std::vector<uint32_t> storage;
        PixmanImage image;
        pixman_image_t* get(pixman_format_code_t format, const PixelBox& box);
    };
    // Rasterises convex polygons (clipped to `box`) into an a8 (or, without antialiasing, a1
    // then a8) coverage mask of the box, scaled by `opacity`.
    pixman_image_t* coverageMask(const std::vector<PointD>& triangles, const PixelBox& box, bool antialias,
                                 uint8_t opacity);
    // Adds the triangles' coverage to `mask`, whose pixel (0, 0) is target pixel (originX, originY).
    void addCoverage(pixman_image_t* mask, const std::vector<PointD>& triangles, int originX, int originY);
    // Stencil at a threshold below 1: folds `alpha` (a8 of `box`) into the target's mask.
    static void foldThreshold(RenderTarget& target, pixman_image_t* alpha, const PixelBox& box);

    // A source's sampling and the mask that carries its edges or its opacity.
    struct SourceSetup {
        Sampling sampling;
        PixmanImage opacity;
        pixman_image_t* mask = nullptr;
    };
    // The one set-up of every image draw: the sampling and the edge mask (the coverage of
    // `_triangles` when `coverage`) or the solid opacity; false when there is nothing to draw.
    // The coverage mask covers `maskBox` (the box's top rows down to the last one written).
    bool prepareSource(pixman_image_t* image, const Affine2D& toPixel, const PixelBox& box,
                       const PixelBox& maskBox, pixman_repeat_t repeat, bool coverage, bool antialias,
                       uint8_t opacity, SourceSetup& out);

    Scratch _mask, _bits, _colour, _alpha;
    std::vector<PointD> _triangles;
    std::vector<pixman_triangle_t> _fixedTriangles;
};

}  // namespace engine
