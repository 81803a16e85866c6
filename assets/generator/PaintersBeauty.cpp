// Makeup, grooming and treatment tools, and the face parts drawn onto painting surfaces.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "assets/generator/Painters.h"

namespace assetgen {

namespace {

constexpr Rgba kSilver{0.82, 0.84, 0.9, 1};
constexpr Rgba kWhite{1, 1, 1, 1};

// Runs `draw` in a frame rotated by `degrees` around the box centre, with a square box of
// side `len` (pixels) centred on the origin's centre.
template <class F>
void rotated(Pen& p, double degrees, F draw) {
    // Moving the origin to the box centre before turning makes the tool spin in place, and the box
    // handed to draw is centred on that new origin. Its side is 1.2 times the shorter side because
    // a tilted tool takes less height: in a box of 100 the side is 120, and a brush 115 long
    // turned 35 degrees is about 94 tall. The restore undoes the turn for whatever is painted
    // next.
    p.save();
    cairo_translate(p.cr, p.b.cx(), p.b.cy());
    cairo_rotate(p.cr, degrees * M_PI / 180);
    double len = std::min(p.b.w, p.b.h) * 1.2;
    Pen q = p.within(Box{-len / 2, -len / 2, len, len});
    draw(q);
    p.restore();
}

}  // namespace

void paintLipstick(Pen& p) {
    Pen q = p.within(p.b.aspect(0.5, 1));
    Rgba c = q.main;
    q.moveF(0.26, 0.5);
    q.lineF(0.26, 0.24);
    q.curveF(0.3, 0.14, 0.6, 0.06, 0.74, 0.06);
    q.lineF(0.74, 0.5);
    cairo_close_path(q.cr);
    q.fillOutline(c);
    q.shine(0.38, 0.32, 0.04, 0.1, 0.45);
    q.rrectF(0.16, 0.46, 0.68, 0.1, 0.04);
    q.fillOutline(Rgba{0.96, 0.82, 0.44, 1});
    q.rrectF(0.14, 0.55, 0.72, 0.42, 0.1);
    q.fillOutline(q.accent);
    q.rrectF(0.24, 0.6, 0.1, 0.3, 0.05);
    q.fill(Rgba{1, 1, 1, 0.3});
}

void paintEyeshadow(Pen& p) {
    Pen q = p.within(p.b.aspect(1, 0.8));
    q.rrectF(0.04, 0.08, 0.92, 0.84, 0.16);
    q.fillOutline(q.accent);
    Rgba pans[4] = {q.main, lighter(q.main, 0.45), mix(q.main, Rgba{0.7, 0.6, 0.95, 1}, 0.5),
                    darker(q.main, 0.2)};
    int v = q.desc.variant;
    for (int i = 0; i < 4; ++i) {
        // i % 2 gives the column and i / 2, a whole-number division, the row: pan 3 lands at 0.7,
        // 0.68.
        double fx = 0.3 + 0.4 * (i % 2), fy = 0.32 + 0.36 * (i / 2);
        q.ellipseF(fx, fy, 0.16, 0.15);
        // The variant turns the order of the tones: with v at 1 the first pan takes tone 1 and the
        // last wraps to tone 0. A negative v would index outside the array; readPictureDescription
        // refuses those.
        q.fillOutline(pans[(i + v) % 4]);
        q.shine(fx - 0.05, fy - 0.05, 0.04, 0.03, 0.5);
    }
}

void paintBlush(Pen& p) {
    Pen q = p.within(p.b.square());
    q.circlePx(q.b.cx(), q.b.cy(), q.S(0.46));
    q.fillOutline(q.accent);
    q.circlePx(q.b.cx(), q.b.cy(), q.S(0.34));
    q.fillOutline(q.main);
    q.heartPath(q.b.cx(), q.b.cy(), q.S(0.3));
    q.fill(lighter(q.main, 0.4));
    q.shine(0.36, 0.34, 0.08, 0.05, 0.45);
}

void paintBrush(Pen& p) {
    rotated(p, 35, [](Pen& q) {
        q.rrectF(0.45, 0.38, 0.1, 0.6, 0.05);
        q.fillOutline(q.accent);
        q.rrectF(0.43, 0.3, 0.14, 0.12, 0.03);
        q.fillOutline(kSilver);
        q.moveF(0.43, 0.31);
        q.curveF(0.36, 0.2, 0.42, 0.02, 0.5, 0.02);
        q.curveF(0.58, 0.02, 0.64, 0.2, 0.57, 0.31);
        cairo_close_path(q.cr);
        q.fillOutline(q.main);
        q.shine(0.47, 0.14, 0.02, 0.06, 0.45);
    });
}

void paintComb(Pen& p) {
    Pen q = p.within(p.b.aspect(1, 0.55));
    // Teeth first, then the bar over their tops, which start at 0.4 while the bar reaches down to
    // 0.46. The last of the twelve ends at 0.883, short of the bar's end at 0.95.
    for (int i = 0; i < 12; ++i) {
        q.rrectF(0.1 + i * 0.068, 0.4, 0.035, 0.52, 0.01);
        q.fillOutline(q.main);
    }
    q.rrectF(0.05, 0.1, 0.9, 0.36, 0.12);
    q.fillOutline(q.main);
    q.shine(0.3, 0.22, 0.14, 0.05, 0.45);
}

void paintScissors(Pen& p) {
    int half = p.desc.variant % 3;  // 0 both halves, 1 / 2 one half (snipping animation)
    Pen q = p.within(p.b.square());
    for (int side : {-1, 1}) {
        if (half == 1 && side == 1) continue;
        if (half == 2 && side == -1) continue;
        q.save();
        // From here the origin is the pivot and lengths are multiples of s. A positive angle turns
        // clockwise on screen, so side 1 leans its blade to the right and swings its handle ring,
        // below the pivot, to the left.
        cairo_translate(q.cr, q.X(0.5), q.Y(0.52));
        cairo_rotate(q.cr, side * 0.32);
        double s = q.S(1);
        // blade
        cairo_move_to(q.cr, -s * 0.05, 0);
        cairo_curve_to(q.cr, -s * 0.06, -s * 0.22, -s * 0.02, -s * 0.4, 0, -s * 0.48);
        cairo_curve_to(q.cr, s * 0.04, -s * 0.3, s * 0.05, -s * 0.1, s * 0.05, 0);
        cairo_close_path(q.cr);
        q.fillOutline(kSilver);
        // handle ring
        cairo_move_to(q.cr, 0, 0);
        cairo_line_to(q.cr, 0, s * 0.16);
        q.stroke(q.main, s * 0.07);
        q.circlePx(0, s * 0.3, s * 0.13);
        // The wider dark stroke stays visible as a rim of 0.015 on either side of the main one;
        // the circle is laid again because stroking uses up the path.
        q.stroke(darker(q.main), s * 0.09);
        q.circlePx(0, s * 0.3, s * 0.13);
        q.stroke(q.main, s * 0.06);
        q.restore();
    }
    q.circlePx(q.X(0.5), q.Y(0.52), q.S(0.035));
    q.fillOutline(q.accent);
}

void paintBottle(Pen& p) {
    Pen q = p.within(p.b.aspect(0.62, 1));
    // 0 is a rounded body with a plain cap, 1 a slimmer one with tighter corners, 2 the rounded
    // body with a pump.
    int v = q.desc.variant % 3;
    if (v == 2) {  // spray pump
        q.rrectF(0.42, 0.02, 0.3, 0.08, 0.03);
        q.fillOutline(q.accent);
        q.rrectF(0.44, 0.08, 0.12, 0.12, 0.02);
        q.fillOutline(q.accent);
    } else {
        q.rrectF(0.33, 0.04, 0.34, 0.16, 0.05);
        q.fillOutline(q.accent);
    }
    q.rrectF(0.39, 0.18, 0.22, 0.14, 0.02);
    q.fillOutline(lighter(q.main, 0.4));
    Box body = v == 1 ? q.b.part(0.22, 0.3, 0.56, 0.66) : q.b.part(0.12, 0.32, 0.76, 0.64);
    q.rrect(body, q.S(v == 1 ? 0.12 : 0.3));
    // The order is fill, clip, liquid, outline. fillKeep leaves the path for cairo_clip, which
    // uses it up, so the body must be laid again before its outline. The clip is dropped before
    // that, or the outline would lose its outer half.
    q.fillKeep(lighter(q.main, 0.35));
    q.save();
    cairo_clip(q.cr);
    // The liquid starts 45% down and runs 5% past the body's foot; the clip trims it to the
    // rounded corners.
    q.rrect(Box{body.x, body.y + body.h * 0.45, body.w, body.h * 0.6}, 0);
    q.fill(q.main);
    q.restore();
    q.rrect(body, q.S(v == 1 ? 0.12 : 0.3));
    q.stroke(darker(q.main), q.lw());
    q.rrect(Box{body.x + body.w * 0.2, body.y + body.h * 0.38, body.w * 0.6, body.h * 0.26}, q.S(0.04));
    q.fillOutline(kWhite, darker(q.main, 0.2));
    q.heartPath(body.cx(), body.y + body.h * 0.52, body.w * 0.18);
    q.fill(q.accent);
    q.shine(0.3, 0.5, 0.04, 0.1, 0.45);
}

void paintTube(Pen& p) {
    Pen q = p.within(p.b.aspect(0.5, 1));
    q.polyF({{0.16, 0.06}, {0.84, 0.06}, {0.72, 0.74}, {0.28, 0.74}});
    q.fillOutline(q.main);
    q.rrectF(0.12, 0.03, 0.76, 0.07, 0.02);
    q.fillOutline(darker(q.main, 0.15));
    q.rrectF(0.32, 0.72, 0.36, 0.24, 0.06);
    q.fillOutline(q.accent);
    // Two bars with the same centre, 0.5 by 0.43, form the cross.
    q.rrectF(0.44, 0.28, 0.12, 0.3, 0.02);
    q.fill(q.accent);
    q.rrectF(0.35, 0.37, 0.3, 0.12, 0.02);
    q.fill(q.accent);
}

void paintBandage(Pen& p) {
    rotated(p, -30, [](Pen& q) {
        q.rrectF(0.02, 0.36, 0.96, 0.28, 0.14);
        q.fillOutline(q.main);
        q.rrectF(0.34, 0.38, 0.32, 0.24, 0.04);
        q.fillOutline(lighter(q.main, 0.45));
        // Two blocks of three by two holes, at 0.12 to 0.24 and 0.76 to 0.88, mirror each other
        // across the pad between them.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j) {
                q.circlePx(q.X(0.12 + 0.06 * i), q.Y(0.45 + 0.1 * j), q.S(0.012));
                q.fill(darker(q.main, 0.25));
                q.circlePx(q.X(0.76 + 0.06 * i), q.Y(0.45 + 0.1 * j), q.S(0.012));
                q.fill(darker(q.main, 0.25));
            }
    });
}

void paintTweezers(Pen& p) {
    Pen q = p.within(p.b.aspect(0.5, 1));
    bool closed = q.desc.variant % 2 == 1;
    // Tip positions are the outer edges, and each arm is 0.06 wide there. Open, the gap runs from
    // 0.2 to 0.8; closed, the arms overlap between 0.48 and 0.52.
    double tipL = closed ? 0.46 : 0.14, tipR = closed ? 0.54 : 0.86;
    q.polyF({{0.42, 0.04}, {0.5, 0.04}, {tipL + 0.06, 0.96}, {tipL, 0.96}});
    q.fillOutline(q.main);
    q.polyF({{0.5, 0.04}, {0.58, 0.04}, {tipR, 0.96}, {tipR - 0.06, 0.96}});
    q.fillOutline(q.main);
    q.rrectF(0.38, 0.02, 0.24, 0.1, 0.04);
    q.fillOutline(q.accent);
    q.rrectF(closed ? 0.44 : 0.3, 0.4, closed ? 0.12 : 0.4, 0.08, 0.03);
    q.fill(lighter(q.main, 0.4));
}

void paintNeedle(Pen& p) {
    Pen q = p.within(p.b.square());
    q.moveF(0.14, 0.86);
    q.lineF(0.82, 0.18);
    q.stroke(darker(kSilver, 0.2), q.S(0.07));
    q.moveF(0.14, 0.86);
    q.lineF(0.82, 0.18);
    q.stroke(kSilver, q.S(0.045));
    q.ellipseF(0.78, 0.22, 0.035, 0.035);
    q.fill(kWhite);
    q.moveF(0.78, 0.22);
    q.curveF(0.98, 0.3, 0.7, 0.7, 0.9, 0.9);
    q.stroke(q.main, q.S(0.03));
}

void paintCotton(Pen& p) {
    Pen q = p.within(p.b.square());
    if (q.desc.variant % 2 == 1) {  // cotton ball
        for (auto [fx, fy, r] : {std::tuple{0.35, 0.55, 0.2}, {0.62, 0.52, 0.22}, {0.5, 0.38, 0.2}})
            q.circlePx(q.X(fx), q.Y(fy), q.S(r));
        q.fillOutline(kWhite, mix(kWhite, kInk, 0.25));
        return;
    }
    q.save();
    cairo_translate(q.cr, q.b.cx(), q.b.cy());
    cairo_rotate(q.cr, -0.6);
    double s = q.S(1);
    q.rrect(Box{-s * 0.4, -s * 0.03, s * 0.8, s * 0.06}, s * 0.03);
    q.fillOutline(q.main);
    for (double x : {-0.4, 0.4}) {
        cairo_save(q.cr);
        cairo_translate(q.cr, x * s, 0);
        // The unit circle is stretched into an ellipse, and the scale is undone before painting:
        // the path survives cairo_restore, and the outline keeps an even width.
        cairo_scale(q.cr, s * 0.12, s * 0.08);
        cairo_new_sub_path(q.cr);
        cairo_arc(q.cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(q.cr);
        q.fillOutline(kWhite, mix(kWhite, kInk, 0.25));
    }
    q.restore();
}

void paintCrutch(Pen& p) {
    Pen q = p.within(p.b.aspect(0.42, 1));
    Rgba c = q.main;
    q.moveF(0.2, 0.1);
    q.lineF(0.45, 0.72);
    q.moveF(0.8, 0.1);
    q.lineF(0.55, 0.72);
    q.stroke(darker(c), q.S(0.16));
    q.moveF(0.2, 0.1);
    q.lineF(0.45, 0.72);
    q.moveF(0.8, 0.1);
    q.lineF(0.55, 0.72);
    q.stroke(c, q.S(0.1));
    q.rrectF(0.44, 0.66, 0.12, 0.28, 0.04);
    q.fillOutline(c);
    q.rrectF(0.4, 0.92, 0.2, 0.06, 0.03);
    q.fillOutline(kInk);
    q.rrectF(0.06, 0.04, 0.88, 0.08, 0.04);
    q.fillOutline(q.accent);
    q.rrectF(0.26, 0.4, 0.48, 0.06, 0.03);
    q.fillOutline(q.accent);
}

void paintMirror(Pen& p) {
    Pen q = p.within(p.b.aspect(0.7, 1));
    q.rrectF(0.42, 0.6, 0.16, 0.38, 0.06);
    q.fillOutline(q.main);
    q.ellipseF(0.5, 0.36, 0.44, 0.32);
    q.fillOutline(q.main);
    q.ellipseF(0.5, 0.36, 0.34, 0.24);
    q.fillOutline(Rgba{0.85, 0.94, 1, 1}, darker(q.main, 0.2));
    q.shine(0.38, 0.3, 0.08, 0.08, 0.7);
}

void paintSponge(Pen& p) {
    Pen q = p.within(p.b.aspect(1, 0.75));
    q.rrectF(0.06, 0.1, 0.88, 0.8, 0.22);
    q.fillOutline(q.main);
    for (int i = 0; i < 7; ++i) {
        // The first five pores zigzag in one row and the last two start a second, shifted by 0.06:
        // i = 5 gives 0.28, 0.70 and i = 6 gives 0.41, 0.62.
        double fx = 0.22 + 0.13 * (i % 5) + 0.06 * (i / 5), fy = 0.32 + 0.3 * (i / 5) + 0.08 * (i % 2);
        q.ellipseF(fx, fy, 0.035, 0.04);
        q.fill(darker(q.main, 0.15));
    }
}

void paintEye(Pen& p) {
    Pen q = p.within(p.b.aspect(1, 0.6));
    // The shape is needed twice, once to fill and clip and once to stroke, because clipping uses
    // up the path.
    auto almond = [&] {
        q.moveF(0.06, 0.55);
        q.curveF(0.28, 0.12, 0.72, 0.12, 0.94, 0.55);
        q.curveF(0.72, 0.9, 0.28, 0.9, 0.06, 0.55);
        cairo_close_path(q.cr);
    };
    almond();
    q.fillKeep(kWhite);
    q.save();
    // The clip lets the lids cut off the iris; it is dropped before the outline and the lashes,
    // which reach outside the eye.
    cairo_clip(q.cr);
    q.circlePx(q.X(0.5), q.Y(0.54), q.S(0.34));
    q.fillOutline(q.main);
    q.circlePx(q.X(0.5), q.Y(0.54), q.S(0.16));
    q.fill(kInk);
    q.circlePx(q.X(0.45), q.Y(0.45), q.S(0.07));
    q.fill(kWhite);
    q.restore();
    almond();
    q.stroke(kInk, q.lw());
    for (double fx : {0.2, 0.35, 0.65, 0.8}) {
        // The comparison counts as 1 for the two middle lashes, raising their roots from 0.32 to
        // 0.28 along with the arched lid. Tips lean outwards: a root at 0.2 ends at 0.14, one at
        // 0.8 at 0.86.
        q.moveF(fx, 0.32 - 0.04 * (fx > 0.3 && fx < 0.7));
        q.lineF(fx + (fx - 0.5) * 0.2, 0.14);
        q.stroke(kInk, q.lw());
    }
}

void paintIris(Pen& p) {
    Pen q = p.within(p.b.square());
    double cx = q.b.cx(), cy = q.b.cy();
    q.circlePx(cx, cy, q.S(0.46));
    q.fillOutline(q.main);
    q.circlePx(cx, cy, q.S(0.33));
    q.fill(lighter(q.main, 0.3));
    q.circlePx(cx, cy, q.S(0.2));
    q.fill(kInk);
    q.circlePx(cx - q.S(0.12), cy - q.S(0.14), q.S(0.09));
    q.fill(kWhite);
    q.circlePx(cx + q.S(0.12), cy + q.S(0.12), q.S(0.04));
    q.fill(kWhite);
}

namespace {

// Draws `one` once in a tall box or mirrored twice in a wide one (a pair on a face canvas).
template <class F>
void pairOrOne(Pen& p, F one) {
    // A box of 200 by 100 gets a pair, one of 160 by 100 a single shape. The halves take 0.04 to
    // 0.42 and 0.58 to 0.96, so the outer margins match; the flag tells the callback to mirror the
    // right one.
    if (p.b.w > p.b.h * 1.8) {
        Pen l = p.within(p.b.part(0.04, 0, 0.38, 1).aspect(1, 0.6));
        one(l, false);
        Pen r = p.within(p.b.part(0.58, 0, 0.38, 1).aspect(1, 0.6));
        one(r, true);
    } else {
        Pen q = p.within(p.b.aspect(1, 0.6));
        one(q, false);
    }
}

double mx(bool mirror, double f) {
    // Mirrors a horizontal fraction, 0.06 becoming 0.94. In a lopsided shape each x has to pass
    // through here, or the right one would come out skewed.
    return mirror ? 1 - f : f;
}

}  // namespace

void paintBrow(Pen& p) {
    pairOrOne(p, [](Pen& q, bool m) {
        q.moveF(mx(m, 0.06), 0.75);
        q.curveF(mx(m, 0.3), 0.15, mx(m, 0.7), 0.15, mx(m, 0.95), 0.55);
        q.curveF(mx(m, 0.7), 0.4, mx(m, 0.3), 0.45, mx(m, 0.06), 0.75);
        cairo_close_path(q.cr);
        q.fill(q.main);
    });
}

void paintLashes(Pen& p) {
    pairOrOne(p, [](Pen& q, bool m) {
        q.moveF(mx(m, 0.06), 0.7);
        q.curveF(mx(m, 0.3), 0.35, mx(m, 0.7), 0.35, mx(m, 0.94), 0.7);
        q.stroke(q.main, q.S(0.12));
        for (int i = 0; i < 5; ++i) {
            // f runs 0.16, 0.33, 0.5, 0.67, 0.84. The tips fan out by 0.3 of the distance from the
            // middle, so the outer ones end near 0.06 and 0.94 and the middle one stands straight.
            double f = 0.16 + i * 0.17;
            q.moveF(mx(m, f), 0.5);
            q.lineF(mx(m, f + (f - 0.5) * 0.3), 0.12);
            q.stroke(q.main, q.S(0.07));
        }
    });
}

void paintLids(Pen& p) {
    pairOrOne(p, [](Pen& q, bool m) {
        q.moveF(mx(m, 0.04), 0.85);
        q.curveF(mx(m, 0.2), 0.1, mx(m, 0.8), 0.1, mx(m, 0.96), 0.85);
        q.curveF(mx(m, 0.7), 0.55, mx(m, 0.3), 0.55, mx(m, 0.04), 0.85);
        cairo_close_path(q.cr);
        q.fill(withAlpha(q.main, 0.85));
    });
}

void paintCheeks(Pen& p) {
    pairOrOne(p, [](Pen& q, bool) {
        // The fade looks the same from both sides, so the mirror flag is left unnamed. Alpha
        // reaches 0 at the radius of the filled circle, which leaves no visible edge, and the
        // colour itself is equal in both stops.
        cairo_pattern_t* g =
            cairo_pattern_create_radial(q.b.cx(), q.b.cy(), 0, q.b.cx(), q.b.cy(), q.S(0.48));
        cairo_pattern_add_color_stop_rgba(g, 0, q.main.r, q.main.g, q.main.b, 0.9);
        cairo_pattern_add_color_stop_rgba(g, 1, q.main.r, q.main.g, q.main.b, 0);
        q.circlePx(q.b.cx(), q.b.cy(), q.S(0.48));
        cairo_set_source(q.cr, g);
        cairo_fill(q.cr);
        cairo_pattern_destroy(g);
    });
}

void paintMouth(Pen& p) {
    Pen q = p.within(p.b.aspect(1, 0.5));
    q.moveF(0.04, 0.5);
    q.curveF(0.2, 0.1, 0.4, 0.05, 0.5, 0.3);
    q.curveF(0.6, 0.05, 0.8, 0.1, 0.96, 0.5);
    q.curveF(0.8, 1.0, 0.2, 1.0, 0.04, 0.5);
    cairo_close_path(q.cr);
    q.fillOutline(q.main);
    q.moveF(0.08, 0.5);
    q.curveF(0.3, 0.6, 0.7, 0.6, 0.92, 0.5);
    q.stroke(darker(q.main, 0.3), q.lw());
    q.shine(0.58, 0.72, 0.1, 0.06, 0.45);
}

void paintSwatch(Pen& p) {
    Pen q = p.within(p.b.square());
    double cx = q.b.cx(), cy = q.b.cy();
    cairo_new_sub_path(q.cr);
    for (int i = 0; i <= 48; ++i) {
        double a = i * 2 * M_PI / 48;
        // sin(6a) gives six bumps around the rim, with the radius factor swinging 5% either way,
        // from 0.399 to 0.441. At 48 steps each bump gets 8 segments, and step 48 meets the start
        // again.
        double r = q.S(0.42) * (1 + 0.05 * std::sin(a * 6));
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(q.cr, x, y);
        else
            cairo_line_to(q.cr, x, y);
    }
    cairo_close_path(q.cr);
    q.fillOutline(q.main);
    q.shine(0.36, 0.34, 0.1, 0.07, 0.5);
}

void paintPaint(Pen& p) {
    Pen q = p.within(p.b.square());
    cairo_pattern_t* g = cairo_pattern_create_radial(q.b.cx(), q.b.cy(), 0, q.b.cx(), q.b.cy(), q.S(0.5));
    cairo_pattern_add_color_stop_rgba(g, 0, q.main.r, q.main.g, q.main.b, 1);
    // Unlike the cheeks, the colour stays nearly solid out to 60% of the radius and fades out over
    // the rest.
    cairo_pattern_add_color_stop_rgba(g, 0.6, q.main.r, q.main.g, q.main.b, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, q.main.r, q.main.g, q.main.b, 0);
    q.circlePx(q.b.cx(), q.b.cy(), q.S(0.5));
    cairo_set_source(q.cr, g);
    cairo_fill(q.cr);
    cairo_pattern_destroy(g);
}

}  // namespace assetgen
