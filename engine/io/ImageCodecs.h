#pragma once
// PNG and JPEG codecs over memory, producing and taking straight RGBA8888 rows top-down.
// Reentrant: each call has its own decoder state.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
    std::vector<uint8_t> rgba;  // 4·width·height bytes
};

bool looksLikePng(const uint8_t* data, size_t size);
bool looksLikeJpeg(const uint8_t* data, size_t size);

// Any colour type and bit depth (16 bits scaled to 8, palette and tRNS transparency turned into
// alpha, interlacing undone, gamma ignored). On failure returns false with a one-line reason.
bool decodePng(const uint8_t* data, size_t size, DecodedImage& out, std::string& error);
// RGB, greyscale and CMYK/YCCK baseline, progressive or arithmetic JPEGs; alpha is opaque.
// Files the decoder calls corrupt (truncated data included) are refused.
bool decodeJpeg(const uint8_t* data, size_t size, DecodedImage& out, std::string& error);
// A PNG of the pixels, RGBA or (without alpha) RGB, appended to `out`.
bool encodePng(const uint8_t* rgba, int width, int height, bool withAlpha, std::vector<uint8_t>& out,
               std::string& error);

}  // namespace engine
