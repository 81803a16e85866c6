/*
 * Writes a script that plays the treatment room: swab, ointment and bandages on three scrapes,
 * with checks after each stage and a return to the map. Chunk collects the lines and turns
 * design-frame spots into window pixels, using the size the Director reports when the Chunk is
 * constructed. The Director therefore needs its final window size before treatmentDemoSteps() is
 * called, and a script made for one size does not suit another.
 */
#include "headless/runner/DemoTreatment.h"

#include <algorithm>
#include <cstdio>

#include "engine/runtime/Director.h"

namespace runner {

namespace {

// Where the boy's hurts are in the 768 × 1024 design frame of the room's layouts.
struct Spot {
    float x, y;
};
constexpr Spot kScrapes[3] = {{305, 440}, {497, 440}, {437, 678}};

class Chunk {
public:
    Chunk() {
        engine::Size win = engine::Director::getInstance()->getWinSize();
        _w = win.width;
        _h = win.height;
        // _small fits the whole design frame into the window and places the layouts; _big fills
        // the window and scales the drag icons. In a 1536 × 1024 window they are 1 and 2, and
        // frame({305, 440}) gives (768 - 79, 512 - 72) = (689, 440).
        _small = std::min(_w / 768, _h / 1024);
        _big = std::max(_w / 768, _h / 1024);
    }
    // A design-frame point of the centred layouts, in window pixels.
    Spot frame(Spot p) const { return {_w / 2 + (p.x - 384) * _small, _h / 2 + (p.y - 512) * _small}; }
    void line(const std::string& text) { _out += text + "\n"; }
    void point(const char* command, Spot p) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s %.1f %.1f", command, p.x, p.y);
        line(buf);
    }
    // Holds a tool and rubs its working end, `offset` (design units at the drag icon's scale)
    // from the finger, to and fro over a design-frame spot.
    void rub(const std::string& tool, Spot at, Spot offset, int strokes) {
        line("down @" + tool);
        Spot c = frame(at);
        for (int i = 0; i < strokes; ++i) {
            // dx runs through -8, -4, 0, 4, 8 and dy through -4, 0, 4. As 5 and 3 share no factor,
            // 15 strokes visit all 15 combinations; further strokes go over them again.
            float dx = float(i % 5) * 4 - 8, dy = float(i % 3) * 4 - 4;
            // Subtracting the offset puts the tool's end, not the finger, on the spot: at scale 1
            // an offset of {-38.4, 22} moves the finger 38.4 right and 22 down.
            point("move", {c.x - offset.x * _big + dx, c.y - offset.y * _big + dy});
        }
        point("up", {c.x, c.y});
        line("wait 0.4");
    }
    void dragTo(const std::string& item, Spot at, float seconds) {
        Spot c = frame(at);
        char buf[96];
        std::snprintf(buf, sizeof buf, "drag @%s %.1f %.1f %.1f", item.c_str(), c.x, c.y, seconds);
        line(buf);
    }
    std::string text() const { return _out; }

private:
    float _w = 768, _h = 1024, _small = 1, _big = 1;
    std::string _out;
};

}  // namespace

std::string treatmentDemoSteps() {
    Chunk c;
    c.line("# The treatment room: from the title screen to station F and its story card.");
    c.line("wait 3.5");
    c.line("tap @begin2_start");
    c.line("tap @begin2_start");
    c.line("wait 0.6");
    c.line("expect /game/house == 14");
    c.line("tap @paizi_F");
    c.line("wait 12");
    c.line("expect /game/house == 5");
    c.line("expect /audio/music == \"bg_zhiliao.mp3\"");
    c.line("wait 12");
    c.line("expect @1niezi_guanka5:/color/0 == 255");
    c.line("expect @2yaogao_2_guanka5:/color/0 == 166");
    c.line("shot treatment_start");
    c.line("# The swab wipes the three blood marks (its cotton is up and left of the finger).");
    for (int i = 0; i < 3; ++i) c.rub("1niezi_guanka5", kScrapes[i], {-38.4f, 22}, 24);
    // Slot names carry the scrape's number, here 1xueji to 3xueji. The bound of 0.08 leaves room
    // for a faint remainder that the rubbing did not take off.
    for (int i = 1; i <= 3; ++i)
        c.line("expect @Chris:/skeleton/slots/" + std::to_string(i) + "xueji/color/3 < 0.08");
    c.line("expect @1niezi_guanka5:/color/0 == 166");
    c.line("expect @2yaogao_2_guanka5:/color/0 == 255");
    c.line("# Ointment on the three scrapes (the nozzle points up and left).");
    for (int i = 0; i < 3; ++i) c.rub("2yaogao_2_guanka5", kScrapes[i], {-30, 52}, 30);
    for (int i = 1; i <= 3; ++i)
        c.line("expect @Chris:/skeleton/slots/yaogao" + std::to_string(i) + "/color/3 == 1");
    c.line("wait 0.3");
    c.line("expect @tuopan_guanka5:/visible == true");
    c.line("# A bandage from the tray on each scrape.");
    for (int i = 0; i < 3; ++i) {
        c.dragTo("2bengdai_guanka5", kScrapes[i], 0.4f);
        c.line("wait 1.2");
    }
    for (int i = 1; i <= 3; ++i)
        c.line("expect @Chris:/skeleton/slots/" + std::to_string(i) + "-1/color/3 == 1");
    c.line("expect @_3shoushudao_guanka5:/color/0 == 255");
    c.line("expect @tuopan_guanka5:/visible == false");
    c.line("shot treatment_bandaged");
    c.line("# Back to the map.");
    c.line("key back");
    c.line("wait 0.4");
    c.line("expect /game/house == 14");
    c.line("expect /missing == []");
    return c.text();
}

}  // namespace runner
