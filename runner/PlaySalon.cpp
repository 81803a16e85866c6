#include "runner/PlaySalon.h"

#include <algorithm>
#include <cstdio>

#include "engine/runtime/Director.h"
#include "runner/WindowChunk.h"

namespace runner {

namespace {

// The long hairstyle's six comb strokes in the salon layout's design frame, top to bottom,
// one side after the other.
constexpr float kLeftX = 404, kRightX = 604;
constexpr float kStrokes[6][3] = {{690, 615, 540}, {690, 615, 540}, {500, 430, 360},
                                  {500, 430, 360}, {340, 270, 200}, {340, 270, 200}};
// The comb is held by its handle: its teeth are this far left of the finger, in design units
// at the drag icon's scale (the comb's width × 0.54).
constexpr float kCombReach = 150 * 0.54f;
constexpr Spot kHead{530, 650};

class Chunk : public WindowChunk {
public:
    // The finger's place for the comb's teeth to be on a design-frame spot.
    Spot comb(Spot at) const {
        Spot c = frame(at);
        return {c.x + kCombReach * _big, c.y};
    }
};

}  // namespace

std::string salonSteps() {
    Chunk c;
    c.line("expect @guanka4_renwu:/skeleton/slots/hair1_guanka4/region == \"renwu4_hair_messy\"");
    c.line("# The comb on her head opens the hair salon.");
    c.line("drag @gongju/shuzi_guanka4 @toucontact 0.4");
    c.line("wait 1.2");
    c.line("shot salon_choice");
    c.line("tap @xuanze1_guanka4");
    c.line("wait 1.8");
    c.line("expect @faxing1_1:/visible == true");
    c.line("expect @gongju_tuopan/shuzi_guanka4:/visible == true");
    c.line("# Six strokes along the stars let her hair grow long, one side after the other.");
    for (int s = 0; s < 6; ++s) {
        c.line("down @gongju_tuopan/shuzi_guanka4");
        for (float y : kStrokes[s]) c.point("move", c.comb({s % 2 ? kRightX : kLeftX, y}));
        c.point("up", c.comb({s % 2 ? kRightX : kLeftX, kStrokes[s][2]}));
        c.line("wait 0.8");
        if (s == 2) c.line("shot salon_combing");
    }
    c.line("expect @faxing1_3:/visible == true");
    c.line("# One more touch of the comb puts it back; the tray brings the spray.");
    c.line("down @gongju_tuopan/shuzi_guanka4");
    c.point("move", c.comb({kLeftX, 300}));
    c.point("up", c.comb({kLeftX, 300}));
    c.line("wait 0.8");
    c.line("expect @dingxingshui_1_guanka4:/visible == true");
    c.line("down @dingxingshui_1_guanka4");
    c.point("move", c.frame(kHead));
    c.line("shot salon_spray");
    c.point("up", c.frame(kHead));
    c.line("wait 3.5");
    c.line("# Back in the tidy-up room with her long hair.");
    c.line("expect @guanka4_renwu:/skeleton/slots/hair1_guanka4/region == \"renwu4_hair_style1\"");
    c.line("expect @guanka4_renwu:/skeleton/slots/_hair1_guanka4/region == \"renwu4_backhair_style1\"");
    c.line("expect @guanka4_renwu:/skeleton/slots/hair1_guanka4/color/0 == 1");
    c.line("shot salon_result");
    return c.text();
}

}  // namespace runner
