/*
 * Adapts the decoders that write to a PixelTarget to callers who want a DecodedImage of straight
 * RGBA bytes, and picks between PNG and JPEG by the leading bytes of the data.
 */
#include "engine/io/ImageCodecs.h"

namespace engine {
namespace {

using TargetDecoder = bool (*)(const uint8_t*, size_t, const PixelTarget&, int&, int&, std::string&);

bool decodeToBytes(TargetDecoder decode, const uint8_t* data, size_t size, DecodedImage& out,
                   std::string& error) {
    out = DecodedImage();
    int width = 0, height = 0;
    if (!decode(data, size, pixelTargetInto(out.rgba), width, height, error)) {
        // A failed decode may already have grown or partly filled the buffer; the caller gets an
        // empty 0 x 0 image back.
        out = DecodedImage();
        return false;
    }
    fitPixels(out.rgba, width, height);
    out.width = width;
    out.height = height;
    return true;
}

}  // namespace

bool decodePng(const uint8_t* data, size_t size, DecodedImage& out, std::string& error) {
    // The TargetDecoder parameter selects the PixelTarget overload, so this does not call itself.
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
