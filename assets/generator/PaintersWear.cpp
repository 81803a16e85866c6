// Clothes and jewellery, drawn front-on like stickers.
#include <cmath>

#include "assets/generator/Painters.h"

namespace assetgen {

namespace {

// Small repeated motifs on fabric, chosen by variant.
void fabricPattern(Pen& q, int variant, const Rgba& c) {
    // Every motif colour is painted straight over the full pen, so the caller must have clipped to
    // the garment first. The remainder picks dots, stripes, hearts or, for anything else, stars.
    switch (variant % 4) {
        case 0:
            for (int i = 0; i < 9; ++i) {
                // Dots sit in three rows of three, with the middle row shifted right by 0.12. For
                // i = 4 the column and row are both 1, giving fx = 0.25 + 0.25 + 0.12 = 0.62 and
                // fy = 0.67.
                double fx = 0.25 + 0.25 * (i % 3) + (i / 3 % 2) * 0.12, fy = 0.55 + 0.12 * (i / 3);
                q.ellipseF(fx, fy, 0.025, 0.02);
                q.fill(c);
            }
            break;
        case 1:
            for (int i = 0; i < 4; ++i) {
                // Stripes run the whole width of the pen and rely on the clip to end at the
                // cloth's edge.
                q.rrectF(0.0, 0.52 + i * 0.1, 1.0, 0.035, 0);
                q.fill(c);
            }
            break;
        case 2:
            for (int i = 0; i < 5; ++i) {
                // Odd hearts drop by 0.12 to make a zigzag: i = 1 lands at (0.36, 0.78), between
                // neighbours at 0.66.
                double fx = 0.22 + 0.14 * i, fy = 0.66 + (i % 2) * 0.12;
                q.heartPath(q.X(fx), q.Y(fy), q.S(0.09));
                q.fill(c);
            }
            break;
        default:
            for (int i = 0; i < 3; ++i) {
                double fx = 0.3 + 0.2 * i, fy = 0.72 + (i % 2) * 0.08;
                q.starPath(q.X(fx), q.Y(fy), q.S(0.05), q.S(0.022), 5, 0);
                q.fill(c);
            }
    }
}

// Centre and size come in as fractions, but the shape is worked out in pixels from the short side,
// so a bow keeps its proportions in a stretched box. Each wing is one curve that leaves the centre
// and returns to it, reaching about 0.79 s sideways, so the whole bow is roughly 1.6 s wide. The
// knot goes on last to cover the point where the wings meet.
void bow(Pen& q, double fcx, double fcy, double fs, const Rgba& c) {
    double cx = q.X(fcx), cy = q.Y(fcy), s = q.S(fs);
    cairo_t* cr = q.cr;
    cairo_move_to(cr, cx, cy);
    cairo_curve_to(cr, cx - s, cy - s * 0.9, cx - s * 1.1, cy + s * 0.8, cx, cy);
    cairo_curve_to(cr, cx + s, cy - s * 0.9, cx + s * 1.1, cy + s * 0.8, cx, cy);
    q.fillOutline(c);
    q.circlePx(cx, cy, s * 0.22);
    q.fillOutline(darker(c, 0.15));
}

}  // namespace

// Layers go from back to front: straps, skirt, pattern, skirt outline, bodice, sash, bow. Each
// later layer hides the raw edges of the one before, so the order matters.
void paintDress(Pen& p) {
    Pen q = p.within(p.b.aspect(0.82, 1));
    Rgba c = q.main;
    // straps
    q.moveF(0.36, 0.13);
    q.lineF(0.38, 0.02);
    q.moveF(0.64, 0.13);
    q.lineF(0.62, 0.02);
    // The second moveF began a separate subpath, so one stroke paints both straps without a line
    // between them.
    q.stroke(darker(c, 0.2), q.S(0.05));
    // skirt with a scalloped hem
    q.moveF(0.36, 0.40);
    q.lineF(0.64, 0.40);
    q.curveF(0.76, 0.58, 0.9, 0.78, 0.95, 0.9);
    const int n = 5;
    // The hem runs right to left from x = 0.95 to 0.05. With n = 5 the step is 0.18 and the
    // scallops end at 0.77, 0.59, 0.41, 0.23 and 0.05, which is where the left side curve picks
    // up. Deriving the step from n keeps that meeting point if the count changes.
    double x0 = 0.95, step = 0.9 / n;
    for (int i = 0; i < n; ++i) {
        double x1 = x0 - step;
        q.curveF(x0 - 0.03, 1.0, x1 + 0.03, 1.0, x1, 0.9);
        x0 = x1;
    }
    q.curveF(0.1, 0.78, 0.24, 0.58, 0.36, 0.40);
    cairo_close_path(q.cr);
    // The path has to survive this fill because it becomes the clip for the pattern.
    q.fillKeep(c);
    q.save();
    cairo_clip_preserve(q.cr);
    // The clip call kept the skirt path. Without dropping it here, the first motif's fill would
    // include it and flood the whole skirt with the pattern colour.
    cairo_new_path(q.cr);
    fabricPattern(q, q.desc.variant, lighter(c, 0.55));
    q.restore();
    // The skirt is traced a second time because its path is gone and restoring the cairo state
    // does not bring it back. Stroking after the restore lets the full line width show over the
    // pattern; under the clip only its inner half would. Both tracings must stay identical,
    // including the reset of x0.
    q.moveF(0.36, 0.40);
    q.lineF(0.64, 0.40);
    q.curveF(0.76, 0.58, 0.9, 0.78, 0.95, 0.9);
    x0 = 0.95;
    for (int i = 0; i < n; ++i) {
        double x1 = x0 - step;
        q.curveF(x0 - 0.03, 1.0, x1 + 0.03, 1.0, x1, 0.9);
        x0 = x1;
    }
    q.curveF(0.1, 0.78, 0.24, 0.58, 0.36, 0.40);
    cairo_close_path(q.cr);
    q.stroke(darker(c), q.lw());
    // bodice
    q.moveF(0.31, 0.12);
    q.curveF(0.42, 0.24, 0.58, 0.24, 0.69, 0.12);
    q.lineF(0.63, 0.43);
    q.lineF(0.37, 0.43);
    cairo_close_path(q.cr);
    q.fillOutline(c);
    q.shine(0.44, 0.27, 0.05, 0.07, 0.4);
    // sash and bow
    q.rrectF(0.34, 0.39, 0.32, 0.07, 0.03);
    q.fillOutline(q.accent);
    bow(q, 0.5, 0.425, 0.085, q.accent);
}

void paintTop(Pen& p) {
    Pen q = p.within(p.b.aspect(1, 0.9));
    Rgba c = q.main;
    // The points run clockwise from the left of the collar and mirror around x = 0.5, so a change
    // to one side needs its partner at 1 - x.
    q.polyF({{0.3, 0.08},
             {0.42, 0.08},
             {0.5, 0.16},
             {0.58, 0.08},
             {0.7, 0.08},
             {0.95, 0.3},
             {0.84, 0.44},
             {0.74, 0.36},
             {0.74, 0.95},
             {0.26, 0.95},
             {0.26, 0.36},
             {0.16, 0.44},
             {0.05, 0.3}});
    q.fillOutline(c);
    q.heartPath(q.X(0.5), q.Y(0.55), q.S(0.2));
    q.fillOutline(q.accent);
    q.shine(0.36, 0.3, 0.05, 0.08, 0.35);
}

void paintSkirt(Pen& p) {
    Pen q = p.within(p.b.aspect(1, 0.85));
    Rgba c = q.main;
    q.polyF({{0.3, 0.18}, {0.7, 0.18}, {0.95, 0.92}, {0.05, 0.92}});
    q.fillOutline(c);
    // Pleats divide both waist and hem into five equal parts, so they fan out with the sides. For
    // i = 2 the line goes from x = 0.46 at the top to 0.41 at the hem; i = 0 and 5 would follow
    // the side edges and are skipped.
    for (int i = 1; i < 5; ++i) {
        q.moveF(0.3 + 0.08 * i, 0.3);
        q.lineF(0.05 + 0.18 * i, 0.9);
        q.stroke(darker(c, 0.15), q.lw() * 0.7);
    }
    // The waistband spans 0.1 to 0.22, hiding the skirt's top edge at 0.18, and sticks out 0.03 on
    // each side.
    q.rrectF(0.27, 0.1, 0.46, 0.12, 0.04);
    q.fillOutline(q.accent);
}

namespace {

// Side view with the toe to the right. The variant is split by the same remainder as in shoeFront,
// so the loose pair and the worn pair show matching styles; change both together.
void shoe(Pen& q, const Rgba& c, const Rgba& accent, int variant) {
    switch (variant % 3) {
        case 0:  // ballet flat with a bow
            q.moveF(0.08, 0.45);
            q.curveF(0.06, 0.75, 0.15, 0.86, 0.3, 0.86);
            q.lineF(0.8, 0.86);
            q.curveF(0.99, 0.86, 1.0, 0.6, 0.84, 0.55);
            q.curveF(0.7, 0.5, 0.55, 0.55, 0.45, 0.58);
            q.curveF(0.3, 0.6, 0.2, 0.45, 0.08, 0.45);
            cairo_close_path(q.cr);
            q.fillOutline(c);
            q.ellipseF(0.27, 0.56, 0.14, 0.06);
            q.fill(darker(c, 0.45));
            q.rrectF(0.1, 0.82, 0.85, 0.07, 0.03);
            q.fill(darker(c, 0.3));
            bow(q, 0.66, 0.56, 0.09, accent);
            break;
        case 1:  // heel
            // The heel is painted first so that the shoe body overlaps its upper end.
            q.polyF({{0.1, 0.58}, {0.21, 0.6}, {0.18, 0.94}, {0.13, 0.94}});
            q.fillOutline(darker(c, 0.25));
            q.moveF(0.08, 0.3);
            q.curveF(0.07, 0.5, 0.1, 0.6, 0.2, 0.62);
            q.curveF(0.4, 0.66, 0.55, 0.86, 0.7, 0.86);
            q.lineF(0.88, 0.86);
            q.curveF(0.99, 0.86, 0.99, 0.7, 0.86, 0.66);
            q.curveF(0.7, 0.6, 0.45, 0.45, 0.3, 0.4);
            q.curveF(0.2, 0.36, 0.15, 0.3, 0.08, 0.3);
            cairo_close_path(q.cr);
            q.fillOutline(c);
            q.circlePx(q.X(0.72), q.Y(0.7), q.S(0.05));
            q.fillOutline(accent);
            break;
        default:  // boot
            q.moveF(0.22, 0.08);
            q.lineF(0.52, 0.08);
            q.lineF(0.54, 0.55);
            q.curveF(0.72, 0.6, 0.96, 0.62, 0.96, 0.78);
            q.lineF(0.96, 0.88);
            q.lineF(0.2, 0.88);
            cairo_close_path(q.cr);
            q.fillOutline(c);
            // The cuff starts above the shaft's top edge at 0.08 and reaches 0.17, so it must
            // follow the shaft to cover that edge.
            q.rrectF(0.18, 0.05, 0.38, 0.12, 0.04);
            q.fillOutline(accent);
            q.rrectF(0.2, 0.84, 0.78, 0.07, 0.03);
            q.fill(darker(c, 0.3));
    }
}

}  // namespace

void paintShoes(Pen& p) {
    // Both boxes are 0.8 of the full size and offset by 0.2: in a 100 pixel square they start at 0
    // and 20 and overlap by 60 each way. The back shoe is painted first and slightly darker, so
    // the front one stands out.
    Box back = p.b.part(0.0, 0.0, 0.8, 0.8), front = p.b.part(0.2, 0.2, 0.8, 0.8);
    Pen qb = p.within(back);
    shoe(qb, darker(p.main, 0.12), darker(p.accent, 0.12), p.desc.variant);
    Pen qf = p.within(front);
    shoe(qf, p.main, p.accent, p.desc.variant);
    qf.shine(0.5, 0.66, 0.08, 0.04, 0.4);
}

// Painted from back to front: back hair, side tail or buns, face or opening, fringe, bow. The
// fringe has to come after the face because it covers the forehead.
void paintHair(Pen& p) {
    Pen q = p.within(p.b.square());
    Rgba c = q.main;
    int v = q.desc.variant % 4;
    // back hair
    if (v == 0)
        q.rrectF(0.14, 0.14, 0.72, 0.84, 0.3);
    else if (v == 1)
        q.rrectF(0.14, 0.14, 0.72, 0.56, 0.28);
    else
        q.rrectF(0.18, 0.14, 0.64, 0.5, 0.28);
    // Paints whichever back hair path the branches above traced: long for 0, medium for 1, short
    // for 2 and 3.
    q.fillOutline(darker(c, 0.12));
    if (v == 2) {
        // The tail spans x from 0.76 to 0.96 and the back hair ends at 0.82, so the two overlap
        // enough to look joined.
        q.ellipseF(0.86, 0.5, 0.1, 0.24);
        q.fillOutline(darker(c, 0.08));
    }
    if (v == 3) {
        q.ellipseF(0.27, 0.14, 0.13, 0.12);
        q.fillOutline(c);
        q.ellipseF(0.73, 0.14, 0.13, 0.12);
        q.fillOutline(c);
    }
    // face (a wig leaves the face open: it is laid over a character)
    bool wig = q.desc.kind == "wig";
    if (wig) {
        cairo_save(q.cr);
        // The clear operator turns the ellipse transparent instead of painting it, whatever was on
        // the surface there before. It must run after the back hair and before the fringe, and the
        // restore below is needed or later shapes would erase too.
        cairo_set_operator(q.cr, CAIRO_OPERATOR_CLEAR);
        q.ellipseF(0.5, 0.54, 0.25, 0.28);
        cairo_fill(q.cr);
        cairo_restore(q.cr);
    } else {
        // The same ellipse as the wig's opening; keep the two equal so the fringe and hair frame
        // both alike.
        q.ellipseF(0.5, 0.54, 0.25, 0.28);
        q.fillOutline(kSkin, mix(kSkin, kInk, 0.3));
        q.ellipseF(0.41, 0.58, 0.025, 0.035);
        q.fill(kInk);
        q.ellipseF(0.59, 0.58, 0.025, 0.035);
        q.fill(kInk);
        q.ellipseF(0.36, 0.66, 0.04, 0.025);
        q.fill(Rgba{0.97, 0.6, 0.65, 0.6});
        q.ellipseF(0.64, 0.66, 0.04, 0.025);
        q.fill(Rgba{0.97, 0.6, 0.65, 0.6});
        // Angles grow clockwise because y points down, so 0.2 to 0.8 of pi is the lower part of
        // the circle, a smile. An arc would be joined by a line to any open path, but the fill
        // before it left none.
        cairo_arc(q.cr, q.X(0.5), q.Y(0.66), q.S(0.06), 0.2 * M_PI, 0.8 * M_PI);
        q.stroke(kInk, q.lw() * 0.8);
    }
    // fringe
    q.moveF(0.2, 0.56);
    // The control points at 0.06 only pull the curve; the fringe itself peaks near y = 0.185.
    q.curveF(0.14, 0.06, 0.86, 0.06, 0.8, 0.56);
    q.curveF(0.74, 0.4, 0.64, 0.32, 0.52, 0.32);
    q.curveF(0.44, 0.4, 0.3, 0.42, 0.2, 0.56);
    cairo_close_path(q.cr);
    q.fillOutline(c);
    q.shine(0.36, 0.22, 0.08, 0.04, 0.4);
    // band / bow
    bow(q, 0.7, 0.2, 0.08, q.accent);
}

void paintNecklace(Pen& p) {
    Pen q = p.within(p.b.square());
    // chain of beads along the lower half of an ellipse
    const int beads = 15;
    // The inclusive bound gives 16 beads for 15 gaps. The angle runs from 0 to pi, so i = 0 sits
    // at (0.88, 0.16) and i = 15 at (0.12, 0.16), with the sine pushing the middle down towards
    // 0.66, where the pendant hangs.
    for (int i = 0; i <= beads; ++i) {
        double a = M_PI * i / beads;
        double fx = 0.5 + 0.38 * std::cos(a), fy = 0.16 + 0.5 * std::sin(a);
        q.circlePx(q.X(fx), q.Y(fy), q.S(i % 2 ? 0.03 : 0.04));
        q.fillOutline(i % 2 ? q.accent : lighter(q.main, 0.3));
    }
    double cx = q.X(0.5), cy = q.Y(0.78);
    // The cases only trace a path; the shared fillOutline after the switch paints it.
    switch (q.desc.variant % 3) {
        case 0:
            q.heartPath(cx, cy, q.S(0.24));
            break;
        case 1:
            q.polyF({{0.5, 0.66}, {0.61, 0.77}, {0.5, 0.94}, {0.39, 0.77}});
            break;
        default:
            q.circlePx(cx, cy, q.S(0.1));
    }
    q.fillOutline(q.main);
    q.shine(0.46, 0.74, 0.025, 0.02, 0.6);
}

namespace {

// One earring hanging from its hook at fx of the square pen's width.
void earringAt(Pen& q, double fx) {
    // From pi to 2.2 pi the arc goes over the top and a little past the right side, leaving the
    // hook open at the lower left.
    cairo_arc(q.cr, q.X(fx), q.Y(0.16), q.S(0.07), M_PI, 2.2 * M_PI);
    q.stroke(darker(q.accent, 0.2), q.lw());
    q.moveF(fx, 0.23);
    q.lineF(fx, 0.38);
    q.stroke(darker(q.accent, 0.2), q.lw());
    q.circlePx(q.X(fx), q.Y(0.24), q.S(0.035));
    q.fillOutline(q.accent);
    double cx = q.X(fx), cy = q.Y(0.6);
    switch (q.desc.variant % 3) {
        case 0:  // drop
            // Widths come from S and heights from Y, so the drop keeps its shape only with a
            // square pen, which both callers pass. Its tip at 0.38 meets the end of the wire.
            cairo_move_to(q.cr, cx, q.Y(0.38));
            cairo_curve_to(q.cr, cx + q.S(0.16), q.Y(0.58), cx + q.S(0.12), q.Y(0.82), cx, q.Y(0.82));
            cairo_curve_to(q.cr, cx - q.S(0.12), q.Y(0.82), cx - q.S(0.16), q.Y(0.58), cx, q.Y(0.38));
            q.fillOutline(q.main);
            break;
        case 1:  // hoop
            // A wide dark stroke under a narrower one gives the hoop a rim of 0.7 line widths on
            // each side: (3.2 - 1.8) / 2. The circle is traced twice because a stroke uses up its
            // path.
            q.circlePx(cx, cy, q.S(0.15));
            q.stroke(darker(q.main, 0.3), q.lw() * 3.2);
            q.circlePx(cx, cy, q.S(0.15));
            q.stroke(q.main, q.lw() * 1.8);
            break;
        default:
            q.starPath(cx, cy, q.S(0.16), q.S(0.07), 5, 0);
            q.fillOutline(q.main);
    }
    q.shine(fx - 0.03, 0.56, 0.02, 0.03, 0.6);
}

// A foot seen from the front: sole, toe cap and the style's strap, bow or boot shaft.
void shoeFront(Pen& q, const Rgba& c, const Rgba& accent, int variant) {
    // The shaft goes first so the foot, painted below, covers its lower end at 0.70.
    if (variant % 3 == 2) {  // boot: a shaft up the shin with a cuff
        q.rrectF(0.2, 0.04, 0.6, 0.66, 0.1);
        q.fillOutline(c);
        q.rrectF(0.16, 0.02, 0.68, 0.14, 0.06);
        q.fillOutline(accent);
    }
    q.rrectF(0.06, 0.8, 0.88, 0.14, 0.06);
    q.fillOutline(darker(c, 0.3));
    q.moveF(0.1, 0.86);
    q.curveF(0.04, 0.4, 0.96, 0.4, 0.9, 0.86);
    cairo_close_path(q.cr);
    q.fillOutline(c);
    if (variant % 3 == 0) {  // flat with a bow
        bow(q, 0.5, 0.6, 0.16, accent);
    } else if (variant % 3 == 1) {  // strap shoe with a button
        q.rrectF(0.14, 0.5, 0.72, 0.1, 0.04);
        q.fillOutline(accent);
        q.circlePx(q.X(0.7), q.Y(0.55), q.S(0.05));
        q.fillOutline(lighter(accent, 0.3));
    }
    q.shine(0.38, 0.66, 0.1, 0.04, 0.45);
}

}  // namespace

void paintEarring(Pen& p) {
    Pen q = p.within(p.b.square());
    for (double fx : {0.3, 0.7}) earringAt(q, fx);
}

void paintEarringsWorn(Pen& p) {
    // One earring under each ear: the box spans the face, the earrings hang at its two ends.
    const Box& b = p.b;
    // Each centre lies half a height in from its end. A box 300 wide and 50 high starting at 0
    // gives centres 25 and 275, hence squares covering 0 to 50 and 250 to 300.
    for (double cx : {b.x + b.h * 0.5, b.x + b.w - b.h * 0.5}) {
        Pen q = p.within(Box{cx - b.h * 0.5, b.y, b.h, b.h});
        earringAt(q, 0.5);
    }
}

void paintShoesWorn(Pen& p) {
    // Upright on the two feet, which stand a quarter of the box in from either side.
    for (double fx : {0.07, 0.55}) {
        // The boxes are centred at 0.26 and 0.74. Both feet get the same drawing, not a mirrored
        // one.
        Pen q = p.within(p.b.part(fx, 0, 0.38, 1));
        shoeFront(q, p.main, p.accent, p.desc.variant);
    }
}

void paintCrown(Pen& p) {
    Pen q = p.within(p.b.aspect(1, 0.8));
    q.polyF({{0.1, 0.78}, {0.1, 0.26}, {0.3, 0.5}, {0.5, 0.12}, {0.7, 0.5}, {0.9, 0.26}, {0.9, 0.78}});
    q.fillOutline(q.main);
    q.rrectF(0.08, 0.68, 0.84, 0.18, 0.04);
    q.fillOutline(darker(q.main, 0.12));
    // Naming the type of the first pair is enough for the compiler to settle the list's element
    // type. The jewels sit 0.02 above the three spike tips.
    for (auto [fx, fy] : {std::pair{0.1, 0.24}, {0.5, 0.1}, {0.9, 0.24}}) {
        q.circlePx(q.X(fx), q.Y(fy), q.S(0.06));
        q.fillOutline(q.accent);
    }
    for (double fx : {0.28, 0.5, 0.72}) {
        q.circlePx(q.X(fx), q.Y(0.77), q.S(0.05));
        // Exact comparison works here because both sides are the same literal with no arithmetic
        // between.
        q.fillOutline(fx == 0.5 ? q.accent : lighter(q.accent, 0.4));
    }
    q.shine(0.3, 0.6, 0.05, 0.04, 0.5);
}

void paintHat(Pen& p) {
    Pen q = p.within(p.b.aspect(1, 0.75));
    q.ellipseF(0.5, 0.74, 0.46, 0.14);
    q.fillOutline(q.main);
    // The crown is painted over the brim and closes along the brim's centre line at 0.74, so the
    // front half of the brim stays visible.
    q.moveF(0.24, 0.74);
    q.curveF(0.22, 0.12, 0.78, 0.12, 0.76, 0.74);
    cairo_close_path(q.cr);
    q.fillOutline(q.main);
    q.rrectF(0.24, 0.56, 0.52, 0.12, 0.02);
    q.fillOutline(q.accent);
    q.circlePx(q.X(0.68), q.Y(0.6), q.S(0.08));
    q.fillOutline(lighter(q.accent, 0.4));
    q.shine(0.38, 0.35, 0.06, 0.08, 0.4);
}

void paintOrnament(Pen& p) {
    Pen q = p.within(p.b.square());
    switch (q.desc.variant % 3) {
        case 0:
            bow(q, 0.5, 0.5, 0.38, q.main);
            q.shine(0.3, 0.42, 0.06, 0.04, 0.4);
            break;
        case 1:
            for (int i = 0; i < 5; ++i) {
                // Petals are 72 degrees apart, and subtracting a quarter turn puts the first at
                // the top, (0.5, 0.28). Their radius of 0.17 makes neighbours overlap, and the
                // centre disc hides where they meet.
                double a = i * 2 * M_PI / 5 - M_PI / 2;
                q.ellipseF(0.5 + 0.22 * std::cos(a), 0.5 + 0.22 * std::sin(a), 0.17, 0.17);
                q.fillOutline(q.main);
            }
            q.circlePx(q.X(0.5), q.Y(0.5), q.S(0.13));
            q.fillOutline(q.accent);
            break;
        default:
            q.rrectF(0.1, 0.44, 0.8, 0.12, 0.06);
            q.fillOutline(darker(q.accent, 0.1));
            q.starPath(q.X(0.5), q.Y(0.48), q.S(0.34), q.S(0.15), 5, 0);
            q.fillOutline(q.main);
    }
}

}  // namespace assetgen
