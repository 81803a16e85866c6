/*
 * Turns straight RGBA images and decoded picture files into premultiplied ARGB words, and answers
 * questions about their alpha. The init methods and updateFromImage check their input before
 * touching the texture, then write the pixels and bump the version. The opacity and border answers
 * for the whole texture are cached against that version, so code writing through getPixels must
 * call markChanged or the old answers stay. newImage goes the other way, back to straight alpha.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>

#include "engine/render/Image.h"
#include "engine/render/PictureFile.h"

namespace engine {

namespace {
// The increment is not atomic, so textures must be constructed on one thread for their ids to stay
// unique.
uint64_t g_nextTextureId = 1;
}  // namespace

Texture2D::Texture2D() : _uniqueId(g_nextTextureId++) {}

bool Texture2D::initWithImage(const Image* image) {
    if (!image || image->isEmpty()) return false;
    _width = image->getWidth();
    _height = image->getHeight();
    _pixels.resize(size_t(_width) * size_t(_height));
    premultiplyRgbaRow(image->getData(), _pixels.data(), _pixels.size());
    ++_version;
    return true;
}

bool Texture2D::initWithImageFile(const std::string& name) {
    std::string source;
    auto bytes = readPictureFile(name, source);
    return bytes && initWithImageData(bytes->data(), bytes->size(), source);
}

bool Texture2D::initWithImageData(const uint8_t* data, size_t length, const std::string& source) {
    // Decoding goes into a local buffer, so a failed decode leaves the present pixels, size and
    // version as they were.
    PixelWords pixels;
    int width = 0, height = 0;
    if (!decodePicture(data, length, pixelTargetInto(pixels), width, height, source)) return false;
    fitPixels(pixels, width, height);
    return initWithPixels(std::move(pixels), width, height);
}

bool Texture2D::initWithPixels(PixelWords&& pixels, int width, int height) {
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) return false;
    _width = width;
    _height = height;
    _pixels = std::move(pixels);
    ++_version;
    return true;
}

bool Texture2D::updateFromImage(const Image* image, int x, int y, int w, int h) {
    if (!image || image->getWidth() != _width || image->getHeight() != _height ||
        image->getDataLen() != _pixels.size() * 4)
        return false;
    // The sums are made in 64 bits because x + w can overflow an int. With x = -5, w = 20 and a
    // width of 10, x0 is 0 and x1 is 10. A rectangle wholly outside writes nothing, yet still
    // bumps the version and returns true.
    const int x0 = std::max(x, 0), x1 = int(std::min(int64_t(x) + w, int64_t(_width)));
    const int y0 = std::max(y, 0), y1 = int(std::min(int64_t(y) + h, int64_t(_height)));
    for (int row = y0; row < y1 && x0 < x1; ++row) {
        const size_t first = size_t(row) * size_t(_width) + size_t(x0);
        premultiplyRgbaRow(image->getData() + 4 * first, _pixels.data() + first, size_t(x1 - x0));
    }
    ++_version;
    return true;
}

bool Texture2D::initWithSize(int width, int height) {
    // At the limit, 16384 × 16384 pixels of four bytes take 1 GiB.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    _width = width;
    _height = height;
    _pixels.assign(size_t(width) * size_t(height), 0);
    ++_version;
    return true;
}

bool Texture2D::isOpaque(int x, int y, int w, int h) const {
    for (int row = y; row < y + h; ++row) {
        const uint32_t* p = _pixels.data() + size_t(row) * size_t(_width) + size_t(x);
        for (int col = 0; col < w; ++col)
            if ((p[col] >> 24) != 255) return false;
    }
    return w > 0 && h > 0;
}

bool Texture2D::isOpaque() const {
    // _opaqueVersion starts at ~0u and _version at 0, so the first call scans the pixels.
    if (_opaqueVersion != _version) {
        _opaque = isOpaque(0, 0, _width, _height);
        _opaqueVersion = _version;
    }
    return _opaque;
}

bool Texture2D::hasTransparentBorder(int x, int y, int w, int h) const {
    if (w <= 0 || h <= 0) return false;
    auto clear = [this](int col, int row) {
        return (_pixels[size_t(row) * size_t(_width) + size_t(col)] >> 24) == 0;
    };
    for (int col = x; col < x + w; ++col)
        if (!clear(col, y) || !clear(col, y + h - 1)) return false;
    for (int row = y; row < y + h; ++row)
        if (!clear(x, row) || !clear(x + w - 1, row)) return false;
    return true;
}

bool Texture2D::hasTransparentBorder() const {
    if (_borderVersion != _version) {
        _transparentBorder = hasTransparentBorder(0, 0, _width, _height);
        _borderVersion = _version;
    }
    return _transparentBorder;
}

Image* Texture2D::newImage() const {
    auto* image = new Image();
    if (!image->initWithSize(_width, _height)) {
        return image;
    }
    uint8_t* out = image->getData();
    for (size_t i = 0; i < _pixels.size(); ++i, out += 4) {
        uint32_t px = _pixels[i];
        uint32_t a = px >> 24;
        // Adding a / 2 rounds to the nearest value: c = 64 with a = 128 gives (16320 + 64) / 128 =
        // 128. Zero alpha gives 0 instead of a division by zero, and the cap handles a channel
        // larger than its alpha.
        auto unpremultiply = [a](uint32_t c) {
            return a ? uint8_t(std::min<uint32_t>(255, (c * 255 + a / 2) / a)) : 0;
        };
        out[0] = unpremultiply((px >> 16) & 255);
        out[1] = unpremultiply((px >> 8) & 255);
        out[2] = unpremultiply(px & 255);
        out[3] = uint8_t(a);
    }
    return image;
}

}  // namespace engine
