// The PNG fast path (own chunk reader, libdeflate, own unfiltering) against libpng: the same
// files accepted, the same bytes out, the same reason for a refusal; and the premultiply every
// decoder ends with against its one-pixel formula for every colour and alpha.
#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/io/ImageCodecs.h"
#include "engine/io/PixelRows.h"
#include "engine/io/PngFastPath.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The reference for one pixel. Adding 127 before dividing rounds to the nearest value: colour 3 at
// alpha 128 gives 384 / 255, about 1.51, and (384 + 127) / 255 is 2 where plain division would
// give 1. The result is packed as alpha, red, green, blue from the highest byte down.
uint32_t premultiplied(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto m = [a](uint32_t c) { return (c * a + 127) / 255; };
    return uint32_t(a) << 24 | m(r) << 16 | m(g) << 8 | m(b);
}

// One decoder's whole answer. After a failure, bytes keeps what the decoder had been given and had
// written so far, markers included, and expectSameAsLibpng compares that too.
struct Decoded {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
    std::string error;
};

// Decodes through `decode` into a buffer that is not zeroed first (filled with a marker), so
// that a pixel the decoder forgets shows.
template <class Decode>
Decoded decodeWith(Decode decode, const std::vector<uint8_t>& file, bool premultiply) {
    Decoded d;
    PixelTarget target;
    target.premultiplied = premultiply;
    // The decoder asks for its buffer through this callback, so the vector must not be resized
    // again until decode has returned, or the pointer handed out would dangle.
    target.allocate = [&d](int, int, size_t bytes) {
        d.bytes.assign(bytes, 0xa5);
        return d.bytes.data();
    };
    d.ok = decode(file.data(), file.size(), target, d.width, d.height, d.error);
    // A decoder may ask for more bytes than the pixels need. Cutting the rest off leaves just the
    // picture to compare.
    if (d.ok) d.bytes.resize(size_t(d.width) * d.height * 4);
    return d;
}

Decoded decodeBoth(const std::vector<uint8_t>& file, bool premultiply) {
    // The cast picks one signature of decodePng; from an overloaded name alone the template could
    // not deduce its Decode type.
    return decodeWith(static_cast<bool (*)(const uint8_t*, size_t, const PixelTarget&, int&, int&, std::string&)>(
                          decodePng),
                      file, premultiply);
}

Decoded decodeLibpng(const std::vector<uint8_t>& file, bool premultiply) {
    return decodeWith(decodePngGeneral, file, premultiply);
}

// Equal bytes do not show which path produced them, so this asks decodePngFast directly. Any
// result other than Decoded counts as not taken.
bool takesFastPath(const std::vector<uint8_t>& file) {
    PixelTarget target;
    std::vector<uint8_t> buffer;
    target.allocate = [&buffer](int, int, size_t bytes) {
        buffer.resize(bytes);
        return buffer.data();
    };
    int w = 0, h = 0;
    return decodePngFast(file.data(), file.size(), target, w, h) == FastPng::Decoded;
}

// libpng hands back the pointer given to png_set_write_fn, here the output vector, and calls this
// for each piece of the file in order.
void writeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Has to exist although it does nothing: given a null flush function, libpng uses its default one,
// which treats the output pointer as a FILE.
void flushNothing(png_structp) {}

// A picture whose every pixel differs (or, `fewValues`, of scattered bytes 0…7, where the
// predictors tie often), written with one row filter (or libpng's choice per row) in IDAT
// chunks of at most `chunkBytes`.
std::vector<uint8_t> encode(int w, int h, bool alpha, int filters, size_t chunkBytes, bool fewValues = false) {
    // The source has four bytes per pixel even when the file is to be RGB.
    std::vector<uint8_t> out, rgba(size_t(w) * h * 4);
    // For few values, the multiplication scatters the index and the shift keeps the top three
    // bits: indices 0, 1, 2 and 3 give 0, 4, 1 and 6. Otherwise the i / 13 term keeps the steps of
    // 7 from repeating with a fixed period of 256 bytes.
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = fewValues ? uint8_t((uint32_t(i) * 2654435761u) >> 29) : uint8_t(i * 7 + i / 13);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, writeBytes, flushNothing);
    // The size of this buffer is also the size at which libpng cuts IDAT chunks. It must be set
    // before writing starts, as libpng will not change a buffer in use.
    png_set_compression_buffer_size(png, chunkBytes);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Makes libpng drop the fourth byte of each source pixel. Without it, the rows would be read
    // as packed three-byte pixels and the colours would shift.
    if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < h; ++y) png_write_row(png, rgba.data() + size_t(y) * w * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Compares verdict, reason, size and bytes, for straight and premultiplied output. It does not say
// whether a file should decode: libpng's answer is the standard.
void expectSameAsLibpng(const std::vector<uint8_t>& file, const std::string& what) {
    for (bool premultiply : {false, true}) {
        const Decoded ours = decodeBoth(file, premultiply), theirs = decodeLibpng(file, premultiply);
        const std::string where = what + (premultiply ? " premultiplied" : " straight");
        // ASSERT in a helper leaves the helper, not the test, so the caller's loop goes on with
        // its next file.
        ASSERT_EQ(ours.ok, theirs.ok) << where << ": " << ours.error << " / " << theirs.error;
        EXPECT_EQ(ours.error, theirs.error) << where;
        EXPECT_EQ(ours.width, theirs.width) << where;
        EXPECT_EQ(ours.height, theirs.height) << where;
        EXPECT_TRUE(ours.bytes == theirs.bytes) << where;
    }
}

}  // namespace

TEST(Premultiply, EveryColourAndAlphaMatchesTheOnePixelFormulaAtEveryRowLengthAndInPlace) {
    // Each channel runs through all 256 values for every alpha, in all four lane positions.
    std::vector<uint8_t> rgba(size_t(256) * 256 * 4);
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
            // The pixel for colour c at alpha a sits at index a * 256 + c. The offsets wrap at 256
            // and keep the channels apart, so swapped channels show: c = 200 gives 200, 29 and
            // 114.
            uint8_t* p = &rgba[(size_t(a) * 256 + size_t(c)) * 4];
            p[0] = uint8_t(c), p[1] = uint8_t(c + 85), p[2] = uint8_t(c + 170), p[3] = uint8_t(a);
        }
    const size_t pixels = rgba.size() / 4;
    // Holds the same pixel order as rgba, so a row starting at pixel n is compared with expected
    // from n on.
    std::vector<uint32_t> expected(pixels);
    for (size_t i = 0; i < pixels; ++i)
        expected[i] = premultiplied(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]);

    std::vector<uint32_t> out(pixels);
    premultiplyRgbaRow(rgba.data(), out.data(), pixels);
    EXPECT_TRUE(out == expected);

    // Shifted by one pixel, every vector step mixes two alphas (opaque or clear with others).
    std::vector<uint32_t> shifted(pixels - 1);
    premultiplyRgbaRow(rgba.data() + 4, shifted.data(), pixels - 1);
    EXPECT_TRUE(std::equal(shifted.begin(), shifted.end(), expected.begin() + 1));

    std::vector<uint8_t> inPlace = rgba;
    // Source and destination are the same bytes here, so the row function must load pixels before
    // it stores over them.
    premultiplyRgbaRow(inPlace.data(), reinterpret_cast<uint32_t*>(inPlace.data()), pixels);
    EXPECT_EQ(std::memcmp(inPlace.data(), expected.data(), rgba.size()), 0);

    // Rows that end between the vector steps, starting anywhere.
    for (size_t start : {size_t(0), size_t(1), size_t(3), size_t(60001)})
        for (size_t n = 0; n <= 9; ++n) {
            // One extra word is a guard after the row. With n = 0 it is the only word, and the
            // call must write nothing.
            std::vector<uint32_t> row(n + 1, 0xdeadbeef);
            premultiplyRgbaRow(rgba.data() + start * 4, row.data(), n);
            // Starts 0, 1 and 3 lie in the alpha 0 part, where each result is zero. Start 60001 is
            // 234 * 256 + 97, colour 97 at alpha 234, so there the colours count.
            for (size_t i = 0; i < n; ++i) ASSERT_EQ(row[i], expected[start + i]) << start << "+" << i;
            EXPECT_EQ(row[n], 0xdeadbeefu) << "written past the row";
        }
}

TEST(PngFastPath, EveryFilterWidthAndChunkingDecodesAsLibpngDoes) {
    struct Case {
        int filters;
        bool alpha;
        int w, h;
        size_t chunkBytes;
        bool fewValues = false;
    };
    // Width 17 leaves a rest after groups of 2, 4, 8 or 16 pixels. Width 1 has no left neighbour
    // for the predictors at all, and the 64-byte chunks spread the compressed stream over many
    // IDATs.
    const Case cases[] = {
        {PNG_FILTER_NONE, true, 17, 5, 8192},   {PNG_FILTER_SUB, true, 17, 5, 8192},
        {PNG_FILTER_UP, true, 17, 5, 8192},     {PNG_FILTER_AVG, true, 17, 5, 8192},
        {PNG_FILTER_PAETH, true, 17, 5, 8192},  {PNG_ALL_FILTERS, true, 64, 40, 8192},
        {PNG_FILTER_NONE, false, 17, 5, 8192},  {PNG_FILTER_SUB, false, 17, 5, 8192},
        {PNG_FILTER_UP, false, 17, 5, 8192},    {PNG_FILTER_AVG, false, 17, 5, 8192},
        {PNG_FILTER_PAETH, false, 17, 5, 8192}, {PNG_ALL_FILTERS, false, 64, 40, 8192},
        {PNG_FILTER_PAETH, true, 1, 1, 8192},   {PNG_FILTER_AVG, false, 1, 9, 8192},
        {PNG_ALL_FILTERS, true, 33, 30, 64},    {PNG_ALL_FILTERS, false, 33, 30, 64},
        {PNG_FILTER_PAETH, true, 50, 50, 8192, true}, {PNG_FILTER_PAETH, false, 50, 50, 8192, true},
        {PNG_FILTER_AVG, true, 50, 50, 8192, true},   {PNG_FILTER_AVG, false, 50, 50, 8192, true},
    };
    for (const Case& c : cases) {
        const std::string what = "filters " + std::to_string(c.filters) + (c.alpha ? " RGBA " : " RGB ") +
                                 std::to_string(c.w) + "x" + std::to_string(c.h) + " chunks of " +
                                 std::to_string(c.chunkBytes);
        const std::vector<uint8_t> file = encode(c.w, c.h, c.alpha, c.filters, c.chunkBytes, c.fewValues);
        // Checked as well as the comparison, because a file that fell back to libpng would match
        // libpng without testing the fast path.
        EXPECT_TRUE(takesFastPath(file)) << what;
        expectSameAsLibpng(file, what);
    }
}

TEST(PngFastPath, DamagedFilesGetLibpngsVerdictAndReason) {
    const std::vector<uint8_t> good = encode(40, 30, true, PNG_ALL_FILTERS, 300);
    size_t idat = 0, idatLength = 0;
    // Walks the chunks to the first IDAT, starting after the 8-byte signature. A chunk is a 4-byte
    // big-endian length, a 4-byte type, the data and a 4-byte checksum, hence length + 12: the
    // header at 8 has 13 data bytes, so the next chunk starts at 33.
    for (size_t pos = 8; pos + 8 <= good.size() && !idat;) {
        const size_t length = size_t(good[pos]) << 24 | size_t(good[pos + 1]) << 16 | size_t(good[pos + 2]) << 8 |
                              good[pos + 3];
        if (std::memcmp(&good[pos + 4], "IDAT", 4) == 0) idat = pos, idatLength = length;
        pos += length + 12;
    }
    ASSERT_GT(idat, 0u);
    // The damage at idat + 20 hits data byte 12, since the data begins at idat + 8. It needs a
    // chunk long enough for that byte to be data and not checksum.
    ASSERT_GT(idatLength, 20u);
    ASSERT_LE(idat + 12 + idatLength, good.size());
    // A chunk with a right checksum, put in after the header.
    auto chunkAfterHeader = [&good](const std::string& type, size_t dataBytes) {
        // Eight bytes for length and type, then the data, filled with 0x11. The checksum is
        // appended below.
        std::vector<uint8_t> chunk(8 + dataBytes, 0x11);
        for (int i = 0; i < 4; ++i) chunk[size_t(i)] = uint8_t(dataBytes >> (24 - 8 * i));
        std::copy(type.begin(), type.end(), chunk.begin() + 4);
        // A PNG checksum covers the type and the data but not the length, so it starts at byte 4.
        const uLong crc = crc32(0, chunk.data() + 4, uInt(chunk.size() - 4));
        for (int shift : {24, 16, 8, 0}) chunk.push_back(uint8_t(crc >> shift));
        std::vector<uint8_t> file(good.size() + chunk.size());
        // 33 is where the header chunk ends: 8 bytes of signature plus 25 of IHDR. IHDR has to
        // stay the first chunk, so the new one goes right behind it.
        std::copy(good.begin(), good.begin() + 33, file.begin());
        std::copy(chunk.begin(), chunk.end(), file.begin() + 33);
        std::copy(good.begin() + 33, good.end(), file.begin() + 33 + std::ptrdiff_t(chunk.size()));
        return file;
    };
    struct Damage {
        const char* what;
        size_t at;            // byte changed (xor 0x40) …
        size_t keep = 0;      // … or the file cut to this many bytes
    };
    // Offset 29 is 8 for the signature, 8 for length and type, and 13 for the header's data, so it
    // is the first checksum byte. Keeping 20 bytes cuts inside the header's data, and the closing
    // IEND chunk is exactly 12 bytes long.
    const Damage damages[] = {
        {"the header's checksum", 29},
        {"the zlib header", idat + 8},
        {"compressed data", idat + 20},
        {"the first IDAT's checksum", idat + 8 + idatLength},
        {"cut in the image data", 0, idat + 100},
        {"cut before the end chunk", 0, good.size() - 12},
        {"cut in the header", 0, 20},
    };
    for (const Damage& d : damages) {
        std::vector<uint8_t> file = good;
        // Flipping one bit always changes the byte, whatever its value was.
        if (d.keep) file.resize(d.keep);
        else file[d.at] ^= 0x40;
        expectSameAsLibpng(file, d.what);
    }
    // The length is given because the type contains zero bytes, where a plain C string would end.
    expectSameAsLibpng(chunkAfterHeader(std::string("g\x03A\0", 4), 4), "a chunk type that is not letters");
    expectSameAsLibpng(chunkAfterHeader("tEXt", 12), "a text chunk");
    // In PNG the case of a type's first letter tells critical from ancillary: a decoder may skip
    // an unknown "tEXt"-style chunk but not one beginning with a capital.
    expectSameAsLibpng(chunkAfterHeader("ABCD", 4), "an unknown critical chunk");
}

TEST(PngFastPath, TheConformanceSuiteDecodesAsLibpngDoes) {
    int fast = 0, files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(AMBER_TESTDATA_DIR) / "pngsuite")) {
        if (entry.path().extension() != ".png") continue;
        auto file = readWholeFile(entry.path());
        ASSERT_TRUE(file) << entry.path();
        expectSameAsLibpng(*file, entry.path().filename().string());
        // Counts the files on the fast path. The others in the suite still have to match libpng
        // through decodePng.
        fast += takesFastPath(*file);
        ++files;
    }
    // An empty folder would run no comparison and let the loop pass, so a minimum number of files
    // is required.
    EXPECT_GT(files, 100);
    EXPECT_GT(fast, 5) << "the suite's 8-bit RGB and RGBA files take the fast path";
}

TEST(PngFastPath, ATextureDecodedStraightIntoItsStorageEqualsOneMadeFromItsImage) {
    for (bool alpha : {true, false}) {
        const std::vector<uint8_t> file = encode(37, 21, alpha, PNG_ALL_FILTERS, 8192);
        Image image;
        ASSERT_TRUE(image.initWithImageData(file.data(), file.size(), "test"));
        Texture2D fromImage, direct;
        ASSERT_TRUE(fromImage.initWithImage(&image));
        // Decodes the file without an Image in between, while fromImage copies the result of
        // Image's own decoding. Both must end with the same stored pixels.
        ASSERT_TRUE(direct.initWithImageData(file.data(), file.size(), "test"));
        // The size is settled before the memcmp, which reads 37 * 21 * 4 bytes from both textures.
        // RGB files count four bytes per pixel as well.
        ASSERT_EQ(direct.getPixelsWide(), 37);
        ASSERT_EQ(direct.getPixelsHigh(), 21);
        EXPECT_EQ(std::memcmp(direct.getPixels(), fromImage.getPixels(), size_t(37) * 21 * 4), 0);
    }
}
