#include "engine/render/Image.h"

#include <cstring>

namespace engine {

// Decoders arrive with the image loader; until then only raw pixels.
bool Image::initWithImageFile(const std::string&) { return false; }
bool Image::initWithImageData(const uint8_t*, size_t, const std::string&) { return false; }
bool Image::saveToFile(const std::string&, bool) const { return false; }

bool Image::initWithRawData(const uint8_t* rgba, int width, int height) {
    if (!initWithSize(width, height)) return false;
    if (rgba) std::memcpy(_data.data(), rgba, _data.size());
    return true;
}

bool Image::initWithSize(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    _width = width;
    _height = height;
    _data.assign(size_t(width) * size_t(height) * 4, 0);
    return true;
}

}  // namespace engine
