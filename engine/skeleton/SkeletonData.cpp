#include "engine/skeleton/SkeletonData.h"

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine {

SkeletonData::SkeletonData() = default;
SkeletonData::~SkeletonData() = default;

const Attachment* Skin::getAttachment(int slotIndex, const std::string& name) const {
    auto it = _index.find(std::make_pair(slotIndex, name));
    return it == _index.end() ? nullptr : _entries[it->second].attachment.get();
}

bool Skin::addAttachment(int slotIndex, std::string name, std::unique_ptr<Attachment> attachment) {
    if (!_index.emplace(std::make_pair(slotIndex, name), _entries.size()).second) return false;
    _entries.push_back(Entry{slotIndex, std::move(name), std::move(attachment)});
    return true;
}

int SkeletonData::findBoneIndex(const std::string& boneName) const {
    for (const BoneData& b : bones)
        if (b.name == boneName) return b.index;
    return -1;
}

int SkeletonData::findSlotIndex(const std::string& slotName) const {
    for (const SlotData& s : slots)
        if (s.name == slotName) return s.index;
    return -1;
}

const Skin* SkeletonData::findSkin(const std::string& skinName) const {
    for (const auto& s : skins)
        if (s->getName() == skinName) return s.get();
    return nullptr;
}

const SkeletonAnimation* SkeletonData::findAnimation(const std::string& animationName) const {
    for (const auto& a : animations)
        if (a->getName() == animationName) return a.get();
    return nullptr;
}

}  // namespace engine
