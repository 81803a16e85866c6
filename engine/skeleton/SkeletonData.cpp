/*
 * Stores and finds the named parts of a skeleton. Each append records the name's position in an
 * index and then pushes the item, so a lookup goes from name to position to list entry without a
 * scan. Positions stay right only while lists grow at the end through these methods; an item
 * pushed directly into a public list would not be found by name.
 */
#include "engine/skeleton/SkeletonData.h"

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine {

// Defined here, where SkeletonAnimation is a complete type, as the unique_ptr members need in
// order to delete it.
SkeletonData::SkeletonData() = default;
SkeletonData::~SkeletonData() = default;

const Attachment* Skin::getAttachment(int slotIndex, const std::string& name) const {
    auto it = _index.find(std::make_pair(slotIndex, name));
    return it == _index.end() ? nullptr : _entries[it->second].attachment.get();
}

bool Skin::addAttachment(int slotIndex, std::string name, std::unique_ptr<Attachment> attachment) {
    // The index entry takes the current size, which is the place the push below fills. The name is
    // copied here and moved only afterwards.
    if (!_index.emplace(std::make_pair(slotIndex, name), _entries.size()).second) return false;
    _entries.push_back(Entry{slotIndex, std::move(name), std::move(attachment)});
    return true;
}

namespace {

int lookUp(const std::unordered_map<std::string, int>& index, const std::string& name) {
    auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
}

// Indexes `name` as the next place in `list` and appends `item`; false when the name is taken.
template <class T>
bool append(std::unordered_map<std::string, int>& index, std::vector<T>& list, const std::string& name,
            T item) {
    // The name is claimed first, so a duplicate leaves both the index and the list untouched and
    // the item is discarded.
    if (!index.emplace(name, int(list.size())).second) return false;
    list.push_back(std::move(item));
    return true;
}

}  // namespace

int SkeletonData::findBoneIndex(const std::string& boneName) const {
    return lookUp(_boneIndex, boneName);
}

int SkeletonData::findSlotIndex(const std::string& slotName) const {
    return lookUp(_slotIndex, slotName);
}

const Skin* SkeletonData::findSkin(const std::string& skinName) const {
    int i = lookUp(_skinIndex, skinName);
    return i < 0 ? nullptr : skins[size_t(i)].get();
}

const SkeletonAnimation* SkeletonData::findAnimation(const std::string& animationName) const {
    int i = lookUp(_animationIndex, animationName);
    return i < 0 ? nullptr : animations[size_t(i)].get();
}

bool SkeletonData::addBone(BoneData bone) {
    bone.index = int(bones.size());
    // A separate copy, because the bone, its name included, is moved into the same call that reads
    // the name.
    std::string name = bone.name;
    return append(_boneIndex, bones, name, std::move(bone));
}

bool SkeletonData::addSlot(SlotData slot) {
    slot.index = int(slots.size());
    std::string name = slot.name;
    return append(_slotIndex, slots, name, std::move(slot));
}

bool SkeletonData::addSkin(std::unique_ptr<Skin> skin) {
    std::string name = skin->getName();
    return append(_skinIndex, skins, name, std::move(skin));
}

bool SkeletonData::addAnimation(std::unique_ptr<SkeletonAnimation> animation) {
    std::string name = animation->getName();
    return append(_animationIndex, animations, name, std::move(animation));
}

}  // namespace engine
