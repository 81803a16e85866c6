#pragma once
// A posed skeleton: bones with local and world transforms, slots with colour and the
// attachment they show, the draw order and the current skin. Made from shared data; owns
// its pose. World transforms are in the skeleton's space (the skeleton node's space), y up,
// in the engine's affine convention: x' = a·x + c·y + worldX, y' = b·x + d·y + worldY.
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Bone {
public:
    Bone(const BoneData& data, Bone* parent) : _data(&data), _parent(parent) { setToSetupPose(); }
    const BoneData& getData() const { return *_data; }
    const std::string& getName() const { return _data->name; }
    Bone* getParent() const { return _parent; }

    // Local pose, relative to the parent bone.
    float getX() const { return _x; }
    float getY() const { return _y; }
    float getRotation() const { return _rotation; }  // degrees counter-clockwise
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    float getShearX() const { return _shearX; }
    float getShearY() const { return _shearY; }
    void setX(float v) { _x = v; }
    void setY(float v) { _y = v; }
    void setPosition(float x, float y) { _x = x, _y = y; }
    void setRotation(float v) { _rotation = v; }
    void setScaleX(float v) { _scaleX = v; }
    void setScaleY(float v) { _scaleY = v; }
    void setScale(float sx, float sy) { _scaleX = sx, _scaleY = sy; }
    void setShearX(float v) { _shearX = v; }
    void setShearY(float v) { _shearY = v; }
    void setToSetupPose();

    // World transform, valid after Skeleton::updateWorldTransform.
    float getA() const { return _a; }
    float getB() const { return _b; }
    float getC() const { return _c; }
    float getD() const { return _d; }
    float getWorldX() const { return _worldX; }
    float getWorldY() const { return _worldY; }
    Vec2 getWorldPosition() const { return Vec2(_worldX, _worldY); }
    AffineTransform getWorldTransform() const { return {_a, _b, _c, _d, _worldX, _worldY}; }
    // Direction of the bone's x axis in skeleton space, degrees counter-clockwise.
    float getWorldRotationX() const;
    float getWorldScaleX() const;
    float getWorldScaleY() const;
    Vec2 localToWorld(Vec2 local) const { return getWorldTransform().apply(local); }
    Vec2 worldToLocal(Vec2 world) const { return getWorldTransform().inverse().apply(world); }

    // World = parent world (or `root` for a root bone) ∘ local.
    void updateWorldTransform(const AffineTransform& root);

private:
    const BoneData* _data;
    Bone* _parent;
    float _x = 0, _y = 0, _rotation = 0, _scaleX = 1, _scaleY = 1, _shearX = 0, _shearY = 0;
    float _a = 1, _b = 0, _c = 0, _d = 1, _worldX = 0, _worldY = 0;
};

class Slot {
public:
    Slot(const SlotData& data, Bone& bone) : _data(&data), _bone(&bone), _color(data.color) {}
    const SlotData& getData() const { return *_data; }
    const std::string& getName() const { return _data->name; }
    int getIndex() const { return _data->index; }
    Bone& getBone() const { return *_bone; }
    // Multiplies what the attachment draws; components 0..1, alpha included.
    Color4F& getColor() { return _color; }
    const Color4F& getColor() const { return _color; }
    void setColor(const Color4F& color) { _color = color; }
    const Attachment* getAttachment() const { return _attachment; }
    void setAttachment(const Attachment* attachment) { _attachment = attachment; }

private:
    const SlotData* _data;
    Bone* _bone;
    Color4F _color;
    const Attachment* _attachment = nullptr;
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& getData() const { return *_data; }
    const std::shared_ptr<const SkeletonData>& getDataPointer() const { return _data; }
    std::vector<Bone>& getBones() { return _bones; }
    const std::vector<Bone>& getBones() const { return _bones; }
    std::vector<Slot>& getSlots() { return _slots; }
    const std::vector<Slot>& getSlots() const { return _slots; }
    // The order slots are drawn in (animations may change it).
    std::vector<Slot*>& getDrawOrder() { return _drawOrder; }
    const std::vector<Slot*>& getDrawOrder() const { return _drawOrder; }
    Bone* getRootBone() { return _bones.empty() ? nullptr : &_bones.front(); }

    // Null for an unknown name, reported once as a missing "bone" / "slot".
    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);
    // Whether the skeleton has the slot, without reporting a miss (for lookups that probe
    // several skeletons in turn).
    bool hasSlot(const std::string& name) const;

    void updateWorldTransform();
    void setToSetupPose();
    void setBonesToSetupPose();
    // Colours, setup attachments (through the current and the default skin) and draw order.
    void setSlotsToSetupPose();

    // The current skin, null for none.
    const Skin* getSkin() const { return _skin; }
    // Switches skins (see docs/formats/skeleton.md, "Skins"). An unknown name changes nothing,
    // is reported as a missing "skin" and answers false.
    bool setSkin(const std::string& name);
    // Null: no current skin (what the slots show is left alone).
    void setSkin(const Skin* skin);
    // Looks in the current skin, then in the default skin; null when neither has it.
    const Attachment* getAttachment(int slotIndex, const std::string& name) const;
    // An empty name clears the slot. An unknown slot or attachment is reported and answers false.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    // Mirrors the whole skeleton about its origin, like a node scale of −1.
    void setFlipX(bool flip) { _flipX = flip; }
    void setFlipY(bool flip) { _flipY = flip; }
    bool getFlipX() const { return _flipX; }
    bool getFlipY() const { return _flipY; }

    // The box around the world vertices of every region and mesh attachment the slots show
    // (whatever their colour), in skeleton space; Rect::ZERO when there is none.
    Rect getBounds() const;

private:
    std::shared_ptr<const SkeletonData> _data;
    std::vector<Bone> _bones;
    std::vector<Slot> _slots;
    std::vector<Slot*> _drawOrder;
    const Skin* _skin = nullptr;
    bool _flipX = false, _flipY = false;
    mutable std::vector<float> _scratch;
};

}  // namespace engine
