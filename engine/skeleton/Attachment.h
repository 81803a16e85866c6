#pragma once
// What a slot can show: a textured rectangle (region), a textured triangle mesh (plain or
// weighted over several bones) or an invisible polygon (bounding box). Part of the shared,
// immutable skeleton data; units are skeleton units (file units × the load scale).
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

struct AtlasRegion;
class Bone;

enum class AttachmentType { Region, Mesh, BoundingBox };

class Attachment {
public:
    virtual ~Attachment() = default;
    AttachmentType getType() const { return _type; }
    // The attachment's name in its skin (the key that animations and skins use).
    const std::string& getName() const { return _name; }
    // Width and height for hit tests (regions and meshes; 0 for bounding boxes).
    virtual float getWidth() const { return 0; }
    virtual float getHeight() const { return 0; }

protected:
    Attachment(AttachmentType type, std::string name) : _type(type), _name(std::move(name)) {}

private:
    AttachmentType _type;
    std::string _name;
};

class RegionAttachment : public Attachment {
public:
    explicit RegionAttachment(std::string name) : Attachment(AttachmentType::Region, std::move(name)) {}

    std::string path;                     // atlas region name
    const AtlasRegion* region = nullptr;  // null when the atlas lacks it (then nothing is drawn)
    float x = 0, y = 0, rotation = 0;     // centre in the bone's space; degrees counter-clockwise
    float scaleX = 1, scaleY = 1;
    float width = 0, height = 0;  // the original (untrimmed) picture's size in skeleton units

    float getWidth() const override { return width; }
    float getHeight() const override { return height; }
    // Call once the fields above are final: computes the quad and the local transform.
    void finish();
    // Attachment space → bone space (translate · rotate · scale).
    const AffineTransform& getLocalTransform() const { return _local; }
    // The drawn (trimmed) rectangle in attachment space.
    const Rect& getQuad() const { return _quad; }
    // Four corners in the bone's parent space given the bone's world transform: x, y pairs
    // for bottom-left, bottom-right, top-right, top-left.
    void computeWorldVertices(const Bone& bone, float* out8) const;
    // Page texture coordinates of the same four corners (zeros without a region).
    const float* getUVs() const { return _uvs; }

private:
    AffineTransform _local;
    Rect _quad;
    float _offsets[8] = {};  // the quad's corners in bone space
    float _uvs[8] = {};
};

// A set of vertices either in one bone's space (the slot's) or bound to several bones with
// weights, each binding giving the vertex position in that bone's space.
class VertexAttachment : public Attachment {
public:
    struct Binding {
        int bone;
        float x, y, weight;
    };

    size_t getVertexCount() const { return _vertexCount; }
    bool isWeighted() const { return !_bindingStart.empty(); }
    void setVertices(std::vector<float> xy);  // unweighted: two floats per vertex
    // Weighted: `start` has vertexCount + 1 offsets into `bindings`.
    void setWeights(std::vector<uint32_t> start, std::vector<Binding> bindings);
    const std::vector<float>& getVertices() const { return _vertices; }
    const std::vector<Binding>& getBindings() const { return _bindings; }
    const std::vector<uint32_t>& getBindingStart() const { return _bindingStart; }

    // 2 × vertexCount floats in skeleton space. `slotBone` is used when unweighted, `bones`
    // (the skeleton's bones, by index) when weighted.
    void computeWorldVertices(const Bone& slotBone, const std::vector<Bone>& bones, float* out) const;

protected:
    using Attachment::Attachment;

private:
    size_t _vertexCount = 0;
    std::vector<float> _vertices;
    std::vector<uint32_t> _bindingStart;
    std::vector<Binding> _bindings;
};

class MeshAttachment : public VertexAttachment {
public:
    explicit MeshAttachment(std::string name) : VertexAttachment(AttachmentType::Mesh, std::move(name)) {}

    std::string path;
    const AtlasRegion* region = nullptr;
    std::vector<float> uvs;  // per vertex, 0..1 of the region's original picture (v down)
    std::vector<uint16_t> triangles;
    int hull = 0;  // the first `hull` vertices are the outline
    float width = 0, height = 0;

    float getWidth() const override { return width; }
    float getHeight() const override { return height; }
    // Call once `region` and `uvs` are final: maps the uvs into the region's page.
    void finish();
    const std::vector<float>& getPageUVs() const { return _pageUVs; }

private:
    std::vector<float> _pageUVs;
};

class BoundingBoxAttachment : public VertexAttachment {
public:
    explicit BoundingBoxAttachment(std::string name)
        : VertexAttachment(AttachmentType::BoundingBox, std::move(name)) {}
};

}  // namespace engine
