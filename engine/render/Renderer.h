#pragma once
// Draws scene trees into the frame or into render textures, on the CPU.
// Walk order: children with z < 0, the node, the other children (equal z by arrival).
// Main thread only.
#include <cstddef>
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"

namespace engine {

class Node;
class Image;
class Texture2D;

// A rectangle of a texture mapped onto a rectangle of node space.
struct TexturedQuad {
    const Texture2D* texture = nullptr;
    Rect source;        // texture pixels, origin top left; size as drawn (unrotated)
    bool rotated = false;  // stored 90° clockwise in the texture
    Rect dest;          // node space, y up
    bool flipX = false, flipY = false;
};

class Renderer {
public:
    explicit Renderer(const Size& frameSize);
    ~Renderer();
    void setFrameSize(const Size& size);
    void beginFrame();
    void drawScene(Node* scene);
    void endFrame();
    // A straight-RGBA copy of the last frame (rows top-down); the caller owns the reference.
    Image* newFrameImage() const;

    // Primitives the nodes' draw() calls; colour multiplies, opacity 0..255.
    void drawTexture(const TexturedQuad& quad, const AffineTransform& world, Color3B color, uint8_t opacity);
    void drawSolidRect(const Rect& rect, const AffineTransform& world, Color3B color, uint8_t opacity);
    // Triangles of a texture (skeleton meshes, particles): `positions` in node space, `uvs`
    // in 0..1 texture space (v down), three indices per triangle. `rgba` multiplies each
    // texel (straight colour, alpha included).
    void drawTexturedTriangles(const Texture2D* texture, const float* positions, const float* uvs, size_t vertexCount,
                               const uint16_t* indices, size_t indexCount, const AffineTransform& world,
                               Color4B rgba, bool additive = false);
};

}  // namespace engine
