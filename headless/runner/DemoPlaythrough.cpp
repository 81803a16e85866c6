#include "headless/runner/DemoPlaythrough.h"

namespace runner {

std::string demoPlaythrough(bool withShots) {
    const char* shot = withShots ? "" : "# ";
    std::string s;
    s += "# The demo scene, played: the start button, the reward badge, the item, the photo.\n";
    s += "wait 0.5\n";
    s += std::string(shot) + "shot demo-start\n";
    s += "tap @start\n";
    s += "expect /game/taps == 1\n";
    s += "host reward true 1\n";
    s += "expect @badge:/visible == true\n";
    s += "tap @badge\n";
    s += "expect /game/rewardsWatched == 1\n";
    s += "drag @item @shelf 0.5\n";
    s += "expect @item:/userInt == 1\n";
    s += "hold @item 1.5\n";
    s += "expect /audio/played/4 == \"jianzi.mp3\"\n";
    s += "host banner\n";
    s += "expect @menu:/position/1 < 0\n";
    s += "tap @title\n";
    s += "tap @photo\n";
    s += "wait 0.5\n";
    s += "key back\n";
    s += "tap @start\n";
    s += "expect /game/taps == 2\n";
    s += "wait 0.5\n";
    s += std::string(shot) + "shot demo-end\n";
    return s;
}

}  // namespace runner
