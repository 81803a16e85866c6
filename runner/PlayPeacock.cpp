/*
 * Writes the peacock room's script as text to be played later; nothing in the room is touched
 * here. The full visit is one fixed literal mixing touches, waits and expect lines, so a step that
 * does not take shows up soon after it. The return with a freed item is assembled on each call,
 * because the list and its tab depend on the argument. That chunk has no opening wait and no
 * checks, so its caller supplies them.
 */
#include "runner/PlayPeacock.h"

#include <string>

namespace runner {

const char* peacockSteps() {
    // Items are pulled out of the list sideways, through the panel's "tuochu_guanka3" point.
    return R"(# The peacock room, from the map.
tap @paizi_D
wait 10
expect /game/house == 3
expect /audio/music == "bg_kongque.mp3"
wait 12
expect @button2_guanka3:/visible == true
tap @button2_guanka3
wait 1.0
tap @_weiyu2_guanka3.png
wait 0.3
tap @_weiyu2_guanka3.png
wait 0.5
expect @kongque:/skeleton/animation == "huanmao"
down @_weiyu1_guanka3.png
move @tuochu_guanka3
move @weiba6
up @weiba6
wait 0.1
expect @kongque:/skeleton/animation == "huanmao"
wait 1.3
# A turn of the wheel recolours the feather just dropped.
drag @zhizhen_guanka3 @button4_guanka3 0.8
expect @tiaoseban_guanka3:/rotation > 30
shot peacock_tail
tap @button3_guanka3
wait 1.0
tap @_tuan2_guanka3.png
wait 0.5
tap @button1_guanka3
wait 1.0
tap @_lingyu3_guanka3.png
wait 0.5
expect /game/gameData/guankaDoneVector/1 == false
tap @button4_guanka3
wait 1.0
drag @_dounong1_guanka3.png @tuochu_guanka3 8
expect @loading_tiao:/percent == 100
expect /game/gameData/guankaDoneVector/1 == true
expect /game/room/toolsUsed == [true, true, true, true]
expect /game/room/collarItem >= 0
wait 0.5
shot peacock_glitter
wait 2
)";
}

std::string peacockPieceSteps(bool collar) {
    // The chest's collar or feather is the list's last item: two pulls up bring it into view.
    const std::string list = collar ? "lingyu" : "weiyu",
                      tab = collar ? "button1_guanka3" : "button2_guanka3";
    auto item = [&](int n) { return "@_" + list + std::to_string(n) + "_guanka3.png"; };
    // With collar true this taps @button1_guanka3, drags item 3 onto item 1 and item 5 onto item
    // 3, then taps @_lingyu6_guanka3.png.
    return "tap @" + tab + "\nwait 1.0\n" + "drag " + item(3) + " " + item(1) + " 0.6\nwait 0.8\n" + "drag " +
           item(5) + " " + item(3) + " 0.6\nwait 0.8\n" + "tap " + item(6) + "\nwait 0.8\n";
}

}  // namespace runner
