/*
 * Poses a skeleton built from shared data and answers what its slots show and how much space they
 * take. Setters change only local bone values; updateWorldTransform then carries them from parents
 * to children, and bounds read those world results, so it must run after pose changes. Attachments
 * are found by slot index and name, in the current skin first and the default skin second. Bones,
 * slots and the draw order refer to each other by address, which is why the lists are filled once
 * in the constructor.
 */
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
}  // namespace

// --- Bone -----------------------------------------------------------------------------

void Bone::setToSetupPose() {
    // Restores local values only; the world transform keeps the old pose until the next update.
    _x = _data->x;
    _y = _data->y;
    _rotation = _data->rotation;
    _scaleX = _data->scaleX;
    _scaleY = _data->scaleY;
    _shearX = _data->shearX;
    _shearY = _data->shearY;
}

// The parent's world values are read as they stand, so the parent must be updated first. `root`
// matters only to bones without a parent.
void Bone::updateWorldTransform(const AffineTransform& root) {
    // The local x axis points at rotation + shearX, the y axis at rotation + 90° + shearY;
    // each is then stretched by its scale.
    float rx = (_rotation + _shearX) * kDegToRad;
    float ry = (_rotation + _shearY) * kDegToRad;
    float cosX = std::cos(rx), sinX = std::sin(rx);
    // Without shear both axes turn by the same angle (the same bits): one sine and cosine.
    bool sameAngle = std::bit_cast<uint32_t>(rx) == std::bit_cast<uint32_t>(ry);
    float cosY = sameAngle ? cosX : std::cos(ry), sinY = sameAngle ? sinX : std::sin(ry);
    float la = cosX * _scaleX, lb = sinX * _scaleX;
    // The y axis sits a further 90° round, and cos(r + 90°) = -sin r while sin(r + 90°) = cos r,
    // which gives this column without another sine or cosine.
    float lc = -sinY * _scaleY, ld = cosY * _scaleY;
    // The parent's matrix is built as a temporary; binding it to a const reference keeps it alive
    // to the end of the method.
    const AffineTransform& p = _parent ? AffineTransform{_parent->_a, _parent->_b,      _parent->_c,
                                                         _parent->_d, _parent->_worldX, _parent->_worldY}
                                       : root;
    _a = p.a * la + p.c * lb;
    _b = p.b * la + p.d * lb;
    _c = p.a * lc + p.c * ld;
    _d = p.b * lc + p.d * ld;
    // The position passes through the parent's axes but not this bone's own rotation or scale.
    // With a parent at (5, 0) turned 90°, a child at (10, 0) lands at (5, 10).
    _worldX = p.a * _x + p.c * _y + p.tx;
    _worldY = p.b * _x + p.d * _y + p.ty;
}

// Lies within -180 to 180, so full turns in the local rotation are lost here.
float Bone::getWorldRotationX() const {
    return std::atan2(_b, _a) * kRadToDeg;
}
// Length of the x axis column, so it is never negative: a mirrored bone reports a positive scale.
float Bone::getWorldScaleX() const {
    return std::sqrt(_a * _a + _b * _b);
}
float Bone::getWorldScaleY() const {
    return std::sqrt(_c * _c + _d * _d);
}

// --- Skeleton -------------------------------------------------------------------------

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    // Null data becomes an empty skeleton, which spares the other methods a null test.
    if (!_data) _data = std::make_shared<SkeletonData>();
    // Bones and slots point at each other: reserve so that no address moves.
    _bones.reserve(_data->bones.size());
    // A parent must come before its children in the data: its address is taken here, and
    // updateWorldTransform relies on the same order to finish in one pass.
    for (const BoneData& b : _data->bones)
        _bones.emplace_back(b, b.parent >= 0 ? &_bones[size_t(b.parent)] : nullptr);
    _slots.reserve(_data->slots.size());
    for (const SlotData& s : _data->slots) _slots.emplace_back(s, _bones[size_t(s.bone)]);
    // Bones took their setup pose in their constructor, so only slots and world transforms remain.
    setSlotsToSetupPose();
    updateWorldTransform();
}

Bone* Skeleton::findBone(const std::string& name) {
    int index = _data->findBoneIndex(name);
    if (index < 0) {
        MissingAssets::getInstance().report("bone", _data->name + "/" + name);
        return nullptr;
    }
    return &_bones[size_t(index)];
}

Slot* Skeleton::findSlot(const std::string& name) {
    int index = _data->findSlotIndex(name);
    if (index < 0) {
        MissingAssets::getInstance().report("slot", _data->name + "/" + name);
        return nullptr;
    }
    return &_slots[size_t(index)];
}

bool Skeleton::hasSlot(const std::string& name) const {
    return _data->findSlotIndex(name) >= 0;
}

// Flips enter through the root matrix alone, so setFlipX and setFlipY show only after this runs.
// With flipX, a bone that stood at world x = 10 moves to -10.
void Skeleton::updateWorldTransform() {
    AffineTransform root{_flipX ? -1.0f : 1.0f, 0, 0, _flipY ? -1.0f : 1.0f, 0, 0};
    for (Bone& bone : _bones) bone.updateWorldTransform(root);
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& bone : _bones) bone.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    // Rebuilt in slot order, which drops any reordering made since.
    _drawOrder.clear();
    for (Slot& slot : _slots) {
        _drawOrder.push_back(&slot);
        slot.setColor(slot.getData().color);
        const std::string& name = slot.getData().attachmentName;
        // A setup name found in neither skin leaves the slot empty, without a report.
        slot.setAttachment(name.empty() ? nullptr : getAttachment(slot.getIndex(), name));
    }
}

bool Skeleton::setSkin(const std::string& name) {
    const Skin* skin = _data->findSkin(name);
    if (!skin) {
        MissingAssets::getInstance().report("skin", _data->name + "/" + name);
        return false;
    }
    setSkin(skin);
    return true;
}

void Skeleton::setSkin(const Skin* skin) {
    // Setting the current skin again changes nothing, so it does not restore slots altered since.
    if (skin == _skin) return;
    const Skin* old = _skin;
    const Skin* fallback = _data->defaultSkin;
    // Assigned before the loop because getAttachment below searches `_skin`.
    _skin = skin;
    if (!skin) return;
    for (Slot& slot : _slots) {
        int index = slot.getIndex();
        if (old) {
            // Only what the previous skin (or the default skin) put in the slot is swapped.
            const Attachment* current = slot.getAttachment();
            // A slot that was emptied stays empty through a change from one skin to another.
            if (!current) continue;
            const std::string& key = current->getName();
            // Compares addresses, not just names: an attachment from some other skin under the
            // same key is left in place.
            bool fromSkins = old->getAttachment(index, key) == current ||
                             (fallback && fallback->getAttachment(index, key) == current);
            if (!fromSkins) continue;
            // When the new skin has no such key, the slot goes on showing the old attachment.
            if (const Attachment* next = skin->getAttachment(index, key)) slot.setAttachment(next);
        } else {
            // With no previous skin, slots go back to their setup attachment as the new skin
            // supplies it, even if something else was shown. Slots without a setup name are left
            // alone.
            const std::string& setup = slot.getData().attachmentName;
            if (setup.empty()) continue;
            if (const Attachment* next = getAttachment(index, setup)) slot.setAttachment(next);
        }
    }
}

const Attachment* Skeleton::getAttachment(int slotIndex, const std::string& name) const {
    if (_skin)
        if (const Attachment* a = _skin->getAttachment(slotIndex, name)) return a;
    return _data->defaultSkin ? _data->defaultSkin->getAttachment(slotIndex, name) : nullptr;
}

// On failure the slot keeps what it was showing.
bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    if (attachmentName.empty()) {
        slot->setAttachment(nullptr);
        return true;
    }
    const Attachment* attachment = getAttachment(slot->getIndex(), attachmentName);
    if (!attachment) {
        MissingAssets::getInstance().report("attachment",
                                            _data->name + "/" + slotName + "/" + attachmentName);
        return false;
    }
    slot->setAttachment(attachment);
    return true;
}

Rect Skeleton::getBounds() const {
    // Starts inside out, so the first vertex sets all four limits.
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    auto add = [&](const float* xy, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            minX = std::min(minX, xy[2 * i]);
            maxX = std::max(maxX, xy[2 * i]);
            minY = std::min(minY, xy[2 * i + 1]);
            maxY = std::max(maxY, xy[2 * i + 1]);
        }
    };
    // Walks the draw order, so a slot taken out of it does not count. Bounding boxes match neither
    // branch and add nothing.
    for (const Slot* slot : _drawOrder) {
        const Attachment* attachment = slot->getAttachment();
        if (!attachment) continue;
        if (attachment->getType() == AttachmentType::Region) {
            float quad[8];
            static_cast<const RegionAttachment*>(attachment)->computeWorldVertices(slot->getBone(), quad);
            add(quad, 4);
        } else if (attachment->getType() == AttachmentType::Mesh) {
            auto* mesh = static_cast<const MeshAttachment*>(attachment);
            // Sized beforehand because computeWorldVertices writes without a length check; the
            // buffer is kept between calls to save allocations.
            _scratch.resize(mesh->getVertexCount() * 2);
            mesh->computeWorldVertices(slot->getBone(), _bones, _scratch.data());
            add(_scratch.data(), mesh->getVertexCount());
        }
    }
    // Still inside out when no vertex was added.
    if (!(minX <= maxX) || !(minY <= maxY)) return Rect::ZERO;
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
