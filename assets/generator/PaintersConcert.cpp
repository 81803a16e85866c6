// Musical instruments and notes for the concert: each is drawn the way a picture book draws
// it, big and simple, so a child names it at a glance.
#include <array>
#include <cmath>

#include "assets/generator/Painters.h"

namespace assetgen {

namespace {
const Rgba kWood{0.80, 0.52, 0.30, 1};
const Rgba kMetal{0.78, 0.80, 0.86, 1};
}  // namespace

// An acoustic guitar standing upright: body of two rounds, sound hole, neck, head and strings.
void paintGuitar(Pen& p) {
    Pen q = p.within(p.b.aspect(0.42, 1));
    q.rrectF(0.43, 0.02, 0.14, 0.12, 0.03);  // head
    q.fillOutline(darker(kWood, 0.3));
    q.rrectF(0.45, 0.1, 0.1, 0.45, 0.02);  // neck
    q.fillOutline(darker(kWood, 0.15));
    q.ellipseF(0.5, 0.58, 0.3, 0.15);
    q.fillOutline(q.main);
    q.ellipseF(0.5, 0.8, 0.42, 0.19);
    q.fillOutline(q.main);
    q.ellipseF(0.5, 0.66, 0.26, 0.1);  // hide the seam between the rounds
    q.fill(q.main);
    q.circlePx(q.X(0.5), q.Y(0.68), q.S(0.16));
    q.fill(darker(q.main, 0.6));
    q.rrectF(0.36, 0.84, 0.28, 0.04, 0.02);  // bridge
    q.fill(darker(kWood, 0.4));
    for (double fx : {0.47, 0.5, 0.53}) {
        q.moveF(fx, 0.06);
        q.lineF(fx, 0.86);
        q.stroke(Rgba{1, 1, 0.9, 1}, std::max(1.0, q.lw() * 0.4));
    }
    q.shine(0.32, 0.76, 0.06, 0.05);
}

// A small keyboard on a stand: white keys with black keys over them.
void paintKeyboard(Pen& p) {
    Pen q = p.within(p.b.aspect(1.3, 1));
    for (double fx : {0.2, 0.8}) {  // stand legs
        q.moveF(fx - 0.1, 0.98);
        q.lineF(fx + 0.1, 0.5);
        q.moveF(fx + 0.1, 0.98);
        q.lineF(fx - 0.1, 0.5);
        q.stroke(darker(kMetal, 0.4), q.S(0.05));
    }
    q.rrectF(0.02, 0.18, 0.96, 0.38, 0.05);
    q.fillOutline(q.main);
    q.rrectF(0.06, 0.3, 0.88, 0.22, 0.01);
    q.fillOutline(Rgba{1, 1, 1, 1}, darker(q.main, 0.4));
    const int keys = 10;
    for (int i = 1; i < keys; ++i) {
        double fx = 0.06 + 0.88 * i / keys;
        q.moveF(fx, 0.3);
        q.lineF(fx, 0.52);
        q.stroke(darker(kMetal, 0.3), std::max(1.0, q.lw() * 0.5));
    }
    for (int i : {1, 2, 4, 5, 6, 8, 9}) {
        double fx = 0.06 + 0.88 * i / keys;
        q.rrectF(fx - 0.025, 0.3, 0.05, 0.13, 0.01);
        q.fill(kInk);
    }
    for (double fx : {0.12, 0.2, 0.28}) {  // buttons
        q.circlePx(q.X(fx), q.Y(0.24), q.S(0.03));
        q.fill(q.accent);
    }
}

// A xylophone: rainbow bars of falling length on a frame, with two mallets.
void paintXylophone(Pen& p) {
    Pen q = p.within(p.b.aspect(1.3, 1));
    q.polyF({{0.06, 0.36}, {0.94, 0.5}, {0.94, 0.58}, {0.06, 0.8}});
    q.fillOutline(darker(kWood, 0.2));
    const Rgba bars[] = {{0.96, 0.45, 0.45, 1}, {0.98, 0.66, 0.35, 1}, {0.98, 0.86, 0.38, 1},
                         {0.55, 0.82, 0.45, 1}, {0.42, 0.70, 0.94, 1}, {0.66, 0.52, 0.88, 1}};
    for (int i = 0; i < 6; ++i) {
        double fx = 0.1 + i * 0.14, top = 0.3 + i * 0.035, bottom = 0.86 - i * 0.05;
        q.rrectF(fx, top, 0.11, bottom - top, 0.03);
        q.fillOutline(bars[i]);
        q.circlePx(q.X(fx + 0.055), q.Y(top + 0.06), q.S(0.015));
        q.fill(kMetal);
    }
    for (auto [x0, y0, x1, y1] :
         {std::array<double, 4>{0.3, 0.02, 0.45, 0.28}, std::array<double, 4>{0.78, 0.04, 0.62, 0.3}}) {
        q.moveF(x0, y0);
        q.lineF(x1, y1);
        q.stroke(darker(kWood, 0.3), q.S(0.03));
        q.circlePx(q.X(x1), q.Y(y1), q.S(0.05));
        q.fillOutline(Rgba{0.95, 0.35, 0.5, 1});
    }
}

// A microphone on a stand: a round mesh head on a handle.
void paintMicrophone(Pen& p) {
    Pen q = p.within(p.b.aspect(0.5, 1));
    q.moveF(0.5, 0.42);
    q.lineF(0.5, 0.95);
    q.stroke(darker(kMetal, 0.45), q.S(0.08));
    q.ellipseF(0.5, 0.96, 0.4, 0.04);
    q.fillOutline(darker(kMetal, 0.3));
    q.rrectF(0.38, 0.22, 0.24, 0.24, 0.06);
    q.fillOutline(q.main);
    q.circlePx(q.X(0.5), q.Y(0.16), q.S(0.36));
    q.fillOutline(kMetal);
    for (double fy : {0.1, 0.16, 0.22}) {
        q.moveF(0.2, fy);
        q.lineF(0.8, fy);
        q.stroke(darker(kMetal, 0.25), std::max(1.0, q.lw() * 0.5));
    }
    q.shine(0.38, 0.1, 0.06, 0.03);
}

// A quaver: a filled head with its stem and flag.
void paintNote(Pen& p) {
    Pen q = p.within(p.b.square());
    q.ellipseF(0.36, 0.76, 0.2, 0.15);
    q.fillOutline(q.main);
    q.moveF(0.54, 0.74);
    q.lineF(0.54, 0.1);
    q.stroke(darker(q.main), q.S(0.12));
    q.moveF(0.54, 0.74);
    q.lineF(0.54, 0.1);
    q.stroke(q.main, q.S(0.07));
    q.moveF(0.54, 0.1);
    q.curveF(0.7, 0.16, 0.86, 0.26, 0.76, 0.48);
    q.stroke(q.main, q.S(0.08));
    q.shine(0.3, 0.72, 0.05, 0.04);
}

}  // namespace assetgen
