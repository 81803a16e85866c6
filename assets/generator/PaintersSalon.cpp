// The hair salon's pictures: hair parts the stage skeletons are built from, the girl in her
// salon cape (her hair comes from the stages), and the tools a child knows from a hairdresser.
#include <cmath>

#include "assets/generator/Painters.h"

namespace assetgen {

namespace {

constexpr Rgba kCapeLine{0.3, 0.28, 0.36, 1};
constexpr Rgba kSilver{0.82, 0.84, 0.9, 1};

// A strand line inside a part, a little darker than the hair.
void strand(Pen& q, double x0, double y0, double x1, double y1, double x2, double y2) {
    // The middle point serves as both control points, so the line bends towards it without
    // touching it. With x values 0.35, 0.3, 0.35 the halfway point is 0.125 × 0.35 + 0.75 × 0.3 +
    // 0.125 × 0.35 = 0.3125.
    q.moveF(x0, y0);
    q.curveF(x1, y1, x1, y1, x2, y2);
    q.stroke(darker(q.main, 0.22), q.lw() * 0.7);
}

// The top of the head with its fringe; the face below the fringe stays open.
void cap(Pen& q, int look) {
    // Messy and curly caps start lower, at 0.14, because their tufts and rolls are added above the
    // crown; the smooth cap uses that height itself.
    const double top = look == 0 ? 0.02 : 0.14;
    q.moveF(0.03, 0.98);
    q.curveF(0.0, 0.3, 0.25, top, 0.5, top);
    q.curveF(0.75, top, 1.0, 0.3, 0.97, 0.98);
    // The lower edge comes back through the middle at 0.6 while the sides reach down to 0.98,
    // which leaves the face open between them.
    q.curveF(0.86, 0.66, 0.72, 0.56, 0.5, 0.6);
    q.curveF(0.3, 0.56, 0.14, 0.66, 0.03, 0.98);
    cairo_close_path(q.cr);
    q.fillOutline(q.main);
    if (look == 1) {  // messy: tufts sticking up, kept inside the outline of a combed cap
        for (int i = 0; i < 7; ++i) {
            // Seven tufts fan from 0.16π to 0.84π, leaning left and right in turn. For i = 3 the
            // angle is 90°: the tip lands at (0.55, 0.06), above this crown at 0.14 but below a
            // smooth one at 0.02, and the base at about y = 0.225 is rooted inside the cap.
            double a = M_PI * (0.16 + 0.68 * i / 6.0), lean = i % 2 ? 0.05 : -0.05;
            double c = std::cos(a), s = std::sin(a);
            q.polyF({{0.5 + 0.35 * std::cos(a - 0.12), 0.96 - 0.74 * std::sin(a - 0.12)},
                     {0.5 + 0.43 * c + lean, 0.96 - 0.9 * s},
                     {0.5 + 0.35 * std::cos(a + 0.12), 0.96 - 0.74 * std::sin(a + 0.12)}});
            q.fillOutline(q.main);
        }
        strand(q, 0.2, 0.7, 0.4, 0.3, 0.6, 0.45);
        strand(q, 0.75, 0.75, 0.6, 0.25, 0.35, 0.5);
        strand(q, 0.3, 0.35, 0.5, 0.55, 0.7, 0.3);
    } else if (look == 2) {  // curly: little rolls along the outline
        for (int i = 0; i < 9; ++i) {
            // Runs from π down to 0, so rolls go left to right: i = 0 sits at (0.06, 0.62), i = 4
            // at the crown (0.5, 0.14), i = 8 at (0.94, 0.62). The 8.0 keeps the division from
            // truncating to whole numbers.
            double a = M_PI * (1 - i / 8.0);
            q.circlePx(q.X(0.5 + 0.44 * std::cos(a)), q.Y(0.62 - 0.48 * std::sin(a)), q.S(0.12));
            q.fillOutline(q.main);
        }
    } else {
        strand(q, 0.3, 0.5, 0.38, 0.2, 0.5, 0.12);
        strand(q, 0.7, 0.5, 0.62, 0.2, 0.5, 0.12);
        q.shine(0.36, 0.22, 0.12, 0.05, 0.5);
    }
}

// A lock hanging beside the face.
void lock(Pen& q, int look) {
    switch (look) {
        case 0:  // straight and smooth
            q.rrectF(0.04, 0.0, 0.92, 1.0, 0.4);
            q.fillOutline(q.main);
            strand(q, 0.35, 0.05, 0.3, 0.5, 0.35, 0.92);
            strand(q, 0.65, 0.05, 0.7, 0.5, 0.62, 0.92);
            q.shine(0.4, 0.2, 0.1, 0.08, 0.45);
            break;
        case 1: {  // waves
            q.moveF(0.1, 0.0);
            // Goes down the left edge in four waves, each ending 0.24 lower, at 0.24, 0.48, 0.72
            // and 0.96.
            for (int i = 0; i < 4; ++i)
                q.curveF(-0.05, 0.08 + i * 0.24, 0.25, 0.16 + i * 0.24, 0.08, 0.24 + i * 0.24);
            q.curveF(0.2, 1.02, 0.8, 1.02, 0.92, 0.96);
            // Climbs the right edge in reverse order so the outline stays one continuous path. Its
            // control points mirror the left ones, so the lock swells and narrows on both sides at
            // the same heights.
            for (int i = 3; i >= 0; --i)
                q.curveF(0.75, 0.16 + i * 0.24, 1.05, 0.08 + i * 0.24, 0.9, i * 0.24);
            cairo_close_path(q.cr);
            q.fillOutline(q.main);
            strand(q, 0.5, 0.05, 0.3, 0.5, 0.5, 0.9);
            break;
        }
        case 2: {  // ringlets
            // The number of ringlets follows the box's proportions, so they keep a similar shape
            // on short and long locks. A box three times as high as wide gives 4.2, rounded to 4;
            // there are at least 2.
            int rolls = std::max(2, int(std::lround(q.b.h / q.b.w * 1.4)));
            double step = 1.0 / rolls;
            for (int i = 0; i < rolls; ++i) {
                // The half-height of 0.62 step is more than half a step, so neighbours overlap
                // without gaps, and the first and last pass the box's ends by 0.12 step.
                q.ellipseF(0.5, step * (i + 0.5), 0.48, step * 0.62);
                q.fillOutline(q.main);
                q.moveF(0.2, step * (i + 0.45));
                // The curl ends at 0.8 of its step, just above where the next ringlet starts at
                // 0.88, so the next one does not paint over it.
                q.curveF(0.45, step * (i + 0.15), 0.8, step * (i + 0.5), 0.6, step * (i + 0.8));
                q.stroke(darker(q.main, 0.25), q.lw() * 0.7);
            }
            break;
        }
        default: {  // messy: uneven spiky strands
            q.moveF(0.1, 0.0);
            q.lineF(0.9, 0.0);
            q.lineF(0.98, 0.55);
            q.lineF(0.8, 0.62);
            q.lineF(0.95, 0.85);
            q.lineF(0.62, 0.72);
            q.lineF(0.55, 1.0);
            q.lineF(0.38, 0.7);
            q.lineF(0.1, 0.92);
            q.lineF(0.2, 0.6);
            q.lineF(0.0, 0.5);
            cairo_close_path(q.cr);
            q.fillOutline(q.main);
            strand(q, 0.3, 0.05, 0.6, 0.3, 0.35, 0.6);
            strand(q, 0.7, 0.1, 0.4, 0.35, 0.75, 0.55);
        }
    }
}

// A pigtail gathered at its top; tied ones wear a band in the accent colour.
void bunch(Pen& q, bool tied) {
    q.moveF(0.5, 0.08);
    // Control points outside the box only pull the curve outwards: halfway down, this side reaches
    // x = 0.875.
    q.curveF(1.05, 0.3, 0.95, 0.85, 0.5, 0.98);
    q.curveF(0.05, 0.85, -0.05, 0.3, 0.5, 0.08);
    cairo_close_path(q.cr);
    q.fillOutline(q.main);
    strand(q, 0.5, 0.15, 0.3, 0.55, 0.42, 0.9);
    strand(q, 0.5, 0.15, 0.72, 0.55, 0.6, 0.9);
    // The band is painted after the hair and covers 0.08 to 0.2, hiding the gathered point and the
    // strand ends that start at 0.15.
    if (tied) {
        q.rrectF(0.28, 0.08, 0.44, 0.12, 0.06);
        q.fillOutline(q.accent);
        q.shine(0.42, 0.12, 0.06, 0.025, 0.6);
    } else {  // still loose: a few strands stray out
        strand(q, 0.5, 0.1, 0.9, 0.05, 0.98, 0.2);
        strand(q, 0.5, 0.1, 0.1, 0.05, 0.02, 0.22);
    }
    q.shine(0.38, 0.4, 0.08, 0.12, 0.4);
}

void bun(Pen& q) {
    q.ellipseF(0.5, 0.44, 0.46, 0.42);
    q.fillOutline(q.main);
    // Two open arcs, angles in radians, suggest coiled hair. cairo_arc first draws a line from the
    // current point if there is one, so the path must be empty here.
    cairo_arc(q.cr, q.X(0.5), q.Y(0.44), q.S(0.26), 0.3, 5.0);
    q.stroke(darker(q.main, 0.22), q.lw() * 0.8);
    cairo_arc(q.cr, q.X(0.5), q.Y(0.44), q.S(0.12), 2.0, 6.5);
    q.stroke(darker(q.main, 0.22), q.lw() * 0.8);
    q.rrectF(0.2, 0.84, 0.6, 0.14, 0.07);
    q.fillOutline(q.accent);
    q.shine(0.36, 0.26, 0.1, 0.06, 0.5);
}

}  // namespace

// The variant's last digit picks the part: 0 to 2 are cap looks, 3 to 6 lock looks after
// subtracting 3, 7 a loose bunch, 8 a tied one and 9 the bun. Variant 14 therefore draws the wavy
// lock.
void paintHairdo(Pen& p) {
    Pen q = p.within(p.b);
    switch (q.desc.variant % 10) {
        case 0:
        case 1:
        case 2:
            cap(q, q.desc.variant % 10);
            break;
        case 3:
        case 4:
        case 5:
        case 6:
            lock(q, q.desc.variant % 10 - 3);
            break;
        case 7:
        case 8:
            bunch(q, q.desc.variant % 10 == 8);
            break;
        default:
            bun(q);
    }
}

// Painted from back to front, so the order matters: the neck covers the cape's top edge, the
// collar covers where they meet, and the face covers the top of the neck.
void paintSitter(Pen& p) {
    Pen q = p.within(p.b);
    // the salon cape over her shoulders, with a collar and a star pattern
    q.moveF(0.5, 0.5);
    q.curveF(0.9, 0.5, 1.0, 0.8, 1.0, 1.0);
    q.lineF(0.0, 1.0);
    q.curveF(0.0, 0.8, 0.1, 0.5, 0.5, 0.5);
    cairo_close_path(q.cr);
    q.fillOutline(q.main, kCapeLine);
    for (double fx : {0.22, 0.5, 0.78}) {
        q.starPath(q.X(fx), q.Y(0.82), q.S(0.05), q.S(0.022), 5, 0);
        q.fill(lighter(q.main, 0.6));
    }
    // neck, ears and face
    q.rrectF(0.41, 0.36, 0.18, 0.16, 0.05);
    q.fillOutline(kSkin, mix(kSkin, kInk, 0.3));
    q.ellipseF(0.5, 0.52, 0.2, 0.045);
    q.fillOutline(q.accent);
    // Ears come before the face, whose left edge at 0.225 hides the inner part of an ear reaching
    // from 0.175 to 0.265.
    for (double fx : {0.22, 0.78}) {
        q.ellipseF(fx, 0.23, 0.045, 0.04);
        q.fillOutline(kSkin, mix(kSkin, kInk, 0.3));
    }
    q.ellipseF(0.5, 0.21, 0.275, 0.2);
    q.fillOutline(kSkin, mix(kSkin, kInk, 0.3));
    for (double fx : {0.4, 0.6}) {
        q.ellipseF(fx, 0.24, 0.03, 0.028);
        q.fill(kInk);
        q.ellipseF(fx - 0.008, 0.233, 0.01, 0.009);
        q.fill(Rgba{1, 1, 1, 1});
        // Cheeks move outwards from the eyes, to 0.34 and 0.66, whereas the eye highlights above
        // shift the same way on both sides.
        q.ellipseF(fx + (fx < 0.5 ? -0.06 : 0.06), 0.3, 0.045, 0.02);
        q.fill(Rgba{0.97, 0.6, 0.65, 0.6});
    }
    // Cairo's y points down, so going from 0.2π to 0.8π passes through the bottom of the circle
    // and gives a smile.
    cairo_arc(q.cr, q.X(0.5), q.Y(0.3), q.S(0.07), 0.2 * M_PI, 0.8 * M_PI);
    q.stroke(kInk, q.lw());
}

void paintSalonTool(Pen& p) {
    switch (p.desc.variant % 4) {
        case 0:
        case 3: {  // curling rod: a warm barrel on a handle, with its cord; 3: a lock wound on it
            Pen q = p.within(p.b.aspect(0.4, 1));
            // The cord goes first; its end at 0.74 disappears under the handle, which reaches down
            // to 0.76.
            q.moveF(0.5, 0.98);
            q.curveF(0.9, 0.9, 0.1, 0.8, 0.5, 0.74);
            q.stroke(darker(q.accent, 0.2), q.lw());
            q.rrectF(0.3, 0.5, 0.4, 0.26, 0.12);
            q.fillOutline(q.accent);
            q.rrectF(0.34, 0.04, 0.32, 0.5, 0.16);
            q.fillOutline(kSilver);
            q.rrectF(0.12, 0.38, 0.2, 0.1, 0.04);
            q.fillOutline(q.main);
            q.shine(0.44, 0.2, 0.04, 0.12, 0.6);
            if (q.desc.variant % 4 == 3) {
                // Four slanted strokes wider than the barrel, 0.26 to 0.74 against 0.34 to 0.66,
                // look wound round it. Their brown is fixed and does not follow the picture's
                // colours.
                for (int i = 0; i < 4; ++i) {
                    double y = 0.1 + i * 0.11;
                    q.moveF(0.26, y + 0.07);
                    q.curveF(0.4, y - 0.02, 0.6, y + 0.1, 0.74, y + 0.01);
                    q.stroke(Rgba{0.55, 0.35, 0.23, 1}, q.S(0.16));
                }
            }
            break;
        }
        case 1: {  // curler: a spiky roller
            Pen q = p.within(p.b.aspect(0.62, 1));
            for (int i = 0; i < 6; ++i) {
                double y = 0.14 + i * 0.145;
                // Spike bases reach 0.16, inside the roller's edge at 0.14, so the roller painted
                // afterwards hides them.
                q.polyF({{0.02, y}, {0.16, y - 0.04}, {0.16, y + 0.04}});
                q.fill(darker(q.main, 0.15));
                q.polyF({{0.98, y}, {0.84, y - 0.04}, {0.84, y + 0.04}});
                q.fill(darker(q.main, 0.15));
            }
            q.rrectF(0.14, 0.04, 0.72, 0.92, 0.3);
            q.fillOutline(q.main);
            for (int i = 0; i < 4; ++i) {
                q.ellipseF(0.5, 0.2 + i * 0.2, 0.16, 0.045);
                q.fill(darker(q.main, 0.3));
            }
            q.shine(0.32, 0.3, 0.05, 0.2, 0.5);
            break;
        }
        case 2: {  // hair tie: a ruffled scrunchie
            Pen q = p.within(p.b.square());
            // An even count lets the two shades alternate all the way round, with no equal
            // neighbours where the ring closes.
            for (int i = 0; i < 10; ++i) {
                double a = 2 * M_PI * i / 10;
                q.circlePx(q.X(0.5 + 0.33 * std::cos(a)), q.Y(0.5 + 0.33 * std::sin(a)), q.S(0.15));
                q.fillOutline(i % 2 ? q.main : lighter(q.main, 0.25));
            }
            q.circlePx(q.X(0.5), q.Y(0.5), q.S(0.17));
            q.fillOutline(Rgba{1, 1, 1, 0.001}, darker(q.main, 0.3));
            // Punches a see-through hole by erasing the pixels already painted there. Its radius
            // of 0.15 is smaller than the 0.17 ring, so the inner outline survives. The restore
            // brings back the former operator; without it, later drawing would erase too.
            cairo_save(q.cr);
            cairo_set_operator(q.cr, CAIRO_OPERATOR_CLEAR);
            q.circlePx(q.X(0.5), q.Y(0.5), q.S(0.15));
            cairo_fill(q.cr);
            cairo_restore(q.cr);
        }
    }
}

}  // namespace assetgen
