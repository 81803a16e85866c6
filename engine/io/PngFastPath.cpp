#include "engine/io/PngFastPath.h"

#include <libdeflate.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>
#include <memory>
#include <vector>

namespace engine {
namespace {

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Chunk types are four ASCII letters; libpng refuses a file with any other.
bool hasLetterType(const uint8_t* chunk) {
    for (int i = 4; i < 8; ++i)
        if (!((chunk[i] >= 'A' && chunk[i] <= 'Z') || (chunk[i] >= 'a' && chunk[i] <= 'z'))) return false;
    return true;
}

// The longest IDAT chunk libpng takes for the picture: its filtered rows plus deflate's worst
// overhead.
size_t idatLimit(uint32_t width, uint32_t height, int channels) {
    constexpr size_t kMax = 0x7fffffffu;
    size_t rowFactor = size_t(width) * size_t(channels) + 1;
    size_t limit = height > 0xffffffffu / rowFactor ? kMax : size_t(height) * rowFactor;
    rowFactor = rowFactor > 32566 ? 32566 : rowFactor;
    limit += 6 + 5 * (limit / rowFactor + 1);
    return limit < kMax ? limit : kMax;
}

bool isType(const uint8_t* chunk, const char* type) {
    return std::memcmp(chunk + 4, type, 4) == 0;
}

// The stored CRC covers the type and the data.
bool crcMatches(const uint8_t* chunk, uint32_t length) {
    return libdeflate_crc32(0, chunk + 4, size_t(length) + 4) == be32(chunk + 8 + length);
}

struct Header {
    uint32_t width = 0, height = 0;
    int channels = 0;  // 3 (RGB) or 4 (RGBA)
};

// Only what the fast path handles: 8-bit RGB or RGBA, deflate, filter method 0, no interlacing,
// within the picture limits.
bool readHeader(const uint8_t* chunk, Header& header) {
    const uint8_t* d = chunk + 8;
    header.width = be32(d), header.height = be32(d + 4);
    const uint8_t depth = d[8], colourType = d[9];
    if (depth != 8 || (colourType != 2 && colourType != 6) || d[10] != 0 || d[11] != 0 || d[12] != 0)
        return false;
    if (header.width == 0 || header.height == 0 || header.width > uint32_t(kMaxImageSide) ||
        header.height > uint32_t(kMaxImageSide) || uint64_t(header.width) * header.height > kMaxImagePixels)
        return false;
    header.channels = colourType == 6 ? 4 : 3;
    return true;
}

uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c, pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes one row's filter from `raw` into `row`, `prev` being the row above (zeros above the
// first), one byte at a time. False for an unknown filter type.
bool unfilterBytes(uint8_t type, const uint8_t* raw, const uint8_t* prev, uint8_t* row, size_t bytes, int bpp) {
    switch (type) {
        case 0:
            std::memcpy(row, raw, bytes);
            return true;
        case 1:
            for (int i = 0; i < bpp; ++i) row[i] = raw[i];
            for (size_t i = size_t(bpp); i < bytes; ++i) row[i] = uint8_t(raw[i] + row[i - bpp]);
            return true;
        case 2:
            for (size_t i = 0; i < bytes; ++i) row[i] = uint8_t(raw[i] + prev[i]);
            return true;
        case 3:
            for (int i = 0; i < bpp; ++i) row[i] = uint8_t(raw[i] + (prev[i] >> 1));
            for (size_t i = size_t(bpp); i < bytes; ++i)
                row[i] = uint8_t(raw[i] + ((row[i - bpp] + prev[i]) >> 1));
            return true;
        case 4:
            for (int i = 0; i < bpp; ++i) row[i] = uint8_t(raw[i] + prev[i]);
            for (size_t i = size_t(bpp); i < bytes; ++i)
                row[i] = uint8_t(raw[i] + paeth(row[i - bpp], prev[i], prev[i - bpp]));
            return true;
        default:
            return false;
    }
}

#if defined(__SSE2__)
// The same a pixel at a time: the channels of one pixel side by side in a vector (the left
// neighbour is the only dependency). BPP is 3 or 4.
template <int BPP>
__m128i loadPixel(const uint8_t* p) {
    uint32_t v = 0;
    std::memcpy(&v, p, BPP);
    return _mm_cvtsi32_si128(int(v));
}

template <int BPP>
void storePixel(uint8_t* p, __m128i x) {
    const uint32_t v = uint32_t(_mm_cvtsi128_si32(x));
    std::memcpy(p, &v, BPP);
}

template <int BPP>
bool unfilterPixels(uint8_t type, const uint8_t* raw, const uint8_t* prev, uint8_t* row, size_t bytes) {
    const __m128i zero = _mm_setzero_si128();
    switch (type) {
        case 1: {
            __m128i a = zero;
            for (size_t i = 0; i < bytes; i += BPP) {
                a = _mm_add_epi8(a, loadPixel<BPP>(raw + i));
                storePixel<BPP>(row + i, a);
            }
            return true;
        }
        case 2: {
            size_t i = 0;
            for (; i + 16 <= bytes; i += 16) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw + i));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_add_epi8(x, b));
            }
            for (; i < bytes; ++i) row[i] = uint8_t(raw[i] + prev[i]);
            return true;
        }
        case 3: {
            // floor((a + b) / 2): the rounded-up average less the dropped half.
            const __m128i one = _mm_set1_epi8(1);
            __m128i a = zero;
            for (size_t i = 0; i < bytes; i += BPP) {
                const __m128i b = loadPixel<BPP>(prev + i);
                const __m128i avg = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
                a = _mm_add_epi8(loadPixel<BPP>(raw + i), avg);
                storePixel<BPP>(row + i, a);
            }
            return true;
        }
        case 4: {
            // In 16-bit lanes: pa = |b − c|, pb = |a − c|, pc = |a + b − 2c|; the first of a, b,
            // c whose distance is the smallest.
            __m128i a = zero, c = zero;
            for (size_t i = 0; i < bytes; i += BPP) {
                const __m128i b = _mm_unpacklo_epi8(loadPixel<BPP>(prev + i), zero);
                const __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
                const __m128i abc = _mm_add_epi16(bc, ac);
                const __m128i pa = _mm_max_epi16(bc, _mm_sub_epi16(zero, bc));
                const __m128i pb = _mm_max_epi16(ac, _mm_sub_epi16(zero, ac));
                const __m128i pc = _mm_max_epi16(abc, _mm_sub_epi16(zero, abc));
                const __m128i least = _mm_min_epi16(_mm_min_epi16(pa, pb), pc);
                const __m128i takeA = _mm_cmpeq_epi16(pa, least);
                const __m128i takeB = _mm_andnot_si128(takeA, _mm_cmpeq_epi16(pb, least));
                const __m128i takeC = _mm_andnot_si128(_mm_or_si128(takeA, takeB), _mm_set1_epi16(-1));
                const __m128i predicted = _mm_or_si128(
                    _mm_or_si128(_mm_and_si128(takeA, a), _mm_and_si128(takeB, b)), _mm_and_si128(takeC, c));
                const __m128i x = _mm_add_epi8(loadPixel<BPP>(raw + i), _mm_packus_epi16(predicted, zero));
                storePixel<BPP>(row + i, x);
                a = _mm_unpacklo_epi8(x, zero);
                c = b;
            }
            return true;
        }
        default:
            return unfilterBytes(type, raw, prev, row, bytes, BPP);
    }
}
#endif

bool unfilter(uint8_t type, const uint8_t* raw, const uint8_t* prev, uint8_t* row, size_t bytes, int bpp) {
#if defined(__SSE2__)
    if (bpp == 4) return unfilterPixels<4>(type, raw, prev, row, bytes);
    if (bpp == 3) return unfilterPixels<3>(type, raw, prev, row, bytes);
#endif
    return unfilterBytes(type, raw, prev, row, bytes, bpp);
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

FastPng decodePngFast(const uint8_t* data, size_t size, const PixelTarget& target, int& width, int& height) {
    if (!looksLikePng(data, size) || size < 8 + 25 || be32(data + 8) != 13 || !isType(data + 8, "IHDR") ||
        !crcMatches(data + 8, 13))
        return FastPng::NotHandled;
    Header header;
    if (!readHeader(data + 8, header)) return FastPng::NotHandled;

    // The chunks: the image data must be one run of IDAT chunks, every critical chunk known.
    const uint8_t* firstIdat = nullptr;
    std::vector<uint8_t> joined;  // the IDAT payloads when there are several
    size_t idatBytes = 0;
    int idatChunks = 0;
    bool idatEnded = false, sawPalette = false;
    const size_t maxIdat = idatLimit(header.width, header.height, header.channels);
    for (size_t pos = 8 + 25; pos < size;) {
        if (size - pos < 12) return FastPng::NotHandled;
        const uint8_t* chunk = data + pos;
        const uint32_t length = be32(chunk);
        if (length > 0x7fffffffu || length > size - pos - 12 || !hasLetterType(chunk)) return FastPng::NotHandled;
        if (isType(chunk, "IDAT")) {
            if (idatEnded || length > maxIdat || !crcMatches(chunk, length)) return FastPng::NotHandled;
            if (idatChunks == 1) joined.assign(firstIdat, firstIdat + idatBytes);
            if (idatChunks == 0) firstIdat = chunk + 8;
            if (idatChunks >= 1) joined.insert(joined.end(), chunk + 8, chunk + 8 + length);
            idatBytes += length;
            ++idatChunks;
        } else {
            if (idatChunks > 0) idatEnded = true;
            if (isType(chunk, "IEND")) break;
            const bool critical = (chunk[4] & 0x20) == 0;
            if (critical) {
                // A suggested palette of an RGB file changes no pixel; any other critical chunk
                // (a second header, a palette after the data …) is for libpng to judge.
                if (!isType(chunk, "PLTE") || idatEnded || sawPalette || length == 0 || length > 768 ||
                    length % 3 != 0 || !crcMatches(chunk, length))
                    return FastPng::NotHandled;
                sawPalette = true;
            } else if (isType(chunk, "tRNS") || length > kMaxPngChunkBytes) {
                return FastPng::NotHandled;
            }
        }
        pos += size_t(length) + 12;
    }
    // A deflate zlib stream without a preset dictionary. libdeflate always allows distances of
    // 32 KiB; a stream declaring a smaller window passes only when it cannot reach beyond it.
    const uint8_t* stream = idatChunks > 1 ? joined.data() : firstIdat;
    if (idatBytes < 2 || (stream[0] & 0x0f) != 8 || (stream[0] >> 4) > 7 ||
        ((stream[0] << 8) | stream[1]) % 31 != 0 || (stream[1] & 0x20))
        return FastPng::NotHandled;
    const size_t w = header.width, h = header.height, bpp = size_t(header.channels);
    const size_t rowBytes = w * bpp, rawBytes = h * (rowBytes + 1), pixelBytes = w * h * 4;
    if ((stream[0] >> 4) < 7 && rawBytes > size_t(1) << ((stream[0] >> 4) + 8)) return FastPng::NotHandled;

    // One buffer holds the inflated rows and then the pixels over them: each row is read
    // (unfiltered into `row`) before any pixel is written over it. RGBA rows are one filter
    // byte longer than the pixels they give, so they start at the front; RGB rows are shorter,
    // so they sit at the end.
    const size_t bufferBytes = rawBytes > pixelBytes ? rawBytes : pixelBytes;
    uint8_t* out = target.allocate(int(w), int(h), bufferBytes);
    if (!out) return FastPng::NotHandled;
    uint8_t* raw = out + (bufferBytes - rawBytes);
    std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(libdeflate_alloc_decompressor());
    if (!inflater ||
        libdeflate_zlib_decompress(inflater.get(), stream, idatBytes, raw, rawBytes, nullptr) != LIBDEFLATE_SUCCESS)
        return FastPng::NotHandled;

    std::vector<uint8_t> rows(rowBytes * 2, 0);
    uint8_t *row = rows.data(), *prev = rows.data() + rowBytes;
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* in = raw + y * (rowBytes + 1);
        if (!unfilter(in[0], in + 1, prev, row, rowBytes, int(bpp))) return FastPng::NotHandled;
        uint8_t* dst = out + y * w * 4;
        if (bpp == 4) {
            if (target.premultiplied)
                premultiplyRgbaRow(row, reinterpret_cast<uint32_t*>(dst), w);
            else
                std::memcpy(dst, row, rowBytes);
        } else if (target.premultiplied) {
            opaqueRgbRow(row, reinterpret_cast<uint32_t*>(dst), w);
        } else {
            rgbToRgbaRow(row, dst, w);
        }
        std::swap(row, prev);
    }
    width = int(w);
    height = int(h);
    return FastPng::Decoded;
}

}  // namespace engine
