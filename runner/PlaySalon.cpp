#include "runner/PlaySalon.h"

#include <algorithm>
#include <cstdio>

#include "engine/runtime/Director.h"

namespace runner {

namespace {

struct Spot {
    float x, y;
};

// The long hairstyle's six comb strokes in the salon layout's design frame, top to bottom,
// one side after the other.
constexpr float kLeftX = 404, kRightX = 604;
constexpr float kStrokes[6][3] = {{690, 615, 540}, {690, 615, 540}, {500, 430, 360},
                                  {500, 430, 360}, {340, 270, 200}, {340, 270, 200}};
// The comb is held by its handle: its teeth are this far left of the finger, in design units
// at the drag icon's scale (the comb's width × 0.54).
constexpr float kCombReach = 150 * 0.54f;
constexpr Spot kHead{530, 650};

class Chunk {
public:
    Chunk() {
        engine::Size win = engine::Director::getInstance()->getWinSize();
        _w = win.width;
        _h = win.height;
        _small = std::min(_w / 768, _h / 1024);
        _big = std::max(_w / 768, _h / 1024);
    }
    // A design-frame point of the centred salon layouts, in window pixels.
    Spot frame(Spot p) const { return {_w / 2 + (p.x - 384) * _small, _h / 2 + (p.y - 512) * _small}; }
    void line(const std::string& text) { _out += text + "\n"; }
    void point(const char* command, Spot p) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s %.1f %.1f", command, p.x, p.y);
        line(buf);
    }
    // The finger's place for the comb's teeth to be on a design-frame spot.
    Spot comb(Spot at) const {
        Spot c = frame(at);
        return {c.x + kCombReach * _big, c.y};
    }
    std::string text() const { return _out; }

private:
    float _w = 768, _h = 1024, _small = 1, _big = 1;
    std::string _out;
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
