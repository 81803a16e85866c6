/*
 * Fits boxes, turns fractions of a pen's box into cairo paths and paints them in one shared style.
 * Path calls only add to the context's current path; a fill or stroke makes it visible and then
 * empties it, except for the Keep variants. A path left over is therefore painted together with
 * the next shape. Pens made by within share one cairo context, so its path, clip and operator are
 * common to them all.
 */
#include "assets/generator/Pen.h"

#include <algorithm>
#include <cmath>

#include "assets/generator/Painters.h"

namespace assetgen {

Box Box::square() const {
    double s = std::min(w, h);
    return {x + (w - s) / 2, y + (h - s) / 2, s, s};
}

Box Box::aspect(double aw, double ah) const {
    // The tighter side decides the scale. Fitting 0.82 by 1 into 200 by 100 gives min(243.9, 100)
    // = 100, so the result is 82 by 100, moved 59 to the right.
    double scale = std::min(w / aw, h / ah);
    double nw = aw * scale, nh = ah * scale;
    return {x + (w - nw) / 2, y + (h - nh) / 2, nw, nh};
}

double Pen::lw() const {
    // A 100 pixel short side gives 3.5. The limits apply below about 29 and above about 171
    // pixels, so tiny pictures keep a visible line and large ones no heavy one.
    return std::clamp(std::min(b.w, b.h) * 0.035, 1.0, 6.0);
}

void Pen::rrect(const Box& box, double radius) {
    // The radius is cut to half the shorter side so corner arcs cannot overlap; zero gives plain
    // square corners.
    double r = std::max(0.0, std::min({radius, box.w / 2, box.h / 2}));
    cairo_new_sub_path(cr);
    cairo_arc(cr, box.x + box.w - r, box.y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, box.x + box.w - r, box.y + box.h - r, r, 0, M_PI / 2);
    cairo_arc(cr, box.x + r, box.y + box.h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, box.x + r, box.y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void Pen::rrectF(double fx, double fy, double fw, double fh, double fr) {
    rrect(b.part(fx, fy, fw, fh), S(fr));
}

void Pen::ellipseF(double fcx, double fcy, double frx, double fry) {
    // A zero radius would make the scale below impossible to invert, which puts the cairo context
    // into a lasting error state.
    double rx = std::max(0.01, frx * b.w), ry = std::max(0.01, fry * b.h);
    cairo_save(cr);
    cairo_translate(cr, X(fcx), Y(fcy));
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Path points are already transformed when added, so restoring here keeps the ellipse but lets
    // a later stroke have an even width instead of a stretched one.
    cairo_restore(cr);
}

void Pen::circlePx(double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, std::max(0.01, r), 0, 2 * M_PI);
}

void Pen::polyF(std::initializer_list<std::pair<double, double>> pts) {
    bool first = true;
    for (auto [fx, fy] : pts) {
        if (first)
            cairo_move_to(cr, X(fx), Y(fy));
        else
            cairo_line_to(cr, X(fx), Y(fy));
        first = false;
    }
    cairo_close_path(cr);
}

void Pen::starPath(double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double r = i % 2 == 0 ? outer : inner;
        // Outer and inner corners alternate, half a point apart: 36 degrees for five points. With
        // no rotation the first outer corner is straight up.
        double a = rotation - M_PI / 2 + i * M_PI / points;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void Pen::heartPath(double cx, double cy, double s) {
    // s = total width; the point is at the bottom.
    double top = cy - s * 0.3;
    cairo_new_sub_path(cr);
    // Starts at the tip, climbs the left lobe to the notch and mirrors back down the right. For s
    // = 100 the tip is 42 below cy and the notch 26 above.
    cairo_move_to(cr, cx, cy + s * 0.42);
    cairo_curve_to(cr, cx - s * 0.1, cy + s * 0.3, cx - s * 0.5, cy + s * 0.08, cx - s * 0.5, top + s * 0.12);
    cairo_curve_to(cr, cx - s * 0.5, top - s * 0.16, cx - s * 0.08, top - s * 0.2, cx, top + s * 0.04);
    cairo_curve_to(cr, cx + s * 0.08, top - s * 0.2, cx + s * 0.5, top - s * 0.16, cx + s * 0.5,
                   top + s * 0.12);
    cairo_curve_to(cr, cx + s * 0.5, cy + s * 0.08, cx + s * 0.1, cy + s * 0.3, cx, cy + s * 0.42);
    cairo_close_path(cr);
}

static void setColor(cairo_t* cr, const Rgba& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void Pen::fill(const Rgba& c) {
    setColor(cr, c);
    cairo_fill(cr);
}

void Pen::fillKeep(const Rgba& c) {
    setColor(cr, c);
    cairo_fill_preserve(cr);
}

void Pen::stroke(const Rgba& c, double width) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void Pen::strokeKeep(const Rgba& c, double width) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
}

void Pen::fillOutline(const Rgba& c, const Rgba& outline) {
    fillKeep(c);
    stroke(outline, lw());
}

void Pen::vgradient(const Rgba& top, const Rgba& bottom, double y0, double y1) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so only ours is dropped.
    cairo_pattern_destroy(g);
}

void Pen::shine(double fcx, double fcy, double frx, double fry, double alpha) {
    ellipseF(fcx, fcy, frx, fry);
    fill(Rgba{1, 1, 1, alpha});
}

void Pen::text(const std::string& s, const Box& box, const Rgba& c, double maxSize) {
    if (s.empty() || box.w <= 2 || box.h <= 2) return;
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    double size = std::min(maxSize, box.h * 0.9);
    cairo_text_extents_t ext;
    for (int i = 0; i < 40; ++i) {
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, s.c_str(), &ext);
        // Shrinks by a tenth per round until the text fits in 94% of the width. Once the size is 5
        // or less it stops anyway, and the text is drawn even if it still runs over.
        if (ext.width <= box.w * 0.94 || size <= 5) break;
        size *= 0.9;
    }
    // Subtracting the bearings centres the visible ink rather than the text origin.
    double x = box.cx() - ext.width / 2 - ext.x_bearing;
    double y = box.cy() - ext.height / 2 - ext.y_bearing;
    cairo_move_to(cr, x, y);
    setColor(cr, c);
    cairo_show_text(cr, s.c_str());
    cairo_restore(cr);
}

void Pen::glyph(const std::string& name, const Box& box, const Rgba& c) {
    paintGlyph(*this, name, box, c);
}

}  // namespace assetgen
