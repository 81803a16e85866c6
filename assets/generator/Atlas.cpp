/*
 * Arranges pictures on shelves and paints them all onto one ARGB page. The layout travels with the
 * page, and its rects[i] belongs to specs[i], which is how callers find a picture again.
 */
#include "assets/generator/Atlas.h"

#include "assets/generator/Source.h"

namespace assetgen {

PackedPage packPictures(const std::vector<PictureDescription>& specs) {
    std::vector<PackedRect> sizes;
    for (const auto& s : specs) sizes.push_back({0, 0, s.width, s.height});
    PackedPage out;
    out.layout = packShelves(sizes, 2, 2048);
    if (out.layout.height > 16384) fail("(atlas)", 0, "the pictures do not fit on one 16384-pixel page");
    // Keeps the surface at least one pixel each way, even if the layout comes out empty.
    int w = std::max(1, out.layout.width), h = std::max(1, out.layout.height);
    out.page.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_t* cr = cairo_create(out.page.get());
    // SOURCE copies pixels with their alpha instead of blending them over the page.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (size_t i = 0; i < specs.size(); ++i) {
        SurfacePtr one = renderPicture(specs[i]);
        const PackedRect& r = out.layout.rects[i];
        cairo_set_source_surface(cr, one.get(), r.x, r.y);
        cairo_rectangle(cr, r.x, r.y, r.w, r.h);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(out.page.get());
    return out;
}

}  // namespace assetgen
