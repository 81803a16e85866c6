#pragma once
// PNG and JPEG codecs over memory, producing and taking straight RGBA8888 rows top-down.
// Reentrant: each call has its own decoder state.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/io/PixelRows.h"

namespace engine {

// Pictures bigger than this per side are refused before any pixel memory is taken.
inline constexpr int kMaxImageSide = 16384;
// Decoded pictures above this many pixels are refused too: the largest picture the game draws
// is a few million pixels, and each pixel costs four bytes.
inline constexpr uint64_t kMaxImagePixels = uint64_t(4096) * 4096;
// The most the PNG decoder takes for one of its own buffers (a text or profile chunk …):
// a file declaring a bigger chunk is refused before that memory is taken.
inline constexpr size_t kMaxPngChunkBytes = size_t(8) << 20;

struct DecodedImage {
    int width = 0, height = 0;
    PixelBytes rgba;  // 4·width·height bytes
};

// Where a decoder writes its pixels, so that they land in their final storage with no copy.
struct PixelTarget {
    // Straight RGBA bytes, or premultiplied 0xAARRGGBB words (what textures hold).
    bool premultiplied = false;
    // Asked once the header is read, for at least `bytes` bytes (4·width·height or a little
    // more: the decoder's working room) aligned for 32-bit words; the picture ends up in the
    // first 4·width·height bytes. Null means out of memory; it must not throw. It may be asked
    // again for the same picture when the decoder starts over.
    std::function<uint8_t*(int width, int height, size_t bytes)> allocate;
};

// A target that decodes into `pixels`, grown as the decoder asks: PixelBytes take straight
// RGBA bytes, PixelWords premultiplied words. After a successful decode, fitPixels trims them
// to the picture.
template <class Storage>
PixelTarget pixelTargetInto(Storage& pixels) {
    using Element = typename Storage::value_type;
    static_assert(sizeof(Element) == 1 || sizeof(Element) == 4);
    PixelTarget target;
    target.premultiplied = sizeof(Element) == 4;
    target.allocate = [&pixels](int, int, size_t bytes) -> uint8_t* {
        try {
            pixels.resize((bytes + sizeof(Element) - 1) / sizeof(Element));
        } catch (...) {
            return nullptr;
        }
        return reinterpret_cast<uint8_t*>(pixels.data());
    };
    return target;
}

template <class Storage>
void fitPixels(Storage& pixels, int width, int height) {
    pixels.resize(size_t(width) * size_t(height) * 4 / sizeof(typename Storage::value_type));
}

bool looksLikePng(const uint8_t* data, size_t size);
bool looksLikeJpeg(const uint8_t* data, size_t size);

// Any colour type and bit depth (16 bits scaled to 8, palette and tRNS transparency turned into
// alpha, interlacing undone, gamma ignored). On failure returns false with a one-line reason.
bool decodePng(const uint8_t* data, size_t size, DecodedImage& out, std::string& error);
bool decodePng(const uint8_t* data, size_t size, const PixelTarget& target, int& width, int& height,
               std::string& error);
// The same through libpng alone: the fast path for 8-bit RGB and RGBA files defers to it for
// everything else, and is held to its results.
bool decodePngGeneral(const uint8_t* data, size_t size, const PixelTarget& target, int& width, int& height,
                      std::string& error);
// RGB, greyscale and CMYK/YCCK baseline, progressive or arithmetic JPEGs; alpha is opaque.
// Files the decoder calls corrupt (truncated data included) are refused.
bool decodeJpeg(const uint8_t* data, size_t size, DecodedImage& out, std::string& error);
bool decodeJpeg(const uint8_t* data, size_t size, const PixelTarget& target, int& width, int& height,
                std::string& error);
// Either of the two by their first bytes ("neither a PNG nor a JPEG file" otherwise).
bool decodeImage(const uint8_t* data, size_t size, const PixelTarget& target, int& width, int& height,
                 std::string& error);
// A PNG of the pixels, RGBA or (without alpha) RGB, appended to `out`.
bool encodePng(const uint8_t* rgba, int width, int height, bool withAlpha, std::vector<uint8_t>& out,
               std::string& error);

}  // namespace engine
