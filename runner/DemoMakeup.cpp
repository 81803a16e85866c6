#include "runner/DemoMakeup.h"

namespace runner {

// The strokes are laid out for the 768 x 1024 window (the tip of each tilted tool sits up
// and to the left of the finger); other windows play them elsewhere and check only that
// nothing is missing.
const char* makeupDemoSteps() {
    return R"(# Station B: the makeup room, behind its story card.
tap @paizi_B
wait 8
expect /game/house == 2
expect /audio/music == "bg_huazhuang.mp3"
wait 11.5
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
# Eyebrows, lashes, blush, lips and eye shadow, one stroke each, page by page.
drag 600 12 200 12 0.3
wait 0.3
down @eyebrowpencil2_g2
wait 0.45
move 301 631
move 380 631
move 460 631
move 540 631
up 611 631
wait 0.6
drag 600 12 200 12 0.3
wait 0.3
drag 600 12 200 12 0.3
wait 0.3
down @browbrush1_1
wait 0.45
move 277 564
move 360 564
move 440 564
move 520 564
up 587 564
wait 0.6
shot makeup_half
drag 600 12 200 12 0.3
wait 0.3
drag 600 12 200 12 0.3
wait 0.3
down @yinni_brush1
wait 0.45
move 277 491
move 330 491
move 530 491
up 587 491
wait 0.6
drag 600 12 200 12 0.3
wait 0.3
drag 600 12 200 12 0.3
wait 0.3
down @lipstick1
wait 0.45
move 362 398
move 400 390
move 440 398
move 492 405
up 492 398
wait 0.6
drag 600 12 200 12 0.3
wait 0.3
drag 600 12 200 12 0.3
wait 0.3
down @eye_shadow_brush3
wait 0.45
move 287 588
move 370 588
move 450 588
move 530 588
up 597 588
wait 1.0
shot makeup_done
expect /missing == []
key back
wait 0.4
expect /game/house == 14
wait 2.1
)";
}

}  // namespace runner
