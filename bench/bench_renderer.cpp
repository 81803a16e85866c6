// One representative frame at 1080 × 1920 — a full-screen background, 40 sprites (10 turned,
// 5 tinted grey, 2 half transparent), a 200-particle additive burst and a clipping node —
// drawn by the renderer, and the same quads composited straight with pixman, side by side.
// Compare the medians. A still frame lets the renderer draw its sprites from the draw cache;
// the moving variant shifts every sprite by a fraction of a pixel each frame, so that nothing
// is drawn from it (the worst case). BM_SpanTurned times the span loop alone on turned parts
// (the widest loop, the baseline, and pixman's own affine bilinear path on the same quads),
// BM_SpanScaled a magnified background through the row-blending loop and through pixman,
// BM_CopyOver the draw cache's replays (copies OVER at whole-pixel offsets), ours and pixman's.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/BilinearSpan.h"
#include "engine/render/CopySpan.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

// Builds the test picture in memory: a red ramp across, a green ramp down, and blue that wraps
// past 255 when narrowed to a byte. `^` binds looser than `/`, so the red ramp is worked out first
// and then XORed with the seed. With `roundCorners` the opaque part is an ellipse touching all
// four sides, because the distances are fractions of the width and height: a 96 × 220 texture gets
// a tall ellipse, not a circle.
Texture2D* makeTexture(int w, int h, uint32_t seed, bool roundCorners) {
    RefPtr<Image> image(new Image());
    // `new` starts with one reference and RefPtr adds its own; releasing the first leaves RefPtr
    // as sole owner, so the image goes away when the function returns.
    image->release();
    image->initWithSize(w, h);
    uint8_t* p = image->getData();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += 4) {
            // The half texel measures from texel centres, which keeps the ellipse symmetric. The
            // radius is 0.5 of the side, hence 0.25 squared.
            float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
            bool inside = !roundCorners || dx * dx + dy * dy < 0.25f;
            p[0] = uint8_t(x * 255 / w ^ seed), p[1] = uint8_t(y * 255 / h),
            p[2] = uint8_t(seed * 40 + x + y);
            p[3] = inside ? 255 : 0;
        }
    // The caller gets no reference to release, so whoever wants the texture for longer has to
    // retain it.
    Texture2D* t = Texture2D::create();
    t->initWithImage(image.get());
    return t;
}

// The scene and, for the direct path, what each quad is.
struct Frame {
    // A snapshot taken when the scene is built: moving a sprite later doesn't change its quad. The
    // texture pointer holds no reference and relies on the scene's sprites to keep it alive.
    struct Quad {
        Texture2D* texture;
        AffineTransform world;  // node → world
        Color3B color;
        uint8_t opacity;
    };
    RefPtr<Scene> scene;
    RefPtr<ParticleSystem> particles;
    RefPtr<Sprite> stencil, clipped;
    std::vector<Quad> quads;
    std::vector<Sprite*> sprites;
    // One entry for each quad that isn't white, in the order of `quads`. `drawDirect` finds them
    // by counting, so the two orders must stay in step.
    std::vector<RefPtr<Texture2D>> tinted;  // pre-tinted copies, for the direct path
};

// Builds the scene on the first call and returns the same object from then on, never freeing it.
// The three frame benchmarks share it, so one that changes it has to put it back.
Frame& frame() {
    static Frame* f = [] {
        auto* f = new Frame();
        Director::getInstance()->setWinSize(Size(kWidth, kHeight));
        // A fixed seed, set before the particles are made, so that runs draw the same burst.
        Random::getInstance().seed(11);
        f->scene = Scene::create();
        // Scaled by 1080 / 768 = 1.40625 across and 1920 / 1024 = 1.875 up, so the background is
        // magnified unevenly and covers the whole frame from its bottom left corner.
        Sprite* bg = Sprite::createWithTexture(makeTexture(768, 1024, 1, false));
        bg->setAnchorPoint(Vec2(0, 0));
        bg->setScale(float(kWidth) / 768, float(kHeight) / 1024);
        f->scene->addChild(bg);
        Texture2D* textures[4] = {makeTexture(128, 128, 2, true), makeTexture(200, 160, 3, true),
                                  makeTexture(96, 220, 4, true), makeTexture(160, 160, 5, false)};
        // Eight columns 130 apart and five rows 340 apart. The conditions overlap: 5 and 29 both
        // leave 1 when divided by 4, so the two half transparent sprites are turned as well, while
        // the tinted ones (2, 10, 18, 26, 34) all use the 96 × 220 texture and stand upright.
        for (int i = 0; i < 40; ++i) {
            Sprite* s = Sprite::createWithTexture(textures[i % 4]);
            s->setPosition(float(60 + (i % 8) * 130), float(150 + (i / 8) * 340));
            if (i % 4 == 1) s->setRotation(float(15 + i * 7));  // 10 turned
            if (i % 8 == 2) s->setColor(Color3B::GRAY);         // 5 tinted
            if (i == 5 || i == 29) s->setOpacity(128);          // 2 half transparent
            f->scene->addChild(s);
        }
        ParticleSystemConfig c;
        c.maxParticles = 200;
        c.emissionRate = 2000;
        c.life = 5;
        c.angle = 90, c.angleVar = 180;
        c.speed = 120, c.speedVar = 60;
        c.startSize = 32, c.startSizeVar = 8, c.endSize = 16;
        c.startColor = Color4F(1, 0.8f, 0.3f, 1), c.endColor = Color4F(1, 0.3f, 0.1f, 0.5f);
        c.startSpin = 0, c.endSpin = 360;
        c.additive = true;
        f->particles = ParticleSystem::createWithConfig(c, makeTexture(32, 32, 6, true));
        f->particles->setPosition(540, 960);
        f->scene->addChild(f->particles.get());
        // Half a second of simulation before anything is timed. At 2000 particles a second the
        // limit of 200 is reached after about 0.1 s, and the rest of the time spreads them out. No
        // benchmark here updates the system again, so each frame draws the same particles.
        for (int i = 0; i < 30; ++i) f->particles->update(1.0f / 60);
        f->stencil = Sprite::createWithTexture(makeTexture(300, 300, 7, true));
        ClippingNode* clip = ClippingNode::create(f->stencil.get());
        // The stencil's texels are either 0 or 255 in alpha, so the threshold only matters where
        // filtering blends the two along the edge.
        clip->setAlphaThreshold(0.5f);
        clip->setPosition(540, 1500);
        f->clipped = Sprite::createWithTexture(makeTexture(400, 400, 8, false));
        f->clipped->setRotation(10);
        clip->addChild(f->clipped.get());
        f->scene->addChild(clip);

        // The direct path's quads, in drawing order (particles and the clip are handled apart).
        f->scene->sortAllChildren();
        // Collects 41 sprites, the background among them. Only direct children are visited, so the
        // clipped sprite, a child of the clipping node, isn't included.
        for (Node* n : f->scene->getChildren()) {
            if (auto* s = dynamic_cast<Sprite*>(n)) {
                f->quads.push_back(
                    {s->getTexture(), s->getNodeToWorldTransform(), s->getColor(), s->getOpacity()});
                f->sprites.push_back(s);
            }
        }
        return f;
    }();
    return *f;
}

// --- The direct path: pixman calls only -----------------------------------------------

struct Pixman {
    // Owns one pixman reference and drops it at the end of the scope. Pass it by reference or
    // construct it in place: a copy would drop the same reference a second time.
    pixman_image_t* image;
    explicit Pixman(pixman_image_t* i) : image(i) {}
    ~Pixman() { pixman_image_unref(image); }
};

// The pixman image reads the texture's own pixels without copying them, so the texture must
// outlive it. Pixman wants the stride in bytes, hence the 4.
pixman_image_t* wrap(Texture2D* t) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, t->getPixelsWide(), t->getPixelsHigh(), t->getPixels(),
                                    t->getPixelsWide() * 4);
}

// Composites `src` (w × h texels) mapped by `world` (texel rows top-down, y up in world) over
// the bounding box.
void compositeQuad(pixman_op_t op, pixman_image_t* src, pixman_image_t* mask, pixman_image_t* dst, int w,
                   int h, const AffineTransform& world, int dstH) {
    // texel (u, v) → node (u, h − v) → world → pixel (x, dstH − y)
    AffineTransform m = AffineTransform{1, 0, 0, -1, 0, float(dstH)}.concat(world).concat(
        AffineTransform{1, 0, 0, -1, 0, float(h)});
    // `concat` applies its argument first, so the chain reads from right to left. For the
    // 300-texel stencil centred at world y 1500, texel row 0 becomes node y 300, then world y
    // 1650, then pixel row 1920 − 1650 = 270.
    Rect box = m.apply(Rect(0, 0, float(w), float(h)));
    int x0 = std::max(0, int(std::floor(box.getMinX()))), y0 = std::max(0, int(std::floor(box.getMinY())));
    int x1 = std::min(kWidth, int(std::ceil(box.getMaxX()))),
        y1 = std::min(dstH, int(std::ceil(box.getMaxY())));
    // A quad wholly outside the target ends here, before a negative width or height could reach
    // pixman.
    if (x0 >= x1 || y0 >= y1) return;
    // Pixman asks, for each target pixel, which texel to read, so it needs the opposite of the
    // drawing transform. Its rows are (a, c, tx) and (b, d, ty), and the conversion turns them
    // into fixed point.
    AffineTransform inv = m.inverse();
    pixman_f_transform ft{};
    ft.m[0][0] = inv.a, ft.m[0][1] = inv.c, ft.m[0][2] = inv.tx;
    ft.m[1][0] = inv.b, ft.m[1][1] = inv.d, ft.m[1][2] = inv.ty;
    ft.m[2][2] = 1;
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &ft);
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // x0, y0 is passed as the source origin as well as the target's, because the transform expects
    // absolute target pixels; 0, 0 would shift the picture by the box's corner. The mask's origin
    // stays at 0, 0, so a mask given here has to be a solid fill. Box pixels that map outside the
    // texture read as transparent and leave the target alone.
    pixman_image_composite32(op, src, mask, dst, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
}

// Draws the frame in the scene's order: background and sprites, the particles, then the clipped
// sprite. Both targets are cleared first, so nothing carries over from the previous iteration.
void drawDirect(Frame& f, pixman_image_t* dst, pixman_image_t* mask8) {
    pixman_color_t black{0, 0, 0, 0xffff};
    Pixman clear(pixman_image_create_solid_fill(&black));
    pixman_image_composite32(PIXMAN_OP_SRC, clear.image, nullptr, dst, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    size_t tintIndex = 0;
    for (const Frame::Quad& q : f.quads) {
        // The index moves on only for a quad that isn't white. `BM_DirectPixman` has to fill
        // `tinted` before the first call.
        Texture2D* texture = q.color == Color3B::WHITE ? q.texture : f.tinted[tintIndex++].get();
        Pixman src(wrap(texture));
        std::unique_ptr<Pixman> opacity;
        if (q.opacity < 255) {
            // Pixman's colours have 16 bits a channel, and 257 maps 255 exactly to 65535; 128
            // becomes 32896. Only the alpha of this mask counts, so its black doesn't darken the
            // sprite.
            pixman_color_t a{0, 0, 0, uint16_t(q.opacity * 257)};
            opacity = std::make_unique<Pixman>(pixman_image_create_solid_fill(&a));
        }
        compositeQuad(PIXMAN_OP_OVER, src.image, opacity ? opacity->image : nullptr, dst,
                      texture->getPixelsWide(), texture->getPixelsHigh(), q.world, kHeight);
    }
    // Particles: one additive composite each through a per-channel colour mask.
    Pixman spark(wrap(f.particles->getTexture()));
    const AffineTransform system = f.particles->getNodeToWorldTransform();
    const float side = float(f.particles->getTexture()->getPixelsWide());
    for (const auto& p : f.particles->getParticles()) {
        // Degrees become radians with the sign turned, and the scale makes the texture's side as
        // long as the particle's size.
        const float s = p.size / side, r = -p.rotation * 3.14159265f / 180;
        AffineTransform local{s * std::cos(r), s * std::sin(r), -s * std::sin(r), s * std::cos(r), 0, 0};
        // Moves the texture's middle, (side / 2, side / 2), onto the particle's position after
        // turning and scaling. The one `side` serves both axes, so the particle texture has to be
        // square.
        local.tx = p.pos.x - local.a * side / 2 - local.c * side / 2;
        local.ty = p.pos.y - local.b * side / 2 - local.d * side / 2;
        // The colour is multiplied by its alpha, as pixman expects: (1, 0.3, 0.1, 0.5) gives 32767
        // for red and 9830 for green. Components have to stay within 0 to 1 to fit 16 bits.
        pixman_color_t c{uint16_t(p.color.r * p.color.a * 65535), uint16_t(p.color.g * p.color.a * 65535),
                         uint16_t(p.color.b * p.color.a * 65535), uint16_t(p.color.a * 65535)};
        Pixman tint(pixman_image_create_solid_fill(&c));
        // Lets each channel of the mask scale the same channel of the texture. Without it only the
        // mask's alpha would be used and the sparks would lose their tint.
        pixman_image_set_component_alpha(tint.image, 1);
        compositeQuad(PIXMAN_OP_ADD, spark.image, tint.image, dst, int(side), int(side), system.concat(local),
                      kHeight);
    }
    // The clip: the stencil into an a8 mask, then the content through it.
    pixman_color_t none{0, 0, 0, 0};
    Pixman zero(pixman_image_create_solid_fill(&none));
    // The mask is kept between frames. Without this clear, the stencil's soft edge would be laid
    // over the last frame's and grow more opaque each time.
    pixman_image_composite32(PIXMAN_OP_SRC, zero.image, nullptr, mask8, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    Pixman stencil(wrap(f.stencil->getTexture()));
    // The stencil isn't a child of the clipping node, so the node's position (540, 1500) is
    // applied by hand. The a8 target keeps only alpha.
    compositeQuad(PIXMAN_OP_OVER, stencil.image, nullptr, mask8, 300, 300,
                  AffineTransform::translation(540, 1500).concat(f.stencil->getNodeToParentTransform()),
                  kHeight);
    Pixman content(wrap(f.clipped->getTexture()));
    pixman_image_set_filter(mask8, PIXMAN_FILTER_NEAREST, nullptr, 0);
    const AffineTransform contentWorld = f.clipped->getNodeToWorldTransform();
    // Content composited through the mask over the stencil's box.
    AffineTransform m = AffineTransform{1, 0, 0, -1, 0, float(kHeight)}
                            .concat(contentWorld)
                            .concat(AffineTransform{1, 0, 0, -1, 0, 400});
    AffineTransform inv = m.inverse();
    pixman_f_transform ft{};
    ft.m[0][0] = inv.a, ft.m[0][1] = inv.c, ft.m[0][2] = inv.tx;
    ft.m[1][0] = inv.b, ft.m[1][1] = inv.d, ft.m[1][2] = inv.ty;
    ft.m[2][2] = 1;
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &ft);
    pixman_image_set_transform(content.image, &t);
    pixman_image_set_filter(content.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // The stencil's box is 300 pixels wide around x 540 and row 1920 − 1500 = 420, so it starts at
    // (390, 270). Source, mask and target all use that origin: the mask is as large as the frame
    // and is read pixel for pixel. A 400-pixel square turned by 10° still covers this box. Moving
    // or resizing the clip in `frame()` means changing these numbers too.
    pixman_image_composite32(PIXMAN_OP_OVER, content.image, mask8, dst, 390, 270, 390, 270, 390, 270, 300,
                             300);
}

void BM_Renderer(benchmark::State& state) {
    Frame& f = frame();
    // Made outside the loop, so what the renderer caches in one frame is there for the next.
    Renderer renderer(Size(kWidth, kHeight));
    for (auto _ : state) {
        renderer.beginFrame();
        renderer.drawScene(f.scene.get());
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.getFramePixels());
    }
}

void BM_RendererMoving(benchmark::State& state) {
    Frame& f = frame();
    Renderer renderer(Size(kWidth, kHeight));
    std::vector<Vec2> home;
    for (Sprite* s : f.sprites) home.push_back(s->getPosition());
    int step = 0;
    for (auto _ : state) {
        ++step;
        // Offsets are added to the saved positions, not to the current ones, so they don't pile
        // up: steps 1, 2 and 3 shift x by about 0.37, 0.74 and 0.11.
        for (size_t i = 0; i < f.sprites.size(); ++i)
            f.sprites[i]->setPosition(home[i] +
                                      Vec2(std::fmod(step * 0.37f, 1.0f), std::fmod(step * 0.61f, 1.0f)));
        renderer.beginFrame();
        renderer.drawScene(f.scene.get());
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.getFramePixels());
    }
    // The scene is shared, and the next repetition reads its starting positions from it.
    for (size_t i = 0; i < f.sprites.size(); ++i) f.sprites[i]->setPosition(home[i]);
}

void BM_DirectPixman(benchmark::State& state) {
    Frame& f = frame();
    // The function runs many times, but the copies are made once; adding them again would only
    // lengthen the list. Tinting happens before the loop, so its cost isn't in the direct path's
    // time.
    if (f.tinted.empty()) {
        for (const Frame::Quad& q : f.quads) {
            if (q.color == Color3B::WHITE) continue;
            RefPtr<Texture2D> copy(Texture2D::create());
            RefPtr<Image> image(q.texture->newImage());
            image->release();
            copy->initWithImage(image.get());
            uint32_t* px = copy->getPixels();
            for (int i = 0; i < copy->getPixelsWide() * copy->getPixelsHigh(); ++i) {
                uint32_t a = px[i] >> 24, r = (px[i] >> 16) & 255, g = (px[i] >> 8) & 255, b = px[i] & 255;
                // Scales the colour channels and keeps alpha, rounding down, so a channel that was
                // no larger than its alpha stays so.
                px[i] = (a << 24) | ((r * q.color.r / 255) << 16) | ((g * q.color.g / 255) << 8) |
                        (b * q.color.b / 255);
            }
            f.tinted.push_back(copy);
        }
    }
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    // One byte a pixel, held in 32-bit words for alignment. Pixman needs a stride that is a
    // multiple of 4, which the width of 1080 satisfies. The buffers are declared before the images
    // that use them, so they are freed after them.
    std::vector<uint32_t> maskBits(size_t(kWidth) * kHeight / 4);
    Pixman dst(pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pixels.data(), kWidth * 4));
    Pixman mask(pixman_image_create_bits(PIXMAN_a8, kWidth, kHeight, maskBits.data(), kWidth));
    for (auto _ : state) {
        drawDirect(f, dst.image, mask.image);
        benchmark::DoNotOptimize(pixels.data());
    }
}

// Twelve turned, slightly magnified parts (an ellipse of texels in a transparent box, as a
// skeleton's parts are) over a full frame, by the chosen loop: 0 the widest, 1 the baseline,
// 2 pixman's general path.
void BM_SpanTurned(benchmark::State& state) {
    const int sw = 260, sh = 340;
    std::vector<uint32_t> part(size_t(sw) * sh);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            float dx = (x + 0.5f) / sw - 0.5f, dy = (y + 0.5f) / sh - 0.5f;
            uint32_t a = dx * dx + dy * dy < 0.25f ? 255u : 0u;
            if (a && (x + y) % 7 == 0) a = 160;  // some soft texels
            const uint32_t c = uint32_t(x * 255 / sw) * a / 255;
            // Each channel stays at or below alpha, as premultiplied pixels must. For a soft texel
            // at x = 130: c = 127 × 160 / 255 = 79, giving red 79, green 80 and blue 160 − 39 =
            // 121.
            part[size_t(y) * sw + x] = a ? (a << 24) | (c << 16) | ((a / 2) << 8) | (a - c / 2) : 0;
        }
    std::vector<uint32_t> frame(size_t(kWidth) * kHeight, 0xff336699u);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh, part.data(), sw * 4);
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, frame.data(), kWidth * 4);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    struct Placed {
        pixman_transform_t transform;
        int x, y, w, h;
    };
    std::vector<Placed> placed;
    long pixels = 0;
    // Angles run from 7° to 260° and scales from 1.1 to 1.65. Each part turns about its texel (0,
    // 0), not its middle, so some reach past the frame and their boxes are cut to it. All of this
    // is worked out before timing starts.
    for (int i = 0; i < 12; ++i) {
        const double angle = (7 + i * 23) * 3.14159265 / 180, scale = 1.1 + 0.05 * i;
        AffineTransform m{float(std::cos(angle) * scale),  float(std::sin(angle) * scale),
                          float(-std::sin(angle) * scale), float(std::cos(angle) * scale),
                          float(80 + (i % 3) * 300),       float(100 + (i / 3) * 420)};
        Rect box = m.apply(Rect(0, 0, float(sw), float(sh)));
        Placed p;
        p.x = std::max(0, int(std::floor(box.getMinX()))), p.y = std::max(0, int(std::floor(box.getMinY())));
        p.w = std::min(kWidth, int(std::ceil(box.getMaxX()))) - p.x;
        p.h = std::min(kHeight, int(std::ceil(box.getMaxY()))) - p.y;
        AffineTransform inv = m.inverse();
        pixman_f_transform ft{};
        ft.m[0][0] = inv.a, ft.m[0][1] = inv.c, ft.m[0][2] = inv.tx;
        ft.m[1][0] = inv.b, ft.m[1][1] = inv.d, ft.m[1][2] = inv.ty;
        ft.m[2][2] = 1;
        pixman_transform_from_pixman_f_transform(&p.transform, &ft);
        placed.push_back(p);
        // Adds the part's whole scaled box, transparent corners included: about 106,964 for the
        // first (260 × 340 × 1.21). The sum is the same for all three loops, which makes their
        // figures comparable.
        pixels += long(sw * sh * scale * scale);
    }
    for (auto _ : state) {
        for (const Placed& p : placed) {
            if (state.range(0) == 2) {
                // The parts share one source image, so its transform is set again before each
                // composite.
                pixman_image_set_transform(src, &p.transform);
                pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, p.x, p.y, 0, 0, p.x, p.y, p.w,
                                         p.h);
                continue;
            }
            BilinearOverSpan span;
            // Strides here count pixels, where pixman's count bytes. sourceX and sourceY carry the
            // box's corner, the same origin the pixman call gets.
            span.source = part.data(), span.sourceStride = sw, span.sourceWidth = sw, span.sourceHeight = sh;
            span.transform = p.transform, span.sourceX = p.x, span.sourceY = p.y;
            span.target = frame.data(), span.targetStride = kWidth;
            span.x = p.x, span.y = p.y, span.width = p.w, span.height = p.h;
            compositeBilinearOver(span, state.range(0) == 0 ? SpanLoop::Best : SpanLoop::Baseline);
        }
        benchmark::DoNotOptimize(frame.data());
    }
    // Nanoseconds per pixel of the parts as drawn.
    state.counters["ns_per_px"] = benchmark::Counter(
        double(pixels) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    pixman_image_unref(dst);
    pixman_image_unref(src);
}

// A background magnified to the frame's width by 0 the row-blending loop or 1 pixman's scaled
// bilinear path, over all 1920 rows or over 150 (which stay in the core's cache: the gap between
// the two is the memory traffic), replacing the target with the edges repeated or, third
// argument 1, OVER it with no repeat.
void BM_SpanScaled(benchmark::State& state) {
    const int sw = 600, sh = 1000;
    std::vector<uint32_t> picture(size_t(sw) * sh);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
            picture[size_t(y) * sw + x] = 0xff000000u | uint32_t(x * 7 ^ y * 3) * 0x010101u;
    std::vector<uint32_t> frame(size_t(kWidth) * kHeight);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh, picture.data(), sw * 4);
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, frame.data(), kWidth * 4);
    pixman_f_transform ft{};
    // Target to source again, so magnifying gives factors below 1: 600 / 1080 ≈ 0.556 and 1000 /
    // 1920 ≈ 0.521. Target column 540 reads near source column 300, and 150 target rows need only
    // about 78 source rows.
    ft.m[0][0] = double(sw) / kWidth, ft.m[1][1] = double(sh) / kHeight, ft.m[2][2] = 1;
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &ft);
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    const bool over = state.range(2) == 1;
    pixman_image_set_repeat(src, over ? PIXMAN_REPEAT_NONE : PIXMAN_REPEAT_PAD);
    BilinearOverSpan span;
    span.source = picture.data(), span.sourceStride = sw, span.sourceWidth = sw, span.sourceHeight = sh;
    span.transform = t, span.target = frame.data(), span.targetStride = kWidth;
    span.width = kWidth, span.height = int(state.range(1)), span.padEdges = !over, span.replace = !over;
    for (auto _ : state) {
        // If `scaledSpanSupported` turns the span down, argument 0 is timed on pixman's path too,
        // and the two arguments then give much the same figure.
        if (state.range(0) == 0 && scaledSpanSupported(span))
            compositeBilinearScaled(span);
        else
            pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kWidth,
                                     int(state.range(1)));
        benchmark::DoNotOptimize(frame.data());
    }
    // The rate is pixels × 1e-9 × iterations / seconds, and inverting it gives nanoseconds a
    // pixel. For 150 rows the value is 162,000 × 1e-9, so an iteration of 0.162 ms shows as 1.
    state.counters["ns_per_px"] =
        benchmark::Counter(double(kWidth) * double(state.range(1)) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    pixman_image_unref(dst);
    pixman_image_unref(src);
}

// Thirty pictures as the draw cache holds them (an opaque ellipse with soft texels in a
// transparent box), copied OVER a full frame at whole-pixel offsets: 0 our loop, 1 pixman's.
void BM_CopyOver(benchmark::State& state) {
    const int sw = 320, sh = 400;
    std::vector<uint32_t> picture(size_t(sw) * sh);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            float dx = (x + 0.5f) / sw - 0.5f, dy = (y + 0.5f) / sh - 0.5f, r = dx * dx + dy * dy;
            // Alpha falls from 255 at r = 0.2 to 0 at r = 0.25; at 0.225 it is about 127. The
            // colours are fractions of alpha, so the pixels are premultiplied.
            uint32_t a = r < 0.2f ? 255u : r < 0.25f ? uint32_t((0.25f - r) * 5100) : 0u;
            picture[size_t(y) * sw + x] = a ? (a << 24) | (a / 2 << 16) | (a / 3 << 8) | (a / 4) : 0;
        }
    // Distinct copies, so that the source is read from memory as the cache's entries are.
    std::vector<std::vector<uint32_t>> entries(30, picture);
    std::vector<uint32_t> frame(size_t(kWidth) * kHeight, 0xff446688u);
    std::vector<pixman_image_t*> sources;
    for (auto& e : entries)
        sources.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh, e.data(), sw * 4));
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, frame.data(), kWidth * 4);
    // Where `copySpanSupported` says no, argument 0 runs pixman's copy as well.
    const bool ours = state.range(0) == 0 && copySpanSupported();
    for (auto _ : state) {
        for (int i = 0; i < 30; ++i) {
            // The last column ends at 760 + 320 = 1080 and the last row at 1450 + 400 = 1850, so
            // every picture lies fully inside the frame and the counter's 30 × 320 × 400 pixels
            // are all copied. Neighbours overlap by 130 columns and 110 rows. A wider spacing
            // would make our loop clip and break that count.
            const int x = (i % 5) * 190, y = (i / 5) * 290;
            if (ours) {
                CopyOverSpan span;
                span.source = entries[size_t(i)].data(), span.sourceStride = sw;
                // The target pointer already stands on the picture's top left pixel, so the span
                // needs no x or y.
                span.target = frame.data() + size_t(y) * kWidth + size_t(x), span.targetStride = kWidth;
                span.width = std::min(sw, kWidth - x), span.height = std::min(sh, kHeight - y);
                compositeCopyOver(span);
            } else {
                pixman_image_composite32(PIXMAN_OP_OVER, sources[size_t(i)], nullptr, dst, 0, 0, 0, 0, x, y,
                                         sw, sh);
            }
        }
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["ns_per_px"] = benchmark::Counter(
        30.0 * sw * sh * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    for (pixman_image_t* image : sources) pixman_image_unref(image);
    pixman_image_unref(dst);
}

}  // namespace

// Only the aggregates of the nine repetitions are printed, the median among them, so one disturbed
// run has little effect on the comparison.
BENCHMARK(BM_Renderer)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RendererMoving)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DirectPixman)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_SpanTurned)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// Arguments: loop, rows, OVER. They come in pairs that differ only in the loop, so each line is to
// be read against its neighbour.
BENCHMARK(BM_SpanScaled)
    ->Args({0, 1920, 0})
    ->Args({1, 1920, 0})
    ->Args({0, 150, 0})
    ->Args({1, 150, 0})
    ->Args({0, 1920, 1})
    ->Args({1, 1920, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CopyOver)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
