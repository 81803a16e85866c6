// PNG saving, JPEG decoding and the refusals of the image loader.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/io/AssetPack.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"

using namespace engine;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

// Calling new already yields one reference and the RefPtr adds its own, so release() gives the
// first one back. The returned pointer is then the sole owner, and the image dies with it at the
// end of each test or loop pass.
RefPtr<Image> newImage() {
    RefPtr<Image> image(new Image());
    image->release();
    return image;
}

// A test picture whose every pixel differs, alpha included.
std::vector<uint8_t> pattern(int w, int h) {
    // Four bytes per pixel, rows packed top to bottom without padding, the same layout that
    // expectNear indexes. Casting w to size_t first makes the whole product size_t arithmetic.
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            // For the 13×7 picture used below no channel wraps: red reaches 12·17 = 204, green
            // 6·29 = 174, blue 72, and alpha falls to 255 - 12 - 18 = 225. Only pixel (0, 0) is
            // fully opaque, so a saver or loader that multiplied colour by alpha would change
            // bytes and be noticed.
            p[0] = uint8_t(x * 17), p[1] = uint8_t(y * 29), p[2] = uint8_t(x * y),
            p[3] = uint8_t(255 - x - y * 3);
        }
    }
    return rgba;
}

// Encodes a JPEG in memory from interleaved samples of `components` channels.
std::vector<uint8_t> makeJpeg(int w, int h, J_COLOR_SPACE space, int components,
                              const std::vector<uint8_t>& samples) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // The standard handler ends the process on a fatal libjpeg error, so a wrong argument here
    // stops the test program instead of returning a bad file.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    // Starting from null and zero tells jpeg_mem_dest to allocate the output itself and to grow it
    // as needed. The final address and length are stored only by jpeg_finish_compress.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    // The defaults are chosen from in_color_space, so that field must be set before this call. The
    // quality must come after it, since the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg takes a non-const row although it only reads it when compressing, hence the
        // cast. Samples must hold w · h · components bytes, because nothing here checks the
        // length.
        JSAMPROW row = const_cast<uint8_t*>(&samples[size_t(cinfo.next_scanline) * w * components]);
        // Each call advances next_scanline by the row it took, which is what ends the loop.
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Destroying the compressor does not free the memory destination's buffer, so the bytes are
    // copied out first and the buffer is then freed by hand.
    std::vector<uint8_t> out(buffer, buffer + size);
    free(buffer);
    return out;
}

// Left half one colour, right half another, `components` samples per pixel.
std::vector<uint8_t> halves(int w, int h, std::vector<uint8_t> left, std::vector<uint8_t> right) {
    std::vector<uint8_t> out;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // With w = 16 columns 0 to 7 take the left colour and 8 to 15 the right one. For an
            // odd width the extra column goes to the right.
            const auto& c = x < w / 2 ? left : right;
            out.insert(out.end(), c.begin(), c.end());
        }
    }
    return out;
}

// Compares one pixel with a tolerance, since JPEG does not give back exact values. The position is
// not range-checked, so it must lie inside the image.
void expectNear(const Image& image, int x, int y, std::array<int, 4> rgba, int tolerance,
                const std::string& what) {
    const uint8_t* p = image.getData() + (size_t(y) * image.getWidth() + x) * 4;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(p[i], rgba[size_t(i)], tolerance) << what << " channel " << i;
}

// Searches every line still held in the log, so a match may stem from an earlier step. Clear the
// log first when an older line could contain the same text.
bool loggedAbout(const std::string& needle) {
    for (const auto& line : LogRecord::getInstance().recentLines()) {
        if (line.find(needle) != std::string::npos) return true;
    }
    return false;
}

// A PNG signature and IHDR (valid CRC) for a picture of the given size, and nothing else.
std::vector<uint8_t> pngHeader(uint32_t w, uint32_t h) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    auto be32 = [&](uint32_t v) {
        // Most significant byte first, as PNG stores its numbers: 16385 becomes 00 00 40 01.
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
    };
    be32(w);
    be32(h);
    // Bit depth 8 and colour type 6 (RGBA), then the standard compression and filter methods and
    // no interlacing.
    out.insert(out.end(), {8, 6, 0, 0, 0});
    // The checksum covers the chunk type and its data but not the length field: 4 + 13 = 17 bytes
    // from offset 12. With a wrong one a decoder could refuse the chunk before looking at the
    // size.
    be32(uint32_t(crc32(0, &out[12], 17)));
    return out;
}

}  // namespace

TEST(ImageCodec, PngRoundTripKeepsEveryStraightPixel) {
    TempDir dir;
    auto rgba = pattern(13, 7);
    RefPtr<Image> source = newImage();
    ASSERT_TRUE(source->initWithRawData(rgba.data(), 13, 7));

    struct Case {
        bool withAlpha;
    } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        fs::path file = dir / (c.withAlpha ? "rgba.png" : "rgb.png");
        ASSERT_TRUE(source->saveToFile(file.string(), c.withAlpha));
        RefPtr<Image> back = newImage();
        ASSERT_TRUE(back->initWithImageFile(file.string()));
        ASSERT_EQ(back->getWidth(), 13);
        ASSERT_EQ(back->getHeight(), 7);
        for (size_t i = 0; i < rgba.size(); ++i) {
            // Saving without alpha must drop only the alpha and leave the colours as they were.
            // Byte 7, the alpha of pixel (1, 0), comes back as 254 from the RGBA file and as 255
            // from the RGB one.
            uint8_t expected = (i % 4 == 3 && !c.withAlpha) ? 255 : rgba[i];
            ASSERT_EQ(back->getData()[i], expected) << "byte " << i << (c.withAlpha ? " rgba" : " rgb");
        }
    }
    // Only the two pictures: no temporary file is left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(ImageCodec, FailedSaveLogsAndKeepsTheOldFile) {
    testing_support::QuietLog quiet;
    TempDir dir;
    // Never given any pixels, so there is nothing to save.
    RefPtr<Image> empty = newImage();
    LogRecord::getInstance().clear();
    EXPECT_FALSE(empty->saveToFile((dir / "empty.png").string()));
    EXPECT_TRUE(loggedAbout("empty.png"));
    EXPECT_FALSE(fs::exists(dir / "empty.png"));

    RefPtr<Image> image = newImage();
    // This image is valid, so the two failures that follow can only come from their paths.
    ASSERT_TRUE(image->initWithSize(4, 4));
    EXPECT_FALSE(image->saveToFile((dir / "no-such-folder" / "x.png").string()));
    EXPECT_TRUE(loggedAbout("x.png"));

    // A path that is a folder cannot be replaced by the rename; the folder stays.
    fs::create_directory(dir / "taken.png");
    EXPECT_FALSE(image->saveToFile((dir / "taken.png").string()));
    EXPECT_TRUE(fs::is_directory(dir / "taken.png"));
    // The folder is the single entry left, so the failed save has also removed any temporary file
    // it wrote.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(ImageCodec, JpegColourGreyAndCmykDecodeToOpaqueRgba) {
    const int w = 16, h = 8;
    struct Case {
        const char* name;
        J_COLOR_SPACE space;
        int components;
        std::vector<uint8_t> left, right;
        std::array<int, 4> leftRgba, rightRgba;
    } cases[] = {
        {"rgb", JCS_RGB, 3, {220, 30, 40}, {20, 40, 230}, {220, 30, 40, 255}, {20, 40, 230, 255}},
        {"grey", JCS_GRAYSCALE, 1, {40}, {200}, {40, 40, 40, 255}, {200, 200, 200, 255}},
        // libjpeg tags CMYK files as Adobe's, whose samples are inverted (255 = no ink): no ink
        // is white, full cyan leaves green and blue.
        {"cmyk",
         JCS_CMYK,
         4,
         {255, 255, 255, 255},
         {0, 255, 255, 255},
         {255, 255, 255, 255},
         {0, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        auto jpeg = makeJpeg(w, h, c.space, c.components, halves(w, h, c.left, c.right));
        RefPtr<Image> image = newImage();
        ASSERT_TRUE(image->initWithImageData(jpeg.data(), jpeg.size(), c.name)) << c.name;
        ASSERT_EQ(image->getWidth(), w);
        ASSERT_EQ(image->getHeight(), h);
        // Both sample points keep clear of the seam between columns 7 and 8, where lossy
        // compression mixes the two colours. That lets a tolerance of 6 hold.
        expectNear(*image, 2, 3, c.leftRgba, 6, std::string(c.name) + " left");
        expectNear(*image, 13, 4, c.rightRgba, 6, std::string(c.name) + " right");
    }
}

TEST(ImageCodec, BrokenAndAbsurdDataIsRefusedWithTheSourceNamed) {
    testing_support::QuietLog quiet;
    auto jpeg = makeJpeg(16, 16, JCS_GRAYSCALE, 1, std::vector<uint8_t>(256, 128));
    // A valid JPEG of only 16385 pixels in all, so its refusal has to come from the width and not
    // from the pixel count.
    auto wideJpeg = makeJpeg(16385, 1, JCS_GRAYSCALE, 1, std::vector<uint8_t>(16385, 0));
    auto hugePng = pngHeader(16385, 4);
    auto zeroPng = pngHeader(0, 4);
    std::string text = "hello, not a picture";
    struct Case {
        const char* source;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty-input", {}},
        {"text-input", std::vector<uint8_t>(text.begin(), text.end())},
        {"truncated-jpeg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2))},
        {"signature-only-jpeg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 3)},
        {"too-wide-jpeg", wideJpeg},
        {"too-wide-png", hugePng},
        {"zero-width-png", zeroPng},
        {"header-only-png", pngHeader(8, 8)},
    };
    for (const auto& c : cases) {
        // Cleared for each case so that the count below sees only the lines of this one load.
        LogRecord::getInstance().clear();
        RefPtr<Image> image = newImage();
        EXPECT_FALSE(image->initWithImageData(c.bytes.data(), c.bytes.size(), c.source)) << c.source;
        // The truncated JPEG has a good header and part of its data, yet no half-decoded picture
        // may remain in the image.
        EXPECT_TRUE(image->isEmpty()) << c.source;
        auto lines = LogRecord::getInstance().recentLines();
        // One line exactly: a failure must be neither silent nor reported twice. The assertion
        // also protects the access to lines[0].
        ASSERT_EQ(lines.size(), 1u) << c.source;
        EXPECT_NE(lines[0].find(c.source), std::string::npos) << lines[0];
    }
}

// Headers that claim a picture inside the side limits but beyond the pixel budget are refused
// as such, before the pixels (or whatever the file claims) take any memory.
TEST(ImageCodec, PicturesAboveThePixelBudgetAreRefusedBeforeDecoding) {
    testing_support::QuietLog quiet;
    auto tallJpeg = makeJpeg(16, 16, JCS_GRAYSCALE, 1, std::vector<uint8_t>(256, 128));
    // The bound keeps i + 8, the last byte patched, inside the file.
    for (size_t i = 0; i + 8 < tallJpeg.size(); ++i) {
        if (tallJpeg[i] == 0xff && tallJpeg[i + 1] == 0xc0) {  // the frame header: height, width
            // After the two marker bytes come two of length and one of precision, so the height
            // starts at i + 5 and the width at i + 7. Both become 0x1001 = 4097, while the
            // compressed data remains that of a 16×16 picture.
            tallJpeg[i + 5] = 0x10, tallJpeg[i + 6] = 0x01, tallJpeg[i + 7] = 0x10, tallJpeg[i + 8] = 0x01;
            break;
        }
    }
    struct Case {
        const char* source;
        std::vector<uint8_t> bytes;
    } cases[] = {{"budget-png", pngHeader(4097, 4097)}, {"budget-jpeg", tallJpeg}};
    for (const auto& c : cases) {
        LogRecord::getInstance().clear();
        RefPtr<Image> image = newImage();
        EXPECT_FALSE(image->initWithImageData(c.bytes.data(), c.bytes.size(), c.source)) << c.source;
        // 4097 · 4097 is 16785409 pixels, just above the 4096 · 4096 = 16777216 accepted below.
        // The message must give the claimed size.
        EXPECT_TRUE(loggedAbout("4097x4097 pixels is more than")) << c.source;
    }
    // The largest picture the budget allows still gets as far as its (missing) pixel data.
    auto largest = pngHeader(4096, 4096);
    // Without this the budget messages of the loop would still be in the log and fail the last
    // check.
    LogRecord::getInstance().clear();
    EXPECT_FALSE(newImage()->initWithImageData(largest.data(), largest.size(), "largest-png"));
    EXPECT_FALSE(loggedAbout("is more than"));
}

TEST(ImageCodec, ARefusedPictureIsDecodedOnceNotAtEveryUse) {
    testing_support::QuietLog quiet;
    TempDir pack;
    pack.write("broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "then nothing of a picture");
    ASSERT_TRUE(AssetPack::getInstance().setRoot(pack.path()));
    TextureCache& cache = TextureCache::getInstance();
    LogRecord::getInstance().clear();
    // A null result alone would not show whether the file was decoded again, so the log lines are
    // counted afterwards.
    for (int use = 0; use < 3; ++use) EXPECT_EQ(cache.addImage("broken.png"), nullptr);
    int refusals = 0;
    for (const auto& line : LogRecord::getInstance().recentLines())
        refusals += line.find("refused") != std::string::npos;
    EXPECT_EQ(refusals, 1);
    cache.removeAllTextures();
    // The pack is shared by the whole process, and its folder goes away with the TempDir, so the
    // root must not outlive this test.
    AssetPack::getInstance().clear();
}

TEST(ImageCodec, FilesComeFromThePackFirstThenFromPlainPaths) {
    testing_support::QuietLog quiet;
    TempDir pack, elsewhere;
    // The red value marks which file was loaded: 10 for the one in the pack, 20 for the one
    // outside.
    auto save = [](const fs::path& file, uint8_t red) {
        RefPtr<Image> image = newImage();
        image->initWithSize(2, 2);
        for (size_t i = 0; i < image->getDataLen(); i += 4)
            image->getData()[i] = red, image->getData()[i + 3] = 255;
        // The pack picture lies in a subfolder that does not exist yet, and saving into a missing
        // folder fails.
        fs::create_directories(file.parent_path());
        return image->saveToFile(file.string());
    };
    ASSERT_TRUE(save(pack / "pictures/logo.png", 10));
    ASSERT_TRUE(save(elsewhere / "logo.png", 20));
    pack.write("index.json", R"({"Default.png": "pictures/logo.png"})");
    ASSERT_TRUE(AssetPack::getInstance().setRoot(pack.path()));

    RefPtr<Image> image = newImage();
    ASSERT_TRUE(image->initWithImageFile("Default.png"));
    EXPECT_EQ(image->getData()[0], 10);
    // This path lies outside the pack root, and the same image object is loaded a second time, so
    // the new pixels must replace the old.
    ASSERT_TRUE(image->initWithImageFile((elsewhere / "logo.png").string()));
    EXPECT_EQ(image->getData()[0], 20);
    LogRecord::getInstance().clear();
    EXPECT_FALSE(image->initWithImageFile("missing.png"));
    EXPECT_TRUE(loggedAbout("missing.png"));
    AssetPack::getInstance().clear();
}
