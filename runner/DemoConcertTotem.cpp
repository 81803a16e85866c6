#include "runner/DemoConcertTotem.h"

namespace runner {

const char* concertDemoSteps() {
    return R"(# The concert: a finished dress-up room frees Velda at the next visit.
wait 3.0
tap @begin2_start
wait 0.6
expect /game/house == 14
tap @paizi_A
wait 3.3
expect /game/house == 1
wait 11.0
tap @button2_guanka1
wait 0.8
tap @_earring3_guanka2.png
wait 1.5
tap @button3_guanka1
wait 0.8
tap @_necklace3_guanka2.png
wait 1.5
tap @button4_guanka1
wait 0.8
tap @_dress3_g1.png
wait 1.5
tap @button5_guanka1
wait 0.8
tap @_shoes3_guanka1.png
wait 1.5
tap @button1_guanka1
wait 0.8
tap @_hair2_g1.png
wait 1.5
expect /game/gameData/guankaDoneVector/0 == true
key back
wait 2.5
expect /game/house == 14
tap @paizi_G
wait 12
expect /game/house == 6
expect @guanka6_velda:/skeleton/timeScale == 0
expect @guanka6_Chris:/color == [166, 166, 166]
wait 8
expect /game/gameData/yeyingUnlockVector == [true, false, false, false]
expect @guanka6_velda:/skeleton/timeScale == 1
expect @guanka6_velda:/color == [255, 255, 255]
expect @guanka6_Chris:/skeleton/timeScale == 0
tap @suo1
wait 0.2
expect @guanka6_velda:/skeleton/animation == "dongtai"
shot concert_freed
wait 3
# Chris is still locked: her dialog offers the treatment room; no closes it.
tap @suo4
wait 1.5
expect @duihuakuang:/visible == true
expect @wenzi4_guanka6:/visible == true
shot concert_dialog
tap @no_guanka6
wait 1.5
expect @duihuakuang:/visible == false
key back
wait 2.5
expect /game/house == 14
key back
wait 0.5
expect @StartScene:/visible == true
expect /missing == []
)";
}

}  // namespace runner
