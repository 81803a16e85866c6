#include "runner/DemoPlaythrough.h"

#include <string_view>

#include "runner/DemoConcertTotem.h"
#include "runner/DemoMakeup.h"
#include "runner/DemoPeacock.h"
#include "runner/DemoTreatment.h"
#include "runner/DemoTidyUp.h"
#include "runner/DemoSalon.h"

namespace runner {

namespace {

// The first playable path: logo, title, start, the map, station A, its story card, the
// dress-up room, back to the map and out to the title screen again; then background,
// foreground and a reward-video callback.
constexpr const char* kFirstPath = R"(wait 1.6
expect @StartScene:/visible == true
expect /audio/music == "bg_kaichang.mp3"
# The start button is still hidden: a touch there does nothing.
tap 384 150
wait 1.0
expect @begin2_start:/scale/0 == 0
wait 2.0
expect @begin2_start:/scale/0 >= 1
shot title
tap @begin2_start
tap @begin2_start
wait 0.6
expect /game/house == 14
expect /audio/music == "bg_select.mp3"
expect @SelectScene:/visible == true
expect @veldacemian:/visible == true
expect @Veldafanmian:/visible == false
shot map
# The compass is no station.
tap @paizi_compass
wait 0.5
expect /game/house == 14
# Station A is where she stands: the room opens 1 s + 2 s later.
tap @paizi_A
expect @guanka1:/skeleton/animation == "dianji"
wait 2.9
expect /game/house == 1
wait 0.4
expect /audio/music == "bg_huanzhuang.mp3"
expect @UI_chahua:/visible == true
expect @chahua1:/skeleton/timeScale == 0
wait 1.1
shot story_card
expect @chahua1:/skeleton/timeScale == 1
wait 6.5
# The dress-up room: a dress, shoes and hair from the rack.
expect @button1_guanka1:/visible == true
wait 3.0
tap @button4_guanka1
wait 0.8
tap @_dress3_g1.png
wait 0.2
expect @guanka1_huanzhuang_zhongceng2:/skeleton/animation != "daiji"
wait 1.5
tap @button5_guanka1
wait 0.8
tap @_shoes2_guanka1.png
wait 0.5
tap @button1_guanka1
wait 0.8
tap @_hair4_g1.png
wait 1.5
expect /game/gameData/DressIndex == 2
expect /game/gameData/ShoseIndex == 1
expect /game/gameData/HairIndex == 3
expect /game/room/category == 0
expect /game/room/choices/3 == 2
shot room
# Back to the map from the room, then out to the title screen.
key back
wait 0.4
expect /game/house == 14
expect @veldacemian:/visible == true
wait 2.1
)";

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

// Screenshot lines are kept only when there is a shots folder.
std::string gamePlaythrough(bool withShots) {
    std::string out;
    const std::string path = std::string(kFirstPath) + makeupDemoSteps() + kToTitle + concertDemoSteps() +
                             peacockDemoSteps() + treatmentDemoSteps() + tidyUpDemoSteps() +
                             salonDemoSteps() + totemDemoSteps();
    std::string_view text = path;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!withShots && line.rfind("shot ", 0) == 0) out += "# ";
        out += line;
        out += '\n';
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return out;
}

}  // namespace

std::string demoPlaythrough(bool withShots, Start start) {
    const char* shot = withShots ? "" : "# ";
    if (start == Start::Game) return gamePlaythrough(withShots);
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
