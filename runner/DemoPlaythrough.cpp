/*
 * Builds one of two scripts. The game tour joins ready-made chunks in playing order, so each has
 * to start on the screen where the one before it ends; the demo tour is written out line by line
 * against DemoScene's nodes and counters.
 */
#include "runner/DemoPlaythrough.h"

#include "runner/PlayDressUp.h"
#include "runner/PlaySteps.h"

namespace runner {

namespace {

// Back to the title screen, out to the background and in again, and a reward video.
constexpr const char* kToTitle = R"(key back
wait 0.5
expect @StartScene:/visible == true
background
wait 1
foreground
host reward true 2
wait 0.1
expect /game/ads/_isRewardCacheDone == true
expect /game/ads/rewardCount == 2
expect /missing == []
)";

}  // namespace

std::string demoPlaythrough(bool withShots, Start start) {
    const char* shot = withShots ? "" : "# ";
    if (start == Start::Game)
        return keepShots(std::string(openingSteps()) + dressUpSteps() + backToMapSteps() + kToTitle,
                         withShots);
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
    // Played effects count from zero: buttonup.mp3 for the start button, naqiwupin.mp3 and
    // tiedongxi.mp3 for the drag, naqiwupin.mp3 for the new grab, then jianzi.mp3 as number 4. The
    // badge plays none.
    s += "expect /audio/played/4 == \"jianzi.mp3\"\n";
    s += "host banner\n";
    s += "expect @menu:/position/1 < 0\n";
    s += "tap @title\n";
    s += "tap @photo\n";
    // Outlasts the 0.2 s that DemoScene::takePhoto() waits before it calls savePrintScreen.
    s += "wait 0.5\n";
    s += "key back\n";
    s += "tap @start\n";
    s += "expect /game/taps == 2\n";
    s += "wait 0.5\n";
    s += std::string(shot) + "shot demo-end\n";
    return s;
}

}  // namespace runner
