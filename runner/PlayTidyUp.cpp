#include "runner/PlayTidyUp.h"

namespace runner {

// The tweezers' tip is below-left of the finger: a finger on a leaf's little broken bit puts
// the tip on the leaf, and a finger on the tray puts the leaf in it.
const char* tidyUpSteps() {
    return R"(# The tidy-up room from the map: leaves, crown, dress and a hair ornament.
tap @paizi_E
wait 8.0
expect /game/house == 4
expect /audio/music == "bg_zhengli.mp3"
wait 9.0
expect @huangguan_guanka4:/visible == true
expect @guanka4_renwu:/skeleton/animation == "bugaoxin_daiji"
shot tidyup_before
down @_niezi_guanka4
move @_kuye1
expect @kuye1:/visible == false
wait 0.6
shot tidyup_tweezers
move @tuopan_guanka5
up @tuopan_guanka5
wait 1.6
down @_niezi_guanka4
move @_kuye2
expect @kuye2:/visible == false
wait 0.6
move @tuopan_guanka5
up @tuopan_guanka5
wait 1.6
down @_niezi_guanka4
move @_kuye3
expect @kuye3:/visible == false
wait 0.6
move @tuopan_guanka5
up @tuopan_guanka5
wait 1.6
down @_niezi_guanka4
move @_kuye4
expect @kuye4:/visible == false
wait 0.6
move @tuopan_guanka5
up @tuopan_guanka5
wait 1.6
down @_niezi_guanka4
move @_kuye5
expect @kuye5:/visible == false
wait 0.6
move @tuopan_guanka5
up @tuopan_guanka5
wait 1.6
down @_niezi_guanka4
move @_kuye6
expect @kuye6:/visible == false
wait 0.6
move @tuopan_guanka5
up @tuopan_guanka5
wait 1.6
down @_niezi_guanka4
move @_kuye7
expect @kuye7:/visible == false
wait 0.6
move @tuopan_guanka5
up @tuopan_guanka5
wait 1.6
expect @guanka4_renwu:/skeleton/animation == "zhengchang_daiji"
# The gloves lift the crown onto its cushion.
down @_shoutao_guanka4
move @huangguan_guanka4
wait 0.8
shot tidyup_gloves
move @ruandian_huangguan
move @ruandian_huangguan
up @ruandian_huangguan
wait 1.0
expect @huangguan_guanka4:/rotation == 0
# A clean dress.
drag @_dress_guanka4 @yifuposition 0.4
wait 1.2
expect @_dress_guanka4:/visible == false
# A star clip from the side panel (the second is free with a video), then the panel closes again.
tap @_toushi1_g4
wait 0.8
tap @_toushi3_g4.png
wait 1.0
expect /game/gameData/NecklaceIndex == 2
expect /game/room/leavesInTray == 7
expect /game/room/taskDone == [true, true, true, false, true]
tap 300 560
wait 1.0
expect @guanka4_ui:/visible == true
shot tidyup_after
expect /game/gameData/guankaDoneVector/2 == false
)";
}

const char* tidyUpPieceSteps() {
    // The chest's ornament is the panel's last, in view once the list is pulled up.
    return R"(tap @_toushi1_g4
wait 0.8
drag @_toushi3_g4.png @_toushi1_g4.png 0.6
wait 0.8
tap @_toushi6_g4.png
wait 1.0
tap 300 560
wait 1.0
)";
}

}  // namespace runner
