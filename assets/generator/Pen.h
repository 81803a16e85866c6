#pragma once
// Drawing helpers shared by the painters: a box in pixels, fractions of it, and the flat
// friendly style (fill, soft darker outline, a white shine).
#include <cairo.h>

#include <initializer_list>
#include <utility>

#include "assets/generator/Paint.h"

namespace assetgen {

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
    Box inset(double d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
    // The largest centred square inside.
    Box square() const;
    // Sub-box from fractions of this one.
    Box part(double fx, double fy, double fw, double fh) const {
        return {x + fx * w, y + fy * h, fw * w, fh * h};
    }
    // The largest centred box of aspect w:h inside.
    Box aspect(double aw, double ah) const;
};

class Pen {
public:
    Pen(cairo_t* cr, Box area, const PictureDescription& desc, Rgba main, Rgba accent)
        : cr(cr), b(area), desc(desc), main(main), accent(accent) {}

    cairo_t* cr;
    Box b;  // where the painter draws
    const PictureDescription& desc;
    Rgba main, accent;

    // A pen for a sub-box (same colours).
    Pen within(const Box& box) const { return Pen(cr, box, desc, main, accent); }
    double X(double f) const { return b.x + f * b.w; }
    double Y(double f) const { return b.y + f * b.h; }
    double S(double f) const { return f * (b.w < b.h ? b.w : b.h); }  // a length from the short side
    double lw() const;                                                // outline width

    // Paths (fractions of b unless said otherwise).
    void rrect(const Box& box, double radius);  // pixels
    void rrectF(double fx, double fy, double fw, double fh, double fr);
    void ellipseF(double fcx, double fcy, double frx, double fry);
    void circlePx(double cx, double cy, double r);
    void polyF(std::initializer_list<std::pair<double, double>> pts);
    void moveF(double fx, double fy) { cairo_move_to(cr, X(fx), Y(fy)); }
    void lineF(double fx, double fy) { cairo_line_to(cr, X(fx), Y(fy)); }
    void curveF(double x1, double y1, double x2, double y2, double x3, double y3) {
        cairo_curve_to(cr, X(x1), Y(y1), X(x2), Y(y2), X(x3), Y(y3));
    }
    void starPath(double cx, double cy, double outer, double inner, int points, double rotation);
    void heartPath(double cx, double cy, double size);

    // Paint the current path.
    void fill(const Rgba& c);
    void fillKeep(const Rgba& c);
    void stroke(const Rgba& c, double width);
    void strokeKeep(const Rgba& c, double width);
    void fillOutline(const Rgba& c) { fillOutline(c, darker(c)); }
    void fillOutline(const Rgba& c, const Rgba& outline);
    void vgradient(const Rgba& top, const Rgba& bottom, double y0, double y1);  // fills current path
    // A soft white highlight ellipse.
    void shine(double fcx, double fcy, double frx, double fry, double alpha = 0.45);
    // Centred bold text fitted into the box (pixels).
    void text(const std::string& s, const Box& box, const Rgba& c, double maxSize);
    // A white glyph (see docs) centred in the box.
    void glyph(const std::string& name, const Box& box, const Rgba& c);

    void save() { cairo_save(cr); }
    void restore() { cairo_restore(cr); }
};

}  // namespace assetgen
