// The makeup room's own pictures: the upright desk tools (a held tool is tilted by the game,
// so the shelf picture stands straight with its working end at the top), the jewellery and
// eye boxes, and the girl's bare face with the pairs laid over it. Pairs share one geometry
// with the face canvases: left centre at 0.23 and right centre at 0.77 of the width.
#include <cmath>

#include "assets/generator/Painters.h"

namespace assetgen {

namespace {

constexpr Rgba kWood{0.96, 0.82, 0.62, 1};
constexpr Rgba kMetal{0.82, 0.84, 0.9, 1};
constexpr Rgba kWhiteC{1, 1, 1, 1};
constexpr double kPairLeft = 0.23, kPairRight = 0.77;

// A pendant hanging from (cx, top): variant 0 a drop, 1 a hoop, 2 a star.
void pendant(Pen& q, double cx, double top, double size, int variant) {
    q.circlePx(cx, top, size * 0.12);
    q.fillOutline(q.accent);
    cairo_move_to(q.cr, cx, top + size * 0.1);
    cairo_line_to(q.cr, cx, top + size * 0.3);
    q.stroke(darker(q.accent, 0.2), q.lw());
    double cy = top + size * 0.62;
    switch (variant % 3) {
        case 0:
            cairo_move_to(q.cr, cx, top + size * 0.28);
            cairo_curve_to(q.cr, cx + size * 0.3, cy, cx + size * 0.22, top + size, cx, top + size);
            cairo_curve_to(q.cr, cx - size * 0.22, top + size, cx - size * 0.3, cy, cx, top + size * 0.28);
            q.fillOutline(q.main);
            break;
        case 1:
            q.circlePx(cx, cy, size * 0.3);
            q.stroke(darker(q.main, 0.3), q.lw() * 3.2);
            q.circlePx(cx, cy, size * 0.3);
            q.stroke(q.main, q.lw() * 1.8);
            break;
        default:
            q.starPath(cx, cy, size * 0.34, size * 0.15, 5, 0);
            q.fillOutline(q.main);
            break;
    }
}

}  // namespace

void paintPencil(Pen& p) {
    Pen q = p.within(p.b.aspect(0.28, 1));
    q.rrectF(0.2, 0.3, 0.6, 0.66, 0.08);
    q.fillOutline(lighter(q.main, 0.25));
    q.rrectF(0.36, 0.36, 0.1, 0.54, 0.05);
    q.fill(Rgba{1, 1, 1, 0.35});
    q.polyF({{0.2, 0.31}, {0.8, 0.31}, {0.5, 0.04}});
    q.fillOutline(kWood);
    q.polyF({{0.36, 0.17}, {0.64, 0.17}, {0.5, 0.04}});
    q.fill(darker(q.main, 0.1));
    q.rrectF(0.18, 0.86, 0.64, 0.1, 0.04);
    q.fillOutline(q.accent);
}

void paintWand(Pen& p) {
    Pen q = p.within(p.b.aspect(0.3, 1));
    q.rrectF(0.25, 0.5, 0.5, 0.46, 0.12);
    q.fillOutline(q.main);
    q.shine(0.4, 0.66, 0.06, 0.14, 0.45);
    q.rrectF(0.45, 0.3, 0.1, 0.22, 0.04);
    q.fillOutline(kMetal);
    for (int i = 0; i < 8; ++i) {
        double y = 0.05 + i * 0.032;
        q.moveF(0.18 + 0.04 * (i % 2), y);
        q.lineF(0.82 - 0.04 * (i % 2), y + 0.01);
        q.stroke(q.accent, q.S(0.14));
    }
}

void paintSoftBrush(Pen& p) {
    bool small = p.desc.variant % 2 == 1;
    Pen q = p.within(p.b.aspect(small ? 0.3 : 0.42, 1));
    q.rrectF(0.4, 0.5, 0.2, 0.46, 0.08);
    q.fillOutline(q.accent);
    q.rrectF(0.34, 0.4, 0.32, 0.13, 0.04);
    q.fillOutline(kMetal);
    q.moveF(0.34, 0.41);
    if (small) {
        q.curveF(0.2, 0.2, 0.3, 0.04, 0.5, 0.04);
        q.curveF(0.7, 0.04, 0.8, 0.2, 0.66, 0.41);
    } else {
        q.curveF(0.0, 0.3, 0.02, 0.04, 0.5, 0.03);
        q.curveF(0.98, 0.04, 1.0, 0.3, 0.66, 0.41);
    }
    cairo_close_path(q.cr);
    q.fillOutline(q.main);
    q.shine(0.42, 0.16, 0.06, 0.07, 0.4);
}

void paintCasket(Pen& p) {
    Pen q = p.within(p.b.aspect(1, 0.9));
    q.rrectF(0.06, 0.1, 0.88, 0.3, 0.08);
    q.fillOutline(lighter(q.main, 0.3));
    q.rrectF(0.04, 0.36, 0.92, 0.58, 0.1);
    q.fillOutline(q.main);
    q.rrectF(0.44, 0.32, 0.12, 0.1, 0.03);
    q.fillOutline(q.accent);
    Box window = q.b.part(0.2, 0.44, 0.6, 0.46);
    q.rrect(window, q.S(0.08));
    q.fillOutline(kWhiteC, darker(q.main, 0.2));
    if (!q.desc.glyph.empty()) paintGlyph(q, q.desc.glyph, window.inset(window.h * 0.06), q.accent);
}

void paintBareFace(Pen& p) {
    Pen q = p.within(p.b);
    for (double fx : {0.015, 0.985}) {
        q.ellipseF(fx, 0.48, 0.05, 0.08);
        q.fillOutline(kSkin, mix(kSkin, kInk, 0.4));
    }
    q.ellipseF(0.5, 0.5, 0.47, 0.49);
    q.fillOutline(kSkin, mix(kSkin, kInk, 0.4));
    // Eye whites where the eye canvases lie over the face.
    for (double fx : {0.2975, 0.7025}) {
        q.moveF(fx - 0.125, 0.4375);
        q.curveF(fx - 0.06, 0.37, fx + 0.06, 0.37, fx + 0.125, 0.4375);
        q.curveF(fx + 0.06, 0.5, fx - 0.06, 0.5, fx - 0.125, 0.4375);
        cairo_close_path(q.cr);
        q.fillOutline(kWhiteC, mix(kSkin, kInk, 0.5));
    }
    q.moveF(0.49, 0.56);
    q.curveF(0.47, 0.6, 0.46, 0.63, 0.5, 0.635);
    q.stroke(mix(kSkin, kInk, 0.45), q.lw());
    q.moveF(0.43, 0.77);
    q.curveF(0.47, 0.79, 0.53, 0.79, 0.57, 0.77);
    q.stroke(Rgba{0.86, 0.55, 0.55, 1}, q.lw() * 1.4);
}

void paintIrises(Pen& p) {
    Pen q = p.within(p.b);
    double r = q.b.h * 0.3;
    for (double fx : {kPairLeft, kPairRight}) {
        double cx = q.X(fx), cy = q.Y(0.5);
        q.circlePx(cx, cy, r);
        q.fillOutline(q.main);
        q.circlePx(cx, cy, r * 0.7);
        q.fill(lighter(q.main, 0.3));
        q.circlePx(cx, cy, r * 0.42);
        q.fill(kInk);
        q.circlePx(cx - r * 0.3, cy - r * 0.32, r * 0.2);
        q.fill(kWhiteC);
    }
}

void paintClosedEyes(Pen& p) {
    Pen q = p.within(p.b);
    for (double fx : {kPairLeft, kPairRight}) {
        double hw = 0.19;
        q.moveF(fx - hw, 0.5);
        q.curveF(fx - hw * 0.5, 0.02, fx + hw * 0.5, 0.02, fx + hw, 0.5);
        q.curveF(fx + hw * 0.5, 0.98, fx - hw * 0.5, 0.98, fx - hw, 0.5);
        cairo_close_path(q.cr);
        q.fill(kSkin);
        q.moveF(fx - hw * 0.85, 0.5);
        q.curveF(fx - hw * 0.4, 0.78, fx + hw * 0.4, 0.78, fx + hw * 0.85, 0.5);
        q.stroke(kInk, q.lw() * 1.6);
        for (double f : {-0.5, 0.0, 0.5}) {
            q.moveF(fx + hw * f * 0.8, 0.7);
            q.lineF(fx + hw * f, 0.86);
            q.stroke(kInk, q.lw());
        }
    }
}

void paintEarPair(Pen& p) {
    Pen q = p.within(p.b);
    double size = q.b.h * 0.9;
    for (double fx : {0.045, 0.955}) pendant(q, q.X(fx), q.Y(0.06), size, q.desc.variant);
}

// Hair laid over the bare face, drawn for a face oval spanning 0.115 … 0.885 of the width with
// its top at 0.16 of the height: the fringe in front of the face, the mane behind it.
void paintFringe(Pen& p) {
    Pen q = p.within(p.b);
    Rgba c = q.main, edge = darker(q.main, 0.3);
    int v = q.desc.variant % 4;
    q.moveF(0.02, 0.62);
    q.curveF(-0.02, 0.2, 0.2, 0.02, 0.5, 0.02);
    q.curveF(0.8, 0.02, 1.02, 0.2, 0.98, 0.62);
    q.lineF(0.86, 0.6);
    q.curveF(0.86, 0.45, 0.84, 0.36, 0.8, 0.3);
    switch (v) {
        case 0:  // a straight fringe
            for (int i = 0; i < 5; ++i) {
                double x0 = 0.8 - i * 0.12;
                q.curveF(x0 - 0.03, 0.33, x0 - 0.09, 0.33, x0 - 0.12, 0.29);
            }
            break;
        case 1:  // swept to one side
            q.curveF(0.6, 0.2, 0.35, 0.22, 0.2, 0.36);
            break;
        case 2:  // parted in the middle
            q.curveF(0.7, 0.22, 0.56, 0.14, 0.5, 0.12);
            q.curveF(0.44, 0.14, 0.3, 0.22, 0.2, 0.3);
            break;
        default:  // short curls
            for (int i = 0; i < 4; ++i) {
                double x0 = 0.8 - i * 0.15;
                q.curveF(x0 - 0.02, 0.36, x0 - 0.13, 0.36, x0 - 0.15, 0.3);
            }
            break;
    }
    q.curveF(0.16, 0.36, 0.14, 0.45, 0.14, 0.6);
    cairo_close_path(q.cr);
    q.fillOutline(c, edge);
    q.shine(0.3, 0.1, 0.1, 0.03, 0.4);
    q.circlePx(q.X(0.74), q.Y(0.16), q.S(0.035));
    q.fillOutline(q.accent);
    q.circlePx(q.X(0.8), q.Y(0.18), q.S(0.035));
    q.fillOutline(q.accent);
}

void paintMane(Pen& p) {
    Pen q = p.within(p.b);
    Rgba c = darker(q.main, 0.08), edge = darker(q.main, 0.35);
    int v = q.desc.variant % 4;
    // A bob ends at the chin; a ponytail's hair is tied back, so only its tail hangs low.
    double bottom = v == 1 ? 0.62 : v == 2 ? 0.5 : 0.96;
    q.moveF(0.08, bottom);
    q.curveF(-0.02, 0.3, 0.16, 0.04, 0.5, 0.04);
    q.curveF(0.84, 0.04, 1.02, 0.3, 0.92, bottom);
    q.curveF(0.7, bottom + 0.03, 0.3, bottom + 0.03, 0.08, bottom);
    cairo_close_path(q.cr);
    q.fillOutline(c, edge);
    if (v == 2) {  // a ponytail to the side, clear of the face so it shows once worn
        q.moveF(0.8, 0.16);
        q.curveF(1.02, 0.2, 1.02, 0.66, 0.94, 0.96);
        q.curveF(0.88, 0.74, 0.9, 0.46, 0.8, 0.3);
        cairo_close_path(q.cr);
        q.fillOutline(c, edge);
        q.circlePx(q.X(0.88), q.Y(0.22), q.S(0.035));
        q.fillOutline(q.accent);
    } else if (v == 3) {  // two buns
        for (double fx : {0.18, 0.82}) {
            q.circlePx(q.X(fx), q.Y(0.1), q.S(0.12));
            q.fillOutline(c, edge);
        }
    }
}

}  // namespace assetgen
