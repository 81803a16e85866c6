#include "engine/render/Renderer.h"

#include "engine/render/Image.h"

namespace engine {

// Placeholder until the pixman renderer lands.
Renderer::Renderer(const Size&) {}
Renderer::~Renderer() = default;
void Renderer::setFrameSize(const Size&) {}
void Renderer::beginFrame() {}
void Renderer::drawScene(Node*) {}
void Renderer::endFrame() {}
Image* Renderer::newFrameImage() const { return new Image(); }
void Renderer::drawTexture(const TexturedQuad&, const AffineTransform&, Color3B, uint8_t) {}
void Renderer::drawSolidRect(const Rect&, const AffineTransform&, Color3B, uint8_t) {}
void Renderer::drawTexturedTriangles(const Texture2D*, const float*, const float*, size_t, const uint16_t*, size_t,
                                     const AffineTransform&, Color4B, bool) {}

}  // namespace engine
