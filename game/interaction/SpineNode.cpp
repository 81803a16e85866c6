/*
 * Shows another skin's attachment in one slot: it finds the slot and its attachment name through
 * the current skin's entries, or through the slot's setup data when no skin is set, then looks
 * that name up in the source skin.
 */
#include "game/interaction/SpineNode.h"

using namespace engine;

SpineNode::~SpineNode() = default;

bool SpineNode::replacementParts(const std::string& skinName, const std::string& slotName) {
    if (skinName.empty()) return false;
    Skeleton* skeleton = getSkeleton();
    const Skin* source = skeleton->getData().findSkin(skinName);
    if (!source) return false;

    std::vector<Slot>& slots = skeleton->getSlots();
    Slot* slot = nullptr;
    const std::string* attachmentName = nullptr;
    if (const Skin* current = skeleton->getSkin()) {
        // The current skin's own order decides which entry names the part.
        for (const Skin::Entry& entry : current->getEntries()) {
            // Checked before the index is used on the slots, so an entry that names no slot of
            // this skeleton is passed over.
            if (entry.slotIndex < 0 || size_t(entry.slotIndex) >= slots.size()) continue;
            if (slots[size_t(entry.slotIndex)].getName() != slotName) continue;
            slot = &slots[size_t(entry.slotIndex)];
            attachmentName = &entry.name;
            break;
        }
    } else {
        for (Slot& candidate : slots) {
            if (candidate.getName() != slotName) continue;
            slot = &candidate;
            attachmentName = &candidate.getData().attachmentName;
            break;
        }
    }
    if (!slot) return false;

    if (const Attachment* part = source->getAttachment(slot->getIndex(), *attachmentName))
        slot->setAttachment(part);
    return true;
}
