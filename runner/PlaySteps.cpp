/*
 * Builds the script chunks that several room visits share, and filters the finished text. The
 * photo and concert chunks are put together per call from window size, picture sizes and
 * arguments, while the way back to the map is a fixed literal. Taps on menu buttons are computed
 * as window coordinates, so the Director and the pictures must be available when the text is
 * built. The concert chunk can embed the photo chunk, and both end by checking which house is
 * running.
 */
#include "runner/PlaySteps.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"

namespace runner {

namespace {

// A picture that can't be created counts as 0 × 0, which is why photoSteps tests the background's
// size before dividing by it.
engine::Size pictureSize(const char* file) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    return sprite ? sprite->getContentSize() : engine::Size(0, 0);
}

std::string point(const char* command, float x, float y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %.1f %.1f\n", command, x, y);
    return buf;
}

// The concert's musicians by room, with the lock each stands behind.
const char* const kMusicians[4] = {"guanka6_velda", "guanka6_kongque", "guanka6_Alina", "guanka6_Chris"};

}  // namespace

std::string photoSteps(const std::string& shot, int house) {
    // The menu's places as it lays them out: the closed button at the top left, the photo
    // button three steps below it once unfolded; the photo screen's keep button at the
    // bottom right, its background stretched to the window.
    engine::Size win = engine::Director::getInstance()->getWinSize();
    // The menu scales evenly by the tighter axis: in a 768 × 1366 window s is min(1, 1.33) = 1.
    // The photo screen's sx and sy stretch each axis separately.
    const float w = win.width, h = win.height, s = std::min(w / 768, h / 1024);
    const engine::Size menu = pictureSize("anniu3.png"), bg = pictureSize("print_bg.png"),
                       keep = pictureSize("print_photos.png");
    const float menuX = menu.width * 0.5f * s + 10, menuY = h - menu.height * 0.5f * s - h * 10 / 1024;
    const float step = menu.height * s + 10;
    const float sx = bg.width > 0 ? w / bg.width : 1, sy = bg.height > 0 ? h / bg.height : 1;
    std::string out = "# A photo: the menu's photo button, the photo screen, kept, closed.\n";
    out += point("tap", menuX, menuY);
    out += "wait 1.2\n";
    // y counts up from the bottom of the window, so going three buttons down means subtracting.
    out += point("tap", menuX, menuY - 3 * step);
    out += "wait 0.5\n";
    out += "shot " + shot + "\n";
    out += point("tap", w - 60 * sx - keep.width / 2, 45 * sy + keep.height / 2);
    out += "wait 0.5\n";
    out += "key back\n";
    out += "wait 0.5\n";
    out += "expect /game/house == " + std::to_string(house) + "\n";
    return out;
}

const char* backToMapSteps() {
    return R"(key back
wait 0.4
expect /game/house == 14
expect /missing == []
wait 2.1
)";
}

std::string concertSteps(int lock, bool firstVisit, bool withPhoto) {
    // lock indexes kMusicians directly and must be 0 to 3. Padlock nodes count from 1, so lock 1
    // pairs guanka6_kongque with @suo2.
    const std::string musician = kMusicians[lock], padlock = "suo" + std::to_string(lock + 1);
    std::string out = "# The concert: the musician of the room just finished is freed.\n";
    out += "tap @paizi_G\nwait 12\nexpect /game/house == 6\n";
    out += "expect @" + musician + ":/skeleton/timeScale == 0\n";
    out += "wait 8\n";
    out += "expect /game/gameData/yeyingUnlockVector/" + std::to_string(lock) + " == true\n";
    out += "expect @" + musician + ":/skeleton/timeScale == 1\n";
    out += "expect @" + musician + ":/color == [255, 255, 255]\n";
    out += "tap @" + padlock + "\nwait 0.2\n";
    out += "expect @" + musician + ":/skeleton/animation == \"dongtai\"\n";
    // Dropping the eight characters of "guanka6_" gives concert_velda for lock 0.
    out += "shot concert_" + musician.substr(8) + "\n";
    out += "wait 3\n";
    // These lines expect Chris to be dimmed and locked, so firstVisit must not be combined with
    // lock 3.
    if (firstVisit) {
        out += R"(# Chris is still locked: her dialog offers the treatment room; no closes it.
expect @guanka6_Chris:/color == [166, 166, 166]
tap @suo4
wait 1.5
expect @duihuakuang:/visible == true
expect @wenzi4_guanka6:/visible == true
shot concert_dialog
tap @no_guanka6
wait 1.5
expect @duihuakuang:/visible == false
)";
    }
    if (withPhoto) out += photoSteps("concert_photo", 6);
    out += "key back\nwait 2.5\nexpect /game/house == 14\nexpect /missing == []\n";
    return out;
}

std::string keepShots(const std::string& text, bool withShots) {
    std::string out;
    std::string_view rest = text;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // Only a line that starts with "shot " is matched; it stays in the text as a comment, so
        // the line count does not change.
        if (!withShots && line.rfind("shot ", 0) == 0) out += "# ";
        out += line;
        out += '\n';
        // A last line without a newline makes find return npos: the loop ends after it, and the
        // line still gets its newline. Empty text stays empty.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return out;
}

}  // namespace runner
