/*
 * Turns draw calls into pixels on a stack of targets, with the frame at the bottom and textures,
 * stencils and clip layers above it. Each primitive maps its geometry through the current target's
 * worldToPixel, then is composited at once or, while recording() holds, kept in FrameBands until
 * flush(). Code that changes pixels the kept draws use has to flush first. Clips have a stack of
 * their own: beginClip() pushes a mask target, beginClipContent() swaps it for a layer, and
 * endClip() composites that layer through the mask. endFrame() completes the frame and then runs
 * deferred work.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Compositor.h"
#include "engine/render/DrawCache.h"
#include "engine/render/DrawRecord.h"
#include "engine/render/FrameBands.h"
#include "engine/render/Image.h"
#include "engine/render/PixmanHandle.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TintCache.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

constexpr int kMaxSide = 16384;

int framePixels(float v) {
    // Tested before the cast, as converting NaN or infinity to int is undefined; sizes below 1 end
    // up as 1.
    if (!std::isfinite(v)) return 1;
    return std::clamp(int(v), 1, kMaxSide);
}

// Pixel storage whose memory is kept between uses of different sizes.
struct Surface {
    std::vector<uint32_t> storage;
    PixmanImage image;
    pixman_format_code_t format = PIXMAN_a8r8g8b8;
    int width = 0, height = 0;

    // Makes the surface `w`×`h`; returns true when it had to be remade (and is then zeroed).
    bool ensure(pixman_format_code_t f, int w, int h) {
        if (image && f == format && w == width && h == height) return false;
        // The old image points into storage, so it is released before assign() can move that
        // memory.
        image.reset();
        // pixman wants rows of whole 32-bit words: an a8 mask 5 pixels wide needs 40 bits, which
        // rounds up to 2 words, or 8 bytes.
        int strideBytes = ((w * PIXMAN_FORMAT_BPP(f) + 31) / 32) * 4;
        size_t words = size_t(strideBytes / 4) * size_t(h);
        storage.assign(words, 0);
        image.reset(pixman_image_create_bits(f, w, h, storage.data(), strideBytes));
        format = f, width = w, height = h;
        return true;
    }
    void zero() { std::fill(storage.begin(), storage.end(), 0u); }
};

// World y runs up and pixel y runs down, so y becomes height - y: at height 100, world y 0 maps to
// 100, the bottom edge.
Affine2D bottomUp(int height) {
    return {1, 0, 0, -1, 0, double(height)};
}

// The affine map sending the three texel points `t` to the pixel points `q`; false when the
// texel triangle is degenerate.
bool solveAffine(const PointD t[3], const PointD q[3], Affine2D& out) {
    double ux = t[1].x - t[0].x, uy = t[1].y - t[0].y, vx = t[2].x - t[0].x, vy = t[2].y - t[0].y;
    double det = ux * vy - vx * uy;
    // The determinant is twice the signed area of the texel triangle; near zero its inverse would
    // blow up.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
    double px = q[1].x - q[0].x, py = q[1].y - q[0].y, rx = q[2].x - q[0].x, ry = q[2].y - q[0].y;
    // L · [u v] = [p r]  →  L = [p r] · [u v]⁻¹
    double ia = vy / det, ib = -uy / det, ic = -vx / det, id = ux / det;
    out.a = px * ia + rx * ib;
    out.c = px * ic + rx * id;
    out.b = py * ia + ry * ib;
    out.d = py * ic + ry * id;
    // The translation is what remains to bring the first texel point onto q[0] once the linear
    // part is applied.
    out.tx = q[0].x - (out.a * t[0].x + out.c * t[0].y);
    out.ty = q[0].y - (out.b * t[0].x + out.d * t[0].y);
    // One NaN or infinite term makes the whole sum non-finite, so a single test covers all six
    // values.
    return std::isfinite(out.a + out.b + out.c + out.d + out.tx + out.ty);
}

bool sameMap(const Affine2D& m, const Affine2D& n) {
    // The tolerance grows with the size of p: for a translation of 100, a difference of up to 1e-4
    // * 101 = 0.0101 still counts as equal.
    auto close = [](double p, double q, double eps) { return std::fabs(p - q) <= eps * (1 + std::fabs(p)); };
    return close(m.a, n.a, 1e-5) && close(m.b, n.b, 1e-5) && close(m.c, n.c, 1e-5) && close(m.d, n.d, 1e-5) &&
           close(m.tx, n.tx, 1e-4) && close(m.ty, n.ty, 1e-4);
}

// Two triangles whose texel corners are the whole texture's four corners, split along a
// diagonal: drawn as the whole image (a particle or a region quad).
bool coversWholeTexture(const PointD uv[6]) {
    // Snaps a coordinate within 1e-6 of 0 or 1 to that corner; any other value, NaN included,
    // rules the whole texture out.
    auto corner = [](double v, int& out) {
        if (std::fabs(v) < 1e-6)
            out = 0;
        else if (std::fabs(v - 1) < 1e-6)
            out = 1;
        else
            return false;
        return true;
    };
    int cu[6], cv[6];
    for (int i = 0; i < 6; ++i)
        if (!corner(uv[i].x, cu[i]) || !corner(uv[i].y, cv[i])) return false;
    // Numbers the corners (0,0), (0,1), (1,0) and (1,1) as 0 to 3, so the opposite pairs are 0
    // with 3 and 1 with 2.
    auto key = [&](int i) { return cu[i] * 2 + cv[i]; };
    // Triangles on corners 0, 1, 3 and 0, 2, 3 have masks 1011 and 1101: their union is 1111, all
    // corners, and their intersection is 1001, a diagonal.
    int seen = 0, sharedMask = 0;
    for (int tri = 0; tri < 2; ++tri) {
        int mask = 0;
        for (int k = 0; k < 3; ++k) mask |= 1 << key(tri * 3 + k);
        // Fewer than three bits means the triangle names a corner twice and has no area.
        if (__builtin_popcount(unsigned(mask)) != 3) return false;
        sharedMask = tri == 0 ? mask : (sharedMask & mask);
        seen |= mask;
    }
    // All four corners used; the shared edge joins opposite corners (0,0)-(1,1) or (0,1)-(1,0).
    return seen == 0xF && (sharedMask == ((1 << 0) | (1 << 3)) || sharedMask == ((1 << 1) | (1 << 2)));
}

}  // namespace

// Holds the target and clip stacks, the surfaces reused between frames and the caches. Once the
// constructor has run, the first target is the frame and it is not popped, which is why current()
// can use back() without a check.
struct Renderer::Impl {
    enum class Role { Frame, Texture, Stencil, ClipContent };
    struct Entry {
        RenderTarget target;
        Role role = Role::Frame;
        Texture2D* texture = nullptr;  // Role::Texture
        PixmanImage ownedImage;        // the image wrapping a texture's pixels
    };
    // One open clip. depth is the size of the target stack before the clip's stencil was pushed,
    // and so the index of that stencil's entry; abandonClips() uses it to find clips whose targets
    // are gone. A passThrough clip pushes no target and exists only so that begin and end calls
    // pair up.
    struct Clip {
        bool passThrough = false;
        bool inverted = false;
        PixelBox region;  // of the parent target
        size_t depth = 0;
        Surface* mask = nullptr;  // its stencil
        bool overFrame = false;   // drawn while the frame's draws are kept: mask and layer are kept[kept]
        size_t kept = 0;
        bool recorded = false;  // its content and compositing are kept for the bands
    };

    int width = 1, height = 1;
    Surface frame;
    std::vector<Entry> targets;
    std::vector<Clip> clips;
    // Held by pointer so that growing a pool does not move the surfaces, whose addresses
    // Clip::mask keeps.
    std::vector<std::unique_ptr<Surface>> masks, layers;  // by clip depth
    // Clips over the frame while its draws are kept each have their own mask and layer, in use
    // until the bands are done: [0, keptClips) are taken.
    static constexpr size_t kMaxKeptClips = 6;
    std::vector<std::unique_ptr<Surface>> keptMasks, keptLayers;
    size_t keptClips = 0;
    Compositor compositor;
    TintCache tints;
    DrawCache drawCache;
    // Images wrapping whole textures' pixels, most recently used first.
    struct Wrapped {
        uint64_t id = 0;
        const uint32_t* pixels = nullptr;
        int width = 0, height = 0;
        PixmanImage image;
    };
    std::vector<Wrapped> wrapped;
    std::vector<std::function<void()>> pending;
    // Scratch for drawTexturedTriangles(), cleared at each call but keeping its memory; it holds
    // three pixel points per triangle.
    std::vector<PointD> trianglePoints;
    // A run of consecutive triangles sharing one texel-to-pixel map. first and count are in
    // triangles, so they are multiplied by 3 to index trianglePoints.
    struct Group {
        Affine2D map;
        size_t first = 0, count = 0;
        PointD uv[6];
    };
    std::vector<Group> groups;
    // Set by the first attempt to draw a texture into itself, so the message does not repeat at
    // each frame.
    bool loggedSelfDraw = false;
    std::function<void(const DrawRecord&)> listener;
    std::unique_ptr<FrameBands> bands;  // null: one thread
    bool inFrame = false;

    // True while draws into the frame are kept for compositing in bands.
    // So are those into the content of a clip over the frame.
    bool recording() const {
        if (!bands || !inFrame) return false;
        if (targets.size() == 1) return true;
        // Stencils, nested clips and texture targets all fall outside this condition, so their
        // draws are composited at once.
        return targets.size() == 2 && targets.back().role == Role::ClipContent && clips.size() == 1 &&
               clips.back().recorded;
    }
    // Composites the kept draws, before anything else reads or writes the frame or a texture.
    void flush() {
        if (!bands || bands->empty()) return;
        bands->flush(targets.front().target);
        keptClips = 0;  // but for the one still open
        for (const Clip& c : clips)
            if (c.overFrame) keptClips = c.kept + 1;
        // Evicted entries were held only for the draws just composited, so they can go now.
        drawCache.dropEvicted();
        tints.dropEvicted();
    }
    void drawImage(RenderTarget& target, pixman_image_t* image, int width, int height,
                   const Affine2D& toPixel, const PointD* triangles, size_t triangleCount, bool antialias,
                   Color4B tint, BlendMode blend, SourceHints hints) {
        if (recording())
            bands->addImage(image, width, height, toPixel, triangles, triangleCount, antialias, tint, blend,
                            hints);
        else
            compositor.drawImage(target, image, width, height, toPixel, triangles, triangleCount, antialias,
                                 tint, blend, hints);
    }
    void keep(const Texture2D* texture) {
        // Has to accompany each draw that reads the texture's own pixels, since a kept draw reads
        // them after the caller has returned.
        if (recording()) bands->keep(const_cast<Texture2D*>(texture));
    }

    // True when a listener wants to hear of draws into the current target (the frame).
    bool reporting() const {
        // The whole stack is searched because a clip opened inside a texture target is not drawing
        // to the screen either.
        if (!listener || targets.back().role == Role::Stencil) return false;
        return std::none_of(targets.begin(), targets.end(),
                            [](const Entry& e) { return e.role == Role::Texture; });
    }

    // Tells the listener of a picture mapped by `map`, touching the pixels of `bounds` (x, y)
    // pairs in frame pixels.
    void report(const Texture2D& texture, int x, int y, int w, int h, const Affine2D& map, Color4B tint,
                bool additive, const PointD* bounds, size_t count) {
        DrawRecord r;
        // pixels starts at the rectangle's first texel while stride stays that of the full
        // texture: x = 3, y = 2 in a texture 64 wide is texel 2 * 64 + 3 = 131.
        r.stride = texture.getPixelsWide();
        r.pixels = texture.getPixels() + size_t(y) * size_t(r.stride) + size_t(x);
        r.width = w, r.height = h;
        r.a = map.a, r.b = map.b, r.c = map.c, r.d = map.d, r.tx = map.tx, r.ty = map.ty;
        r.tint = tint;
        r.additive = additive;
        setBounds(r, bounds, count);
        listener(r);
    }
    // Rounds the extent outward to whole pixels and clamps it to the frame: 2.3 to 7.1 becomes 2
    // to 8, and a shape wholly off one side gets an empty box. Reads points[0] unconditionally, so
    // count must be at least 1.
    void setBounds(DrawRecord& r, const PointD* points, size_t count) const {
        double minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
        for (size_t i = 1; i < count; ++i) {
            minX = std::min(minX, points[i].x), maxX = std::max(maxX, points[i].x);
            minY = std::min(minY, points[i].y), maxY = std::max(maxY, points[i].y);
        }
        auto clampTo = [](double v, int limit) { return int(std::clamp(v, 0.0, double(limit))); };
        r.x0 = clampTo(std::floor(minX), width), r.x1 = clampTo(std::ceil(maxX), width);
        r.y0 = clampTo(std::floor(minY), height), r.y1 = clampTo(std::ceil(maxY), height);
    }

    // Closes whatever was left open and sets the frame entry up again. The upper targets go
    // through popEntry() so that their textures are still marked changed, and depth 0 then matches
    // every clip.
    void resetTargets() {
        while (targets.size() > 1) popEntry();
        abandonClips(0);
        if (targets.empty()) targets.emplace_back();
        Entry& e = targets.front();
        e.role = Role::Frame;
        // Starts from a fresh RenderTarget so that no state from the previous frame stays set.
        e.target = RenderTarget{};
        e.target.kind = RenderTarget::Kind::Colour;
        e.target.image = frame.image.get();
        e.target.width = width;
        e.target.height = height;
        e.target.worldToPixel = bottomUp(height);
    }

    void ensureFrame() {
        // ensure() zeroes a remade surface, which would be transparent, while the frame starts as
        // opaque black. The frame entry's pointer is renewed as well, because the image it named
        // has been released.
        if (frame.ensure(PIXMAN_a8r8g8b8, width, height)) {
            std::fill(frame.storage.begin(), frame.storage.end(), 0xff000000u);
            if (!targets.empty()) targets.front().target.image = frame.image.get();
        }
    }

    void popEntry() {
        Entry& e = targets.back();
        // The pixels were written through a pixman image laid over the texture's memory, so the
        // texture has to be told; the draw cache goes by its version.
        if (e.role == Role::Texture && e.texture) e.texture->markChanged();
        targets.pop_back();
    }

    RenderTarget& current() { return targets.back().target; }

    // Drops clips left open at or above target depth `depth`, zeroing their masks.
    void abandonClips(size_t depth) {
        if (bands && std::any_of(clips.begin(), clips.end(),
                                 [depth](const Clip& c) { return c.recorded && c.depth >= depth; })) {
            flush();  // its kept content must not land in the layer of a later clip
            bands->drawIntoLayer(nullptr, 0, 0);
        }
        while (!clips.empty() && clips.back().depth >= depth) {
            // endClip() will not run for this clip, and the next user of the mask relies on
            // finding it zeroed.
            if (clips.back().mask) clips.back().mask->zero();
            clips.pop_back();
        }
    }

    // Finds or makes the image wrapping a texture's pixels. The pixel pointer and size are
    // compared along with the id, so a texture whose storage was replaced does not match its old
    // wrapper. The list owns the image; callers must not release it.
    pixman_image_t* wholeImage(const Texture2D& texture) {
        for (size_t i = 0; i < wrapped.size(); ++i) {
            Wrapped& w = wrapped[i];
            if (w.id == texture.getUniqueId() && w.pixels == texture.getPixels() &&
                w.width == texture.getPixelsWide() && w.height == texture.getPixelsHigh()) {
                // Moves entry i to the front and the ones before it back by one: with i = 2, A B C
                // D becomes C A B D.
                if (i) std::rotate(wrapped.begin(), wrapped.begin() + long(i), wrapped.begin() + long(i) + 1);
                return wrapped.front().image.get();
            }
        }
        Wrapped w{
            texture.getUniqueId(), texture.getPixels(), texture.getPixelsWide(), texture.getPixelsHigh(), {}};
        w.image.reset(pixman_image_create_bits(PIXMAN_a8r8g8b8, w.width, w.height,
                                               const_cast<uint32_t*>(texture.getPixels()), w.width * 4));
        if (!w.image) return nullptr;
        // The list holds at most 32 wrappers, and the last one is the least recently used.
        if (wrapped.size() >= 32) wrapped.pop_back();
        wrapped.insert(wrapped.begin(), std::move(w));
        return wrapped.front().image.get();
    }

    // The texels to composite for a texture rectangle and tint; `holder` keeps a wrapper alive.
    pixman_image_t* sourceFor(const Texture2D& texture, int x, int y, int w, int h, Color3B colour,
                              PixmanImage& holder) {
        if (colour != Color3B::WHITE) return tints.get(texture, x, y, w, h, colour);
        if (x == 0 && y == 0 && w == texture.getPixelsWide() && h == texture.getPixelsHigh())
            return wholeImage(texture);
        // Points into the texture's own memory at the rectangle's first texel and keeps the full
        // row stride, so no texels are copied. The image lives only as long as holder does.
        holder.reset(pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h,
                                              const_cast<uint32_t*>(texture.getPixels()) +
                                                  size_t(y) * size_t(texture.getPixelsWide()) + size_t(x),
                                              texture.getPixelsWide() * 4));
        return holder.get();
    }

    // Draws a sprite quad through the draw cache when it is drawn the same way again; false
    // when the caller should draw it directly.
    bool drawCached(RenderTarget& target, const Texture2D& texture, int x, int y, int w, int h,
                    Color3B colour, const Affine2D& toPixel, uint8_t opacity, SourceHints hints) {
        // Splits the position into whole pixels and a fraction, because a move by whole pixels
        // leaves the rendered picture unchanged: tx 12.25 and 57.25 both give 0.25 in the key and
        // share one entry.
        const double ix = std::floor(toPixel.tx), iy = std::floor(toPixel.ty);
        if (!std::isfinite(ix) || !std::isfinite(iy) || std::fabs(ix) > 1e8 || std::fabs(iy) > 1e8)
            return false;
        DrawCache::Key key{texture.getUniqueId(),
                           texture.getVersion(),
                           x,
                           y,
                           w,
                           h,
                           colour,
                           toPixel.a,
                           toPixel.b,
                           toPixel.c,
                           toPixel.d,
                           toPixel.tx - ix,
                           toPixel.ty - iy};
        DrawCache::Entry* entry = drawCache.find(key);
        if (!entry) {
            // The cache decides here whether the key deserves a stored picture; until it agrees,
            // the caller draws directly.
            if (!drawCache.offer(key)) return false;
            Affine2D local = toPixel;
            local.tx -= ix;
            local.ty -= iy;
            PointD corners[4] = {local.apply({0, 0}), local.apply({double(w), 0}),
                                 local.apply({double(w), double(h)}), local.apply({0, double(h)})};
            double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
            for (const PointD& p : corners) {
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
            // Negated so that NaN extents are refused too, before the casts to int below.
            if (!(maxX - minX < kMaxSide && maxY - minY < kMaxSide)) return false;
            // Rounds outward so that antialiased edges fit: corners from -0.3 to 9.6 give bx = -1
            // and bw = 10 + 1 = 11.
            const int bx = int(std::floor(minX)), by = int(std::floor(minY));
            const int bw = int(std::ceil(maxX)) - bx, bh = int(std::ceil(maxY)) - by;
            entry = drawCache.insert(key, bw, bh, bx, by);
            if (!entry) return false;
            PixmanImage holder;
            pixman_image_t* source = sourceFor(texture, x, y, w, h, colour, holder);
            if (!source) return false;
            RenderTarget canvas;
            canvas.image = entry->image.get();
            canvas.width = bw;
            canvas.height = bh;
            // Goes straight to the compositor, since the stored picture must exist before it can
            // be drawn below. It is rendered at full opacity, which is not part of the key, so a
            // fading sprite keeps using one entry.
            compositor.drawImage(canvas, source, w, h, Affine2D::translation(-bx, -by).concat(local), nullptr,
                                 0, true, Color4B(255, 255, 255, 255), BlendMode::Normal, hints);
            // Measured on the result and not taken from the hints: an opaque texture drawn rotated
            // or at a fraction of a pixel has soft edges.
            entry->opaque = std::all_of(entry->pixels.begin(), entry->pixels.end(),
                                        [](uint32_t px) { return (px >> 24) == 255; });
        }
        SourceHints cached;
        cached.opaque = entry->opaque;
        // Only a translation is left, by the whole pixels plus the entry's origin; opacity is
        // applied here.
        drawImage(target, entry->image.get(), entry->width, entry->height,
                  Affine2D::translation(ix + entry->originX, iy + entry->originY), nullptr, 0, true,
                  Color4B(255, 255, 255, opacity), BlendMode::Normal, cached);
        return true;
    }

    Surface& surfaceAt(std::vector<std::unique_ptr<Surface>>& pool, size_t depth) {
        while (pool.size() <= depth) pool.push_back(std::make_unique<Surface>());
        return *pool[depth];
    }
};

Renderer::Renderer(const Size& frameSize) : _impl(std::make_unique<Impl>()) {
    _impl->width = framePixels(frameSize.width);
    _impl->height = framePixels(frameSize.height);
    // The frame surface has to exist before resetTargets() puts its image into the first entry.
    _impl->ensureFrame();
    _impl->resetTargets();
}

Renderer::~Renderer() = default;

void Renderer::setFrameSize(const Size& size) {
    int w = framePixels(size.width), h = framePixels(size.height);
    if (w == _impl->width && h == _impl->height) return;
    // The kept draws belong to the old frame image, which ensureFrame() is about to release.
    _impl->flush();
    _impl->width = w;
    _impl->height = h;
    _impl->ensureFrame();
    _impl->resetTargets();
}

int Renderer::getFrameWidth() const {
    return _impl->width;
}
int Renderer::getFrameHeight() const {
    return _impl->height;
}
// Premultiplied pixels in top-down rows without padding. They are complete only after endFrame(),
// which composites the kept draws and settles the owed clear; a change of frame size invalidates
// the pointer.
const uint32_t* Renderer::getFramePixels() const {
    return _impl->frame.storage.data();
}

void Renderer::beginFrame() {
    if (_impl->targets.size() > 1)
        log("render", "a frame began inside %zu unfinished targets; they were closed",
            _impl->targets.size() - 1);
    _impl->flush();
    _impl->ensureFrame();
    _impl->resetTargets();
    _impl->drawCache.nextFrame();
    _impl->inFrame = true;
    if (_impl->bands) _impl->bands->prepare();
    // Draws kept for the bands may still read entries the caches push out meanwhile.
    _impl->drawCache.keepEvicted(_impl->bands != nullptr);
    _impl->tints.keepEvicted(_impl->bands != nullptr);
    RenderTarget& frame = _impl->targets.front().target;
    // The clear to opaque black is only noted here. endFrame() calls resolveClear() for one still
    // owed, so a frame without draws ends up black and does not show the previous picture.
    frame.pendingClear = true;
    frame.clearPixel = 0xff000000u;
}

Renderer::CacheUse Renderer::cacheUse() const {
    return {_impl->drawCache.bytes(), _impl->tints.bytes()};
}

void Renderer::purgeCaches() {
    _impl->drawCache.clear();
    _impl->tints.clear();
}

void Renderer::drawScene(Node* scene) {
    if (scene) scene->visit(*this, AffineTransform::identity());
}

void Renderer::endFrame() {
    if (_impl->targets.size() > 1) {
        log("render", "a frame ended inside %zu unfinished targets; they were closed",
            _impl->targets.size() - 1);
        _impl->resetTargets();
    }
    // The order matters: kept draws may read evicted cache entries, so they are composited before
    // the caches stop holding those, and the pending work comes last so that it sees a finished
    // frame.
    _impl->flush();
    _impl->inFrame = false;
    _impl->drawCache.keepEvicted(false);
    _impl->tints.keepEvicted(false);
    Compositor::resolveClear(_impl->targets.front().target);
    runPendingWork();
}

Image* Renderer::newFrameImage() const {
    auto* image = new Image();
    // When its storage cannot be set up, the image is returned as it is, not null.
    if (!image->initWithSize(_impl->width, _impl->height)) return image;
    uint8_t* out = image->getData();
    for (uint32_t px : _impl->frame.storage) {
        uint32_t a = px >> 24;
        // Undoes the premultiplication, rounding to nearest: channel 64 at alpha 128 gives (16320
        // + 64) / 128 = 128. The cap handles a channel larger than its alpha, and alpha 0 gives 0
        // without dividing.
        auto straight = [a](uint32_t c) {
            return a ? uint8_t(std::min<uint32_t>(255, (c * 255 + a / 2) / a)) : 0;
        };
        *out++ = straight((px >> 16) & 255);
        *out++ = straight((px >> 8) & 255);
        *out++ = straight(px & 255);
        *out++ = uint8_t(a);
    }
    return image;
}

void Renderer::drawNode(Node* node) {
    if (!node) return;
    // visit() takes the parent's world transform, not the node's own; a node without a parent is
    // drawn as a root.
    Node* parent = node->getParent();
    node->visit(*this, parent ? parent->getNodeToWorldTransform() : AffineTransform::identity());
}

// --- Targets ---------------------------------------------------------------------------

bool Renderer::pushTarget(Texture2D* texture) {
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
        log("render", "cannot draw into an empty texture");
        return false;
    }
    // A texture may be on the stack only once, because popTarget() identifies the entry to close
    // by its texture.
    if (isDrawingInto(texture)) {
        log("render", "a texture is already being drawn into");
        return false;
    }
    // The frame's kept draws may read this texture as it is now.
    _impl->flush();
    Impl::Entry entry;
    entry.role = Impl::Role::Texture;
    entry.texture = texture;
    entry.ownedImage.reset(pixman_image_create_bits(PIXMAN_a8r8g8b8, texture->getPixelsWide(),
                                                    texture->getPixelsHigh(), texture->getPixels(),
                                                    texture->getPixelsWide() * 4));
    if (!entry.ownedImage) return false;
    entry.target.kind = RenderTarget::Kind::Colour;
    // This raw pointer stays valid when the entry is moved onto the stack, since moving the owning
    // handle does not move the image.
    entry.target.image = entry.ownedImage.get();
    entry.target.width = texture->getPixelsWide();
    entry.target.height = texture->getPixelsHigh();
    entry.target.worldToPixel = bottomUp(texture->getPixelsHigh());
    entry.target.texture = texture;
    _impl->targets.push_back(std::move(entry));
    return true;
}

void Renderer::popTarget(Texture2D* texture) {
    auto& targets = _impl->targets;
    // The search starts above the frame entry, which is never a candidate. Finding nothing leaves
    // the stack untouched.
    auto it = std::find_if(targets.begin() + 1, targets.end(), [texture](const Impl::Entry& e) {
        return e.role == Impl::Role::Texture && e.texture == texture;
    });
    if (it == targets.end()) {
        log("render", "end of drawing into a texture that was not begun");
        return;
    }
    if (it + 1 != targets.end()) log("render", "drawing into a texture ended inside unfinished clipping");
    // Everything from the texture's entry upward goes: with the frame, a texture and an open
    // stencil on the stack, keep is 1 and the upper two are popped.
    size_t keep = size_t(it - targets.begin());
    while (targets.size() > keep) _impl->popEntry();
    // Clips opened inside the texture are gone with it.
    _impl->abandonClips(keep);
}

bool Renderer::isDrawingInto(const Texture2D* texture) const {
    if (!texture) return false;
    // Stencil and content entries copy their parent's target, texture pointer included, so the
    // texture is recognised through open clips as well.
    for (const Impl::Entry& e : _impl->targets)
        if (e.target.texture == texture) return true;
    return false;
}

// --- Clipping --------------------------------------------------------------------------

void Renderer::beginClip(float alphaThreshold, bool inverted) {
    Impl& m = *_impl;
    // A clip over the frame is kept for the bands (its stencil is drawn now, on this thread);
    // others are drawn on this thread over finished draws.
    const bool overFrame = m.bands && m.inFrame && m.targets.size() == 1;
    // Once six kept clips are taken, everything kept so far is composited, which frees their masks
    // and layers for this one.
    if (!overFrame || m.keptClips >= Impl::kMaxKeptClips) m.flush();
    Impl::Clip clip;
    clip.inverted = inverted;
    clip.depth = m.targets.size();
    RenderTarget parent = m.current();
    if (parent.kind != RenderTarget::Kind::Colour) {
        // Inside a stencil the content simply adds to it; inside hidden content nothing shows.
        clip.passThrough = true;
        m.clips.push_back(clip);
        return;
    }
    // A remade mask starts zeroed; a kept one was zeroed by the endClip before.
    clip.overFrame = overFrame;
    clip.kept = m.keptClips;
    Surface& mask = overFrame ? m.surfaceAt(m.keptMasks, clip.kept) : m.surfaceAt(m.masks, m.clips.size());
    clip.mask = &mask;
    mask.ensure(PIXMAN_a8, parent.width, parent.height);
    Impl::Entry entry;
    entry.role = Impl::Role::Stencil;
    // Starting from the parent's target keeps its size and worldToPixel, so stencil shapes land on
    // the mask where they would have landed on the parent.
    entry.target = parent;
    entry.target.kind = RenderTarget::Kind::Stencil;
    entry.target.image = mask.image.get();
    entry.target.alphaThreshold = std::isfinite(alphaThreshold) ? alphaThreshold : 1.0f;
    // The box starts empty. beginClipContent() reads it as the area the stencil covered, and an
    // empty one hides the content.
    entry.target.dirtyX0 = entry.target.dirtyX1 = 0;
    entry.target.dirtyY0 = entry.target.dirtyY1 = 0;
    m.targets.push_back(std::move(entry));
    m.clips.push_back(clip);
}

void Renderer::beginClipContent() {
    Impl& m = *_impl;
    if (m.clips.empty()) return;
    Impl::Clip& clip = m.clips.back();
    if (clip.passThrough) return;
    // A second call finds the content entry on top and changes nothing.
    if (m.targets.back().role != Impl::Role::Stencil) return;
    const RenderTarget stencil = m.targets.back().target;
    const RenderTarget& parent = m.targets[m.targets.size() - 2].target;
    // An ordinary clip shows content only where the stencil drew, so the layer needs just that
    // box; an inverted one shows content outside it and needs the whole parent.
    PixelBox region = clip.inverted
                          ? PixelBox{0, 0, parent.width, parent.height}
                          : PixelBox{stencil.dirtyX0, stencil.dirtyY0, stencil.dirtyX1, stencil.dirtyY1};
    clip.region = region;
    Impl::Entry entry;
    entry.role = Impl::Role::ClipContent;
    entry.target = parent;
    // The stencil entry is about to be replaced, so its box travels on in the content entry, where
    // endClip() finds it.
    entry.target.dirtyX0 = stencil.dirtyX0, entry.target.dirtyY0 = stencil.dirtyY0;
    entry.target.dirtyX1 = stencil.dirtyX1, entry.target.dirtyY1 = stencil.dirtyY1;
    if (region.empty()) {
        // The stencil is empty and nothing can show; Discard makes the primitives return before
        // doing any work.
        entry.target.kind = RenderTarget::Kind::Discard;
        entry.target.image = nullptr;
    } else {
        Surface& layer =
            clip.overFrame ? m.surfaceAt(m.keptLayers, clip.kept) : m.surfaceAt(m.layers, m.clips.size() - 1);
        // A remade layer is already zeroed by ensure(), while a reused one still holds the content
        // of an earlier clip.
        if (!layer.ensure(PIXMAN_a8r8g8b8, region.width(), region.height())) layer.zero();
        entry.target.kind = RenderTarget::Kind::Colour;
        entry.target.image = layer.image.get();
        entry.target.pendingClear = false;  // a fresh transparent layer, whatever the frame still owes
        entry.target.width = region.width();
        entry.target.height = region.height();
        // Moves the region's corner to the layer's (0, 0): with region.x0 = 40, what would land on
        // parent pixel 55 goes to layer pixel 15.
        entry.target.worldToPixel = Affine2D::translation(-region.x0, -region.y0).concat(parent.worldToPixel);
        if (clip.overFrame) {
            // Lets recording() accept the content draws, which then have to be aimed at this layer
            // and offset by the region's corner.
            clip.recorded = true;
            m.bands->drawIntoLayer(layer.image.get(), region.x0, region.y0);
        }
    }
    m.targets.back() = std::move(entry);  // the stencil entry becomes the content entry
}

void Renderer::endClip() {
    Impl& m = *_impl;
    if (m.clips.empty()) return;
    Impl::Clip clip = m.clips.back();
    m.clips.pop_back();
    if (clip.passThrough) return;
    const Impl::Role role = m.targets.back().role;
    if (role != Impl::Role::ClipContent && role != Impl::Role::Stencil) return;
    const RenderTarget content = m.targets.back().target;
    m.targets.pop_back();
    Surface& mask = *clip.mask;
    PixelBox dirty{content.dirtyX0, content.dirtyY0, content.dirtyX1, content.dirtyY1};
    if (clip.recorded) {
        // An inverted clip shows content where the stencil left the mask empty, so the whole mask
        // matters and not just the box drawn into.
        if (clip.inverted) dirty = {0, 0, mask.width, mask.height};
        m.bands->addClip(mask.image.get(), clip.region, dirty, clip.inverted);
        // Takes this clip's mask and layer out of use until the next flush, so a later clip gets
        // the next pair.
        m.keptClips = std::max(m.keptClips, clip.kept + 1);
        return;
    }
    // False when beginClipContent() was never called or the content was discarded. compositeClip()
    // is still called then, without an image, because the mask has to be zero again for its next
    // user.
    const bool drawn = role == Impl::Role::ClipContent && content.kind == RenderTarget::Kind::Colour;
    if (drawn && clip.inverted) dirty = {0, 0, mask.width, mask.height};
    Compositor::compositeClip(m.current(), drawn ? content.image : nullptr, mask.image.get(), clip.region, dirty,
                              clip.inverted);
}

bool Renderer::isDrawingStencil() const {
    return _impl->current().kind == RenderTarget::Kind::Stencil;
}

// --- Deferred work ---------------------------------------------------------------------

void Renderer::runAfterFrame(std::function<void()> work) {
    if (work) _impl->pending.push_back(std::move(work));
}

void Renderer::setDrawListener(std::function<void(const DrawRecord&)> listener) {
    _impl->listener = std::move(listener);
}

void Renderer::setThreads(int count) {
    count = std::clamp(count, 1, kMaxThreads);
    if (count == getThreads()) return;
    // The kept draws belong to the FrameBands about to be replaced, so they are composited before
    // it is destroyed.
    _impl->flush();
    _impl->bands = count > 1 ? std::make_unique<FrameBands>(count) : nullptr;
    const bool keep = _impl->bands && _impl->inFrame;  // set in the middle of a frame
    _impl->drawCache.keepEvicted(keep);
    _impl->tints.keepEvicted(keep);
}

int Renderer::getThreads() const {
    return _impl->bands ? _impl->bands->threads() : 1;
}

void Renderer::runPendingWork() {
    // Work queued while this runs waits for the next frame.
    std::vector<std::function<void()>> work;
    // The swap also lets a callback queue more work without disturbing the vector being walked.
    work.swap(_impl->pending);
    for (auto& w : work) w();
}

bool Renderer::hasPendingWork() const {
    return !_impl->pending.empty();
}

// --- Primitives ------------------------------------------------------------------------

void Renderer::drawTexture(const TexturedQuad& quad, const AffineTransform& world, Color3B color,
                           uint8_t opacity) {
    Impl& m = *_impl;
    RenderTarget& target = m.current();
    if (target.kind == RenderTarget::Kind::Discard) return;
    const bool stencil = target.kind == RenderTarget::Kind::Stencil;
    // Zero opacity shows nothing, but a stencil with a threshold of 1 or more still receives the
    // shape.
    if (opacity == 0 && !(stencil && target.alphaThreshold >= 1)) return;
    const Texture2D* texture = quad.texture;
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return;
    if (isDrawingInto(texture)) {
        if (!m.loggedSelfDraw) log("render", "a texture cannot be drawn into itself; skipped");
        m.loggedSelfDraw = true;
        return;
    }
    const double sw = quad.source.size.width, sh = quad.source.size.height;
    const double ox = quad.source.origin.x, oy = quad.source.origin.y;
    // The negated test refuses NaN sizes, and the sum is non-finite if any of the four values is.
    if (!(sw > 0 && sh > 0) || !std::isfinite(sw + sh + ox + oy)) return;
    // Zero has no area and is refused; a negative size passes and mirrors the picture through the
    // scale further down.
    if (!(quad.dest.size.width != 0 && quad.dest.size.height != 0)) return;
    // A rotated picture is stored on its side: one drawn 30 by 50 occupies 50 by 30 texels.
    const double storedW = quad.rotated ? sh : sw, storedH = quad.rotated ? sw : sh;
    const int texW = texture->getPixelsWide(), texH = texture->getPixelsHigh();
    // Rounds to whole texels inside the texture, so a rectangle reaching past the edge is cut:
    // origin 60 and width 10 in a texture 64 wide give 60 to 64.
    auto texel = [](double v, int limit) { return int(std::clamp(std::round(v), 0.0, double(limit))); };
    const int x0 = texel(ox, texW), y0 = texel(oy, texH), x1 = texel(ox + storedW, texW),
              y1 = texel(oy + storedH, texH);
    if (x0 >= x1 || y0 >= y1) return;

    // Sub-image texel → stored rectangle → as drawn (u right, v down) → flipped → node → pixel.
    Affine2D toPixel = Affine2D::translation(x0 - ox, y0 - oy);
    // Sends stored (u, v) to (v, sh - u), which stands the picture upright: with sh = 50, the
    // stored corner (50, 0) becomes (0, 0). Each later concat() wraps another step around the ones
    // before it, so the order of these lines matters.
    if (quad.rotated) toPixel = Affine2D{0, -1, 1, 0, 0, sh}.concat(toPixel);
    if (quad.flipX) toPixel = Affine2D{-1, 0, 0, 1, sw, 0}.concat(toPixel);
    if (quad.flipY) toPixel = Affine2D{1, 0, 0, -1, 0, sh}.concat(toPixel);
    const double dw = quad.dest.size.width, dh = quad.dest.size.height;
    // Scales to the destination and turns v, running down, into node y, running up: v = 0 goes to
    // origin.y + dh, the top edge, and v = sh to origin.y.
    toPixel = Affine2D{dw / sw, 0, 0, -dh / sh, quad.dest.origin.x, quad.dest.origin.y + dh}.concat(toPixel);
    toPixel = target.worldToPixel.concat(Affine2D::from(world)).concat(toPixel);

    const int w = x1 - x0, h = y1 - y0;
    SourceHints hints;
    hints.opaque = texture->isOpaque();  // kept per version; then every part is opaque too
    hints.transparentBorder = x0 == 0 && y0 == 0 && w == texW && h == texH
                                  ? texture->hasTransparentBorder()
                                  : texture->hasTransparentBorder(x0, y0, w, h);
    if (m.reporting()) {
        const PointD corners[4] = {toPixel.apply({0, 0}), toPixel.apply({double(w), 0}),
                                   toPixel.apply({double(w), double(h)}), toPixel.apply({0, double(h)})};
        m.report(*texture, x0, y0, w, h, toPixel, Color4B(color.r, color.g, color.b, opacity), false, corners,
                 4);
    }
    if (stencil)
        color = Color3B::WHITE;  // only alpha counts
    else if (m.drawCached(target, *texture, x0, y0, w, h, color, toPixel, opacity, hints))
        return;
    PixmanImage holder;
    pixman_image_t* image = m.sourceFor(*texture, x0, y0, w, h, color, holder);
    if (!image) return;
    m.keep(texture);
    // sourceFor() has already put the colour into the texels, so the tint passed here carries
    // opacity alone.
    m.drawImage(target, image, w, h, toPixel, nullptr, 0, true, Color4B(255, 255, 255, opacity),
                BlendMode::Normal, hints);
}

void Renderer::drawSolidRect(const Rect& rect, const AffineTransform& world, Color3B color, uint8_t opacity) {
    RenderTarget& target = _impl->current();
    if (target.kind == RenderTarget::Kind::Discard) return;
    if (!(rect.size.width > 0 && rect.size.height > 0)) return;
    Affine2D toPixel = target.worldToPixel.concat(Affine2D::from(world));
    const double x0 = rect.getMinX(), y0 = rect.getMinY(), x1 = rect.getMaxX(), y1 = rect.getMaxY();
    // All four corners are mapped, since a rotated or skewed rectangle is no longer an upright box
    // in pixels.
    PointD corners[4] = {toPixel.apply({x0, y0}), toPixel.apply({x1, y0}), toPixel.apply({x1, y1}),
                         toPixel.apply({x0, y1})};
    if (_impl->reporting()) {
        // A solid rectangle has no texels to point at, so its record carries the corners as x, y
        // pairs.
        DrawRecord r;
        for (int i = 0; i < 4; ++i) r.corners[2 * i] = corners[i].x, r.corners[2 * i + 1] = corners[i].y;
        r.tint = Color4B(color.r, color.g, color.b, opacity);
        _impl->setBounds(r, corners, 4);
        _impl->listener(r);
    }
    if (_impl->recording())
        _impl->bands->addQuad(corners, Color4B(color.r, color.g, color.b, opacity), BlendMode::Normal);
    else
        _impl->compositor.fillQuad(target, corners, Color4B(color.r, color.g, color.b, opacity),
                                   BlendMode::Normal);
}

void Renderer::drawTexturedTriangles(const Texture2D* texture, const float* positions, const float* uvs,
                                     size_t vertexCount, const uint16_t* indices, size_t indexCount,
                                     const AffineTransform& world, Color4B rgba, bool additive) {
    Impl& m = *_impl;
    RenderTarget& target = m.current();
    if (target.kind == RenderTarget::Kind::Discard) return;
    if (!texture || !positions || !uvs || !indices || texture->getPixelsWide() <= 0 ||
        texture->getPixelsHigh() <= 0)
        return;
    const bool stencil = target.kind == RenderTarget::Kind::Stencil;
    if (rgba.a == 0 && !(stencil && target.alphaThreshold >= 1)) return;
    if (isDrawingInto(texture)) {
        if (!m.loggedSelfDraw) log("render", "a texture cannot be drawn into itself; skipped");
        m.loggedSelfDraw = true;
        return;
    }
    const int texW = texture->getPixelsWide(), texH = texture->getPixelsHigh();
    const Affine2D nodeToPixel = target.worldToPixel.concat(Affine2D::from(world));

    // Consecutive triangles that share one texel-to-pixel map are drawn together: a quad's two
    // halves then leave no seam and cost one composite.
    m.trianglePoints.clear();
    m.groups.clear();
    // One or two indices left over at the end are ignored: 8 indices give the triangles starting
    // at 0 and 3.
    for (size_t i = 0; i + 2 < indexCount; i += 3) {
        PointD texel[3], pixel[3], uv[3];
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            size_t v = indices[i + size_t(k)];
            // An index beyond the vertices drops this triangle alone; the others are still drawn.
            if (v >= vertexCount) {
                valid = false;
                break;
            }
            uv[k] = {uvs[2 * v], uvs[2 * v + 1]};
            texel[k] = {uv[k].x * texW, uv[k].y * texH};
            pixel[k] = nodeToPixel.apply({positions[2 * v], positions[2 * v + 1]});
        }
        Affine2D map;
        if (!valid || !solveAffine(texel, pixel, map)) continue;
        // Only the latest group is compared, which preserves drawing order: triangles with maps A,
        // A, B, A form three groups, not two.
        if (m.groups.empty() || !sameMap(m.groups.back().map, map)) {
            Impl::Group g;
            g.map = map;
            g.first = m.trianglePoints.size() / 3;
            m.groups.push_back(g);
        }
        Impl::Group& g = m.groups.back();
        // coversWholeTexture() looks at two triangles, so only the first two have their uv kept;
        // count still rises for the rest.
        if (g.count < 2) std::copy(uv, uv + 3, g.uv + 3 * g.count);
        ++g.count;
        m.trianglePoints.insert(m.trianglePoints.end(), pixel, pixel + 3);
    }
    if (m.groups.empty()) return;

    // The tint is passed with the draw and not mixed into the texels, so the plain wrapper serves
    // every colour.
    pixman_image_t* image = m.wholeImage(*texture);
    if (!image) return;
    m.keep(texture);
    SourceHints hints;
    hints.opaque = texture->isOpaque();
    hints.transparentBorder = texture->hasTransparentBorder();
    // Separate pieces of one mesh meet along shared edges; antialiasing them would let the
    // background show through those edges.
    const bool antialias = m.groups.size() == 1;
    const BlendMode blend = additive ? BlendMode::Additive : BlendMode::Normal;
    for (const Impl::Group& g : m.groups) {
        // Two triangles that fill the texture's square are the same as the full picture, so the
        // triangle list is left out and the map alone places it.
        const bool whole = g.count == 2 && coversWholeTexture(g.uv);
        if (m.reporting())
            m.report(*texture, 0, 0, texW, texH, g.map, rgba, additive, m.trianglePoints.data() + g.first * 3,
                     g.count * 3);
        m.drawImage(target, image, texW, texH, g.map, whole ? nullptr : m.trianglePoints.data() + g.first * 3,
                    whole ? 0 : g.count, antialias, rgba, blend, hints);
    }
}

}  // namespace engine
