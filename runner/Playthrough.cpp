/*
 * Joins the room chunks into one script for the whole game and appends a final check of the saved
 * progress. Order matters: the game state carries over from chunk to chunk, each concert visit
 * follows the room that frees its musician, and the totem visits come last. Each totem visit is
 * followed by a trip to the room of the piece it freed.
 */
#include "runner/Playthrough.h"

#include "game/app/House.h"
#include "game/rooms/UI_tuteng.h"
#include "runner/PlayDressUp.h"
#include "runner/PlayMakeup.h"
#include "runner/PlayPeacock.h"
#include "runner/PlaySalon.h"
#include "runner/PlaySteps.h"
#include "runner/PlayTidyUp.h"
#include "runner/PlayTotem.h"
#include "runner/PlayTreatment.h"

namespace runner {

namespace {

// The order the seeded chest frees the pieces in (see totemSteps).
constexpr int kPieceOrder[UI_tuteng::kRewards] = {0, 3, 8, 1, 6, 5, 2, 4, 7};

// Arrived in the piece's room from the chest: its story card, the freed item put on (no
// lock asks for the totem room again), then back to the map.
std::string pieceSteps(int piece) {
    const int house = UI_tuteng::rewardOf(piece).house;
    std::string out;
    // The treatment chunk brings its own wait and its own tutengIndex check, so neither is added
    // here.
    if (house == kHouseTreatment) {
        out += treatmentPieceSteps();
    } else {
        out += "wait 11.0\n";
        if (house == kHouseDressUp) out += dressUpPieceSteps(piece);
        // This room gets 22 seconds of waiting in total; piece 5 is the collar, and its other
        // piece is the tail feather.
        if (house == kHousePeacock) out += "wait 11.0\n" + peacockPieceSteps(piece == 5);
        if (house == kHouseTidyUp) out += tidyUpPieceSteps();
        out += "expect /game/gameData/tutengIndex == -1\n";
    }
    out += "shot piece" + std::to_string(piece + 1) + "_worn\n";
    return out + backToMapSteps();
}

const char* kEnd = R"(# Every room finished, every musician free, every totem piece collected.
expect /game/gameData/guankaDoneVector == [true, true, true, true]
expect /game/gameData/yeyingUnlockVector == [true, true, true, true]
expect /game/gameData/tutengVector == [true, true, true, true, true, true, true, true, true]
expect /missing == []
)";

}  // namespace

std::string playthroughScript(bool withShots) {
    std::string s = openingSteps();
    s += dressUpSteps();
    s += dressUpFinishSteps();
    s += photoSteps("dressup_photo", kHouseDressUp);
    s += backToMapSteps();
    s += concertSteps(0, true, false);
    s += makeupSteps();
    s += photoSteps("makeup_photo", kHouseMakeup);
    s += backToMapSteps();
    s += peacockSteps();
    s += photoSteps("peacock_photo", kHousePeacock);
    s += backToMapSteps();
    s += concertSteps(1, false, false);
    s += tidyUpSteps();
    s += salonSteps();
    // tidyUpSteps ends expecting this entry to be false, so the check belongs after the salon.
    s += "expect /game/gameData/guankaDoneVector/2 == true\n";
    s += photoSteps("tidyup_photo", kHouseTidyUp);
    s += backToMapSteps();
    s += concertSteps(2, false, false);
    s += treatmentSteps();
    s += photoSteps("treatment_photo", kHouseTreatment);
    s += backToMapSteps();
    s += concertSteps(3, false, true);
    for (int i = 0; i < UI_tuteng::kRewards; ++i) {
        // Only the first visit, for piece 0, adds the target close-up and the photo.
        s += totemSteps(kPieceOrder[i], i == 0);
        s += pieceSteps(kPieceOrder[i]);
    }
    s += kEnd;
    // Filtering the joined text catches the shot lines of every chunk at once.
    return keepShots(s, withShots);
}

}  // namespace runner
