// Hit tests on skeleton nodes, their slots, attachments and bones.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/HitGeometry.h"

using namespace engine;

namespace {

// Only the size of the posed skeleton's bounds counts: the box always starts at the
// skeleton's origin, so a character drawn left of or below its origin is hit only where
// (0, 0, width, height) reaches.
Rect originBox(SkeletonNode* skeleton) {
    Rect bounds = skeleton->getSkeletonBounds();
    return Rect(0, 0, bounds.size.width, bounds.size.height);
}

// The width and height of what the slot shows, when it is a region or a mesh.
bool shownSize(const Slot* slot, Size& out) {
    const Attachment* a = slot ? slot->getAttachment() : nullptr;
    if (!a || (a->getType() != AttachmentType::Region && a->getType() != AttachmentType::Mesh)) return false;
    out = Size(a->getWidth(), a->getHeight());
    return true;
}

// The slot's w × h box centred on its bone's world position, in world space.
bool slotBox(SkeletonNode* skeleton, const Slot* slot, Rect& out) {
    Size size;
    if (!skeleton || !shownSize(slot, size)) return false;
    Vec2 c = skeleton->convertToWorldSpace(slot->getBone().getWorldPosition());
    out = Rect(c.x - size.width / 2, c.y - size.height / 2, size.width, size.height);
    return true;
}

Rect attachmentBox(Vec2 centre, const Attachment* attachment) {
    float w = attachment->getWidth(), h = attachment->getHeight();
    return Rect(centre.x - w / 2, centre.y - h / 2, w, h);
}

// The skeleton-space box of the regions and meshes shown by the bone's slots with alpha
// above 0; false when the bone shows nothing.
bool boneDisplayBox(SkeletonNode* armature, const Bone* bone, Rect& out) {
    Skeleton* skeleton = armature->getSkeleton();
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    std::vector<float> xy;
    for (const Slot& slot : skeleton->getSlots()) {
        const Attachment* a = slot.getAttachment();
        if (&slot.getBone() != bone || !a || slot.getColor().a <= 0) continue;
        if (a->getType() == AttachmentType::Region) {
            xy.resize(8);
            static_cast<const RegionAttachment*>(a)->computeWorldVertices(slot.getBone(), xy.data());
        } else if (a->getType() == AttachmentType::Mesh) {
            auto* mesh = static_cast<const MeshAttachment*>(a);
            xy.resize(mesh->getVertexCount() * 2);
            mesh->computeWorldVertices(slot.getBone(), skeleton->getBones(), xy.data());
        } else {
            continue;
        }
        for (size_t i = 0; i + 1 < xy.size(); i += 2) {
            minX = std::min(minX, xy[i]), maxX = std::max(maxX, xy[i]);
            minY = std::min(minY, xy[i + 1]), maxY = std::max(maxY, xy[i + 1]);
        }
    }
    if (!(minX <= maxX) || !(minY <= maxY)) return false;
    out = Rect(minX, minY, maxX - minX, maxY - minY);
    return true;
}

}  // namespace

bool GameOther::getIsSkeletonRectNode(SkeletonNode* skeleton, Vec2 point, int size) {
    if (!skeleton || !hit::isUsable(skeleton)) return false;
    Vec2 p = skeleton->convertToNodeSpace(point);
    return originBox(skeleton).intersectsRect(hit::touchSquare(p, size));
}

bool GameOther::getIsSkeletonNode(SkeletonNode* skeleton, Node* node, Vec2 point, bool keepScale) {
    if (!skeleton || !node || !hit::isUsable(skeleton)) return false;
    Vec2 p;
    if (keepScale) {
        p = node->convertToNodeSpace(point);
    } else {
        node->setScale(1.0f);
        p = node->convertToNodeSpace(point);
        node->setScale(0.5f);
    }
    return originBox(skeleton).containsPoint(p);
}

bool GameOther::getIsRectSlotNode(SkeletonNode* skeleton, const Slot* slot, Vec2 point, int size) {
    Rect box;
    return slotBox(skeleton, slot, box) && box.intersectsRect(hit::touchSquare(point, size));
}

bool GameOther::getIsSlotNode(SkeletonNode* skeleton, const Slot* slot, Vec2 point) {
    Rect box;
    return slotBox(skeleton, slot, box) && box.containsPoint(point);
}

bool GameOther::getIsSkeletonAttachmentNode(SkeletonNode* skeleton, Vec2 centre, const Attachment* attachment,
                                            Vec2 point) {
    if (!skeleton || !attachment) return false;
    return attachmentBox(centre, attachment).containsPoint(point);
}

bool GameOther::getIsClickRectSkeletonAttachmentNode(SkeletonNode* skeleton, Vec2 centre,
                                                     const Attachment* attachment, Vec2 point, int size) {
    if (!skeleton || !attachment) return false;
    return attachmentBox(centre, attachment).intersectsRect(hit::touchSquare(point, size));
}

bool GameOther::getIsBoneClickRectNode(const Bone* bone, SkeletonNode* armature, Vec2 point, int size) {
    Rect display;
    if (!bone || !armature || !boneDisplayBox(armature, bone, display)) return false;
    float s = getWindowSmallScale();
    Rect box(armature->convertToWorldSpace(display.origin),
             Size(display.size.width * s, display.size.height * s));
    return box.intersectsRect(hit::touchSquare(point, size));
}
