// Pictures of the treatment room: surgical tools, the patient's hurts and the bed.
#include <algorithm>
#include <cmath>

#include "assets/generator/Painters.h"

namespace assetgen {

namespace {

constexpr Rgba kSteel{0.8, 0.83, 0.9, 1};
constexpr Rgba kBlood{0.86, 0.16, 0.2, 1};
constexpr Rgba kWood{0.78, 0.58, 0.36, 1};

}  // namespace

// A scalpel lying flat: a steel blade on the right, a coloured handle on the left.
void paintScalpel(Pen& p) {
    Pen q = p.within(p.b.aspect(3, 1));
    q.rrectF(0.02, 0.36, 0.56, 0.28, 0.12);
    q.fillOutline(q.main);
    for (int i = 0; i < 3; ++i) {
        q.rrectF(0.1 + 0.12 * i, 0.42, 0.05, 0.16, 0.02);
        q.fill(darker(q.main, 0.15));
    }
    q.polyF({{0.56, 0.4}, {0.7, 0.36}, {0.98, 0.5}, {0.7, 0.64}, {0.56, 0.6}});
    q.fillOutline(kSteel);
    q.moveF(0.66, 0.52);
    q.lineF(0.94, 0.5);
    q.stroke(lighter(kSteel, 0.7), q.S(0.05));
}

// A wooden splinter: a thin sliver with a pointed end, seen from above.
void paintSplinter(Pen& p) {
    Pen q = p.within(p.b.square());
    q.save();
    cairo_translate(q.cr, q.b.cx(), q.b.cy());
    cairo_rotate(q.cr, -0.7);
    double s = q.S(1);
    cairo_move_to(q.cr, -0.46 * s, -0.06 * s);
    cairo_line_to(q.cr, 0.3 * s, -0.08 * s);
    cairo_line_to(q.cr, 0.48 * s, 0);
    cairo_line_to(q.cr, 0.3 * s, 0.08 * s);
    cairo_line_to(q.cr, -0.46 * s, 0.07 * s);
    cairo_close_path(q.cr);
    q.fillOutline(q.desc.color ? q.main : kWood);
    cairo_move_to(q.cr, -0.36 * s, 0);
    cairo_line_to(q.cr, 0.24 * s, 0);
    q.stroke(darker(q.desc.color ? q.main : kWood, 0.3), q.S(0.02));
    q.restore();
}

// A retractor: a steel hook with a round grip; variant 1 mirrors it.
void paintRetractor(Pen& p) {
    Pen q = p.within(p.b.aspect(1, 1.4));
    bool mirrored = q.desc.variant % 2 == 1;
    auto fx = [mirrored](double x) { return mirrored ? 1 - x : x; };
    q.moveF(fx(0.5), 0.08);
    q.lineF(fx(0.5), 0.72);
    q.curveF(fx(0.5), 0.94, fx(0.16), 0.94, fx(0.16), 0.74);
    q.stroke(darker(kSteel, 0.25), q.S(0.16));
    q.moveF(fx(0.5), 0.08);
    q.lineF(fx(0.5), 0.72);
    q.curveF(fx(0.5), 0.94, fx(0.16), 0.94, fx(0.16), 0.74);
    q.stroke(kSteel, q.S(0.1));
    q.ellipseF(fx(0.5), 0.1, 0.2, 0.09);
    q.fillOutline(q.main);
}

// An open cut: a red slit with pink lips; variant 1 is a lighter lip on its own.
void paintWound(Pen& p) {
    Pen q = p.within(p.b);
    if (q.desc.variant % 2 == 1) {
        q.ellipseF(0.5, 0.5, 0.46, 0.3);
        q.fillOutline(withAlpha(lighter(q.main, 0.3), 0.85));
        return;
    }
    q.ellipseF(0.5, 0.5, 0.44, 0.2);
    q.fillOutline(q.main);
    q.ellipseF(0.5, 0.5, 0.36, 0.07);
    q.fill(kBlood);
}

// A rip in cloth: a jagged dark opening with frayed edges and skin showing through it.
void paintTear(Pen& p) {
    Pen q = p.within(p.b);
    bool tall = q.b.h > q.b.w;
    auto jagged = [&q, tall](double open) {
        auto pt = [tall](double along, double across) {
            return tall ? std::pair{across, along} : std::pair{along, across};
        };
        const int teeth = 6;
        for (int i = 0; i <= teeth; ++i) {
            auto [x, y] = pt(0.04 + 0.92 * i / teeth, 0.5 - open * (i % 2 ? 0.6 : 1.0));
            if (i == 0)
                q.moveF(x, y);
            else
                q.lineF(x, y);
        }
        for (int i = teeth; i >= 0; --i) {
            auto [x, y] = pt(0.04 + 0.92 * i / teeth, 0.5 + open * (i % 2 ? 1.0 : 0.6));
            q.lineF(x, y);
        }
        cairo_close_path(q.cr);
    };
    jagged(0.44);
    q.fillOutline(darker(q.main, 0.45), darker(q.main, 0.65));
    jagged(0.24);
    q.fill(kSkin);
}

// A cotton reel with thread wound on it.
void paintSpool(Pen& p) {
    Pen q = p.within(p.b.aspect(0.8, 1));
    q.rrectF(0.22, 0.16, 0.56, 0.68, 0.06);
    q.fillOutline(q.main);
    for (int i = 0; i < 5; ++i) {
        q.moveF(0.24, 0.24 + 0.12 * i);
        q.lineF(0.76, 0.28 + 0.12 * i);
        q.stroke(darker(q.main, 0.2), q.S(0.02));
    }
    q.rrectF(0.1, 0.06, 0.8, 0.12, 0.04);
    q.fillOutline(kWood);
    q.rrectF(0.1, 0.82, 0.8, 0.12, 0.04);
    q.fillOutline(kWood);
}

// A clinic bed seen from the front: a mattress with a pillow on a metal frame.
void paintBed(Pen& p) {
    Pen q = p.within(p.b);
    for (double x : {0.08, 0.88}) {
        q.rrectF(x, 0.5, 0.04, 0.48, 0.02);
        q.fillOutline(kSteel);
    }
    q.rrectF(0.04, 0.56, 0.92, 0.08, 0.03);
    q.fillOutline(kSteel);
    q.rrectF(0.02, 0.22, 0.96, 0.36, 0.08);
    q.fillOutline(q.main);
    q.rrectF(0.02, 0.22, 0.96, 0.1, 0.05);
    q.fill(lighter(q.main, 0.5));
    q.rrectF(0.72, 0.04, 0.24, 0.22, 0.1);
    q.fillOutline(q.accent);
}

// A graze: a rough pink patch with red scratches.
void paintScrape(Pen& p) {
    Pen q = p.within(p.b);
    q.ellipseF(0.5, 0.5, 0.46, 0.42);
    q.fillOutline(withAlpha(q.main, 0.9));
    for (int i = 0; i < 4; ++i) {
        q.moveF(0.22 + 0.08 * i, 0.28 + 0.04 * i);
        q.lineF(0.5 + 0.08 * i, 0.62 + 0.04 * i);
        q.stroke(kBlood, q.S(0.05));
    }
}

// A smear of blood with a drip.
void paintBlood(Pen& p) {
    Pen q = p.within(p.b);
    q.moveF(0.1, 0.4);
    q.curveF(0.1, 0.08, 0.56, 0.02, 0.8, 0.18);
    q.curveF(1.0, 0.3, 0.96, 0.6, 0.74, 0.62);
    q.curveF(0.66, 0.64, 0.64, 0.76, 0.62, 0.9);
    q.curveF(0.6, 1.0, 0.48, 1.0, 0.48, 0.88);
    q.curveF(0.48, 0.74, 0.42, 0.66, 0.3, 0.66);
    q.curveF(0.12, 0.66, 0.1, 0.56, 0.1, 0.4);
    q.fillOutline(q.desc.color ? q.main : kBlood);
    q.shine(0.4, 0.28, 0.12, 0.06, 0.4);
}

// A dashed guide line along the box's longer side.
void paintDashes(Pen& p) {
    Pen q = p.within(p.b);
    bool tall = q.b.h > q.b.w;
    double len = tall ? q.b.h : q.b.w, thick = tall ? q.b.w : q.b.h;
    double dash = std::max(6.0, thick * 1.6);
    cairo_set_line_cap(q.cr, CAIRO_LINE_CAP_ROUND);
    for (double at = thick / 2; at + dash * 0.5 < len; at += dash * 1.8) {
        double end = std::min(len - thick / 2, at + dash);
        if (tall) {
            cairo_move_to(q.cr, q.b.cx(), q.b.y + at);
            cairo_line_to(q.cr, q.b.cx(), q.b.y + end);
        } else {
            cairo_move_to(q.cr, q.b.x + at, q.b.cy());
            cairo_line_to(q.cr, q.b.x + end, q.b.cy());
        }
        q.stroke(q.main, thick * 0.6);
    }
}

// A sewing needle lying flat, its point on the left and a thread from the eye on the right.
void paintThreadNeedle(Pen& p) {
    Pen q = p.within(p.b.aspect(3.5, 1));
    q.moveF(0.02, 0.5);
    q.lineF(0.8, 0.42);
    q.lineF(0.8, 0.58);
    cairo_close_path(q.cr);
    q.fillOutline(kSteel);
    q.ellipseF(0.74, 0.5, 0.03, 0.05);
    q.fill(darker(kSteel, 0.3));
    q.moveF(0.74, 0.5);
    q.curveF(0.86, 0.1, 0.9, 0.9, 0.99, 0.3);
    q.stroke(q.main, q.S(0.1));
}

// A cotton swab held at its lower right, the cotton at the upper left where it wipes.
void paintSwab(Pen& p) {
    Pen q = p.within(p.b);
    q.moveF(0.2, 0.34);
    q.lineF(0.9, 0.92);
    q.stroke(darker(q.accent, 0.3), q.S(0.1));
    q.moveF(0.2, 0.34);
    q.lineF(0.9, 0.92);
    q.stroke(q.accent, q.S(0.06));
    q.ellipseF(0.16, 0.3, 0.13, 0.11);
    q.fillOutline(q.main, mix(q.main, kInk, 0.3));
    q.shine(0.12, 0.26, 0.05, 0.03, 0.6);
}

// An ointment tube standing on its cap with the nozzle up.
void paintOintment(Pen& p) {
    Pen q = p.within(p.b.aspect(0.55, 1));
    q.rrectF(0.38, 0.02, 0.24, 0.12, 0.04);
    q.fillOutline(q.accent);
    q.polyF({{0.2, 0.2}, {0.38, 0.12}, {0.62, 0.12}, {0.8, 0.2}});
    q.fillOutline(q.main);
    q.polyF({{0.2, 0.2}, {0.8, 0.2}, {0.9, 0.88}, {0.1, 0.88}});
    q.fillOutline(q.main);
    q.rrectF(0.06, 0.86, 0.88, 0.1, 0.03);
    q.fillOutline(darker(q.main, 0.15));
    q.rrectF(0.42, 0.4, 0.16, 0.3, 0.02);
    q.fill(q.accent);
    q.rrectF(0.3, 0.5, 0.4, 0.1, 0.02);
    q.fill(q.accent);
}

}  // namespace assetgen
