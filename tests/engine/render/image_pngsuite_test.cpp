// The PNG loader against the PngSuite conformance set: every valid file loads as straight
// RGBA8888 of the size its name gives, and every broken one is refused with a log line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"
#include "tests/support/Harness.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// AMBER_TESTDATA_DIR must be defined by the build as a string literal.
const fs::path kSuite = fs::path(AMBER_TESTDATA_DIR) / "pngsuite";

std::vector<fs::path> suiteFiles(bool broken) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kSuite)) {
        std::string name = entry.path().filename().string();
        // Names starting with x are the broken files, so comparing that test with the flag selects
        // either them or all the others.
        if (entry.path().extension() == ".png" && (name[0] == 'x') == broken) files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes runs visit the files, and report failures, in
    // the same order.
    std::sort(files.begin(), files.end());
    return files;
}

// "s07n3p02" is 7×7, the three pixel-aspect files are flat, tall and small; every other
// file of the suite is 32×32.
std::pair<int, int> sizeFromName(const std::string& name) {
    // Two digits must follow the s, so that other names with that first letter fall through to the
    // cases below. For s07n3p02 the text "07" is read as decimal 7.
    if (name[0] == 's' && isdigit(name[1]) && isdigit(name[2])) {
        int side = std::stoi(name.substr(1, 2));
        return {side, side};
    }
    if (name.starts_with("cdf")) return {8, 32};
    if (name.starts_with("cdh")) return {32, 8};
    if (name.starts_with("cds")) return {8, 8};
    return {32, 32};
}

// Returns null when the loader refuses the file, so callers must check the result before using it.
RefPtr<Image> load(const fs::path& file) {
    RefPtr<Image> image(new Image());
    image->release();
    if (!image->initWithImageFile(file.string())) return nullptr;
    return image;
}

std::string pixel(const Image& image, int x, int y) {
    const uint8_t* p = image.getData() + (size_t(y) * image.getWidth() + x) * 4;
    // Eight hex digits and the closing zero. Opaque red 255, green 255, blue 224 reads "ffffe0ff".
    char text[9];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", p[0], p[1], p[2], p[3]);
    return text;
}

}  // namespace

TEST(ImagePngSuite, EveryValidFileLoadsAsRgbaOfItsSize) {
    auto files = suiteFiles(false);
    // Guards against a folder with few or no pictures, where the loop below would pass having
    // checked next to nothing.
    ASSERT_GT(files.size(), 100u) << "PngSuite not found in " << kSuite;
    for (const auto& file : files) {
        std::string name = file.stem().string();
        RefPtr<Image> image = load(file);
        // Stops the test here, since the checks that follow dereference the image.
        ASSERT_TRUE(image) << name;
        auto [w, h] = sizeFromName(name);
        EXPECT_EQ(image->getWidth(), w) << name;
        EXPECT_EQ(image->getHeight(), h) << name;
        // Four bytes per pixel whatever the file's own format: 4096 for 32×32, even when the file
        // stores one bit per pixel.
        EXPECT_EQ(image->getDataLen(), size_t(w) * h * 4) << name;
    }
}

// Expected values decoded by hand from the files' own samples (16-bit samples scaled to 8 bits).
TEST(ImagePngSuite, PixelsOfEachColourTypeAndDepth) {
    struct Case {
        const char* file;
        int x, y;
        const char* rgba;
    } cases[] = {
        {"basn0g01", 0, 0, "ffffffff"},   {"basn0g01", 31, 0, "000000ff"},   // 1-bit grey
        {"basn0g02", 5, 7, "aaaaaaff"},   {"basn0g02", 31, 0, "ffffffff"},   // 2-bit grey
        {"basn0g08", 31, 0, "1f1f1fff"},  {"basn0g08", 5, 7, "e5e5e5ff"},    // 8-bit grey
        {"basn0g16", 31, 0, "bababaff"},  {"basn0g16", 16, 16, "afafafff"},  // 16-bit grey
        {"basn2c08", 31, 0, "ffffe0ff"},  {"basn2c08", 5, 7, "ffff1aff"},    // RGB
        {"basn2c16", 5, 7, "d6c500ff"},   {"basn2c16", 31, 31, "0000ffff"},  // 16-bit RGB
        {"basn3p01", 31, 0, "2266ffff"},  {"basn3p01", 0, 0, "eeff22ff"},    // 1-bit palette
        {"basn3p08", 5, 7, "773a00ff"},   {"basn3p08", 16, 16, "01ff01ff"},  // 8-bit palette
        {"basn4a08", 0, 0, "ffffff00"},   {"basn4a08", 5, 7, "c5c5c529"},    // grey + alpha
        {"basn6a08", 5, 7, "ffdf0729"},   {"basn6a08", 16, 16, "04ff0083"},  // RGBA
        {"basn6a16", 5, 7, "ffe70052"},   {"basn6a16", 16, 16, "0000fff7"},  // 16-bit RGBA
        {"tbrn2c08", 0, 0, "ffffff00"},   {"tbrn2c08", 5, 7, "757575ff"},    // RGB with tRNS colour
        {"tbbn3p08", 31, 31, "ffffff00"}, {"tbbn3p08", 16, 16, "9e9e9eff"},  // palette with tRNS
        {"tbwn0g16", 0, 0, "ffffff00"},   {"tbwn0g16", 5, 7, "757575ff"},    // 16-bit grey with tRNS
        {"basn4a16", 5, 7, "31313152"},   {"basn4a16", 16, 16, "000000f7"},  // 16-bit grey + alpha
    };
    for (const auto& c : cases) {
        RefPtr<Image> image = load(kSuite / (std::string(c.file) + ".png"));
        ASSERT_TRUE(image) << c.file;
        // The left side is a std::string, so this compares the text and not two pointers.
        EXPECT_EQ(pixel(*image, c.x, c.y), c.rgba) << c.file << " at " << c.x << "," << c.y;
    }
}

TEST(ImagePngSuite, InterlacedFilesDecodeLikeTheirPlainTwins) {
    int pairs = 0;
    for (const auto& file : suiteFiles(false)) {
        std::string name = file.filename().string();
        // The fourth character tells interlaced (i) from plain (n). The length check comes first
        // so that this index and the substr(4) below are valid.
        if (name.size() < 4 || name[3] != 'i') continue;
        // For example basi0g01.png is compared with basn0g01.png.
        fs::path twin = file.parent_path() / (name.substr(0, 3) + "n" + name.substr(4));
        // An interlaced file without a plain counterpart is skipped and not counted as a pair.
        if (!fs::exists(twin)) continue;
        RefPtr<Image> interlaced = load(file), plain = load(twin);
        ASSERT_TRUE(interlaced && plain) << name;
        // Equal lengths are required before memcmp, which would otherwise read past the end of the
        // shorter picture.
        ASSERT_EQ(interlaced->getDataLen(), plain->getDataLen()) << name;
        EXPECT_EQ(0, std::memcmp(interlaced->getData(), plain->getData(), plain->getDataLen())) << name;
        ++pairs;
    }
    // Every file may be skipped by the two conditions above, so a minimum count proves that
    // comparisons really took place.
    EXPECT_GT(pairs, 20);
}

TEST(ImagePngSuite, BrokenFilesAreRefusedWithALogLineNamingThem) {
    testing_support::QuietLog quiet;
    auto files = suiteFiles(true);
    // An empty list would let the loop pass without testing a single file.
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        LogRecord::getInstance().clear();
        // Built here and not through load(), which returns null on refusal and would hide the
        // image whose emptiness is checked below.
        RefPtr<Image> image(new Image());
        image->release();
        EXPECT_FALSE(image->initWithImageFile(file.string())) << file.filename();
        EXPECT_TRUE(image->isEmpty());
        auto lines = LogRecord::getInstance().recentLines();
        // Exactly one line per broken file, counted from the clear above; this also makes lines[0]
        // valid to read.
        ASSERT_EQ(lines.size(), 1u) << file.filename();
        EXPECT_NE(lines[0].find(file.filename().string()), std::string::npos) << lines[0];
    }
}
