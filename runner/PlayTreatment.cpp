/*
 * Writes the treatment room's script, with points converted from the layout's design frame to the
 * running window. Chunk collects the lines and turns gestures such as rubbing and stitching into
 * touch commands. care() holds the treatment from swab to sewing, and both public functions wrap
 * it: one arrives from the map, the other from the totem chest, and they pick different crutches.
 * The order of steps matters, since the expect lines check that finishing one step makes the next
 * tool ready.
 */
#include "runner/PlayTreatment.h"

#include <algorithm>
#include <cstdio>

#include "engine/runtime/Director.h"
#include "runner/WindowChunk.h"

namespace runner {

namespace {

// Where the boy's hurts are in the 768 × 1024 design frame of the room's layouts.
constexpr Spot kScrapes[3] = {{305, 440}, {497, 440}, {437, 678}};

// Adds the room's gestures to WindowChunk. Places go through frame() to reach the window, while
// distances between finger and tool tip are scaled by _big, because they follow the size of the
// dragged icon.
class Chunk : public WindowChunk {
public:
    // Holds a tool and rubs its working end, `offset` (design units at the drag icon's scale)
    // from the finger, to and fro over a design-frame spot.
    void rub(const std::string& tool, Spot at, Spot offset, int strokes) {
        line("down @" + tool);
        Spot c = frame(at);
        for (int i = 0; i < strokes; ++i) {
            // dx cycles through -8, -4, 0, 4, 8 and dy through -4, 0, 4. The periods 5 and 3 share
            // no factor, so 15 strokes cover each pairing once.
            float dx = float(i % 5) * 4 - 8, dy = float(i % 3) * 4 - 4;
            // Subtracting the offset puts the tool's end on the spot: the swab's {-38.4, 22}
            // places the finger 38.4 × _big to the right and 22 × _big below.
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
    // Draws the close-up needle's point along stitch row `y` from `fromX` to `toX`, then on
    // past the line where the needle turns round: the point is half the needle's length along
    // its heading, 29 degrees (up and left of the finger) or, once turned, 209.
    void stitch(float y, float fromX, float toX, bool turned) {
        const float cx = 65.6f * _big, cy = 36.4f * _big;
        Spot a = frame({fromX, y}), b = frame({toX, y});
        // The finger is right of and below the point at first; once the needle has turned, both
        // signs flip.
        float ox = turned ? -cx : cx, oy = turned ? cy : -cy;
        const int steps = 16;
        for (int i = 0; i <= steps; ++i) {
            float f = float(i) / steps;
            point("move", {a.x + (b.x - a.x) * f + ox, a.y + oy});
        }
        // In a window 768 wide the finger ends at x 221, or at 441 when turned, six units past the
        // lines at 227 and 435.
        float turn = turned ? 435 * _w / 768 + 6 : 227 * _w / 768 - 6;
        point("move", {turn, a.y + oy});
        line("wait 0.3");
    }
    // Sews one tear: the needle tool onto the tear, then four stitches in the close-up.
    void sewTear(Spot tear, const std::string& shot) {
        dragTo("_4zhenxian_2_guanka5", tear, 0.4f);
        line("wait 1.3");
        // An empty name means no screenshot, as for the second tear.
        if (!shot.empty()) line("shot " + shot);
        line("down @4zhen_guanka5");
        line("wait 0.3");
        // One touch sews the whole tear: the needle stays held from the down above to the up
        // below. Direction and the turned flag alternate together, because each row ends past the
        // line where the needle turns.
        stitch(640, 400, 240, false);
        stitch(580, 300, 460, true);
        stitch(520, 400, 240, false);
        stitch(460, 300, 460, true);
        Spot end = frame({470, 460});
        point("up", end);
        line("wait 2.2");
    }
    float big() const { return _big; }
};

// Every step from the swab to the sewing, each checked; ends with the crutch list ready.
void care(Chunk& c) {
    // A tool's colour reads 255 when its turn has come and 166 while it is dimmed, so these two
    // checks confirm that the swab comes before the ointment.
    c.line("expect @1niezi_guanka5:/color/0 == 255");
    c.line("expect @2yaogao_2_guanka5:/color/0 == 166");
    c.line("shot treatment_start");
    c.line("# The swab wipes the three blood marks (its cotton is up and left of the finger).");
    for (int i = 0; i < 3; ++i) c.rub("1niezi_guanka5", kScrapes[i], {-38.4f, 22}, 24);
    // color/3 is the slot's alpha. A trace of blood below 0.08 is accepted, whereas the ointment
    // and bandage slots must reach exactly 1.
    for (int i = 1; i <= 3; ++i)
        c.line("expect @Chris:/skeleton/slots/" + std::to_string(i) + "xueji/color/3 < 0.08");
    c.line("expect /game/room/bloodWiped == 3");
    c.line("expect @1niezi_guanka5:/color/0 == 166");
    c.line("expect @2yaogao_2_guanka5:/color/0 == 255");
    c.line("# Ointment on the three scrapes (the nozzle points up and left).");
    // Thirty strokes run through rub's 15-point pattern twice.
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
    c.line("expect /game/room/bandaged == [true, true, true]");
    c.line("expect @_3shoushudao_guanka5:/color/0 == 255");
    c.line("expect @tuopan_guanka5:/visible == false");
    c.line("shot treatment_bandaged");
    c.line("# The scalpel on the swelling, then pulled down: the cut opens the splinter close-up.");
    c.dragTo("_3shoushudao_guanka5", {365, 240}, 0.4f);
    c.line("wait 1.2");
    c.line("down @3shoushudao_guanka5");
    // The pull is sent as separate moves: y falls from 317 to 261 in steps of 8, and the finger
    // lifts at 260.
    for (int i = 1; i <= 8; ++i) c.point("move", c.frame({365, 325 - 8.0f * i}));
    c.point("up", c.frame({365, 260}));
    c.line("expect /game/room/cutDone == true");
    // The close-up is still hidden just after the cut; the wait gives it time to open to full
    // scale.
    c.line("expect @3kuang_guanka5:/visible == false");
    c.line("wait 4.2");
    c.line("expect @3kuang_guanka5:/scale/0 == 1");
    c.line("shot treatment_splinters");
    c.line("# The tweezers lift each splinter into the tray (their tips are up and left of the finger).");
    for (Spot splinter : {Spot{360, 470}, Spot{410, 330}}) {
        c.line("down @tuopanniezi");
        Spot at = c.frame(splinter), tray = c.frame({150, 110});
        // The finger stays 24 right of and 36 below the splinter, both times _big, and the next
        // move shifts it by one more scaled unit. The tray uses the same offset.
        c.point("move", {at.x + 24 * c.big(), at.y - 36 * c.big()});
        c.point("move", {at.x + 25 * c.big(), at.y - 36 * c.big()});
        c.line("wait 0.7");
        c.point("move", {tray.x + 24 * c.big(), tray.y - 36 * c.big()});
        c.point("move", {tray.x + 25 * c.big(), tray.y - 36 * c.big()});
        c.point("up", {tray.x, tray.y});
        c.line("wait 2.5");
    }
    c.line("wait 2.0");
    // Both splinters must be out before the close-up shrinks to 0 and the leg bandage appears.
    c.line("expect /game/room/splintersTaken == 2");
    c.line("expect @3kuang_guanka5:/scale/0 == 0");
    c.line("expect @_3bangtui_guanka5:/visible == true");
    c.line("# The leg bandage from the tray onto the cut.");
    c.dragTo("_3bangtui_guanka5", {365, 235}, 0.4f);
    c.line("wait 1.0");
    c.line("expect @3bangtui_guanka5:/visible == true");
    c.line("expect @_4zhenxian_2_guanka5:/color/0 == 255");
    c.line("# Needle and thread on each tear, four stitches each in the sewing close-up.");
    c.sewTear({432, 372}, "treatment_sewing");
    c.line("expect @Chris:/skeleton/slots/yikupokou1/color/3 == 0");
    c.sewTear({372, 525}, "");
    c.line("expect @Chris:/skeleton/slots/yifupokou2/color/3 == 0");
    c.line("expect /game/room/tearsFixed == 2");
    c.line("expect @_5guaigun_guanka5:/color/0 == 255");
}

}  // namespace

std::string treatmentSteps() {
    Chunk c;
    c.line("# The treatment room: from the map to station F and its story card.");
    c.line("tap @paizi_F");
    c.line("wait 12");
    c.line("expect /game/house == 5");
    c.line("expect /audio/music == \"bg_zhiliao.mp3\"");
    c.line("wait 12");
    care(c);
    c.line("# A crutch from the side panel finishes the room.");
    c.line("tap @_5guaigun_guanka5");
    c.line("wait 0.8");
    c.line("tap @5guaigun3_guanka5.png");
    c.line("wait 0.6");
    c.line("expect /game/gameData/guankaDoneVector/3 == true");
    c.line("expect @Chris:/skeleton/slots/guaigun1_guanka5/color/3 == 1");
    c.line("# A touch beside the panel sends it away and the tools come back.");
    c.point("tap", c.frame({200, 150}));
    c.line("wait 0.6");
    c.line("expect @guanka5_ui:/visible == true");
    c.line("shot treatment_done");
    return c.text();
}

std::string treatmentPieceSteps() {
    Chunk c;
    c.line("# The room keeps no progress: every step again, up to the crutch list.");
    // There is no station tap, because the chest has already led into this room.
    c.line("expect /game/house == 5");
    c.line("wait 12");
    care(c);
    c.line("tap @_5guaigun_guanka5");
    c.line("wait 0.8");
    // Pulling item 3 up to item 1's place scrolls the list so that item 6 can be tapped.
    c.line("drag @5guaigun3_guanka5.png @5guaigun1_guanka5.png 0.6");
    c.line("wait 0.8");
    c.line("tap @5guaigun6_guanka5.png");
    c.line("wait 0.6");
    c.line("expect /game/gameData/tutengIndex == -1");
    c.line("expect @Chris:/skeleton/slots/guaigun1_guanka5/color/3 == 1");
    c.point("tap", c.frame({200, 150}));
    c.line("wait 0.6");
    return c.text();
}

}  // namespace runner
