#include "engine/io/ImageCodecs.h"

namespace engine {
namespace {

using TargetDecoder = bool (*)(const uint8_t*, size_t, const PixelTarget&, int&, int&, std::string&);

bool decodeToBytes(TargetDecoder decode, const uint8_t* data, size_t size, DecodedImage& out,
                   std::string& error) {
    out = DecodedImage();
    PixelTarget target;
    target.allocate = [&out](int, int, size_t bytes) -> uint8_t* {
        try {
            out.rgba.resize(bytes);
        } catch (...) {
            return nullptr;
        }
        return out.rgba.data();
    };
    int width = 0, height = 0;
    if (!decode(data, size, target, width, height, error)) {
        out = DecodedImage();
        return false;
    }
    out.rgba.resize(size_t(width) * size_t(height) * 4);
    out.width = width;
    out.height = height;
    return true;
}

}  // namespace

bool decodePng(const uint8_t* data, size_t size, DecodedImage& out, std::string& error) {
    return decodeToBytes(decodePng, data, size, out, error);
}

bool decodeJpeg(const uint8_t* data, size_t size, DecodedImage& out, std::string& error) {
    return decodeToBytes(decodeJpeg, data, size, out, error);
}

bool decodeImage(const uint8_t* data, size_t size, const PixelTarget& target, int& width, int& height,
                 std::string& error) {
    if (looksLikePng(data, size)) return decodePng(data, size, target, width, height, error);
    if (looksLikeJpeg(data, size)) return decodeJpeg(data, size, target, width, height, error);
    error = "neither a PNG nor a JPEG file";
    return false;
}

}  // namespace engine
