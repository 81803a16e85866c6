// Prints the colour of one pixel of an X window dump (xwd's format, ZPixmap, 24 or 32 bits
// per pixel) as "R G B". Usage: xwd_pixel FILE X Y. Exit 1 on a file it cannot read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

uint32_t be32(const std::vector<uint8_t>& d, size_t at) {
    return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}

// The bits of `mask` applied to `pixel`, scaled to 0..255.
unsigned channel(uint32_t pixel, uint32_t mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    uint32_t max = mask >> shift;
    return unsigned(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: xwd_pixel FILE X Y\n");
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 100) {
        std::fprintf(stderr, "xwd_pixel: %s is no window dump\n", argv[1]);
        return 1;
    }
    // The header: 25 big-endian words.
    uint32_t headerSize = be32(d, 0), format = be32(d, 8), width = be32(d, 16), height = be32(d, 20);
    uint32_t byteOrder = be32(d, 28), bitsPerPixel = be32(d, 44), bytesPerLine = be32(d, 48);
    uint32_t redMask = be32(d, 56), greenMask = be32(d, 60), blueMask = be32(d, 64), colours = be32(d, 76);
    long x = std::atol(argv[2]), y = std::atol(argv[3]);
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || x < 0 || y < 0 || uint32_t(x) >= width ||
        uint32_t(y) >= height) {
        std::fprintf(stderr, "xwd_pixel: unsupported dump or point outside it\n");
        return 1;
    }
    size_t at =
        size_t(headerSize) + size_t(colours) * 12 + size_t(y) * bytesPerLine + size_t(x) * (bitsPerPixel / 8);
    if (at + bitsPerPixel / 8 > d.size()) {
        std::fprintf(stderr, "xwd_pixel: the dump is cut short\n");
        return 1;
    }
    uint32_t pixel = 0;
    for (uint32_t i = 0; i < bitsPerPixel / 8; ++i) {
        uint32_t byte = d[at + i];
        pixel |= byteOrder == 0 ? byte << (8 * i) : byte << (8 * (bitsPerPixel / 8 - 1 - i));
    }
    std::printf("%u %u %u\n", channel(pixel, redMask), channel(pixel, greenMask), channel(pixel, blueMask));
    return 0;
}
