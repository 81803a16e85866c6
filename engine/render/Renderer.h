#pragma once
// Draws scene trees on the CPU with pixman, into the frame or into render textures.
// Walk order: a node that is not visible is skipped with its children; otherwise its children
// with z < 0, the node itself, the other children (equal z by arrival). World space has its
// origin at the bottom left, y up, one point per pixel; pixel buffers are premultiplied
// a8r8g8b8 words with rows from the top down. Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"

namespace engine {

struct DrawRecord;
class Node;
class Image;
class Texture2D;

// A rectangle of a texture mapped onto a rectangle of node space.
struct TexturedQuad {
    const Texture2D* texture = nullptr;
    Rect source;           // texture pixels, origin top left; size as drawn (unrotated)
    bool rotated = false;  // stored 90° clockwise in the texture
    Rect dest;             // node space, y up
    bool flipX = false, flipY = false;
};

class Renderer {
public:
    // The frame is the window size truncated to whole pixels (at least 1 × 1).
    explicit Renderer(const Size& frameSize);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void setFrameSize(const Size& size);
    int getFrameWidth() const;
    int getFrameHeight() const;
    // The last frame's premultiplied pixels, rows top-down (what the runners present).
    const uint32_t* getFramePixels() const;

    // Clears the frame to opaque black and makes it the target.
    void beginFrame();
    void drawScene(Node* scene);
    // Finishes the frame, then runs the work queued with runAfterFrame.
    void endFrame();
    // A straight-RGBA copy of the last frame (rows top-down); the caller owns the reference.
    Image* newFrameImage() const;

    // Bytes held by the ready-transformed sprites and the tinted copies.
    struct CacheUse {
        size_t drawBytes = 0, tintBytes = 0;
    };
    CacheUse cacheUse() const;
    // Forgets both: a screen being built has pictures of its own, and what the last one left
    // would only wait there to be pushed out.
    void purgeCaches();

    // Draws `node` and its subtree with its world transform into the current target
    // (render textures; the node's own visibility counts, its ancestors' does not).
    void drawNode(Node* node);

    // --- Targets ----------------------------------------------------------------------
    // Until popTarget, drawing lands in `texture`: world (0, 0) is its bottom-left pixel
    // corner. Refused (false) for an empty texture or one already being drawn into.
    bool pushTarget(Texture2D* texture);
    // Ends drawing into `texture` (which must be the innermost target) and marks it changed.
    void popTarget(Texture2D* texture);
    bool isDrawingInto(const Texture2D* texture) const;

    // --- Clipping (ClippingNode) ------------------------------------------------------
    // beginClip, draw the stencil, beginClipContent, draw the content, endClip: the content
    // shows only where the stencil counts (alpha above threshold·255; at a threshold of 1 or
    // more, wherever the stencil's shapes are drawn), or only where it does not when inverted.
    void beginClip(float alphaThreshold, bool inverted);
    void beginClipContent();
    void endClip();
    // True while a stencil is being drawn (clipping nodes inside a stencil do not clip).
    bool isDrawingStencil() const;

    // Runs `work` at the end of the next frame's drawing (after endFrame's compositing), or
    // at runPendingWork when frames are not drawn. Render textures save files this way.
    void runAfterFrame(std::function<void()> work);
    void runPendingWork();
    bool hasPendingWork() const;

    // Told of every primitive drawn into the frame, before it is drawn (null: nobody).
    void setDrawListener(std::function<void(const DrawRecord&)> listener);

    // Composites each frame in horizontal bands on `count` threads, this one included (1, the
    // default: all on this thread). The frame has the same pixels either way. Draws into the
    // frame are kept until the end of the frame, or until something that is not drawn in bands
    // (drawing into a render texture, a clipping node) must see them finished; that is drawn
    // on this thread. `count` is held within 1..kMaxThreads.
    static constexpr int kMaxThreads = 64;
    void setThreads(int count);
    int getThreads() const;

    // --- Primitives the nodes' draw() calls -------------------------------------------
    // Colour multiplies the texels' colour channels; opacity 0..255.
    void drawTexture(const TexturedQuad& quad, const AffineTransform& world, Color3B color, uint8_t opacity);
    void drawSolidRect(const Rect& rect, const AffineTransform& world, Color3B color, uint8_t opacity);
    // Triangles of a texture (skeleton meshes, particles): `positions` in node space, `uvs`
    // in 0..1 texture space (v down), two floats per vertex, three indices per triangle.
    // `rgba` multiplies each texel (straight colour, alpha included). Additive blending adds
    // the tinted texels to the target instead of covering it.
    void drawTexturedTriangles(const Texture2D* texture, const float* positions, const float* uvs,
                               size_t vertexCount, const uint16_t* indices, size_t indexCount,
                               const AffineTransform& world, Color4B rgba, bool additive = false);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
