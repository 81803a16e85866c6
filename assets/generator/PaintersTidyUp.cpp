// The tidy-up room's own kinds: the girl's head with her mood, rubber gloves, a crown cushion
// and a leaf tray.
#include <cmath>

#include "assets/generator/Painters.h"

namespace assetgen {

namespace {

// One glove, fingers up, inside q; mirrored for the left hand.
void glove(Pen& q, bool mirror) {
    auto fx = [mirror](double f) { return mirror ? 1 - f : f; };
    // cuff
    q.polyF({{fx(0.22), 0.98}, {fx(0.78), 0.98}, {fx(0.72), 0.74}, {fx(0.28), 0.74}});
    q.fillOutline(q.accent);
    // palm and fingers
    q.rrectF(0.24, 0.36, 0.52, 0.42, 0.16);
    q.fillOutline(q.main);
    for (int i = 0; i < 4; ++i) {
        double x = mirror ? 0.64 - i * 0.13 : 0.24 + i * 0.13;
        q.rrectF(x, 0.08 + std::fabs(i - 1.5) * 0.05, 0.12, 0.4, 0.06);
        q.fillOutline(q.main);
    }
    // thumb
    q.save();
    cairo_translate(q.cr, q.X(fx(0.24)), q.Y(0.56));
    cairo_rotate(q.cr, mirror ? 0.7 : -0.7);
    cairo_rectangle(q.cr, -q.S(0.07), -q.S(0.3), q.S(0.14), q.S(0.3));
    q.fillOutline(q.main);
    q.restore();
    q.shine(fx(0.4), 0.5, 0.06, 0.12, 0.5);
}

}  // namespace

void paintMoodHead(Pen& p) {
    bool sad = p.desc.variant % 2 == 0;
    Pen q = p.within(p.b.aspect(0.9, 1));
    q.ellipseF(0.5, 0.5, 0.46, 0.48);
    q.fillOutline(kSkin, mix(kSkin, kInk, 0.4));
    Pen f = q.within(q.b.part(0.15, 0.3, 0.7, 0.5));
    for (double fx : {0.3, 0.7}) {
        f.ellipseF(fx, 0.35, 0.06, 0.1);
        f.fill(kInk);
        f.ellipseF(fx - 0.02, 0.31, 0.02, 0.03);
        f.fill(Rgba{1, 1, 1, 1});
        f.ellipseF(fx + (fx < 0.5 ? -0.1 : 0.1), 0.62, 0.09, 0.06);
        f.fill(Rgba{0.97, 0.6, 0.65, sad ? 0.25 : 0.55});
        // brows: raised in the middle when sad
        double in = fx < 0.5 ? 0.1 : -0.1;
        f.moveF(fx - in, sad ? 0.14 : 0.12);
        f.lineF(fx + in, sad ? 0.06 : 0.12);
        f.stroke(kInk, f.lw());
    }
    if (sad) {
        cairo_arc(f.cr, f.X(0.5), f.Y(0.78), f.S(0.12), 1.2 * M_PI, 1.8 * M_PI);
        // a smudge on her cheek
        f.ellipseF(0.78, 0.5, 0.07, 0.05);
        f.fill(Rgba{0.55, 0.42, 0.3, 0.45});
    } else {
        cairo_arc(f.cr, f.X(0.5), f.Y(0.56), f.S(0.14), 0.2 * M_PI, 0.8 * M_PI);
    }
    f.stroke(kInk, f.lw());
}

void paintGloves(Pen& p) {
    Box b = p.b.aspect(1.3, 1);
    Pen left = p.within({b.x, b.y + b.h * 0.08, b.w * 0.58, b.h * 0.92});
    glove(left, true);
    Pen right = p.within({b.x + b.w * 0.42, b.y, b.w * 0.58, b.h * 0.92});
    glove(right, false);
}

void paintCushion(Pen& p) {
    Pen q = p.within(p.b.aspect(1.6, 1));
    // tassels at the corners
    for (auto [x, y] : {std::pair{0.08, 0.3}, {0.92, 0.3}, {0.08, 0.86}, {0.92, 0.86}}) {
        q.ellipseF(x, y, 0.06, 0.08);
        q.fillOutline(q.accent);
    }
    // a plump pillow: its sides bulge
    q.moveF(0.12, 0.3);
    q.curveF(0.4, 0.18, 0.6, 0.18, 0.88, 0.3);
    q.curveF(0.96, 0.5, 0.96, 0.66, 0.88, 0.86);
    q.curveF(0.6, 0.98, 0.4, 0.98, 0.12, 0.86);
    q.curveF(0.04, 0.66, 0.04, 0.5, 0.12, 0.3);
    cairo_close_path(q.cr);
    q.fillOutline(q.main);
    // the dent where the crown rests, and a button
    q.ellipseF(0.5, 0.52, 0.26, 0.12);
    q.fill(darker(q.main, 0.12));
    q.circlePx(q.X(0.5), q.Y(0.52), q.S(0.06));
    q.fillOutline(q.accent);
    q.shine(0.3, 0.38, 0.1, 0.05, 0.5);
}

void paintTray(Pen& p) {
    Pen q = p.within(p.b.aspect(2, 1));
    // handles
    for (double x : {0.05, 0.95}) {
        q.ellipseF(x, 0.42, 0.05, 0.12);
        q.stroke(darker(q.main, 0.25), q.S(0.08));
    }
    // the rim seen from above and the sides below it
    q.polyF({{0.08, 0.34}, {0.92, 0.34}, {0.82, 0.92}, {0.18, 0.92}});
    q.fillOutline(q.main);
    q.ellipseF(0.5, 0.34, 0.42, 0.12);
    q.fillOutline(lighter(q.main, 0.3), darker(q.main, 0.3));
    q.ellipseF(0.5, 0.35, 0.36, 0.08);
    q.fill(darker(q.main, 0.2));
    // woven stripes on the side
    for (int i = 1; i < 6; ++i) {
        double x = 0.14 + i * 0.12;
        q.moveF(x, 0.48);
        q.lineF(x + (0.5 - x) * 0.2, 0.9);
        q.stroke(darker(q.main, 0.18), q.lw());
    }
}

}  // namespace assetgen
