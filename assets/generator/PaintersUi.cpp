// Buttons, panels, badges and the other furniture of the screens.
#include <algorithm>
#include <cmath>

#include "assets/generator/Painters.h"

namespace assetgen {

namespace {

constexpr Rgba kWhite{1, 1, 1, 1};

bool roundish(const Box& b) {
    return b.w / b.h > 0.85 && b.w / b.h < 1.18;
}

// A raised pill or disc: darker lip below, the face, a shine on top.
void raised(Pen& q, const Box& face, const Rgba& c) {
    // The lip and the face are the same size, one shifted down by the lip, so together they span
    // the box exactly. At height 100 the face covers 0 to 92 and the darker shape 8 to 100,
    // leaving 8 visible below.
    double lip = face.h * 0.08;
    Box top{face.x, face.y, face.w, face.h - lip};
    Box bottom{face.x, face.y + lip, face.w, face.h - lip};
    // Half the shorter side rounds a near-square box into a disc; other boxes get 30 percent, so
    // 200 by 100 has corners of 30.
    double r = roundish(face) ? std::min(face.w, face.h) / 2 : std::min(face.w, face.h) * 0.3;
    q.rrect(bottom, r);
    q.fill(darker(c, 0.3));
    q.rrect(top, r);
    q.fillOutline(c, darker(c, 0.4));
    Box sh{top.x + top.w * 0.18, top.y + top.h * 0.08, top.w * 0.64, top.h * 0.22};
    q.rrect(sh, sh.h / 2);
    q.fill(Rgba{1, 1, 1, 0.35});
}

}  // namespace

void paintButton(Pen& p) {
    // Squaring a near-square box makes its ratio exactly 1, so raised() is sure to choose the disc
    // radius for it.
    Box face = roundish(p.b) ? p.b.square() : p.b;
    raised(p, face, p.main);
    // The glyph is centred at 0.16 + 0.3 = 0.46 of the height, which is the middle of the upper
    // face once the 8 percent lip is taken off.
    Box g = face.part(0.2, 0.16, 0.6, 0.6);
    if (!p.desc.glyph.empty()) p.glyph(p.desc.glyph, g, kWhite);
}

void paintTab(Pen& p) {
    bool selected = p.desc.variant % 2 == 1;
    Rgba c = selected ? lighter(p.main, 0.15) : p.main;
    // An odd variant is the selected tab. Its pale yellow backing fills the whole box and must be
    // painted first, because the button drawn over it is inset by 6 percent of the shorter side
    // and leaves the yellow showing as a rim.
    if (selected) {
        p.rrect(p.b, std::min(p.b.w, p.b.h) * 0.3);
        p.fill(Rgba{1, 0.97, 0.75, 0.9});
    }
    Box face = selected ? p.b.inset(std::min(p.b.w, p.b.h) * 0.06) : p.b;
    raised(p, face, c);
    if (!p.desc.glyph.empty()) p.glyph(p.desc.glyph, face.part(0.22, 0.14, 0.56, 0.62), kWhite);
    if (selected) {
        // The star is placed from the face, not from the full box, so it keeps to the corner of
        // the inset button.
        p.starPath(face.x + face.w * 0.86, face.y + face.h * 0.16, std::min(face.w, face.h) * 0.14,
                   std::min(face.w, face.h) * 0.06, 5, 0);
        p.fillOutline(Rgba{0.98, 0.86, 0.4, 1});
    }
}

void paintPanel(Pen& p) {
    // The variant picks one of three unrelated pictures: 1 is a curtain, 2 a shelf plank, and 0
    // the framed panel at the end of the method.
    int v = p.desc.variant % 3;
    if (v == 1) {  // curtain: folds and a tie-back
        Box b = p.b;
        cairo_move_to(p.cr, b.x, b.y);
        cairo_line_to(p.cr, b.x + b.w, b.y);
        // Only the right edge is curved: it starts at the full width, is pulled in around the
        // middle and flares out again to 80 percent at the hem.
        cairo_curve_to(p.cr, b.x + b.w * 0.7, b.y + b.h * 0.4, b.x + b.w * 0.3, b.y + b.h * 0.6,
                       b.x + b.w * 0.8, b.y + b.h);
        cairo_line_to(p.cr, b.x, b.y + b.h);
        cairo_close_path(p.cr);
        p.fillOutline(p.main);
        // The folds start at 20, 40 and 60 percent of the width. Their control points move left in
        // proportion to i, so the folds nearer the curved edge bend more, as that edge does.
        for (int i = 1; i < 4; ++i) {
            cairo_move_to(p.cr, b.x + b.w * i * 0.2, b.y);
            cairo_curve_to(p.cr, b.x + b.w * i * 0.16, b.y + b.h * 0.4, b.x + b.w * i * 0.1, b.y + b.h * 0.6,
                           b.x + b.w * i * 0.2, b.y + b.h);
            p.stroke(darker(p.main, 0.15), p.lw());
        }
        // The curved edge is about 58 percent of the width across at this height, so a band of 60
        // percent just reaches past it. Changing the curve means changing this width too.
        p.rrect(Box{b.x, b.y + b.h * 0.55, b.w * 0.6, b.h * 0.05}, b.h * 0.02);
        p.fillOutline(p.accent);
        return;
    }
    if (v == 2) {  // shelf plank
        Box b = p.b;
        // The shadow runs from 0.55 to 0.95 of the height and the plank from 0.1 to 0.6, so the
        // plank has to be drawn second to hide the shadow's top.
        p.rrect(Box{b.x + b.w * 0.04, b.y + b.h * 0.55, b.w * 0.92, b.h * 0.4}, b.h * 0.1);
        p.fill(Rgba{0, 0, 0, 0.1});
        p.rrect(Box{b.x, b.y + b.h * 0.1, b.w, b.h * 0.5}, b.h * 0.12);
        p.fillOutline(p.main);
        return;
    }
    double r = std::min(p.b.w, p.b.h) * 0.08;
    // Cairo centres a stroke on its path, so the inset keeps the outer half of the border inside
    // the picture.
    Box b = p.b.inset(std::max(2.0, p.lw()));
    p.rrect(b, r);
    p.fillOutline(withAlpha(lighter(p.main, 0.75), 0.94), p.main);
    Box in = b.inset(std::min(b.w, b.h) * 0.04);
    p.rrect(in, r * 0.8);
    // The stitched seam scales with the line width: dashes of 2.5 widths with gaps of 2.
    double dash[] = {p.lw() * 2.5, p.lw() * 2};
    cairo_set_dash(p.cr, dash, 2, 0);
    p.stroke(lighter(p.main, 0.2), p.lw() * 0.7);
    // The dash pattern belongs to the Cairo context and would carry over to later strokes, so it
    // is switched off again.
    cairo_set_dash(p.cr, nullptr, 0, 0);
}

void paintPlate(Pen& p) {
    // A tall plate is a card in its upper part: the game centres a list's plate on the bottom
    // edge of the item picture, so the card must reach up over the whole picture.
    Box b = p.b.h > p.b.w * 1.4 ? p.b.part(0, 0, 1, 0.58) : p.b.square();
    // Past a height of 1.4 widths the card keeps the full width and the top 58 percent: a 100 by
    // 200 box gives a card of 100 by 116. Below that limit it is square. The corner radius and
    // inner inset follow the card's width in both cases.
    p.rrect(b, b.w * 0.22);
    p.fillOutline(lighter(p.main, 0.55), p.main);
    p.rrect(b.inset(b.w * 0.09), b.w * 0.16);
    p.fill(withAlpha(lighter(p.main, 0.25), 0.6));
}

void paintBadge(Pen& p) {
    Pen q = p.within(p.b.square());
    // The two ribbon tails come first so that the rosette covers their upper ends; the point at
    // 0.9 cuts the notch in each end.
    for (double fx : {0.36, 0.64}) {
        q.polyF({{fx - 0.1, 0.55}, {fx + 0.1, 0.55}, {fx + 0.1, 0.98}, {fx, 0.9}, {fx - 0.1, 0.98}});
        q.fillOutline(q.accent);
    }
    // Sixteen points with radii as close as 0.42 and 0.37 give a scalloped edge instead of a spiky
    // star. The disc and the glyph box (0.2 + 0.24 = 0.44) share its centre.
    q.starPath(q.X(0.5), q.Y(0.44), q.S(0.42), q.S(0.37), 16, 0);
    q.fillOutline(q.main);
    q.circlePx(q.X(0.5), q.Y(0.44), q.S(0.3));
    q.fillOutline(lighter(q.main, 0.35), darker(q.main, 0.2));
    std::string g = q.desc.glyph.empty() ? "star" : q.desc.glyph;
    q.glyph(g, q.b.part(0.26, 0.2, 0.48, 0.48), darker(q.main, 0.35));
}

void paintLock(Pen& p) {
    Pen q = p.within(p.b.aspect(0.8, 1));
    // With y pointing down, the arc from pi to 2 pi runs from the left end over the top to the
    // right one. The next line carries on down the right leg, while the left leg is a separate
    // piece.
    cairo_arc(q.cr, q.X(0.5), q.Y(0.4), q.S(0.26), M_PI, 2 * M_PI);
    q.lineF(0.76, 0.5);
    q.moveF(0.24, 0.4);
    q.lineF(0.24, 0.5);
    q.stroke(darker(q.accent, 0.3), q.S(0.16));
    // The shackle is traced again in a narrower stroke; 0.1 over 0.16 leaves a dark rim of 0.03 on
    // each side.
    cairo_arc(q.cr, q.X(0.5), q.Y(0.4), q.S(0.26), M_PI, 2 * M_PI);
    q.lineF(0.76, 0.5);
    q.moveF(0.24, 0.4);
    q.lineF(0.24, 0.5);
    q.stroke(q.accent, q.S(0.1));
    // The body starts at 0.44 and the legs end at 0.5, so it must be drawn after them to hide
    // their ends.
    q.rrectF(0.1, 0.44, 0.8, 0.52, 0.14);
    q.fillOutline(q.main);
    q.circlePx(q.X(0.5), q.Y(0.63), q.S(0.08));
    q.fill(darker(q.main, 0.55));
    q.polyF({{0.46, 0.65}, {0.54, 0.65}, {0.57, 0.84}, {0.43, 0.84}});
    q.fill(darker(q.main, 0.55));
    q.shine(0.26, 0.54, 0.05, 0.04, 0.5);
}

void paintCheck(Pen& p) {
    Pen q = p.within(p.b.square());
    // An odd variant has no disc behind it, so the tick takes the main colour and gets a darker
    // edge to stand out; on the disc it is plain white.
    bool plain = q.desc.variant % 2 == 1;
    if (!plain) {
        q.circlePx(q.b.cx(), q.b.cy(), q.S(0.46));
        q.fillOutline(q.main);
    }
    Rgba tick = plain ? q.main : kWhite;
    q.moveF(0.26, 0.52);
    q.lineF(0.44, 0.7);
    q.lineF(0.76, 0.32);
    if (plain) {
        q.strokeKeep(darker(q.main), q.S(0.2));
        cairo_new_path(q.cr);
        q.moveF(0.26, 0.52);
        q.lineF(0.44, 0.7);
        q.lineF(0.76, 0.32);
    }
    q.stroke(tick, q.S(0.13));
}

void paintArrow(Pen& p) {
    int dir = p.desc.variant % 4;  // 0 down, 1 right, 2 up, 3 left
    p.save();
    cairo_translate(p.cr, p.b.cx(), p.b.cy());
    // The arrow is drawn pointing right and then turned. Direction 0 gives a quarter turn
    // clockwise, so down, 1 no turn, 2 a quarter turn the other way, so up, and 3 a half turn.
    cairo_rotate(p.cr, (dir - 1) * -M_PI / 2);
    bool vertical = dir % 2 == 0;
    // For up and down the sides are swapped so that the turned arrow fits the original box: 40 by
    // 100 becomes a length of 100 and a thickness of 40 before the rotation.
    double len = vertical ? p.b.h : p.b.w, thick = vertical ? p.b.w : p.b.h;
    Pen q = p.within(Box{-len / 2, -thick / 2, len, thick});
    q.polyF(
        {{0.04, 0.34}, {0.56, 0.34}, {0.56, 0.08}, {0.96, 0.5}, {0.56, 0.92}, {0.56, 0.66}, {0.04, 0.66}});
    // The white halo is stroked first and the path kept, so fillOutline can paint the arrow over
    // the halo's inner half.
    q.strokeKeep(kWhite, q.lw() * 3);
    q.fillOutline(q.main);
    q.rrectF(0.1, 0.4, 0.4, 0.08, 0.04);
    q.fill(Rgba{1, 1, 1, 0.4});
    p.restore();
}

void paintHand(Pen& p) {
    Pen q = p.within(p.b.aspect(0.8, 1));
    bool tapping = q.desc.variant % 2 == 1;
    double fingerTop = tapping ? 0.2 : 0.04;
    Rgba skin = q.desc.color ? q.main : kSkin;
    Rgba line = mix(skin, kInk, 0.45);
    // The height is worked out from the top, so the finger ends at 0.56 in either pose. The palm
    // starts at 0.46 and is drawn later, hiding the joint.
    q.rrectF(0.38, fingerTop, 0.18, 0.56 - fingerTop, 0.09);
    q.fillOutline(skin, line);
    q.ellipseF(0.2, 0.62, 0.12, 0.08);
    q.fillOutline(skin, line);
    q.rrectF(0.22, 0.46, 0.56, 0.5, 0.18);
    q.fillOutline(skin, line);
    for (double fx : {0.56, 0.67}) {
        q.rrectF(fx, 0.42, 0.13, 0.22, 0.06);
        q.fillOutline(skin, line);
    }
    q.rrectF(0.26, 0.86, 0.48, 0.12, 0.04);
    q.fillOutline(q.accent);
    if (tapping) {
        // Three short rays leave the tip of the lowered finger, at 0.47 across and 0.2 down.
        // Negative angles point upwards here: one ray goes straight up and the others lean about
        // 48 degrees to either side.
        for (double a : {-2.4, -1.57, -0.74}) {
            double cx = q.X(0.47), cy = q.Y(0.2);
            cairo_move_to(q.cr, cx + std::cos(a) * q.S(0.14), cy + std::sin(a) * q.S(0.14));
            cairo_line_to(q.cr, cx + std::cos(a) * q.S(0.22), cy + std::sin(a) * q.S(0.22));
            q.stroke(q.accent, q.lw() * 1.2);
        }
    }
}

void paintStar(Pen& p) {
    Pen q = p.within(p.b.square());
    double cx = q.b.cx(), cy = q.b.cy() + q.S(0.04);
    q.starPath(cx, cy, q.S(0.47), q.S(0.22), 5, 0);
    // The dark stroke is centred on the edge and the fill then covers its inner half, so only the
    // outer half remains as a rim.
    q.strokeKeep(darker(q.main), q.lw() * 2.2);
    q.fill(q.main);
    q.starPath(cx, cy, q.S(0.47), q.S(0.22), 5, 0);
    q.fill(q.main);
    // The face is left out below a width of 48, where an eye would have a radius of less than 1.5.
    if (q.b.w >= 48) {
        q.circlePx(cx - q.S(0.08), cy - q.S(0.02), q.S(0.03));
        q.fill(kInk);
        q.circlePx(cx + q.S(0.08), cy - q.S(0.02), q.S(0.03));
        q.fill(kInk);
        // The arc passes through half pi, which is downwards on this surface, so the mouth smiles.
        cairo_arc(q.cr, cx, cy + q.S(0.04), q.S(0.06), 0.15 * M_PI, 0.85 * M_PI);
        q.stroke(kInk, q.lw() * 0.8);
    }
    q.shine(0.4, 0.36, 0.05, 0.04, 0.55);
}

void paintRing(Pen& p) {
    Pen q = p.within(p.b.square());
    double cx = q.b.cx(), cy = q.b.cy(), r = q.S(0.5);
    // The gradient begins at 45 percent of the radius, so the strongest stop lies at 0.45 + 0.55 *
    // 0.55, about 75 percent of the way out. The end stops keep the same colour with zero alpha,
    // so both edges fade without a change of hue, and the middle stays clear.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, r * 0.45, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, q.main.r, q.main.g, q.main.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.55, q.main.r, q.main.g, q.main.b, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 1, q.main.r, q.main.g, q.main.b, 0);
    q.circlePx(cx, cy, r);
    cairo_set_source(q.cr, g);
    cairo_fill(q.cr);
    // The context holds its own reference to its source, so the one from the create call can be
    // dropped here.
    cairo_pattern_destroy(g);
}

void paintDot(Pen& p) {
    p.ellipseF(0.5, 0.5, 0.46, 0.46);
    p.fillOutline(p.main);
    p.shine(0.38, 0.36, 0.12, 0.09, 0.5);
}

void paintCross(Pen& p) {
    Pen q = p.within(p.b.square());
    bool plain = q.desc.variant % 2 == 1;
    if (!plain) {
        q.circlePx(q.b.cx(), q.b.cy(), q.S(0.46));
        q.fillOutline(q.accent, darker(q.main, 0.2));
    }
    // The first pass lays a wide dark cross and the second a narrower one in the main colour,
    // leaving a rim of 0.035 on each side.
    for (int pass = 0; pass < 2; ++pass) {
        q.moveF(0.3, 0.3);
        q.lineF(0.7, 0.7);
        q.moveF(0.7, 0.3);
        q.lineF(0.3, 0.7);
        q.stroke(pass == 0 ? darker(q.main, 0.3) : q.main, q.S(pass == 0 ? 0.2 : 0.13));
    }
}

void paintHeart(Pen& p) {
    Pen q = p.within(p.b.square());
    q.heartPath(q.b.cx(), q.b.cy(), q.S(0.94));
    q.fillOutline(q.main);
    q.shine(0.32, 0.34, 0.08, 0.06, 0.5);
}

void paintCard(Pen& p) {
    double r = std::min(p.b.w, p.b.h) * 0.06;
    Box b = p.b.inset(p.lw() * 2);
    p.rrect(b, r);
    p.fillOutline(Rgba{1, 0.98, 0.93, 1}, p.main);
    Box pic = b.part(0.07, 0.06, 0.86, 0.7);
    p.rrect(pic, r * 0.7);
    p.save();
    // The path is kept after clipping because the sky gradient fills it. The clip then cuts off
    // the hills, whose centres lie below the picture's bottom edge.
    cairo_clip_preserve(p.cr);
    p.vgradient(lighter(p.accent, 0.4), p.accent, pic.y, pic.y + pic.h);
    Pen scene = p.within(pic);
    scene.ellipseF(0.3, 1.05, 0.6, 0.35);
    scene.fill(Rgba{0.7, 0.88, 0.66, 1});
    scene.ellipseF(0.8, 1.1, 0.5, 0.4);
    scene.fill(Rgba{0.62, 0.82, 0.6, 1});
    scene.circlePx(scene.X(0.78), scene.Y(0.25), scene.S(0.1));
    scene.fill(Rgba{1, 0.92, 0.55, 1});
    Pen house = scene.within(pic.part(0.18, 0.42, 0.3, 0.4));
    paintHouse(house);
    // The clip has to go before the border is stroked, or the outer half of that line would be
    // lost.
    p.restore();
    p.rrect(pic, r * 0.7);
    p.stroke(darker(p.main, 0.15), p.lw());
    for (int i = 0; i < 3; ++i) {
        p.heartPath(b.x + b.w * (0.42 + 0.08 * i), b.y + b.h * 0.86, std::min(b.w, b.h) * 0.05);
        p.fill(p.main);
    }
}

void paintFrame(Pen& p) {
    Box b = p.b;
    if (p.desc.variant % 2 == 1) {  // picket fence
        double rail = b.h * 0.14;
        for (double fy : {0.35, 0.7}) {
            p.rrect(Box{b.x, b.y + b.h * fy, b.w, rail}, rail * 0.3);
            p.fillOutline(p.accent);
        }
        // Pickets are spaced at roughly 45 percent of the height, with at least three. A 400 by
        // 100 fence gives 400 / 45, cut to 8, so a step of 50 and pickets 31 wide, each centred in
        // its step with 9.5 free on either side.
        int pickets = std::max(3, int(b.w / (b.h * 0.45)));
        double step = b.w / pickets, pw = step * 0.62;
        for (int i = 0; i < pickets; ++i) {
            double x = b.x + i * step + (step - pw) / 2;
            cairo_move_to(p.cr, x, b.y + b.h);
            cairo_line_to(p.cr, x, b.y + pw * 0.6);
            cairo_line_to(p.cr, x + pw / 2, b.y + 1);
            cairo_line_to(p.cr, x + pw, b.y + pw * 0.6);
            cairo_line_to(p.cr, x + pw, b.y + b.h);
            cairo_close_path(p.cr);
            p.fillOutline(p.main);
        }
        return;
    }
    double t = std::min(b.w, b.h) * 0.1;
    p.rrect(b, t);
    p.rrect(b.inset(t), t * 0.4);
    // Both rectangles are in one path. The even-odd rule counts the inner area twice and leaves it
    // open, and keeping the path lets the stroke line both edges. The rule is context state, so it
    // is set back afterwards.
    cairo_set_fill_rule(p.cr, CAIRO_FILL_RULE_EVEN_ODD);
    p.fillKeep(p.main);
    cairo_set_fill_rule(p.cr, CAIRO_FILL_RULE_WINDING);
    p.stroke(darker(p.main), p.lw());
    for (auto [fx, fy] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}}) {
        // The studs sit in the middle of the bar at each corner: in a 200 by 100 frame the bar is
        // 10 thick and the studs are at 5 and 195 across.
        p.circlePx(b.x + t / 2 + fx * (b.w - t), b.y + t / 2 + fy * (b.h - t), t * 0.35);
        p.fillOutline(p.accent);
    }
}

namespace {

void stars(Pen& p, int count, const Rgba& c) {
    for (int i = 0; i < count; ++i) {
        // Fixed steps wrapped by fmod scatter the stars without random numbers, so each run gives
        // the same picture. Wrapping the height at 0.5 keeps them in the upper half: star 3 lands
        // at 0.261 across and 0.203 down.
        double fx = std::fmod(0.13 + i * 0.377, 1.0), fy = std::fmod(0.07 + i * 0.211, 0.5);
        p.starPath(p.X(fx), p.Y(fy), p.S(0.025 + 0.01 * (i % 3)), p.S(0.011 + 0.004 * (i % 3)), 5, i * 0.3);
        p.fill(c);
    }
}

void softBackground(Pen& p, const Rgba& top, const Rgba& bottom) {
    cairo_rectangle(p.cr, p.b.x, p.b.y, p.b.w, p.b.h);
    p.vgradient(top, bottom, p.b.y, p.b.y + p.b.h);
}

}  // namespace

void paintTitle(Pen& p) {
    Box b = p.b.inset(p.lw());
    // a ribbon banner with folded ends
    Pen q = p.within(b);
    // The tails are drawn before the band, which spans 0.1 to 0.9 and so covers the inner 8
    // percent of each.
    for (int side : {0, 1}) {
        double x0 = side ? 0.82 : 0.0, x1 = side ? 1.0 : 0.18;
        q.polyF({{x0, 0.38}, {x1, 0.38}, {side ? x1 - 0.05 : x1, 0.62}, {x1, 0.86}, {x0, 0.86}});
        q.fillOutline(darker(q.main, 0.15));
    }
    q.moveF(0.1, 0.22);
    q.curveF(0.35, 0.1, 0.65, 0.1, 0.9, 0.22);
    q.lineF(0.9, 0.74);
    // The lower edge repeats the upper curve 0.52 further down, so the band keeps the same height
    // along its arch.
    q.curveF(0.65, 0.62, 0.35, 0.62, 0.1, 0.74);
    cairo_close_path(q.cr);
    q.fillOutline(q.main);
    std::string text = q.desc.label.empty() ? "Amber Trail" : q.desc.label;
    Box tb = b.part(0.16, 0.18, 0.68, 0.42);
    // The dark copy, shifted by 2 and 3, goes down first as a shadow; both copies use the same
    // size so that they match letter for letter.
    q.text(text, Box{tb.x + 2, tb.y + 3, tb.w, tb.h}, darker(q.main, 0.45), tb.h * 0.8);
    q.text(text, tb, kWhite, tb.h * 0.8);
    q.starPath(q.X(0.5), q.Y(0.88), q.S(0.1), q.S(0.045), 5, 0);
    q.fillOutline(q.accent);
}

void paintLogo(Pen& p) {
    softBackground(p, lighter(p.main, 0.55), p.main);
    stars(p, 14, Rgba{1, 1, 1, 0.8});
    Pen sun = p.within(p.b.part(0.3, 0.26, 0.4, 0.3).square());
    paintStar(sun);
    Pen banner = p.within(p.b.part(0.08, 0.56, 0.84, 0.18));
    // The background is already in the main colour, so the banner's colours are swapped to make
    // the ribbon stand out from it. The label is handled by paintTitle.
    banner.main = p.accent;
    banner.accent = p.main;
    paintTitle(banner);
    p.ellipseF(0.5, 1.02, 0.8, 0.14);
    p.fill(Rgba{0.72, 0.9, 0.7, 1});
}

void paintLoading(Pen& p) {
    softBackground(p, lighter(p.main, 0.6), p.main);
    stars(p, 10, Rgba{1, 1, 1, 0.7});
    Pen cloud = p.within(p.b.part(0.2, 0.3, 0.6, 0.25));
    paintCloud(cloud);
    std::string text = p.desc.label.empty() ? "Loading" : p.desc.label;
    Box tb = p.b.part(0.15, 0.6, 0.7, 0.08);
    p.text(text, tb, darker(p.main, 0.5), tb.h);
    for (int i = 0; i < 3; ++i) {
        p.circlePx(p.X(0.42 + 0.08 * i), p.Y(0.72), p.S(0.018));
        p.fill(p.accent);
    }
}

void paintSignboard(Pen& p) {
    Rgba wood{0.82, 0.64, 0.48, 1};
    // A board wider than 2.6 times its height is held to that shape, so 400 by 100 is drawn as 260
    // by 100.
    Pen q = p.within(p.b.w > p.b.h * 2.6 ? p.b.aspect(2.6, 1) : p.b);
    q.rrectF(0.44, 0.6, 0.12, 0.4, 0.03);
    q.fillOutline(wood);
    q.rrectF(0.02, 0.03, 0.96, 0.66, 0.12);
    q.fillOutline(q.main, darker(q.main, 0.4));
    Box inner = q.b.part(0.07, 0.1, 0.86, 0.52);
    q.rrect(inner, std::min(inner.w, inner.h) * 0.2);
    q.fill(lighter(q.main, 0.45));
    std::string text = q.desc.label;
    // The glyph needs an inner panel wider than 1.6 times its height, or too little room would be
    // left for words. On a narrower board the label has the panel to itself, and with no label the
    // glyph's name is written as text.
    bool withGlyph = !q.desc.glyph.empty() && inner.w > inner.h * 1.6;
    Box textBox = inner.inset(std::min(inner.w, inner.h) * 0.06);
    if (withGlyph) {
        Box g{inner.x + inner.h * 0.08, inner.y + inner.h * 0.08, inner.h * 0.84, inner.h * 0.84};
        q.glyph(q.desc.glyph, g, Rgba{1, 1, 1, 1});
        // The text gets what is left to the right of the glyph, with a gap of 2 at both ends,
        // hence the 4 taken from the width.
        textBox = Box{g.x + g.w + 2, textBox.y, inner.x + inner.w - g.x - g.w - 4, textBox.h};
    } else if (text.empty()) {
        text = q.desc.glyph;
    }
    q.text(text, textBox, darker(q.main, 0.6), textBox.h * 0.62);
}

void paintMarker(Pen& p) {
    Pen q = p.within(p.b.aspect(0.75, 1));
    if (q.desc.variant % 2 == 1) {  // flag
        q.rrectF(0.2, 0.08, 0.07, 0.86, 0.03);
        q.fillOutline(Rgba{0.82, 0.64, 0.48, 1});
        q.polyF({{0.27, 0.1}, {0.92, 0.26}, {0.27, 0.44}});
        q.fillOutline(q.main);
        return;
    }
    double cx = q.X(0.5);
    cairo_move_to(q.cr, cx, q.Y(0.96));
    cairo_curve_to(q.cr, q.X(0.2), q.Y(0.62), q.X(0.06), q.Y(0.48), q.X(0.06), q.Y(0.36));
    // The radius is measured from the centre to 0.94 across, so the arc meets the side curves
    // exactly at 0.06 and 0.94. The outline runs from the tip up the left side, over the top and
    // back down.
    cairo_arc(q.cr, cx, q.Y(0.36), q.X(0.94) - cx, M_PI, 2 * M_PI);
    cairo_curve_to(q.cr, q.X(0.94), q.Y(0.48), q.X(0.8), q.Y(0.62), cx, q.Y(0.96));
    q.fillOutline(q.main);
    q.circlePx(cx, q.Y(0.36), q.S(0.2));
    q.fill(kWhite);
}

void paintGlow(Pen& p) {
    double cx = p.b.cx(), cy = p.b.cy(), r = std::min(p.b.w, p.b.h) / 2;
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, p.main.r, p.main.g, p.main.b, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 1, p.main.r, p.main.g, p.main.b, 0);
    cairo_save(p.cr);
    cairo_translate(p.cr, cx, cy);
    // The circle is stretched about its centre to fill the box: 200 by 100 gives a radius of 50
    // and scales of 2 and 1. Cairo fixes a source to the transform in force when it is set, so the
    // gradient must be set after this line to stretch too.
    cairo_scale(p.cr, p.b.w / (2 * r), p.b.h / (2 * r));
    cairo_translate(p.cr, -cx, -cy);
    p.circlePx(cx, cy, r);
    cairo_set_source(p.cr, g);
    cairo_fill(p.cr);
    cairo_restore(p.cr);
    cairo_pattern_destroy(g);
}

void paintSparkle(Pen& p) {
    if (p.b.w > p.b.h * 2) {  // a garland of sparkles
        // The ratio is above 2 here, so there are at least two sparkles; a 350 by 100 box gives
        // three, each in a third of the width.
        int n = int(p.b.w / p.b.h);
        p.moveF(0, 0.2);
        p.curveF(0.3, 0.6, 0.7, 0.6, 1.0, 0.2);
        p.stroke(darker(p.accent, 0.2), std::max(1.0, p.b.h * 0.04));
        for (int i = 0; i < n; ++i) {
            Pen s = p.within(Box{p.b.x + i * p.b.w / n, p.b.y + p.b.h * 0.15, p.b.w / n, p.b.h * 0.8});
            // The pen is built directly, not through within(), so that every second sparkle can
            // swap the main and accent colours.
            Pen q(s.cr, s.b.square(), p.desc, i % 2 ? p.accent : p.main, i % 2 ? p.main : p.accent);
            q.starPath(q.b.cx(), q.b.cy(), q.S(0.45), q.S(0.1), 4, 0);
            q.fill(q.main);
            q.circlePx(q.b.cx(), q.b.cy(), q.S(0.1));
            q.fill(kWhite);
        }
        return;
    }
    Pen q = p.within(p.b.square());
    q.starPath(q.b.cx(), q.b.cy(), q.S(0.48), q.S(0.1), 4, 0);
    q.fill(q.main);
    q.starPath(q.X(0.8), q.Y(0.2), q.S(0.12), q.S(0.03), 4, 0);
    q.fill(q.accent);
    q.circlePx(q.b.cx(), q.b.cy(), q.S(0.08));
    q.fill(kWhite);
}

// Deliberately draws nothing and leaves the surface as it was.
void paintTransparent(Pen&) {}

void paintSolid(Pen& p) {
    cairo_rectangle(p.cr, p.b.x, p.b.y, p.b.w, p.b.h);
    p.fill(p.main);
}

void paintCanvas(Pen& p) {
    p.rrect(p.b.inset(1), std::min(p.b.w, p.b.h) * 0.1);
    double dash[] = {4, 4};
    // Here the dashes have a fixed length of 4 at any picture size, and are switched off after the
    // stroke so they do not reach later ones.
    cairo_set_dash(p.cr, dash, 2, 0);
    p.stroke(withAlpha(p.main, 0.18), 1.0);
    cairo_set_dash(p.cr, nullptr, 0, 0);
}

void paintProp(Pen& p) {
    Box b = p.b.inset(p.lw());
    p.rrect(b, std::min(b.w, b.h) * 0.35);
    p.fillOutline(p.main);
    Pen q = p.within(b);
    q.shine(0.32, 0.26, 0.14, 0.08, 0.4);
    // The glyph takes 40 percent of each side, so below 30 it would be under 12 across and is left
    // out.
    if (b.w >= 30 && b.h >= 30)
        q.glyph(q.desc.glyph.empty() ? "star" : q.desc.glyph, b.part(0.3, 0.3, 0.4, 0.4), kWhite);
}

}  // namespace assetgen
