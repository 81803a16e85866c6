/*
 * Assembles one visit to the totem room as script text: seed, target check, matching choices,
 * chest, and arrival in the freed piece's room. The choices can be fixed because the seed fixes
 * the target. The closing expectations come from UI_tuteng::rewardOf, so the caller must pass the
 * piece the chest will really free.
 */
#include "runner/PlayTotem.h"

#include "game/rooms/UI_tuteng.h"
#include "runner/PlaySteps.h"

namespace runner {

std::string totemSteps(int piece, bool firstVisit) {
    const UI_tuteng::Reward reward = UI_tuteng::rewardOf(piece);
    std::string out = R"(# The totem room from the map, its draws seeded.
seed 37
tap @paizi_C
wait 14
expect /game/house == 7
expect /game/gameData/tutengIndex == -1
wait 1.0
expect /game/room/target == [6, 4, 1, 3]
)";
    if (firstVisit)
        out += "shot totem_target\ntap @canzhao_da\nwait 0.8\nexpect /game/room/targetBig == false\n";
    // The target's colour, 4, is checked through usedColours after the four drags; choice ends as
    // [6, 1, 1, 3] and still matches.
    out += R"(tap @button1_tuteng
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
)";
    // The photo comes before the finish button because its chunk ends by expecting house 7.
    if (firstVisit) out += "shot totem_painted\n" + photoSteps("totem_photo", 7);
    out += R"(tap @finish_tuteng
wait 2.0
expect /game/room/chestsPresented == true
tap @baoxiang2
wait 2.0
)";
    out += "expect @baoxiangwupin:/picture == \"" + std::string(reward.picture) + "\"\n";
    out += "expect /game/gameData/tutengVector/" + std::to_string(piece) + " == true\n";
    if (firstVisit) out += "shot totem_chest\n";
    out += "wait 2.8\nexpect /game/house == " + std::to_string(reward.house) + "\n";
    return out;
}

}  // namespace runner
