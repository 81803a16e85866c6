#pragma once
// Pixels ready for compositing: premultiplied ARGB32 words (pixman's a8r8g8b8), rows from
// the top down. Made from an Image or written by a render texture. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Create.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/io/PixelRows.h"

namespace engine {

class Image;

class Texture2D : public Ref {
public:
    Texture2D();
    static Texture2D* create() { return createObject<Texture2D>(); }
    bool init() { return true; }
    bool initWithImage(const Image* image);
    // Decodes a PNG or JPEG file (by asset name, see Image::initWithImageFile) or its bytes
    // straight into the texture's storage; logs and returns false as Image does.
    bool initWithImageFile(const std::string& name);
    bool initWithImageData(const uint8_t* data, size_t length, const std::string& source);
    // Takes over `width`·`height` premultiplied words decoded elsewhere (no copy).
    bool initWithPixels(PixelWords&& pixels, int width, int height);
    // Premultiplies the rectangle [x, x + w) × [y, y + h) (rows from the top, clipped to the
    // texture) of `image` into the texture in place, giving the bytes initWithImage would there,
    // and marks the texture changed. False, with nothing written, when the image is not of the
    // texture's size.
    bool updateFromImage(const Image* image, int x, int y, int w, int h);
    // An empty (transparent) texture of the given pixel size.
    bool initWithSize(int width, int height);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // One point is one pixel: there is no content scale.
    Size getContentSize() const { return Size(float(_width), float(_height)); }
    // Whoever writes the pixels calls markChanged() afterwards, or cached draws go stale.
    uint32_t* getPixels() { return _pixels.data(); }
    const uint32_t* getPixels() const { return _pixels.data(); }
    // Bumped whenever the pixels change, so that tinted copies are rebuilt.
    uint32_t getVersion() const { return _version; }
    void markChanged() { ++_version; }
    // Never reused by another texture of this process, unlike the address (cache keys).
    uint64_t getUniqueId() const { return _uniqueId; }
    // A straight-RGBA copy (rows top-down).
    Image* newImage() const;
    // Whether every pixel of [x, x + w) × [y, y + h) is fully opaque / whether every pixel on
    // that rectangle's outer ring is fully transparent (answers for the whole texture are kept
    // per version). The rectangle must lie inside the texture.
    bool isOpaque(int x, int y, int w, int h) const;
    bool isOpaque() const;
    bool hasTransparentBorder(int x, int y, int w, int h) const;
    bool hasTransparentBorder() const;

    // The file or cache key the texture came from ("" when made in memory).
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& path) { _path = path; }

private:
    int _width = 0, _height = 0;
    PixelWords _pixels;
    uint32_t _version = 0;
    uint64_t _uniqueId;
    mutable uint32_t _opaqueVersion = ~0u, _borderVersion = ~0u;
    mutable bool _opaque = false, _transparentBorder = false;
    std::string _path;
};

}  // namespace engine
