// The pictures, frame sheets, particle files and sounds of the asset sets, as the engine reads
// them from the built pack.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/io/AssetPack.h"
#include "engine/io/PropertyList.h"
#include "engine/render/Image.h"
#include "engine/scene/ParticleSystemConfig.h"
#include "tests/assets/PackTest.h"

namespace asset_checks {
namespace {

// Alpha statistics of a picture: how many pixels are see-through and how many solid.
struct Coverage {
    // Half-transparent pixels count in neither of the first two, so their sum may be less than
    // total.
    size_t transparent = 0, opaque = 0, total = 0;
};

// Relies on four bytes per pixel with alpha last and no padding between rows; the image must
// already be decoded.
Coverage coverageOf(const engine::Image& image) {
    Coverage c;
    const uint8_t* p = image.getData();
    c.total = size_t(image.getWidth()) * size_t(image.getHeight());
    for (size_t i = 0; i < c.total; ++i) {
        c.transparent += p[i * 4 + 3] == 0;
        c.opaque += p[i * 4 + 3] == 255;
    }
    return c;
}

// A null result means the picture could not be read, so callers assert on it before they
// dereference.
engine::RefPtr<engine::Image> load(const std::string& name) {
    engine::RefPtr<engine::Image> image(engine::Image::create());
    if (!image->initWithImageFile(name)) return nullptr;
    return image;
}

// GoogleTest ties a parameter list to a fixture class, so each kind of asset has its own empty
// subclass.
class PictureTest : public PackTest {};

TEST_P(PictureTest, IsServedAndDrawn) {
    const std::string& name = GetParam().name;
    ASSERT_TRUE(engine::AssetPack::getInstance().exists(name)) << name << " is not in the pack";
    auto image = load(name);
    ASSERT_TRUE(image) << name << " does not decode";
    Coverage c = coverageOf(*image);
    // Pictures with a size the code relies on.
    struct Sized {
        const char* name;
        int w, h;
    };
    // Only these three names have their size compared; other pictures pass through the loop
    // untouched.
    for (const Sized& s :
         {Sized{"Default.png", 640, 960}, Sized{"loading.png", 768, 1024}, Sized{"print_white.png", 1, 1}})
        if (name == s.name) {
            EXPECT_EQ(std::pair(image->getWidth(), image->getHeight()), std::pair(s.w, s.h)) << name;
        }
    if (name == "touming.png") {
        // Must return afterwards, since a fully transparent picture would fail the emptiness check
        // that follows.
        EXPECT_EQ(c.transparent, c.total) << "touming.png must be fully transparent";
        return;
    }
    // More than 2 % of the pixels need some alpha. The integer division keeps tiny pictures valid:
    // for 1 x 1 the limit is 0, so one visible pixel is enough.
    EXPECT_GT(c.total - c.transparent, c.total / 50) << name << " is (nearly) empty";
    if (name.find("kongbai") != std::string::npos || name == "eyebrows_guanka2.png") {
        // Together with the check above this leaves a canvas between 2 % and 10 % of pixels that
        // are not fully transparent.
        EXPECT_GT(c.transparent, c.total * 9 / 10) << name << ": a painting canvas is mostly transparent";
    }
    // Totem layers 1 and 2 are stencils; layer 3 is drawn over the paint and is mostly open.
    if (name.find("xingzhuang") != std::string::npos && name[0] != '_' &&
        name.find("_3_") == std::string::npos) {
        EXPECT_GT(c.transparent, 0u) << name << ": a stencil needs transparent pixels outside the shape";
        // Soft edges count as neither transparent nor opaque, so the third must be reached by
        // pixels of alpha 255 alone.
        EXPECT_GT(c.opaque, c.total / 3) << name << ": a stencil needs opaque pixels inside the shape";
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, PictureTest, testing::ValuesIn(pictureItems()), itemName);

// A painting canvas and its draw pictures have the same size.
TEST(PaintingPictures, MatchTheirCanvas) {
    // A plain TEST has no PackTest fixture behind it, so the harness and the pack root are set up
    // by hand.
    testing_support::Harness harness;
    ASSERT_TRUE(engine::AssetPack::getInstance().setRoot(AMBER_PACK_DIR));
    struct Family {
        const char* canvas;
        const char* draw;
        int count;
    };
    // The second name is a printf pattern filled with 1 to count: "brow%d.png" with 10 stands for
    // brow1.png to brow10.png.
    for (const Family& f : {Family{"eyebrows_guanka2.png", "eyebrows%d_guanka2.png", 10},
                            Family{"brow_kongbai.png", "brow%d.png", 10},
                            Family{"eye_shadow_kongbai.png", "eye_shadow%d.png", 5},
                            Family{"yinni_kongbai_guanka2.png", "yinni%d_guanka2.png", 10},
                            Family{"mouth_kongbai.png", "mouth%d.png", 10}}) {
        auto canvas = load(f.canvas);
        ASSERT_TRUE(canvas) << f.canvas;
        for (int i = 1; i <= f.count; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, f.draw, i);
            auto draw = load(name);
            ASSERT_TRUE(draw) << name;
            EXPECT_EQ(std::pair(draw->getWidth(), draw->getHeight()),
                      std::pair(canvas->getWidth(), canvas->getHeight()))
                << name << " differs in size from " << f.canvas;
        }
    }
    // The pack is a singleton, so the root set above would otherwise outlast this test.
    engine::AssetPack::getInstance().clear();
}

class SheetTest : public PackTest {};

// Follows the sheet to its page through the metadata, then looks up each catalogue frame and
// compares its rectangle with the page's real size. Frames that only the sheet knows are ignored.
TEST_P(SheetTest, HoldsEveryFrameOnItsPage) {
    const std::string& name = GetParam().name;
    auto plist = engine::loadPropertyList(name);
    ASSERT_TRUE(plist && plist->isDict()) << name;
    const engine::PlistValue* frames = plist->get("frames");
    const engine::PlistValue* meta = plist->get("metadata");
    ASSERT_TRUE(frames && meta) << name;
    std::string texture = meta->get("textureFileName") ? meta->get("textureFileName")->asString() : "";
    auto page = load(texture);
    ASSERT_TRUE(page) << name << ": page " << texture << " does not load";
    for (const auto& frame : catalogue()["frame_sheets"][name]["frames"]) {
        const engine::PlistValue* f = frames->get(frame.get<std::string>());
        ASSERT_TRUE(f) << name << " lacks frame " << frame;
        int x, y, w, h;
        // All four conversions must succeed, or the variables would be read uninitialised.
        // "{{2,3},{10,20}}" gives x 2, y 3, w 10, h 20.
        ASSERT_EQ(std::sscanf(f->get("frame")->asString().c_str(), "{{%d,%d},{%d,%d}}", &x, &y, &w, &h), 4);
        // The far edges may equal the page size: x 2 with w 10 fits a page 12 wide.
        EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= page->getWidth() &&
                    y + h <= page->getHeight())
            << frame << " lies outside its page";
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, SheetTest, testing::ValuesIn(itemsOf(&AssetSet::sheets)), itemName);

class ParticleTest : public PackTest {};

// Checks the raw keys first, then the values parsed from them. A failed parse ends the test, as
// the config would mean nothing.
TEST_P(ParticleTest, ReadsWithItsTexture) {
    const std::string& name = GetParam().name;
    auto plist = engine::loadPropertyList(name);
    ASSERT_TRUE(plist) << name;
    // The effects layer divides both by the window scale: both keys must be there.
    EXPECT_TRUE(plist->contains("startParticleSize")) << name;
    EXPECT_TRUE(plist->contains("startParticleSizeVariance")) << name;
    engine::ParticleSystemConfig config;
    ASSERT_TRUE(engine::readParticleSystemConfig(*plist, name, config));
    EXPECT_GT(config.maxParticles, 0);
    EXPECT_GT(config.life, 0);
    EXPECT_GT(config.startSize, 0);
    EXPECT_TRUE(load(config.textureFileName)) << name << ": texture " << config.textureFileName;
}

INSTANTIATE_TEST_SUITE_P(Sets, ParticleTest, testing::ValuesIn(itemsOf(&AssetSet::particles)), itemName);

// 16-bit mono PCM: the samples, or empty when the header is not that.
std::vector<int16_t> pcmSamples(const std::vector<uint8_t>& b, int& rate) {
    // Little-endian reads without a bounds check: bytes 0x44 0xAC give 0xAC44, or 44100. The size
    // test below must therefore come before any use.
    auto u16 = [&](size_t at) { return uint32_t(b[at] | b[at + 1] << 8); };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return {};
    // These are the fixed offsets of a plain 44-byte header: format, channels, bits, then "data".
    // A file with another chunk before its samples is refused as well.
    if (u16(20) != 1 || u16(22) != 1 || u16(34) != 16 || std::memcmp(b.data() + 36, "data", 4) != 0)
        return {};
    // Written only once the header is accepted; on refusal the caller's value stays as it was.
    rate = int(u32(24));
    // The declared length is capped by the bytes really there, so a cut-off file is not read past
    // its end. Declared 1000 in a file of 844 bytes gives 800 bytes, or 400 samples; an odd last
    // byte is dropped.
    size_t count = std::min<size_t>(u32(40), b.size() - 44) / 2;
    std::vector<int16_t> out(count);
    // Copies the bytes as they are, which gives the right values on a little-endian host.
    std::memcpy(out.data(), b.data() + 44, count * 2);
    return out;
}

class SoundTest : public PackTest {};

TEST_P(SoundTest, PlaysWithoutSilence) {
    const std::string& name = GetParam().name;
    auto bytes = engine::AssetPack::getInstance().readFile(name);
    ASSERT_TRUE(bytes) << name << " is not in the pack";
    int rate = 0;
    std::vector<int16_t> samples = pcmSamples(*bytes, rate);
    ASSERT_FALSE(samples.empty()) << name << " is not 16-bit mono PCM";
    // The rate divides the sample count below and sets the window length.
    ASSERT_GT(rate, 0);
    double seconds = double(samples.size()) / rate;
    std::string kind;
    // The kind stays empty when no catalogue entry names this file, which the assertion after the
    // loop reports.
    for (const auto& s : catalogue()["sounds"])
        if (s["file"] == name) kind = s["kind"];
    ASSERT_FALSE(kind.empty()) << name << " is not in the catalogue";
    if (kind == "music") {
        EXPECT_GE(seconds, 3.0) << name;
        EXPECT_LE(seconds, 30.0) << name;
    } else {
        EXPECT_GE(seconds, 0.1) << name;
        EXPECT_LE(seconds, 4.0) << name;
    }
    // No quiet stretch of a tenth of a second before the last ring-out.
    size_t window = size_t(rate) / 10, end = kind == "effect" ? samples.size() * 3 / 4 : samples.size();
    int peak = 0;
    // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
    for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 32767 / 5) << name << " is too quiet";
    for (size_t at = 0; at + window <= end; at += window) {
        int loudest = 0;
        for (size_t i = at; i < at + window; ++i) loudest = std::max(loudest, std::abs(int(samples[i])));
        // The limit is relative to the sound's own peak: with a peak of 20000 each window must
        // exceed 400.
        EXPECT_GT(loudest, peak / 50) << name << " is silent at " << double(at) / rate << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, SoundTest, testing::ValuesIn(itemsOf(&AssetSet::sounds)), itemName);

// Every catalogue picture, frame sheet, particle file and sound belongs to a set (so none is
// left unchecked), except atlas pages, which their skeleton brings.
TEST(AssetSets, CoverTheCatalogueMedia) {
    // One set for all kinds: a name counts as covered whichever list it came from.
    std::set<std::string> covered;
    for (const auto& i : pictureItems()) covered.insert(i.name);
    for (auto member : {&AssetSet::sheets, &AssetSet::particles, &AssetSet::sounds})
        for (const auto& i : itemsOf(member)) covered.insert(i.name);
    for (const auto& p : catalogue()["pictures"])
        if (p["role"].get<std::string>().find("atlas page") == std::string::npos) {
            EXPECT_TRUE(covered.count(p["file"])) << p["file"] << " is in no set";
        }
    // Frame sheets are keyed by name, so the key is compared here; the other groups carry a "file"
    // field.
    for (const auto& [name, sheet] : catalogue()["frame_sheets"].items()) {
        EXPECT_TRUE(covered.count(name)) << name;
    }
    for (const auto& p : catalogue()["particles"]) {
        EXPECT_TRUE(covered.count(p["file"])) << p["file"];
    }
    for (const auto& s : catalogue()["sounds"]) {
        EXPECT_TRUE(covered.count(s["file"])) << s["file"];
    }
}

}  // namespace
}  // namespace asset_checks
