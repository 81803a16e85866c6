// The totem room's pictures: six totem silhouettes in three layers (the body that is painted
// and tinted, the band that holds the pattern, and the carved face drawn over the paint),
// and the treasure chest, closed and open.
#include <algorithm>
#include <cmath>

#include "assets/generator/Painters.h"

namespace assetgen {

namespace {

// The silhouette of totem `variant` (0 … 5) as a path in fractions of the pen's box.
void totemPath(Pen& q, int variant) {
    switch (variant % 6) {
        case 0:  // a pole with spread wings on top
            q.polyF({{0.27, 0.99},
                     {0.27, 0.32},
                     {0.1, 0.32},
                     {0.01, 0.14},
                     {0.3, 0.15},
                     {0.5, 0.02},
                     {0.7, 0.15},
                     {0.99, 0.14},
                     {0.9, 0.32},
                     {0.73, 0.32},
                     {0.73, 0.99}});
            break;
        case 1:  // a round-topped pole
            q.moveF(0.12, 0.99);
            q.lineF(0.12, 0.24);
            q.curveF(0.12, 0.01, 0.88, 0.01, 0.88, 0.24);
            q.lineF(0.88, 0.99);
            cairo_close_path(q.cr);
            break;
        case 2:  // three heads stacked
            for (double fy : {0.2, 0.5, 0.8}) q.ellipseF(0.5, fy, 0.48, 0.19);
            break;
        case 3:  // a pole with an arrow head
            q.polyF({{0.16, 0.99},
                     {0.16, 0.34},
                     {0.01, 0.34},
                     {0.5, 0.01},
                     {0.99, 0.34},
                     {0.84, 0.34},
                     {0.84, 0.99}});
            break;
        case 4:  // a notched column with pointed ends
            q.polyF({{0.5, 0.01},
                     {0.94, 0.12},
                     {0.94, 0.44},
                     {0.78, 0.5},
                     {0.94, 0.56},
                     {0.94, 0.88},
                     {0.5, 0.99},
                     {0.06, 0.88},
                     {0.06, 0.56},
                     {0.22, 0.5},
                     {0.06, 0.44},
                     {0.06, 0.12}});
            break;
        default:  // a pole with a bird's head and beak
            q.polyF({{0.72, 0.15}, {0.99, 0.21}, {0.72, 0.27}});
            q.ellipseF(0.5, 0.19, 0.3, 0.15);
            q.rrectF(0.2, 0.24, 0.6, 0.75, 0.04);
            break;
    }
}

Pen inner(Pen& p) {
    return p.within(p.b.inset(p.lw()));
}

}  // namespace

// Layer 1: the whole silhouette, pale so a tint shows its true colour.
void paintTotemBody(Pen& p) {
    Pen q = inner(p);
    totemPath(q, q.desc.variant);
    cairo_set_fill_rule(q.cr, CAIRO_FILL_RULE_WINDING);
    q.fillOutline(q.main, darker(q.main, 0.25));
}

// Layer 2: the inner panel, the silhouette drawn a little smaller, which carries the pattern.
void paintTotemBand(Pen& p) {
    Pen outer = inner(p);
    Pen q = outer.within(outer.b.inset(std::max(4.0, outer.b.w * 0.05)));
    totemPath(q, q.desc.variant);
    cairo_set_fill_rule(q.cr, CAIRO_FILL_RULE_WINDING);
    q.fillOutline(q.main, darker(q.main, 0.2));
}

// Layer 3: the carved outline and face, drawn over the paint; transparent inside.
void paintTotemFace(Pen& p) {
    Pen q = inner(p);
    const int v = q.desc.variant % 6;
    totemPath(q, v);
    q.stroke(q.main, q.lw() * 1.6);
    // Eyes and a beak near the top, carved rings lower down.
    const double eyeY = v == 2 ? 0.19 : v == 5 ? 0.17 : 0.26;
    for (double fx : {0.39, 0.61}) {
        q.circlePx(q.X(fx), q.Y(eyeY), q.S(0.09));
        q.fillOutline(Rgba{1, 1, 1, 1}, q.main);
        q.circlePx(q.X(fx + 0.01), q.Y(eyeY + 0.005), q.S(0.045));
        q.fill(q.main);
    }
    q.polyF({{0.44, eyeY + 0.04}, {0.56, eyeY + 0.04}, {0.5, eyeY + 0.08}});
    q.fill(q.accent);
    for (double fy : {0.75, 0.87}) {
        q.moveF(v == 2 ? 0.2 : 0.32, fy);
        q.curveF(0.42, fy + 0.02, 0.58, fy + 0.02, v == 2 ? 0.8 : 0.68, fy);
        q.stroke(q.main, q.lw());
    }
}

// A closed treasure chest: a wooden box with a round lid, gold bands and a lock.
void paintChest(Pen& p) {
    Pen q = p.within(p.b.aspect(1.2, 1));
    const Rgba wood = q.main, gold = q.accent;
    q.rrectF(0.06, 0.42, 0.88, 0.54, 0.06);
    q.fillOutline(wood);
    q.moveF(0.06, 0.46);
    q.curveF(0.06, 0.08, 0.94, 0.08, 0.94, 0.46);
    cairo_close_path(q.cr);
    q.fillOutline(lighter(wood, 0.15));
    for (double fx : {0.22, 0.78}) {
        q.rrectF(fx - 0.05, 0.2, 0.1, 0.76, 0.02);
        q.fillOutline(gold);
    }
    q.rrectF(0.06, 0.42, 0.88, 0.07, 0.02);
    q.fillOutline(gold);
    q.rrectF(0.42, 0.4, 0.16, 0.2, 0.04);
    q.fillOutline(gold);
    q.circlePx(q.X(0.5), q.Y(0.48), q.S(0.03));
    q.fill(darker(gold, 0.6));
    q.shine(0.3, 0.28, 0.1, 0.04);
}

// The chest open: the lid thrown back and gold light pouring out.
void paintChestOpen(Pen& p) {
    Pen q = p.within(p.b.aspect(1.2, 1));
    const Rgba wood = q.main, gold = q.accent;
    q.moveF(0.1, 0.5);
    q.curveF(0.06, 0.05, 0.94, 0.05, 0.9, 0.5);
    cairo_close_path(q.cr);
    q.fillOutline(darker(wood, 0.25));
    double cx = q.X(0.5), cy = q.Y(0.5), r = q.S(0.42);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.97, 0.7, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.9, 0.4, 0);
    q.ellipseF(0.5, 0.45, 0.42, 0.3);
    cairo_set_source(q.cr, g);
    cairo_fill(q.cr);
    cairo_pattern_destroy(g);
    q.rrectF(0.06, 0.5, 0.88, 0.46, 0.06);
    q.fillOutline(wood);
    q.rrectF(0.06, 0.5, 0.88, 0.07, 0.02);
    q.fillOutline(gold);
    for (double fx : {0.22, 0.78}) {
        q.rrectF(fx - 0.05, 0.5, 0.1, 0.46, 0.02);
        q.fillOutline(gold);
    }
}

}  // namespace assetgen
