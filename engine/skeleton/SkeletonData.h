#pragma once
// Skeleton data: the bone tree, the slots, the skins with their attachments and the
// animations, as read from one skeleton file. Shared by every skeleton made from it and
// immutable once read. Lengths and positions are skeleton units (file units × load scale);
// angles are degrees counter-clockwise, y up. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/skeleton/Attachment.h"

namespace engine {

class SkeletonAnimation;
class Atlas;

struct BoneData {
    int index = 0;
    std::string name;
    int parent = -1;  // index of an earlier bone, -1 for a root
    float length = 0;
    float x = 0, y = 0, rotation = 0;
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;  // degrees added to the x and y axis directions
};

enum class SlotBlend { Normal, Additive };

struct SlotData {
    int index = 0;
    std::string name;
    int bone = 0;
    Color4F color;               // setup colour, alpha included
    std::string attachmentName;  // setup attachment, empty for none
    SlotBlend blend = SlotBlend::Normal;
};

// A skin: attachments keyed by (slot index, name), kept in the order the file lists them.
class Skin {
public:
    struct Entry {
        int slotIndex;
        std::string name;
        std::unique_ptr<Attachment> attachment;
    };

    explicit Skin(std::string name) : _name(std::move(name)) {}
    const std::string& getName() const { return _name; }
    const std::vector<Entry>& getEntries() const { return _entries; }
    const Attachment* getAttachment(int slotIndex, const std::string& name) const;
    // False (and nothing added) when (slot, name) is already taken.
    bool addAttachment(int slotIndex, std::string name, std::unique_ptr<Attachment> attachment);

private:
    std::string _name;
    std::vector<Entry> _entries;
    std::map<std::pair<int, std::string>, size_t, std::less<>> _index;
};

class SkeletonData {
public:
    // Lookups answer null / -1 and log nothing: callers decide whether a miss matters.
    const std::string& getName() const { return name; }
    int findBoneIndex(const std::string& boneName) const;
    int findSlotIndex(const std::string& slotName) const;
    const Skin* findSkin(const std::string& skinName) const;
    const SkeletonAnimation* findAnimation(const std::string& animationName) const;
    const Skin* getDefaultSkin() const { return defaultSkin; }

    // The reader's appends: each indexes the name and answers false (adding nothing) when
    // the name is already taken. A bone's or slot's index is its place in the list.
    bool addBone(BoneData bone);
    bool addSlot(SlotData slot);
    bool addSkin(std::unique_ptr<Skin> skin);
    bool addAnimation(std::unique_ptr<SkeletonAnimation> animation);

    std::string name;             // the skeleton's name for logs ("Chris")
    std::vector<BoneData> bones;  // parents before children
    std::vector<SlotData> slots;  // setup draw order
    std::vector<std::unique_ptr<Skin>> skins;
    const Skin* defaultSkin = nullptr;  // the skin named "default", if any
    std::vector<std::unique_ptr<SkeletonAnimation>> animations;
    std::shared_ptr<const Atlas> atlas;  // keeps the regions the attachments point at alive
    float scale = 1;

    SkeletonData();
    ~SkeletonData();
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

private:
    // Name → place in the lists above, so that no lookup walks a list.
    std::unordered_map<std::string, int> _boneIndex, _slotIndex, _skinIndex, _animationIndex;
};

}  // namespace engine
