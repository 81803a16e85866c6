// The peacock room's colour wheel.
#include <cmath>

#include "assets/generator/Painters.h"

namespace assetgen {

namespace {

constexpr Rgba kWhite{1, 1, 1, 1};
// The feather colours of the peacock's skins, colour index 0 … 5 (skin item × 6 + c + 1).
constexpr Rgba kWheelColours[6] = {
    {0.957, 0.561, 0.694, 1},  // pink
    {1.000, 0.835, 0.310, 1},  // yellow
    {0.506, 0.780, 0.518, 1},  // green
    {0.392, 0.710, 0.965, 1},  // blue
    {0.702, 0.616, 0.859, 1},  // purple
    {1.000, 0.561, 0.302, 1},  // orange
};

}  // namespace

// Six 60° sectors. Turned clockwise by r degrees, the wheel shows under a pointer at its top
// the colour ((r + 30) mod 360) / 60: sector c is centred 60 × c degrees counter-clockwise
// from the top of the picture.
void paintPalette(Pen& p) {
    Pen q = p.within(p.b.square());
    double cx = q.b.cx(), cy = q.b.cy(), r = q.S(0.48);
    const double deg = M_PI / 180;
    for (int c = 0; c < 6; ++c) {
        // Cairo's y points down, so its angles turn clockwise; the top is -90°.
        double centre = (-90.0 - 60.0 * c) * deg;
        cairo_move_to(q.cr, cx, cy);
        cairo_arc(q.cr, cx, cy, r, centre - 30 * deg, centre + 30 * deg);
        cairo_close_path(q.cr);
        q.fillKeep(kWheelColours[c]);
        q.stroke(kWhite, q.lw() * 1.5);
        // A dot of a lighter shade near the rim, so each sector reads as a paint blob.
        q.circlePx(cx + std::cos(centre) * r * 0.68, cy + std::sin(centre) * r * 0.68, r * 0.13);
        q.fill(lighter(kWheelColours[c], 0.45));
    }
    q.circlePx(cx, cy, r);
    q.stroke(darker(q.main, 0.2), q.lw() * 1.2);
}

}  // namespace assetgen
