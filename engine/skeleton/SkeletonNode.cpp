/*
 * Plays and draws one skeleton as a scene node. init pairs the shared, read-only data with a
 * Skeleton, which holds this node's pose, and an AnimationState, which holds what is playing. Each
 * update advances the state, writes it into the pose and then derives the bones' world transforms,
 * which draw reads slot by slot. If loading fails both objects still exist, and _failed makes the
 * lookups answer null or false without reporting more missing names.
 */
#include "engine/skeleton/SkeletonNode.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonFiles.h"

namespace engine {

namespace {

// Gives getSkinName something lasting to refer to when no skin is set, since it returns a
// reference.
const std::string& emptyName() {
    static const std::string empty;
    return empty;
}

uint8_t toByte(float unit) {
    return uint8_t(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

// Two triangles sharing the diagonal from corner 0 to corner 2, which works for corners listed in
// order around the quad.
const uint16_t kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};

}  // namespace

// Starts with an empty skeleton rather than null pointers, so the methods below can use both
// members unchecked even before init.
SkeletonNode::SkeletonNode()
    : _skeleton(std::make_unique<Skeleton>(nullptr)), _state(std::make_unique<AnimationState>()) {}

SkeletonNode::~SkeletonNode() = default;

bool SkeletonNode::init(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    return init(loadSkeletonData(jsonFile, atlasFile, scale));
}

bool SkeletonNode::init(const std::string& jsonFile, std::shared_ptr<const Atlas> atlas, float scale) {
    return init(loadSkeletonData(jsonFile, std::move(atlas), scale));
}

bool SkeletonNode::init(std::shared_ptr<const SkeletonData> data) {
    // A failed load was logged where it failed; the node stays empty, never null.
    _failed = !data;
    // The pictures are decoded with the scene that makes the node, not inside its first draw.
    if (data && data->atlas) data->atlas->loadPages();
    // The data is moved from here, so the uses above must stay ahead of it. Both objects are
    // replaced, so a skin, flip, mix or animation set before init does not carry over.
    _skeleton = std::make_unique<Skeleton>(std::move(data));
    _state = std::make_unique<AnimationState>();
    // True for null data as well; a failed load shows in _failed, not in this result.
    return true;
}

const std::string& SkeletonNode::getSkeletonName() const {
    return _skeleton->getData().getName();
}

void SkeletonNode::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonNode::update(float dt) {
    // A listener may remove this node from its parent: keep it alive to the end.
    retain();
    // The order matters: apply writes the advanced time into the bones, and the world transforms
    // are computed from that. Swapping the last two would draw the bones one frame late.
    _state->update(dt);
    _state->apply(*_skeleton);
    _skeleton->updateWorldTransform();
    // This may drop the last reference and destroy the node, so nothing may touch a member after
    // it.
    release();
}

// --- Playback -------------------------------------------------------------------------

namespace {

// Null, and reported once, for a name the skeleton lacks (an empty node reports nothing:
// its file was already reported).
const SkeletonAnimation* lookUpAnimation(const Skeleton& skeleton, bool failed, const std::string& name) {
    const SkeletonAnimation* animation = skeleton.getData().findAnimation(name);
    if (!animation && !failed)
        MissingAssets::getInstance().report("animation", skeleton.getData().getName() + "/" + name);
    return animation;
}

}  // namespace

// An unknown name gives null and leaves the track as it was.
TrackEntry* SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    const SkeletonAnimation* animation = lookUpAnimation(*_skeleton, _failed, name);
    return animation ? _state->setAnimation(track, animation, loop) : nullptr;
}

TrackEntry* SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
    const SkeletonAnimation* animation = lookUpAnimation(*_skeleton, _failed, name);
    return animation ? _state->addAnimation(track, animation, loop, delay) : nullptr;
}

std::string SkeletonNode::getAnimationName(int track) const {
    TrackEntry* entry = _state->getCurrent(track);
    return entry ? entry->getAnimationName() : std::string();
}

// Both names are looked up before either is tested, so two missing animations are both reported.
void SkeletonNode::setMix(const std::string& from, const std::string& to, float seconds) {
    const SkeletonAnimation* a = lookUpAnimation(*_skeleton, _failed, from);
    const SkeletonAnimation* b = lookUpAnimation(*_skeleton, _failed, to);
    if (a && b) _state->setMix(a, b, seconds);
}

// A null entry is ignored here and in the two setters below, so the result of setAnimation can be
// passed straight in, even for a missing animation.
void SkeletonNode::setTrackStartListener(TrackEntry* entry, Listener l) {
    if (entry) entry->setStartListener(std::move(l));
}

void SkeletonNode::setTrackCompleteListener(TrackEntry* entry, Listener l) {
    if (entry) entry->setCompleteListener(std::move(l));
}

void SkeletonNode::setTrackEndListener(TrackEntry* entry, Listener l) {
    if (entry) entry->setEndListener(std::move(l));
}

// --- Pose, skins and parts ------------------------------------------------------------

Bone* SkeletonNode::findBone(const std::string& name) const {
    if (_failed) return nullptr;
    return _skeleton->findBone(name);
}

Slot* SkeletonNode::findSlot(const std::string& name) const {
    if (_failed) return nullptr;
    return _skeleton->findSlot(name);
}

bool SkeletonNode::hasSlot(const std::string& name) const {
    return !_failed && _skeleton->hasSlot(name);
}

bool SkeletonNode::setSkin(const std::string& name) {
    return !_failed && _skeleton->setSkin(name);
}

const std::string& SkeletonNode::getSkinName() const {
    const Skin* skin = _skeleton->getSkin();
    return skin ? skin->getName() : emptyName();
}

bool SkeletonNode::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    return !_failed && _skeleton->setAttachment(slotName, attachmentName);
}

// Only looks the attachment up and leaves the slot showing what it did. An unknown slot gives null
// before its negative index can be used.
const Attachment* SkeletonNode::getAttachment(const std::string& slotName,
                                              const std::string& attachmentName) const {
    int slot = _skeleton->getData().findSlotIndex(slotName);
    return slot < 0 ? nullptr : _skeleton->getAttachment(slot, attachmentName);
}

void SkeletonNode::setToSetupPose() {
    _skeleton->setToSetupPose();
}
void SkeletonNode::setBonesToSetupPose() {
    _skeleton->setBonesToSetupPose();
}
void SkeletonNode::setSlotsToSetupPose() {
    _skeleton->setSlotsToSetupPose();
}

// World transforms are recomputed at once, here and in setFlippedY, so a draw or a bone query
// before the next update already sees the flip.
void SkeletonNode::setFlippedX(bool flip) {
    _skeleton->setFlipX(flip);
    _skeleton->updateWorldTransform();
}

void SkeletonNode::setFlippedY(bool flip) {
    _skeleton->setFlipY(flip);
    _skeleton->updateWorldTransform();
}

// --- Drawing --------------------------------------------------------------------------

void SkeletonNode::draw(Renderer& renderer, const AffineTransform& world) {
    uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    Color3B tint = getDisplayedColor();
    // Slots are painted in this order, later ones over earlier ones, so it must be the animated
    // draw order and not the setup order.
    for (const Slot* slot : _skeleton->getDrawOrder()) {
        const Attachment* attachment = slot->getAttachment();
        if (!attachment || attachment->getType() == AttachmentType::BoundingBox) continue;
        const Color4F& c = slot->getColor();
        // Slot colour and node colour multiply. A slot red of 0.5 under a tint of 128 gives 0.5 *
        // 128 / 255 = 0.251, stored as 64.
        Color4B rgba(toByte(c.r * float(tint.r) / 255.0f), toByte(c.g * float(tint.g) / 255.0f),
                     toByte(c.b * float(tint.b) / 255.0f), toByte(c.a * float(opacity) / 255.0f));
        // Tested after rounding, so an alpha too faint for one byte step is skipped too.
        if (rgba.a == 0) continue;
        bool additive = slot->getData().blend == SlotBlend::Additive;
        if (attachment->getType() == AttachmentType::Region) {
            auto* region = static_cast<const RegionAttachment*>(attachment);
            Texture2D* texture = region->region ? region->region->page->getTexture() : nullptr;
            if (!texture) continue;
            if (!additive) {
                // One affine picture: the renderer's fastest path.
                TexturedQuad quad;
                quad.texture = texture;
                quad.source = region->region->sourceRect();
                quad.rotated = region->region->rotated;
                quad.dest = region->getQuad();
                // Read from right to left: the region's placement, then its bone, then the node.
                AffineTransform t =
                    world.concat(slot->getBone().getWorldTransform()).concat(region->getLocalTransform());
                renderer.drawTexture(quad, t, Color3B(rgba.r, rgba.g, rgba.b), rgba.a);
            } else {
                // Four x, y pairs with the bone already applied, so only the node's transform is
                // passed along. Additive regions come this way because the triangle call takes a
                // blend flag.
                float corners[8];
                region->computeWorldVertices(slot->getBone(), corners);
                renderer.drawTexturedTriangles(texture, corners, region->getUVs(), 4, kQuadTriangles, 6,
                                               world, rgba, true);
            }
        } else {
            auto* mesh = static_cast<const MeshAttachment*>(attachment);
            Texture2D* texture = mesh->region ? mesh->region->page->getTexture() : nullptr;
            if (!texture || mesh->triangles.empty()) continue;
            // One buffer serves every mesh and keeps its capacity between frames, so drawing stops
            // allocating once the largest mesh has been seen. It must be sized before data() is
            // taken.
            _vertices.resize(mesh->getVertexCount() * 2);
            // The whole bone list is passed as well because weighted vertices may follow bones
            // other than the slot's own.
            mesh->computeWorldVertices(slot->getBone(), _skeleton->getBones(), _vertices.data());
            renderer.drawTexturedTriangles(texture, _vertices.data(), mesh->getPageUVs().data(),
                                           mesh->getVertexCount(), mesh->triangles.data(),
                                           mesh->triangles.size(), world, rgba, additive);
        }
    }
}

}  // namespace engine
