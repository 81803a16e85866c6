/*
 * Holds two fixed scripts as raw string literals, which play the rooms by node name and check the
 * state dump after the steps that change it. The waits give scene changes and animations time to
 * finish before the next tap or check. The concert script starts and ends on the title screen and
 * the totem script on the map, so neither can directly follow the other.
 */
#include "runner/DemoConcertTotem.h"

namespace runner {

const char* concertDemoSteps() {
    // An item is tapped in each of five lists before guankaDoneVector/0 is expected to be true,
    // since the finished room is what frees Velda. Her release shows as timeScale going from 0 to
    // 1 and colour reaching 255, while Chris stays at timeScale 0.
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

const char* totemDemoSteps() {
    // The seed comes before the tap on paizi_C so that the target is drawn from it; another seed
    // would need other taps and expected values. Target [6, 4, 1, 3] is met by choice [6, 1, 1,
    // 3]: the second entries differ, and colour 4 shows up in usedColours instead, after the tap
    // on yanse5. Dress 11 likewise gives DressIndex 10.
    return R"(# The totem room from the map: with no piece wanted, the chest frees one of the locked
# items; the random draws are seeded here so the target and the piece are the same whatever
# ran before (the map draws nothing on the way).
wait 2.0
seed 37
tap @paizi_C
wait 14
expect /game/house == 7
expect /game/gameData/tutengIndex == -1
wait 1.0
expect /game/room/target == [6, 4, 1, 3]
shot totem_target
tap @canzhao_da
wait 0.8
expect /game/room/targetBig == false
tap @button1_tuteng
wait 0.8
tap @_xingzhuang6_tuteng.png
wait 0.8
tap @button2_tuteng
wait 0.8
tap @yanse5_tuteng.png
wait 0.3
drag @xingzhuang_1_tuteng @zhuangshi_tuteng 0.5
drag @xingzhuang_1_tuteng @jiazi_tuteng 0.5
drag @xingzhuang_1_tuteng @button3_tuteng 0.5
drag @xingzhuang_1_tuteng @canzhao_xiao 0.5
expect /game/room/usedColours == [4]
tap @button3_tuteng
wait 0.8
tap @_tuan1_tuteng.png
wait 0.8
tap @button4_tuteng
wait 0.8
tap @_zhuangshi3_tuteng.png
wait 0.8
expect /game/room/choice == [6, 1, 1, 3]
expect /game/room/match == true
expect @finish_tuteng:/visible == true
shot totem_painted
tap @finish_tuteng
wait 2.0
expect /game/room/chestsPresented == true
tap @baoxiang2
wait 2.0
expect @baoxiangwupin:/picture == "_dress11_g1.png"
expect /game/gameData/tutengVector/0 == true
shot totem_chest
wait 2.8
expect /game/house == 1
wait 11.0
# Back in the dress-up room the dress is free.
tap @button4_guanka1
wait 0.8
drag @_dress4_g1.png @_dress1_g1.png 0.6
wait 0.8
drag @_dress8_g1.png @_dress5_g1.png 0.6
wait 0.8
tap @_dress11_g1.png
wait 1.5
expect /game/gameData/DressIndex == 10
shot totem_dress_worn
key back
wait 0.4
expect /game/house == 14
expect /missing == []
)";
}

}  // namespace runner
