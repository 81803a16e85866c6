#include "runner/PlayMakeup.h"

namespace runner {

// Each stroke drags a tool from the desk towards a node of the face so that its tip (up and
// to the left of the finger on the tilted tool) crosses its canvas, in a 3:4 window and in a
// 9:16 one, where the face stands higher above the desk.
const char* makeupSteps() {
    return R"(# Station B: the makeup room, behind its story card.
tap @paizi_B
wait 9.5
expect /game/house == 2
expect /audio/music == "bg_huazhuang.mp3"
wait 12.0
expect @biyan_mask:/visible == true
shot makeup_desk
# The sponge opens her eyes; the boxes open the lists.
tap @spone2_mask
expect @biyan_mask:/visible == false
wait 0.7
tap @eyebox_guanka2
wait 0.7
tap @_eye3_guanka2.png
tap @hairbox_guanka2
wait 0.7
tap @_hair2_g2.png
tap @earringbox_guanka2
wait 0.7
tap @_earring3_guanka2.png
tap @necklacebox_guanka2
wait 0.7
tap @_necklace2_guanka2.png
wait 0.6
tap 200 900
wait 0.4
expect /game/gameData/HairIndex == 1
expect /game/gameData/earringIndex == 3
expect /game/gameData/NecklaceIndex == 2
# Eyebrows, lashes, blush, lips and eye shadow: one stroke each, from the desk up over the face.
drag 500 12 100 12 0.3
wait 0.3
drag 500 12 100 12 0.3
wait 0.3
drag @eyebrowpencil8_g2 @hair_guanka2 0.8
wait 0.6
expect @eyebrows_guanka2:/painted/changed > 0
drag 500 12 100 12 0.3
wait 0.3
drag 500 12 100 12 0.3
wait 0.3
drag @browbrush8_1 @meitong_guanka2 0.8
wait 0.6
expect @brow_kongbai:/painted/changed > 0
shot makeup_half
drag 500 12 100 12 0.3
wait 0.3
drag 500 12 100 12 0.3
wait 0.3
drag @yinni_brush8 @yinni_kongbai_guanka2 0.8
wait 0.6
expect @yinni_kongbai_guanka2:/painted/changed > 0
drag 500 12 100 12 0.3
wait 0.3
drag 500 12 100 12 0.3
wait 0.3
drag @lipstick8 @mouth_kongbai 0.8
wait 0.6
expect @mouth_kongbai:/painted/changed > 0
drag 500 12 100 12 0.3
wait 0.3
drag @eye_shadow_brush3 @meitong_guanka2 0.8
wait 0.6
expect @eye_shadow_kongbai:/painted/changed > 0
wait 0.4
expect /game/room/eyesOpen == true
shot makeup_done
)";
}

}  // namespace runner
