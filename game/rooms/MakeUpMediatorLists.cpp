/*
 * Supplies the side panel's content and applies a chosen item to the girl. panelConfig gives the
 * panel static callbacks that answer by list type and item index. A click returns through
 * onListClick, which lets the reward check take it first and otherwise changes a texture or a
 * skeleton slot and, except for eye colours, stores the index in GameData. addJewel applies the
 * stored indices when the room is built, by the same index rules.
 */
#include "engine/core/Log.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameSoundManager.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/RoomSidePanel.h"
#include "game/interaction/SpineNode.h"
#include "game/rooms/MakeUpMediator.h"
#include "game/rooms/MakeUpTools.h"
#include "game/state/GameData.h"

// The side panel's lists and what they put on her: eye colours on the face, hair and
// earrings on the stage, necklaces on the body skeleton.

using namespace engine;
using makeup_tools::numbered;

namespace {

// Video-reward items per list type, as their flags are kept: entry k of a list is flag k.
const std::vector<std::vector<int>> kRewards = {{4, 9}, {}, {2, 5, 8}, {4, 8, 12}, {4, 8, 12}};
// Slots taken over from another skin when a necklace changes; the flash uses the same list.
const std::vector<std::string> kNecklaceSlots = {"necklace1_guanka1"};

// Returns the address of the list inside GameData, not a copy. Eyeliners have no reward items in
// kRewards and get null.
GameData::FlagList* rewardFlags(int type) {
    GameData* d = GameData::getInstance();
    switch (type) {
        case MakeUpMediator::kEyes:
            return &d->eyeADVector;
        case MakeUpMediator::kHair:
            return &d->hairADVector;
        case MakeUpMediator::kEarrings:
            return &d->earringADVector;
        case MakeUpMediator::kNecklaces:
            return &d->necklaceADVector;
        default:
            return nullptr;
    }
}

}  // namespace

SidePanelConfig MakeUpMediator::panelConfig() {
    SidePanelConfig config;
    config.moveInOnlyWhenIdle = true;
    config.itemCount = &itemCount;
    config.picture = &itemPicture;
    config.rewardLists = kRewards;
    config.rewardFlags = &rewardFlags;
    return config;
}

void MakeUpMediator::listRewardIconRefresh() {
    if (makeupInstance == this && _panel) _panel->listRewardIconRefresh();
}

int MakeUpMediator::itemCount(int type) {
    // Indexed by ListType, so the order must follow the enum. The two lists of 13 are twelve
    // pieces plus the "x.png" item at index 0.
    static const int kCounts[kListTypes] = {10, 10, 10, 13, 13};
    return type >= 0 && type < kListTypes ? kCounts[type] : 0;
}

std::string MakeUpMediator::itemPicture(int type, int item) {
    switch (type) {
        case kEyes:
            return numbered("_eye%d_guanka2.png", item + 1);
        case kEyeliners:
            return numbered("_eyeliner%d.png", item + 1);
        case kHair:
            return numbered("_hair%d_g2.png", item + 1);
        case kEarrings:
            // Item 0 takes the "x.png" place, so from 1 on the item is already the picture's
            // number, while eyes, eyeliners and hair add one: hair item 0 shows "_hair1_g2.png".
            return item == 0 ? "x.png" : numbered("_earring%d_guanka2.png", item);
        case kNecklaces:
            return item == 0 ? "x.png" : numbered("_necklace%d_guanka2.png", item);
        default:
            return "";
    }
}

void MakeUpMediator::addJewel() {
    GameData* d = GameData::getInstance();
    // -1 means nothing was chosen, which differs from 0, the first item.
    if (d->getHairIndex() != -1) showHair(d->getHairIndex());
    // Skins count from 1, so index 3 takes its slot from "pifu4", and index 0 from "pifu1", the
    // skin initSkeleton sets.
    if (d->getNecklaceIndex() != -1 && _skeleton)
        GameOther::replacementParts(_skeleton, "pifu" + std::to_string(d->getNecklaceIndex() + 1),
                                    kNecklaceSlots);
    if (d->getearringIndex() != -1) showEarring(d->getearringIndex());
}

// --- Lists -------------------------------------------------------------------------------

void MakeUpMediator::initListContent(int type) {
    if (_panel) _panel->initListContent(type);
}

void MakeUpMediator::onListClick(Sprite* picture, int index) {
    Node* icon = picture ? picture->getParent() : nullptr;
    if (!icon) return;
    // If the panel takes the click as an unlock, nothing is put on or stored.
    if (_panel && _panel->unlockReward(icon, index)) return;
    GameData* d = GameData::getInstance();
    GameSoundManager* sound = GameSoundManager::getInstance();
    switch (DropMediator::_curListType) {
        case kEyes:
            sound->playEffect("liftbutton.mp3");
            if (Sprite* eyes = faceSprite("meitong_guanka2")) {
                // Eye colour goes onto the face only; no index is saved, so addJewel has none to
                // restore.
                eyes->setTexture(numbered("eye%d_guanka2.png", index + 1));
                GameOther::changeGRAYNodeToWhite(eyes);
            }
            break;
        case kHair:
            sound->playEffect("liftbutton.mp3");
            showHair(index);
            for (const char* name : {"hair_guanka2", "_hair_guanka2"})
                if (Sprite* hair = stageSprite(name)) GameOther::changeGRAYNodeToWhite(hair);
            d->setHairIndex(index);
            break;
        case kEarrings:
            sound->playEffect("liftbutton.mp3");
            showEarring(index);
            d->setearringIndex(index);
            if (Sprite* earring = stageSprite("earring_guanka2")) GameOther::changeGRAYNodeToWhite(earring);
            break;
        case kNecklaces:
            sound->playEffect("liftbutton.mp3");
            if (_skeleton)
                GameOther::replacementParts(_skeleton, "pifu" + std::to_string(index + 1), kNecklaceSlots);
            d->setNecklaceIndex(index);
            _flash.start(kNecklaces);
            break;
        // Eyeliners end up here: nothing is worn, but the clicked picture is still lit below.
        default:
            break;
    }
    GameOther::changeGRAYNodeToWhite(picture);
}

void MakeUpMediator::showHair(int index) {
    // The initial hair has two layers, and both must go or they would show along with the chosen
    // style.
    for (const char* name : {"chushihair_guanka2", "_chushihair_guanka2"})
        if (Node* initial = stageSprite(name)) initial->setVisible(false);
    // Front and back hair share one index: 2 gives "hair3_guanka2.png" and "_hair3_guanka2.png".
    if (Sprite* hair = stageSprite("hair_guanka2"))
        hair->setTexture(numbered("hair%d_guanka2.png", index + 1));
    if (Sprite* back = stageSprite("_hair_guanka2"))
        back->setTexture(numbered("_hair%d_guanka2.png", index + 1));
}

void MakeUpMediator::showEarring(int index) {
    // Index 0 removes the earring by swapping in "touming.png"; the sprite stays visible, so a
    // later choice only needs a new texture.
    if (Sprite* earring = stageSprite("earring_guanka2"))
        earring->setTexture(index == 0 ? std::string("touming.png")
                                       : numbered("earring%d_guanka2.png", index));
}

// --- The necklace flash ----------------------------------------------------------------------

std::vector<Slot*> MakeUpMediator::necklaceSlots() const {
    std::vector<Slot*> slots;
    // Without a skeleton the list is empty, and slots that are not found are left out, so it holds
    // no null.
    if (_skeleton)
        for (const std::string& name : kNecklaceSlots)
            if (Slot* slot = _skeleton->findSlot(name)) slots.push_back(slot);
    return slots;
}
