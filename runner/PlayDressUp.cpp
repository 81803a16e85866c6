/*
 * Holds the script text for the start of the playthrough and the dress-up room, as chunks of
 * waits, touches and checks. Each chunk picks up where another leaves the game: the opening ends
 * on the map, dressUpSteps() goes from there into the room, and the finishing and single-piece
 * chunks expect the room to be open. The strings are literals, so callers must not free them.
 */
#include "runner/PlayDressUp.h"

namespace runner {

// The early touch uses plain coordinates and is followed by a check that the button's scale is
// still 0. Later the button is tapped twice in a row, and the map, house 14, must still come up.
const char* openingSteps() {
    return R"(wait 0.5
shot logo
wait 1.1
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
)";
}

// Indexes count from 0 while the picture names count from 1: _dress3 must give DressIndex 2,
// _shoes2 ShoseIndex 1 and _hair4 HairIndex 3.
const char* dressUpSteps() {
    return R"(# Station A is where she stands: the room opens 1 s + 2 s later.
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
)";
}

// Relies on the dress, shoes and hair chosen by dressUpSteps(). The first check shows that those
// three do not finish the room; the earrings and the necklace then have to turn the flag true.
const char* dressUpFinishSteps() {
    return R"(# Earrings and a necklace too: every category used finishes the room.
expect /game/gameData/guankaDoneVector/0 == false
tap @button2_guanka1
wait 0.8
tap @_earring3_guanka2.png
wait 1.5
tap @button3_guanka1
wait 0.8
tap @_necklace3_guanka2.png
wait 1.5
expect /game/gameData/guankaDoneVector/0 == true
expect /game/room/done == true
shot dressup_done
)";
}

// Pieces 0 and 1 are dresses 11 and 12, 2 is hair 10, 3 is shoes 11, and any other number gives
// shoes 12. Each pull drags a piece onto the one three places before it, 4 to 1 and then 8 to 5.
const char* dressUpPieceSteps(int piece) {
    // The locked pieces are the last of their lists: two pulls bring them into view.
    switch (piece) {
        case 0:
        case 1:
            // Both dresses need the same pulls; only the last tap and the expected index, 10 or
            // 11, differ.
            return piece == 0 ? R"(tap @button4_guanka1
wait 0.8
drag @_dress4_g1.png @_dress1_g1.png 0.6
wait 0.8
drag @_dress8_g1.png @_dress5_g1.png 0.6
wait 0.8
tap @_dress11_g1.png
wait 1.5
expect /game/gameData/DressIndex == 10
)"
                              : R"(tap @button4_guanka1
wait 0.8
drag @_dress4_g1.png @_dress1_g1.png 0.6
wait 0.8
drag @_dress8_g1.png @_dress5_g1.png 0.6
wait 0.8
tap @_dress12_g1.png
wait 1.5
expect /game/gameData/DressIndex == 11
)";
        case 2:
            return R"(tap @button1_guanka1
wait 0.8
drag @_hair4_g1.png @_hair1_g1.png 0.6
wait 0.8
drag @_hair8_g1.png @_hair5_g1.png 0.6
wait 0.8
tap @_hair10_g1.png
wait 1.5
expect /game/gameData/HairIndex == 9
)";
        case 3:
            return R"(tap @button5_guanka1
wait 0.8
drag @_shoes4_guanka1.png @_shoes1_guanka1.png 0.6
wait 0.8
drag @_shoes8_guanka1.png @_shoes5_guanka1.png 0.6
wait 0.8
tap @_shoes11_guanka1.png
wait 1.5
expect /game/gameData/ShoseIndex == 10
)";
        default:
            return R"(tap @button5_guanka1
wait 0.8
drag @_shoes4_guanka1.png @_shoes1_guanka1.png 0.6
wait 0.8
drag @_shoes8_guanka1.png @_shoes5_guanka1.png 0.6
wait 0.8
tap @_shoes12_guanka1.png
wait 1.5
expect /game/gameData/ShoseIndex == 11
)";
    }
}

}  // namespace runner
