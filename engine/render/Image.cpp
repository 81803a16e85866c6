/*
 * Fills an in-memory RGBA picture from a file, encoded bytes, raw pixels or a bare size, and
 * writes it out as PNG. Loading by name reads the file and hands its bytes to initWithImageData,
 * while raw pixels go through initWithSize.
 */
#include "engine/render/Image.h"

#include <cstring>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ImageCodecs.h"
#include "engine/render/PictureFile.h"

namespace engine {

bool Image::initWithImageFile(const std::string& name) {
    // Emptied before reading, so a missing file doesn't leave the previous picture in place.
    _width = _height = 0;
    _data.clear();
    std::string source;
    auto bytes = readPictureFile(name, source);
    return bytes && initWithImageData(bytes->data(), bytes->size(), source);
}

bool Image::initWithImageData(const uint8_t* data, size_t length, const std::string& source) {
    _width = _height = 0;
    _data.clear();
    int width = 0, height = 0;
    if (!decodePicture(data, length, pixelTargetInto(_data), width, height, source)) {
        // Drops whatever rows were decoded before the failure, so isEmpty holds again.
        _data = PixelBytes();
        return false;
    }
    _width = width;
    _height = height;
    fitPixels(_data, width, height);
    return true;
}

bool Image::saveToFile(const std::string& path, bool withAlpha) const {
    if (isEmpty()) {
        log("image", "%s: not saved: the picture is empty", path.c_str());
        return false;
    }
    std::vector<uint8_t> png;
    std::string error;
    // The file is written only once encoding has succeeded.
    if (!encodePng(_data.data(), _width, _height, withAlpha, png, error) ||
        !writeFileAtomically(path, png.data(), png.size(), &error)) {
        log("image", "%s: not saved: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool Image::initWithRawData(const uint8_t* rgba, int width, int height) {
    if (!initWithSize(width, height)) return false;
    // `rgba` must hold width * height * 4 bytes; null leaves the picture transparent.
    if (rgba) std::memcpy(_data.data(), rgba, _data.size());
    return true;
}

bool Image::initWithSize(int width, int height) {
    // Checked before any member changes, so a refused size keeps the earlier picture.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return false;
    _width = width;
    _height = height;
    _data.assign(size_t(width) * size_t(height) * 4, 0);
    return true;
}

}  // namespace engine
