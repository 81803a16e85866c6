/*
 * Prepares attachment geometry once, then turns it into skeleton-space vertices for the current
 * pose. The finish methods fold placement, trimming and atlas mapping into cached corners and page
 * coordinates, and must run again if their inputs change. The world vertex methods apply only bone
 * matrices to stored positions, so the bones' world transforms must be up to date before they are
 * called. Regions and unweighted meshes follow the slot's bone, while weighted meshes blend
 * several bones.
 */
#include "engine/skeleton/Attachment.h"

#include <cmath>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}

void RegionAttachment::finish() {
    float radians = rotation * kDegToRad;
    float cr = std::cos(radians), sr = std::sin(radians);
    // Scale acts first, then rotation, then the move to x, y. At 90° with scaleX 2 the first
    // column is about (0, 2): the picture's x axis points up at double length.
    _local = AffineTransform{cr * scaleX, sr * scaleX, -sr * scaleY, cr * scaleY, x, y};

    // The original picture is centred on the attachment's origin; a trimmed region covers
    // only part of it.
    float left = -width / 2, bottom = -height / 2, w = width, h = height;
    if (region && region->originalWidth > 0 && region->originalHeight > 0) {
        // Skeleton units per original pixel. With width 50 for 100 original pixels, offsetX 10 and
        // packed width 80, the scale is 0.5, so left goes from -25 to -20 and w becomes 40.
        float sx = width / float(region->originalWidth), sy = height / float(region->originalHeight);
        left += float(region->offsetX) * sx;
        // offsetY counts from the top but y runs up here, so the bottom trim is the remainder: 64
        // - 4 - 50 = 10.
        float bottomTrim = float(region->originalHeight - region->offsetY - region->height);
        bottom += bottomTrim * sy;
        w = float(region->width) * sx;
        h = float(region->height) * sy;
    }
    _quad = Rect(left, bottom, w, h);
    const Vec2 corners[4] = {{left, bottom}, {left + w, bottom}, {left + w, bottom + h}, {left, bottom + h}};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = _local.apply(corners[i]);
        _offsets[2 * i] = p.x;
        _offsets[2 * i + 1] = p.y;
    }
    if (region) {
        // The same corners in picture pixels (y down): bottom-left, bottom-right, top-right, top-left.
        float pw = float(region->width), ph = float(region->height);
        // Must keep the same order as `corners`, since positions and uvs are paired by index.
        const Vec2 pixels[4] = {{0, ph}, {pw, ph}, {pw, 0}, {0, 0}};
        for (int i = 0; i < 4; ++i) {
            Vec2 uv = region->pageUV(pixels[i].x, pixels[i].y);
            _uvs[2 * i] = uv.x;
            _uvs[2 * i + 1] = uv.y;
        }
    }
}

// The offsets already include the attachment's own transform, so only the bone's matrix is left to
// apply. `out` needs room for eight floats.
void RegionAttachment::computeWorldVertices(const Bone& bone, float* out) const {
    float a = bone.getA(), b = bone.getB(), c = bone.getC(), d = bone.getD();
    float wx = bone.getWorldX(), wy = bone.getWorldY();
    for (int i = 0; i < 8; i += 2) {
        float ox = _offsets[i], oy = _offsets[i + 1];
        out[i] = a * ox + c * oy + wx;
        out[i + 1] = b * ox + d * oy + wy;
    }
}

// Expects an even number of floats. Clearing the bindings is what makes isWeighted answer false.
void VertexAttachment::setVertices(std::vector<float> xy) {
    _vertexCount = xy.size() / 2;
    _vertices = std::move(xy);
    _bindingStart.clear();
    _bindings.clear();
}

// A start of {0, 2, 3} describes two vertices: the first uses bindings 0 and 1, the second binding
// 2.
void VertexAttachment::setWeights(std::vector<uint32_t> start, std::vector<Binding> bindings) {
    _vertexCount = start.empty() ? 0 : start.size() - 1;
    _bindingStart = std::move(start);
    _bindings = std::move(bindings);
    _vertices.clear();
}

void VertexAttachment::computeWorldVertices(const Bone& slotBone, const std::vector<Bone>& bones,
                                            float* out) const {
    if (!isWeighted()) {
        float a = slotBone.getA(), b = slotBone.getB(), c = slotBone.getC(), d = slotBone.getD();
        float wx = slotBone.getWorldX(), wy = slotBone.getWorldY();
        for (size_t i = 0; i < _vertices.size(); i += 2) {
            float x = _vertices[i], y = _vertices[i + 1];
            out[i] = a * x + c * y + wx;
            out[i + 1] = b * x + d * y + wy;
        }
        return;
    }
    // Each bone places the vertex from its own local position, and the results are summed by
    // weight: x = 10 at 0.75 and x = 20 at 0.25 give 12.5. Nothing is normalised, so the weights
    // need to sum to 1.
    for (size_t v = 0; v < _vertexCount; ++v) {
        float sx = 0, sy = 0;
        for (uint32_t k = _bindingStart[v]; k < _bindingStart[v + 1]; ++k) {
            const Binding& bind = _bindings[k];
            const Bone& bone = bones[size_t(bind.bone)];
            sx += (bone.getA() * bind.x + bone.getC() * bind.y + bone.getWorldX()) * bind.weight;
            sy += (bone.getB() * bind.x + bone.getD() * bind.y + bone.getWorldY()) * bind.weight;
        }
        out[2 * v] = sx;
        out[2 * v + 1] = sy;
    }
}

// Points in the trimmed margin are not clamped: u = 0.05 of 100 original pixels with offset 10
// gives px = -5, left of the packed part. Without a region the uvs are copied unchanged.
void MeshAttachment::finish() {
    _pageUVs.resize(uvs.size());
    for (size_t i = 0; i + 1 < uvs.size(); i += 2) {
        if (!region) {
            _pageUVs[i] = uvs[i];
            _pageUVs[i + 1] = uvs[i + 1];
            continue;
        }
        // uvs are fractions of the original picture; the packed part starts at the trim offset.
        float px = uvs[i] * float(region->originalWidth) - float(region->offsetX);
        float py = uvs[i + 1] * float(region->originalHeight) - float(region->offsetY);
        Vec2 uv = region->pageUV(px, py);
        _pageUVs[i] = uv.x;
        _pageUVs[i + 1] = uv.y;
    }
}

}  // namespace engine
