/*
 * Builds the text of a self-checking playthrough, one command per line, for either of two starts:
 * the game proper or the demo scene. Each script mixes input, host events and waits with expect
 * lines that read the state dump, so a check depends on the steps before it.
 */
#include "headless/runner/DemoPlaythrough.h"

namespace runner {

namespace {

// The game from the start: the logo for 1.5 s, then the title screen.
std::string gamePlaythrough(const char* shot) {
    std::string s;
    s += "wait 0.5\n";
    s += std::string(shot) + "shot logo\n";
    s += "expect /game/house == 0\n";
    s += "expect /game/isSound == true\n";
    // 0.5 s and 1.2 s add up to 1.7 s, past the logo's 1.5 s, so the next shot shows the title.
    s += "wait 1.2\n";
    s += std::string(shot) + "shot title\n";
    s += "expect /missing == []\n";
    s += "background\n";
    s += "wait 1\n";
    s += "foreground\n";
    s += "host reward true 2\n";
    s += "wait 0.1\n";
    s += "expect /game/ads/_isRewardCacheDone == true\n";
    s += "expect /game/ads/rewardCount == 2\n";
    return s;
}

}  // namespace

std::string demoPlaythrough(bool withShots, Start start) {
    // Without shots the prefix turns each shot line into a script comment, leaving the other steps
    // as they are.
    const char* shot = withShots ? "" : "# ";
    if (start == Start::Game) return gamePlaythrough(shot);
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
