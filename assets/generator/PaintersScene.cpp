// Backgrounds, the map's buildings and trees, creatures and the body parts of skeletons.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "assets/generator/Painters.h"

namespace assetgen {

namespace {

constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kGrass{0.72, 0.89, 0.66, 1};
// Also the foliage colour for the scenes' larger trees and the stem and leaf colour in
// paintFlower, so a change here shows well beyond the hills.
constexpr Rgba kGrassDark{0.6, 0.82, 0.58, 1};
constexpr Rgba kWood{0.82, 0.64, 0.48, 1};
constexpr Rgba kRoof{0.95, 0.6, 0.58, 1};

// The gradient runs over the box's own top and bottom edges, so a partial box such as a floor gets
// the full change from top to bottom colour within its own height.
void fillBox(Pen& p, const Box& b, const Rgba& top, const Rgba& bottom) {
    cairo_rectangle(p.cr, b.x, b.y, b.w, b.h);
    p.vgradient(top, bottom, b.y, b.y + b.h);
}

// The box is twice as wide as it is high, the same 2:1 proportion that paintCloud fits itself to.
// Both sides come from one S() length, so the cloud keeps its shape on wide and tall pictures
// alike.
void cloudAt(Pen& p, double fx, double fy, double fs) {
    Pen q = p.within(Box{p.X(fx), p.Y(fy), p.S(fs) * 2, p.S(fs)});
    paintCloud(q);
}

// Width and height are fractions of the parent box's own sides, and paintTree then fits its 0.8:1
// tree into the result. Only the main colour is replaced here; the tree's style is still chosen by
// the description's variant, not by an argument.
void treeAt(Pen& p, double fx, double fy, double fw, double fh, const Rgba& c) {
    Pen q = p.within(Box{p.X(fx), p.Y(fy), p.b.w * fw, p.b.h * fh});
    q.main = c;
    paintTree(q);
}

// The scene's own variant has already picked the backdrop, so the house needs a different one. The
// description is copied, its variant replaced, and a new pen built from the copy; p.desc stays as
// it was for whatever the scene paints next.
void houseAt(Pen& p, double fx, double fy, double fw, double fh, const Rgba& wall, const Rgba& roof,
             int variant) {
    Pen q = p.within(Box{p.X(fx), p.Y(fy), p.b.w * fw, p.b.h * fh});
    q.main = wall;
    q.accent = roof;
    PictureDescription desc = p.desc;
    desc.variant = variant;
    Pen r(q.cr, q.b, desc, wall, roof);
    paintHouse(r);
}

void wallpaper(Pen& p) {
    fillBox(p, p.b, lighter(p.main, 0.3), p.main);
    // The floor of 8 keeps the stripe width positive, which both x loops need in order to advance.
    // A 320 wide box gives stripes of 20 repeating every 40, so eight of them.
    double stripe = std::max(8.0, p.b.w / 16);
    for (double x = p.b.x; x < p.b.x + p.b.w; x += stripe * 2) {
        cairo_rectangle(p.cr, x, p.b.y, stripe, p.b.h);
        p.fill(Rgba{1, 1, 1, 0.18});
    }
    // Rows are spaced about three stripe widths apart, with at least two. With a stripe of 20 and
    // a height of 320 this is int(5.33) = 5 rows.
    int rows = std::max(2, int(p.b.h / (stripe * 3)));
    for (int r = 0; r < rows; ++r)
        for (double x = p.b.x + stripe * 1.5; x < p.b.x + p.b.w; x += stripe * 2) {
            // Centres the heart in its row: for five rows over 320 the first sits at 32. The x
            // start of 1.5 stripes puts hearts midway between two pale stripes, which cover 0 to 1
            // and 2 to 3 stripe widths.
            double y = p.b.y + (r + 0.5) * p.b.h / rows;
            p.heartPath(x, y, stripe * 0.5);
            p.fill(withAlpha(darker(p.main, 0.12), 0.5));
        }
}

// Paints from far to near: sky, sun, clouds, hills, then flat grass. garden() and the village
// scene paint on top of this, and their positions rely on the grass strip starting at 0.78.
void outdoor(Pen& p) {
    fillBox(p, p.b, lighter(p.main, 0.55), p.main);
    p.circlePx(p.X(0.82), p.Y(0.12), p.S(0.07));
    p.fill(Rgba{1, 0.93, 0.6, 1});
    cloudAt(p, 0.08, 0.08, 0.1);
    cloudAt(p, 0.5, 0.16, 0.08);
    p.ellipseF(0.25, 0.78, 0.55, 0.2);
    p.fill(kGrassDark);
    p.ellipseF(0.8, 0.8, 0.5, 0.22);
    p.fill(kGrass);
    // Has to come after the two hills: it hides their lower halves, leaving only the crests that
    // rise above 0.78, and fills the rest of the box to the bottom edge.
    cairo_rectangle(p.cr, p.b.x, p.Y(0.78), p.b.w, p.b.h * 0.22);
    p.fill(kGrass);
}

// The wall ends and the floor begins at 0.72. The two parts and the floorboard lines each repeat
// that number, so they must be changed together.
void indoor(Pen& p) {
    Box wall = p.b.part(0, 0, 1, 0.72);
    fillBox(p, wall, lighter(p.main, 0.5), lighter(p.main, 0.25));
    for (int i = 0; i < 12; ++i) {
        // Twelve stripes start every twelfth of the width and are a twenty-fourth wide, so stripe
        // and gap are equal.
        cairo_rectangle(p.cr, p.X(i / 12.0), wall.y, p.b.w / 24, wall.h);
        p.fill(Rgba{1, 1, 1, 0.22});
    }
    fillBox(p, p.b.part(0, 0.72, 1, 0.28), kWood, darker(kWood, 0.2));
    for (int i = 1; i < 4; ++i) {
        // Board seams fall at 0.79, 0.86 and 0.93 of the height. Their thickness is a fixed 1.5
        // units and does not grow with the picture.
        cairo_rectangle(p.cr, p.b.x, p.Y(0.72 + i * 0.07), p.b.w, 1.5);
        p.fill(darker(kWood, 0.25));
    }
    // window with curtains
    p.rrectF(0.3, 0.14, 0.4, 0.3, 0.02);
    p.fillOutline(Rgba{0.82, 0.93, 1, 1}, kWhite);
    p.rrectF(0.3, 0.28, 0.4, 0.012, 0);
    p.fill(kWhite);
    // Painted after the window so the curtains lap over it: they span 0.24 to 0.34 and 0.66 to
    // 0.76, while the window spans 0.3 to 0.7.
    for (double fx : {0.24, 0.66}) {
        p.rrectF(fx, 0.12, 0.1, 0.36, 0.03);
        p.fillOutline(p.accent);
    }
    p.ellipseF(0.5, 0.86, 0.3, 0.06);
    p.fill(withAlpha(p.accent, 0.6));
}

// Order carries the effect here: light beams on the backdrop, then the floor over the beams' feet,
// then the side curtains over the floor's edge, and the top valance over the curtains' upper ends.
void stage(Pen& p) {
    fillBox(p, p.b, darker(p.main, 0.55), darker(p.main, 0.25));
    for (int i = 0; i < 3; ++i) {
        double fx = 0.25 + 0.25 * i;
        // Each beam widens from 0.04 at the top to 0.32 at the bottom. Centres are only 0.25
        // apart, so neighbouring beams overlap low down and the translucent fill looks brighter
        // there. The feet reach 0.78, below the floor's start at 0.74, so no gap shows.
        p.polyF({{fx - 0.02, 0.0}, {fx + 0.02, 0.0}, {fx + 0.16, 0.78}, {fx - 0.16, 0.78}});
        p.fill(Rgba{1, 1, 0.85, 0.16});
    }
    fillBox(p, p.b.part(0, 0.74, 1, 0.26), kWood, darker(kWood, 0.25));
    for (int side : {0, 1}) {
        // The right curtain starts at 0.84 because it is 0.16 wide and must end at the picture's
        // edge. The folds are offset from x0, so both sides share the same spacing.
        double x0 = side ? 0.84 : 0.0;
        p.rrectF(x0, 0.0, 0.16, 0.8, 0.0);
        p.fill(p.accent);
        for (int k = 0; k < 3; ++k) {
            p.rrectF(x0 + 0.03 + k * 0.045, 0.0, 0.012, 0.8, 0.0);
            p.fill(darker(p.accent, 0.15));
        }
    }
    p.rrectF(0, 0, 1, 0.07, 0);
    p.fill(darker(p.accent, 0.1));
}

// Adds flowers and then two trees to outdoor(), so a tree covers any flower it overlaps.
void garden(Pen& p) {
    outdoor(p);
    for (int i = 0; i < 14; ++i) {
        // Fixed steps wrapped with fmod scatter the flowers the same way on every run. For i = 4,
        // fx is 1.222 wrapped to 0.272 and fy is 0.82 + 0.098 = 0.918. fy stays from 0.82 to just
        // under 0.97, so each flower starts on the grass strip.
        double fx = std::fmod(0.05 + i * 0.293, 0.95), fy = 0.82 + std::fmod(i * 0.137, 0.15);
        Pen f = p.within(Box{p.X(fx), p.Y(fy), p.S(0.05), p.S(0.07)});
        // Colours follow the palette's order and start again when it runs out. The palette must
        // not be empty, since its size is the divisor; a name that yields no colour gives a white
        // flower.
        f.main = parseColor(paletteNames()[i % paletteNames().size()]).value_or(kWhite);
        f.accent = Rgba{1, 0.9, 0.5, 1};
        paintFlower(f);
    }
    treeAt(p, 0.04, 0.5, 0.2, 0.32, kGrassDark);
    treeAt(p, 0.78, 0.54, 0.18, 0.28, kGrassDark);
}

// The river is stroked before the path and the trees come last, so trees stand over both.
void mapLand(Pen& p) {
    fillBox(p, p.b, lighter(kGrass, 0.2), kGrass);
    // a river and a winding path
    p.moveF(0.9, 0.0);
    p.curveF(0.7, 0.3, 1.0, 0.5, 0.85, 1.0);
    p.stroke(Rgba{0.7, 0.86, 0.97, 1}, p.S(0.07));
    p.moveF(0.55, 0.12);
    p.curveF(0.1, 0.3, 0.9, 0.55, 0.45, 0.72);
    p.curveF(0.2, 0.82, 0.5, 0.92, 0.5, 1.0);
    p.stroke(Rgba{0.96, 0.9, 0.75, 1}, p.S(0.06));
    for (int i = 0; i < 10; ++i) {
        // Wrapping at 0.92 and 0.9 instead of 1 leaves room for a tree box of 0.07 by 0.06, which
        // therefore ends by 0.99 and 0.96. For i = 1 the position is about 0.335, 0.170.
        double fx = std::fmod(0.5 + i * 0.7548776662, 0.92), fy = std::fmod(0.5 + i * 0.5698402910, 0.9);
        treeAt(p, fx, fy, 0.07, 0.06, i % 2 ? kGrassDark : Rgba{0.64, 0.85, 0.7, 1});
    }
}

}  // namespace

// The variant wraps modulo 6, so 7 gives the same scene as 1, and a remainder of 5 reaches the map
// through the default. The description's main colour tints every scene but the map, which has its
// own grass colours.
void paintScene(Pen& p) {
    switch (p.desc.variant % 6) {
        case 0:
            wallpaper(p);
            break;
        case 1: {
            outdoor(p);
            // This house and the next have boxes ending at the same height, 0.5 + 0.24 and 0.46 +
            // 0.28, both 0.74. The last argument gives the first a pointed roof and the second a
            // curved one.
            houseAt(p, 0.08, 0.5, 0.24, 0.24, Rgba{1, 0.95, 0.85, 1}, kRoof, 0);
            houseAt(p, 0.62, 0.46, 0.28, 0.28, lighter(p.accent, 0.5), p.accent, 1);
            treeAt(p, 0.38, 0.55, 0.16, 0.22, kGrassDark);
            break;
        }
        case 2:
            indoor(p);
            break;
        case 3:
            stage(p);
            break;
        case 4:
            garden(p);
            break;
        default:
            mapLand(p);
    }
}

void paintSky(Pen& p) {
    fillBox(p, p.b, lighter(p.main, 0.6), p.main);
    cloudAt(p, 0.1, 0.15, 0.12);
    cloudAt(p, 0.55, 0.35, 0.09);
}

// Variants 0 and 1 leave the area above their hills unpainted, so whatever lies behind shows
// through; variants 2 and 3 cover the full box.
void paintGround(Pen& p) {
    Rgba c = p.main;
    switch (p.desc.variant % 4) {
        case 0:
            p.ellipseF(0.3, 0.45, 0.6, 0.45);
            p.fill(darker(c, 0.08));
            p.ellipseF(0.8, 0.5, 0.5, 0.4);
            p.fill(c);
            // Squares off the ground: everything from the middle down becomes the main colour,
            // hiding the lower parts of both hills.
            cairo_rectangle(p.cr, p.b.x, p.Y(0.5), p.b.w, p.b.h * 0.5);
            p.fill(c);
            break;
        case 1:
            p.moveF(0, 1);
            p.lineF(0, 0.5);
            for (int i = 0; i < 4; ++i) {
                double x0 = i * 0.25;
                // Each hump starts and ends at 0.5. The control points lie above the real crest:
                // with 0.1 the curve peaks at 0.25 * 0.5 + 0.75 * 0.1 = 0.2, and with 0.2 at
                // 0.275, so high and low humps alternate.
                p.curveF(x0 + 0.06, 0.1 + 0.1 * (i % 2), x0 + 0.19, 0.1 + 0.1 * (i % 2), x0 + 0.25, 0.5);
            }
            p.lineF(1, 1);
            cairo_close_path(p.cr);
            p.fill(c);
            break;
        case 2:
            cairo_rectangle(p.cr, p.b.x, p.b.y, p.b.w, p.b.h);
            p.fill(c);
            for (int i = 0; i < 60; ++i) {
                // An R2 low-discrepancy sequence: evenly spread, no visible rows.
                double fx = std::fmod(0.5 + i * 0.7548776662, 1.0),
                       fy = std::fmod(0.5 + i * 0.5698402910, 1.0);
                // s sizes a tuft at 2% of the shorter side, but no less than 4 so blades stay
                // visible in small pictures. A 500 side gives s = 10, outer blades 14 high and a
                // middle one 18 high.
                double x = p.X(fx), y = p.Y(fy), s = std::max(4.0, std::min(p.b.w, p.b.h) * 0.02);
                cairo_move_to(p.cr, x - s, y);
                cairo_line_to(p.cr, x - s * 0.6, y - s * 1.4);
                cairo_move_to(p.cr, x, y);
                cairo_line_to(p.cr, x, y - s * 1.8);
                cairo_move_to(p.cr, x + s, y);
                cairo_line_to(p.cr, x + s * 0.6, y - s * 1.4);
                // The three blades are separate subpaths of one path, painted by this single
                // stroke. The accent is used only if the description sets one; otherwise the
                // blades are a darker shade of the ground.
                p.stroke(p.desc.accent ? p.accent : darker(c, 0.12), std::max(1.5, s * 0.35));
            }
            break;
        default: {
            cairo_rectangle(p.cr, p.b.x, p.b.y, p.b.w, p.b.h);
            p.vgradient(lighter(c, 0.15), darker(c, 0.1), p.b.y, p.b.y + p.b.h);
            int planks = 6;
            for (int i = 1; i < planks; ++i) {
                double y = p.b.y + p.b.h * i / planks;
                cairo_rectangle(p.cr, p.b.x, y, p.b.w, std::max(1.5, p.b.h * 0.008));
                p.fill(darker(c, 0.25));
                for (int k = 0; k < 4; ++k) {
                    // Four joints per plank, shifted by 0.19 from one plank to the next. For i = 1
                    // they fall at 0.32, 0.59, 0.86 and 1.13, which wraps to 0.13. Each runs
                    // upwards from seam i through the plank above it.
                    double x = p.b.x + p.b.w * std::fmod(0.13 + k * 0.27 + i * 0.19, 1.0);
                    cairo_rectangle(p.cr, x, y - p.b.h / planks, std::max(1.5, p.b.h * 0.008),
                                    p.b.h / planks);
                    p.fill(darker(c, 0.18));
                }
            }
        }
    }
}

// The house is fitted to a square inside the given box. Walls come first because both roof shapes
// reach down to 0.48 and cover the wall's top edge at 0.44.
void paintHouse(Pen& p) {
    Pen q = p.within(p.b.aspect(1, 1));
    Rgba wall = q.main, roof = q.accent;
    q.rrectF(0.14, 0.44, 0.72, 0.54, 0.03);
    q.fillOutline(wall);
    // Odd variants get a curved roof, even ones a triangle. Both are left as an unpainted path for
    // the one fillOutline after the branch.
    if (q.desc.variant % 2 == 1) {
        q.moveF(0.06, 0.48);
        q.curveF(0.1, 0.05, 0.9, 0.05, 0.94, 0.48);
        cairo_close_path(q.cr);
    } else {
        q.polyF({{0.04, 0.48}, {0.5, 0.08}, {0.96, 0.48}});
    }
    q.fillOutline(roof);
    q.rrectF(0.42, 0.64, 0.18, 0.34, 0.08);
    q.fillOutline(kWood);
    for (double fx : {0.2, 0.66}) {
        q.rrectF(fx, 0.56, 0.14, 0.14, 0.02);
        q.fillOutline(Rgba{0.8, 0.92, 1, 1}, darker(wall, 0.3));
    }
    q.circlePx(q.X(0.5), q.Y(0.34), q.S(0.06));
    q.fillOutline(Rgba{1, 0.95, 0.7, 1}, darker(roof));
}

void paintBuilding(Pen& p) {
    Pen q = p.within(p.b.aspect(0.9, 1));
    Rgba wall = q.main, trim = q.accent;
    int v = q.desc.variant % 4;
    // Variant 1 is the tall building. The wall's height is 0.98 - top, so its foot stays at 0.98
    // whichever top is chosen, and the gable and the sign are placed relative to top as well.
    double top = v == 1 ? 0.2 : 0.3;
    q.rrectF(0.1, top, 0.8, 0.98 - top, 0.04);
    q.fillOutline(wall);
    if (v == 2) {  // round top, like a big tent
        q.moveF(0.04, 0.34);
        q.curveF(0.2, 0.0, 0.8, 0.0, 0.96, 0.34);
        cairo_close_path(q.cr);
        q.fillOutline(trim);
    } else {
        q.polyF({{0.04, top + 0.04}, {0.5, top - 0.2}, {0.96, top + 0.04}});
        q.fillOutline(trim);
    }
    // striped awning
    for (int i = 0; i < 6; ++i) {
        // Six flaps share the wall's width of 0.8, about 0.133 each. A flap is straight down to
        // 0.62 and then bulges, its curve ending where it began in x, which gives the scalloped
        // lower edge.
        double fx = 0.1 + i * (0.8 / 6);
        q.moveF(fx, 0.56);
        q.lineF(fx + 0.8 / 6, 0.56);
        q.lineF(fx + 0.8 / 6, 0.62);
        q.curveF(fx + 0.8 / 6, 0.68, fx, 0.68, fx, 0.62);
        cairo_close_path(q.cr);
        q.fillOutline(i % 2 ? kWhite : trim, darker(trim, 0.3));
    }
    q.rrectF(0.38, 0.72, 0.24, 0.26, 0.06);
    q.fillOutline(kWood);
    for (double fx : {0.16, 0.68}) {
        q.rrectF(fx, 0.72, 0.16, 0.14, 0.02);
        q.fillOutline(Rgba{0.8, 0.92, 1, 1}, darker(wall, 0.3));
    }
    // The sign hangs from top: 0.26 to 0.38 on the tall building and 0.36 to 0.48 on the others,
    // in both cases above the awning at 0.56.
    q.rrectF(0.22, top + 0.06, 0.56, 0.12, 0.04);
    q.fillOutline(kWhite, darker(trim, 0.2));
    if (v == 3) {  // clinic cross
        // The two bars share the centre 0.5, top + 0.12, the same point used for the heart in the
        // other variants.
        q.rrectF(0.47, top + 0.07, 0.06, 0.1, 0.01);
        q.fill(Rgba{0.95, 0.45, 0.45, 1});
        q.rrectF(0.44, top + 0.1, 0.12, 0.04, 0.01);
        q.fill(Rgba{0.95, 0.45, 0.45, 1});
    } else {
        q.heartPath(q.X(0.5), q.Y(top + 0.12), q.S(0.08));
        q.fill(trim);
    }
}

void paintTree(Pen& p) {
    Pen q = p.within(p.b.aspect(0.8, 1));
    // The accent colours the trunk only when the description sets one, since pen colours alone do
    // not tell whether it was asked for.
    Rgba trunk = q.desc.accent ? q.accent : kWood;
    int v = q.desc.variant % 3;
    q.rrectF(0.42, 0.55, 0.16, 0.43, 0.04);
    q.fillOutline(trunk);
    if (v == 1) {  // pine
        for (int i = 0; i < 3; ++i) {
            // Each tier is wider than the one above and starts before that one ends: 0.02 to 0.36,
            // 0.22 to 0.58, 0.42 to 0.80. Painting downwards puts each lower tip over the base
            // above.
            double top = 0.02 + i * 0.2, bottom = 0.36 + i * 0.22, half = 0.24 + i * 0.1;
            q.polyF({{0.5, top}, {0.5 + half, bottom}, {0.5 - half, bottom}});
            q.fillOutline(q.main);
        }
        return;
    }
    for (auto [fx, fy, r] : {std::tuple{0.5, 0.3, 0.28}, {0.28, 0.48, 0.22}, {0.72, 0.48, 0.22}})
        q.circlePx(q.X(fx), q.Y(fy), q.S(r));
    // Placed after the loop so the three circles form one path and are painted together.
    q.fillOutline(q.main);
    Rgba dots = v == 2 ? Rgba{1, 1, 1, 0.9} : Rgba{0.95, 0.5, 0.5, 1};
    for (auto [fx, fy] : {std::pair{0.4, 0.3}, {0.62, 0.44}, {0.3, 0.52}, {0.58, 0.2}, {0.74, 0.56}}) {
        if (v == 2) {
            for (int k = 0; k < 5; ++k) {
                double a = k * 2 * M_PI / 5;
                // Variant 2 builds a blossom from five small circles, 72 degrees apart on a ring
                // around the point where the other style puts a single red dot.
                q.circlePx(q.X(fx) + std::cos(a) * q.S(0.03), q.Y(fy) + std::sin(a) * q.S(0.03), q.S(0.025));
                q.fill(dots);
            }
        } else {
            q.circlePx(q.X(fx), q.Y(fy), q.S(0.04));
            q.fill(dots);
        }
    }
}

void paintCloud(Pen& p) {
    Pen q = p.within(p.b.aspect(2, 1));
    for (auto [fx, fy, r] : {std::tuple{0.3, 0.6, 0.3}, {0.52, 0.42, 0.38}, {0.74, 0.62, 0.3}})
        q.circlePx(q.X(fx), q.Y(fy), q.S(r));
    q.rrectF(0.25, 0.55, 0.52, 0.35, 0.15);
    // The circles and the flat base are filled in one go. With an alpha of 0.95, separate fills
    // would leave denser patches where they overlap.
    q.fill(withAlpha(kWhite, 0.95));
}

void paintFlower(Pen& p) {
    Pen q = p.within(p.b.aspect(0.75, 1));
    q.moveF(0.5, 0.5);
    q.lineF(0.5, 0.98);
    q.stroke(kGrassDark, q.S(0.08));
    q.ellipseF(0.66, 0.78, 0.12, 0.05);
    q.fill(kGrassDark);
    for (int i = 0; i < 6; ++i) {
        double a = i * M_PI / 3;
        // Petal centres lie 60 degrees apart on a ring of 0.22, so neighbours are also 0.22 apart
        // and overlap at a radius of 0.16. The centre disc must come last to cover the small hole
        // left in the middle.
        q.circlePx(q.X(0.5) + std::cos(a) * q.S(0.22), q.Y(0.36) + std::sin(a) * q.S(0.22), q.S(0.16));
        q.fillOutline(q.main);
    }
    q.circlePx(q.X(0.5), q.Y(0.36), q.S(0.14));
    q.fillOutline(q.accent);
}

void paintLeaf(Pen& p) {
    Pen q = p.within(p.b.square());
    q.moveF(0.12, 0.88);
    q.curveF(0.1, 0.3, 0.5, 0.08, 0.9, 0.1);
    q.curveF(0.92, 0.5, 0.7, 0.9, 0.12, 0.88);
    cairo_close_path(q.cr);
    q.fillOutline(q.main);
    q.moveF(0.12, 0.88);
    // The midrib starts at the stalk end of the outline and stops at 0.84, 0.16, a little short of
    // the tip at 0.9, 0.1.
    q.curveF(0.4, 0.6, 0.6, 0.4, 0.84, 0.16);
    q.stroke(darker(q.main, 0.25), q.lw());
}

// Builds the figure back to front: legs, dress over their tops, arms, the mass of hair, the face,
// and the fringe last. Moving the hair block after the face would cover it.
void paintCharacter(Pen& p) {
    Pen q = p.within(p.b.aspect(0.6, 1));
    int view = q.desc.variant % 3;  // 0 front, 1 back, 2 side
    Rgba hair = q.accent, dress = q.main;
    Rgba line = mix(kSkin, kInk, 0.4);
    // legs and shoes
    for (double fx : {0.4, 0.6}) {
        q.rrectF(fx - 0.05, 0.74, 0.1, 0.2, 0.04);
        q.fillOutline(kSkin, line);
        q.ellipseF(fx + (view == 2 ? 0.03 : 0), 0.95, 0.08, 0.03);
        q.fillOutline(darker(dress, 0.2));
    }
    // dress
    q.polyF({{0.38, 0.42}, {0.62, 0.42}, {0.8, 0.8}, {0.2, 0.8}});
    q.fillOutline(dress);
    // arms
    for (double side : {-1.0, 1.0}) {
        // In side view only the arm on the right is drawn, matching the single eye further down.
        if (view == 2 && side < 0) continue;
        q.moveF(0.5 + side * 0.13, 0.46);
        q.lineF(0.5 + side * 0.24, 0.66);
        // Each arm is stroked twice along the same line, 0.1 wide in the line colour and then 0.07
        // in skin, leaving a rim of 0.015 on either side as its outline.
        q.stroke(line, q.S(0.1));
        q.moveF(0.5 + side * 0.13, 0.46);
        q.lineF(0.5 + side * 0.24, 0.66);
        q.stroke(kSkin, q.S(0.07));
    }
    // head and hair
    q.rrectF(0.18, 0.1, 0.64, 0.4, 0.3);
    q.fillOutline(darker(hair, 0.1));
    q.ellipseF(0.5, 0.26, 0.22, 0.15);
    // From behind, the head is simply filled with hair; eyes, mouth and fringe belong to the other
    // two views.
    if (view == 1) {
        q.fillOutline(hair);
    } else {
        q.fillOutline(kSkin, line);
        // The side view turns the face by moving its features right: the one remaining eye goes
        // from 0.58 to 0.64 and the mouth from 0.5 to 0.56.
        double shift = view == 2 ? 0.06 : 0;
        for (double fx : {0.42, 0.58}) {
            if (view == 2 && fx < 0.5) continue;
            q.ellipseF(fx + shift, 0.27, 0.02, 0.025);
            q.fill(kInk);
        }
        q.ellipseF(0.5 + shift, 0.33, 0.04, 0.015);
        q.fill(Rgba{0.95, 0.55, 0.6, 1});
        q.moveF(0.28, 0.24);
        // The first curve runs over the top of the head, the second returns lower down. At the
        // middle they pass 0.105 and 0.18, so the fringe covers the forehead but stays clear of
        // the eyes at 0.27.
        q.curveF(0.32, 0.06, 0.68, 0.06, 0.72, 0.24);
        q.curveF(0.6, 0.16, 0.4, 0.16, 0.28, 0.24);
        cairo_close_path(q.cr);
        q.fillOutline(hair);
    }
}

void paintAnimal(Pen& p) {
    Pen q = p.within(p.b.aspect(1, 1));
    Rgba body = q.main, tail = q.accent;
    // tail fan of feathers
    for (int i = 0; i < 7; ++i) {
        // Angles run from 1.15 to 1.85 pi. As y grows downwards, that half of the circle points
        // up, so the seven feathers fan out over the back; the middle one (i = 3, 1.5 pi) ends at
        // 0.5, 0.16.
        double a = M_PI * (0.15 + 0.7 * i / 6.0) + M_PI;
        double fx = 0.5 + 0.36 * std::cos(a), fy = 0.58 + 0.42 * std::sin(a);
        q.moveF(0.5, 0.6);
        q.lineF(fx, fy);
        q.stroke(darker(tail, 0.2), q.lw());
        q.circlePx(q.X(fx), q.Y(fy), q.S(0.1));
        q.fillOutline(tail);
        q.circlePx(q.X(fx), q.Y(fy), q.S(0.045));
        q.fill(body);
    }
    q.ellipseF(0.5, 0.7, 0.16, 0.2);
    q.fillOutline(body);
    // The neck is one thick stroke in the body colour. It has no outline of its own, and its ends
    // are tucked into the body and under the head circle painted next.
    q.moveF(0.5, 0.58);
    q.curveF(0.46, 0.45, 0.5, 0.36, 0.54, 0.32);
    q.stroke(body, q.S(0.1));
    q.circlePx(q.X(0.55), q.Y(0.3), q.S(0.08));
    q.fillOutline(body);
    q.circlePx(q.X(0.57), q.Y(0.29), q.S(0.018));
    q.fill(kInk);
    q.polyF({{0.62, 0.3}, {0.7, 0.32}, {0.62, 0.34}});
    q.fill(Rgba{0.98, 0.8, 0.4, 1});
    for (int i = -1; i <= 1; ++i) {
        q.moveF(0.55, 0.23);
        q.lineF(0.55 + i * 0.05, 0.14);
        q.stroke(darker(body), q.lw() * 0.8);
        q.circlePx(q.X(0.55 + i * 0.05), q.Y(0.14), q.S(0.02));
        q.fill(tail);
    }
    for (double fx : {0.46, 0.54}) {
        q.moveF(fx, 0.88);
        q.lineF(fx, 0.98);
        q.stroke(Rgba{0.98, 0.8, 0.4, 1}, q.lw());
    }
}

void paintFeather(Pen& p) {
    Pen q = p.within(p.b.aspect(0.45, 1));
    q.moveF(0.5, 0.98);
    q.lineF(0.5, 0.1);
    // The shaft is painted before the vane, which covers it down to 0.85; with an opaque main
    // colour only the quill below that remains visible.
    q.stroke(darker(q.main, 0.3), q.lw());
    q.moveF(0.5, 0.05);
    // Control points at 1.05 and -0.05 lie outside the box, but the curve itself does not: halfway
    // along it reaches x = 0.875.
    q.curveF(1.05, 0.2, 0.95, 0.7, 0.5, 0.85);
    q.curveF(0.05, 0.7, -0.05, 0.2, 0.5, 0.05);
    cairo_close_path(q.cr);
    q.fillOutline(q.main);
    // Each style marks its vane differently, so feathers of one colour still tell apart on the bird.
    const Rgba ink = darker(q.main, 0.35);
    switch (q.desc.variant % 6) {
        case 0:  // one eye
            q.ellipseF(0.5, 0.32, 0.24, 0.14);
            q.fillOutline(q.accent);
            q.ellipseF(0.5, 0.33, 0.12, 0.07);
            q.fill(ink);
            break;
        case 1:  // a heart
            q.heartPath(q.X(0.5), q.Y(0.36), q.S(0.5));
            q.fillOutline(q.accent, ink);
            break;
        case 2:  // a star
            q.starPath(q.X(0.5), q.Y(0.36), q.S(0.3), q.S(0.13), 5, 0);
            q.fillOutline(q.accent, ink);
            break;
        case 3:  // bands across the vane
            for (double fy : {0.26, 0.44, 0.62}) {
                q.rrectF(0.16, fy, 0.68, 0.07, 0.03);
                q.fillOutline(q.accent, ink);
            }
            break;
        case 4:  // three dots down the spine
            for (double fy : {0.22, 0.4, 0.58}) {
                q.circlePx(q.X(0.5), q.Y(fy), q.S(0.1));
                q.fillOutline(q.accent, ink);
            }
            break;
        default:  // a ring round a dark heart
            // Three ellipses from large to small, ink, accent, ink. Each leaves a rim of the one
            // before, so the order cannot change.
            q.ellipseF(0.5, 0.34, 0.28, 0.18);
            q.fillOutline(ink);
            q.ellipseF(0.5, 0.34, 0.2, 0.12);
            q.fillOutline(q.accent);
            q.ellipseF(0.5, 0.34, 0.08, 0.05);
            q.fill(ink);
    }
}

void paintPattern(Pen& p) {
    Pen q = p.within(p.b.square());
    double cx = q.b.cx(), cy = q.b.cy();
    switch (q.desc.variant % 4) {
        case 0:  // rosette
            for (int i = 0; i < 8; ++i) {
                double a = i * M_PI / 4;
                q.ellipseF(0.5 + 0.25 * std::cos(a), 0.5 + 0.25 * std::sin(a), 0.14, 0.14);
                // Eight is even, so the alternating colours also differ where the last petal meets
                // the first.
                q.fillOutline(i % 2 ? q.main : q.accent);
            }
            q.circlePx(cx, cy, q.S(0.15));
            q.fillOutline(lighter(q.main, 0.4));
            break;
        case 1:  // diamonds
            for (int i = 0; i < 5; ++i) {
                // The first four indices give the corners of a 2 by 2 grid: i = 1 is 0.72, 0.28
                // and i = 2 is 0.28, 0.72. The fifth sits in the centre and takes the accent.
                double fx = i < 4 ? 0.28 + 0.44 * (i % 2) : 0.5, fy = i < 4 ? 0.28 + 0.44 * (i / 2) : 0.5;
                q.polyF({{fx, fy - 0.2}, {fx + 0.14, fy}, {fx, fy + 0.2}, {fx - 0.14, fy}});
                q.fillOutline(i == 4 ? q.accent : q.main);
            }
            break;
        case 2:  // rings
            // Counts down so the largest disc, radius 0.46, goes first and each smaller one lies
            // on top; the reverse order would leave only the largest visible.
            for (int i = 4; i >= 1; --i) {
                q.circlePx(cx, cy, q.S(0.115 * i));
                q.fillOutline(i % 2 ? q.main : q.accent);
            }
            break;
        default:  // dots and a star
            for (int i = 0; i < 8; ++i) {
                double a = i * M_PI / 4;
                q.circlePx(cx + std::cos(a) * q.S(0.36), cy + std::sin(a) * q.S(0.36), q.S(0.07));
                q.fillOutline(q.accent);
            }
            q.starPath(cx, cy, q.S(0.28), q.S(0.13), 5, 0);
            q.fillOutline(q.main);
    }
}

void paintShape(Pen& p) {
    // Opaque inside, transparent outside: these pictures are used as stencils.
    Pen q = p.within(p.b.inset(std::max(2.0, p.lw())));
    double cx = q.b.cx(), cy = q.b.cy();
    switch (q.desc.variant % 6) {
        case 0:  // shield
            q.moveF(0.05, 0.05);
            q.lineF(0.95, 0.05);
            q.lineF(0.95, 0.5);
            q.curveF(0.95, 0.8, 0.6, 0.92, 0.5, 0.98);
            q.curveF(0.4, 0.92, 0.05, 0.8, 0.05, 0.5);
            cairo_close_path(q.cr);
            break;
        case 1:
            q.ellipseF(0.5, 0.5, 0.48, 0.48);
            break;
        case 2:
            q.polyF({{0.5, 0.02}, {0.96, 0.26}, {0.96, 0.74}, {0.5, 0.98}, {0.04, 0.74}, {0.04, 0.26}});
            break;
        case 3:  // arch
            q.moveF(0.05, 0.98);
            q.lineF(0.05, 0.4);
            // The control points sit above the box at -0.1, yet the arch's crown is at 0.25 * 0.4
            // + 0.75 * -0.1 = 0.025, inside it.
            q.curveF(0.05, -0.1, 0.95, -0.1, 0.95, 0.4);
            q.lineF(0.95, 0.98);
            cairo_close_path(q.cr);
            break;
        case 4:
            q.polyF({{0.5, 0.02}, {0.96, 0.5}, {0.5, 0.98}, {0.04, 0.5}});
            break;
        default:  // scalloped flower
            cairo_new_sub_path(q.cr);
            for (int i = 0; i <= 96; ++i) {
                // The radius swings between 0.7 and 1.0 eight times per turn, giving eight lobes
                // of 12 segments each. At i = 6 the angle is 22.5 degrees, the cosine is -1 and r
                // is 0.7, a notch. It never exceeds 1, so the shape stays within the box.
                double a = i * 2 * M_PI / 96, r = 0.85 + 0.15 * std::cos(8 * a);
                double x = cx + std::cos(a) * r * q.b.w / 2, y = cy + std::sin(a) * r * q.b.h / 2;
                if (i == 0)
                    cairo_move_to(q.cr, x, y);
                else
                    cairo_line_to(q.cr, x, y);
            }
            cairo_close_path(q.cr);
    }
    // The one place where a shape is painted: each case above only builds a closed path, and a new
    // case must do the same.
    q.fillOutline(q.main);
}

void paintHead(Pen& p) {
    Pen q = p.within(p.b.aspect(0.9, 1));
    q.ellipseF(0.5, 0.5, 0.46, 0.48);
    // Without a colour in the description the head falls back to skin, while the outline keeps its
    // skin-based tone either way.
    q.fillOutline(q.desc.color ? q.main : kSkin, mix(kSkin, kInk, 0.4));
    Pen f = q.within(q.b.part(0.15, 0.3, 0.7, 0.5));
    paintFace(f);
}

void paintFace(Pen& p) {
    Pen q = p.within(p.b.aspect(1, 0.7));
    for (double fx : {0.3, 0.7}) {
        q.ellipseF(fx, 0.35, 0.06, 0.1);
        q.fill(kInk);
        q.ellipseF(fx - 0.02, 0.31, 0.02, 0.03);
        q.fill(kWhite);
        // Cheeks move outwards from the eyes, to 0.2 and 0.8, while the white glints above shift
        // left on both eyes, as if lit from one side.
        q.ellipseF(fx + (fx < 0.5 ? -0.1 : 0.1), 0.62, 0.09, 0.06);
        q.fill(Rgba{0.97, 0.6, 0.65, 0.55});
    }
    // Cairo's angles turn towards positive y, so 0.2 to 0.8 pi is the lower part of the circle and
    // reads as a smile.
    cairo_arc(q.cr, q.X(0.5), q.Y(0.56), q.S(0.14), 0.2 * M_PI, 0.8 * M_PI);
    q.stroke(kInk, q.lw());
}

// No aspect is imposed here, so the torso stretches to fill whatever box it is given; paintWing
// and paintTail do likewise.
void paintBody(Pen& p) {
    Pen q = p.within(p.b);
    q.moveF(0.3, 0.04);
    q.lineF(0.7, 0.04);
    q.curveF(0.9, 0.4, 0.95, 0.8, 0.92, 0.96);
    q.lineF(0.08, 0.96);
    q.curveF(0.05, 0.8, 0.1, 0.4, 0.3, 0.04);
    cairo_close_path(q.cr);
    q.fillOutline(q.main);
    q.rrectF(0.3, 0.36, 0.4, 0.07, 0.03);
    q.fill(q.accent);
    q.shine(0.38, 0.2, 0.07, 0.08, 0.35);
}

namespace {

// Shared by arms and legs. The longer side decides the direction, a square counting as vertical,
// and the end patch sits at the bottom or the right, so the limb must hang down or point right in
// its picture.
void capsule(Pen& p, const Rgba& c, const Rgba& end) {
    bool vertical = p.b.h >= p.b.w;
    double t = vertical ? p.b.w : p.b.h;
    p.rrect(p.b.inset(std::max(1.0, t * 0.06)), t * 0.45);
    p.fillOutline(c);
    if (vertical)
        p.ellipseF(0.5, 0.9, 0.42, std::min(0.1, 0.4 * p.b.w / p.b.h));
    else
        p.ellipseF(0.9, 0.5, std::min(0.1, 0.4 * p.b.h / p.b.w), 0.42);
    p.fill(end);
}

}  // namespace

void paintArm(Pen& p) {
    // The hand is skin in any case; a colour in the description acts as a sleeve, and without one
    // the whole arm is bare.
    capsule(p, p.desc.color ? p.main : kSkin, kSkin);
}

void paintLeg(Pen& p) {
    // Works like paintArm, except that the end patch is a shoe in a darker accent.
    capsule(p, p.desc.color ? p.main : kSkin, darker(p.accent, 0.1));
}

void paintWing(Pen& p) {
    Pen q = p.within(p.b);
    q.moveF(0.05, 0.2);
    q.curveF(0.4, 0.0, 0.95, 0.2, 0.95, 0.5);
    q.curveF(0.8, 0.6, 0.85, 0.8, 0.7, 0.95);
    q.curveF(0.4, 0.9, 0.1, 0.6, 0.05, 0.2);
    cairo_close_path(q.cr);
    q.fillOutline(q.main);
    for (int i = 0; i < 3; ++i) {
        q.moveF(0.2 + i * 0.1, 0.3 + i * 0.1);
        // The three lines start on a diagonal and end at x = 0.85 at heights 0.5, 0.62 and 0.74,
        // so they spread towards the wing's edge.
        q.curveF(0.5, 0.3 + i * 0.15, 0.7, 0.4 + i * 0.15, 0.85, 0.5 + i * 0.12);
        q.stroke(darker(q.main, 0.2), q.lw() * 0.8);
    }
}

void paintTail(Pen& p) {
    Pen q = p.within(p.b);
    q.moveF(0.05, 0.5);
    q.curveF(0.3, 0.1, 0.8, 0.0, 0.98, 0.2);
    q.curveF(0.9, 0.5, 0.9, 0.7, 0.98, 0.9);
    q.curveF(0.7, 1.0, 0.3, 0.9, 0.05, 0.5);
    cairo_close_path(q.cr);
    q.fillOutline(q.main);
    for (int i = 0; i < 4; ++i) {
        // The spots zigzag between heights 0.3 and 0.65 while moving right from 0.45 to 0.84.
        q.circlePx(q.X(0.45 + i * 0.13), q.Y(0.3 + (i % 2) * 0.35), q.S(0.08));
        q.fillOutline(q.accent);
    }
}

}  // namespace assetgen
