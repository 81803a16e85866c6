// Frame sheets: a tiny texture and property list written here, in each layout the loader reads.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/io/AssetPack.h"
#include "engine/io/PropertyList.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"

using namespace engine;
using testing_support::TempDir;
using V = PlistValue;
namespace fs = std::filesystem;

namespace {

// Gives each test a temporary folder holding a 64×32 sheet.png, and helpers to write property
// lists that refer to it. Sheets are mostly loaded by full path, so no pack is needed unless a
// test sets one.
class FrameSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The missing list outlives a test, and the last test here reads it.
        MissingAssets::getInstance().clear();
        writeTexture(dir / "sheet.png", 64, 32);
    }
    void TearDown() override {
        // The caches let go of their frames and textures first; clearing the pool afterwards
        // releases what only the pool still holds.
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        AssetPack::getInstance().clear();
        AutoreleasePool::getInstance().clear();
    }

    static void writeTexture(const fs::path& file, int w, int h) {
        RefPtr<Image> image(new Image());
        // A new Image starts with one reference and RefPtr adds its own. Releasing the first
        // leaves the RefPtr as sole owner, so the image is freed on leaving the function, also
        // when an assertion returns early.
        image->release();
        ASSERT_TRUE(image->initWithSize(w, h));
        // Some tests write into subfolders such as sub/ or pack/sheets/ that do not exist yet.
        fs::create_directories(file.parent_path());
        ASSERT_TRUE(image->saveToFile(file.string()));
    }

    std::string writeSheet(const std::string& name, const V& sheet) {
        return dir.write(name, writePropertyList(sheet)).string();
    }

    // Builds a frame entry with string fields, used for formats 1 and 2. Offset and source size
    // are the same as in the hand-written format 0 and 3 entries, so one set of expectations fits
    // all four.
    static V format2(const std::string& rect, bool rotated) {
        return V::dict()
            .set("frame", V::string(rect))
            .set("offset", V::string("{1,-2}"))
            .set("rotated", V::boolean(rotated))
            .set("sourceSize", V::string("{24,24}"));
    }

    static V metadata(int format, const std::string& texture) {
        return V::dict().set("format", V::integer(format)).set("textureFileName", V::string(texture));
    }

    // Returns null for an unknown name. The pointer is not retained for the caller, so a test that
    // needs the frame after the cache may have dropped it must put it in a RefPtr.
    static SpriteFrame* frame(const std::string& name) {
        testing_support::QuietLog quiet;
        return SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    }

    TempDir dir;
};

}  // namespace

TEST_F(FrameSheetTest, EveryFormatGivesTheSameFrames) {
    // Format 0 keeps every number under its own key. Integers and reals are mixed on purpose of
    // the check: both kinds must be read, and the width of -24 must come out as 24.
    V format0 = V::dict()
                    .set("x", V::integer(16))
                    .set("y", V::integer(8))
                    .set("width", V::integer(20))
                    .set("height", V::real(10))
                    .set("offsetX", V::real(1))
                    .set("offsetY", V::real(-2))
                    .set("originalWidth", V::integer(-24))  // old writers stored negative sizes
                    .set("originalHeight", V::integer(24));
    // Format 3 renames the keys, puts spaces inside the rectangle string and can list further
    // names for the same frame.
    V format3 = V::dict()
                    .set("textureRect", V::string("{{16, 8}, {20, 10}}"))
                    .set("spriteOffset", V::string("{1,-2}"))
                    .set("spriteSourceSize", V::string("{24,24}"))
                    .set("textureRotated", V::boolean(false))
                    .set("aliases", V::array({V::string("alias.png")}));
    struct Case {
        int format;
        V entry;
    } cases[] = {{0, format0},
                 {1, format2("{{16,8},{20,10}}", false)},
                 {2, format2("{{16,8},{20,10}}", false)},
                 {3, format3}};
    for (auto& c : cases) {
        std::string name = "sheet" + std::to_string(c.format) + ".plist";
        std::string plist = writeSheet(name, V::dict()
                                                 .set("frames", V::dict().set("item.png", c.entry))
                                                 .set("metadata", metadata(c.format, "sheet.png")));
        SpriteFrameCache& cache = SpriteFrameCache::getInstance();
        ASSERT_TRUE(cache.addSpriteFramesWithFile(plist)) << c.format;
        EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded(plist));
        SpriteFrame* f = frame("item.png");
        ASSERT_NE(f, nullptr) << c.format;
        EXPECT_EQ(f->getRect(), Rect(16, 8, 20, 10)) << c.format;
        EXPECT_FALSE(f->isRotated());
        EXPECT_EQ(f->getOffset(), Vec2(1, -2)) << c.format;
        EXPECT_EQ(f->getOriginalSize(), Size(24, 24)) << c.format;
        ASSERT_NE(f->getTexture(), nullptr);
        // A width of 64 shows that the frame is tied to the sheet.png named in the metadata.
        EXPECT_EQ(f->getTexture()->getPixelsWide(), 64);
        if (c.format == 3) {
            EXPECT_NE(frame("alias.png"), nullptr);
        }
        // Every format defines the same item.png. Without emptying the cache, a format that failed
        // to load its frame could pass with the one left by the format before.
        cache.removeSpriteFrames();
    }
}

// turned.png and overhang.png tell the two readings apart. Lying on its side, turned.png ends at x
// = 40 + 20 = 60 and y = 30, inside 64×32; read upright it would reach x = 70. overhang.png is the
// reverse: upright it would end at x = 60 and fit, but on its side it reaches 76.
TEST_F(FrameSheetTest, RotatedFramesKeepTheirDrawnSizeAndAreBoundedOnTheirSide) {
    testing_support::QuietLog quiet;
    // The texture is 64×32. Rotated frames lie on their side: {w,h} covers h×w texture pixels.
    std::string plist = writeSheet(
        "rotated.plist",
        V::dict()
            .set("frames", V::dict()
                               .set("upright.png", format2("{{0,0},{16,16}}", false))
                               .set("turned.png", format2("{{40,0},{30,20}}", true))   // covers 20×30: fits
                               .set("overhang.png", format2("{{56,0},{4,20}}", true))  // covers 20×4: x to 76
                               .set("outside.png", format2("{{60,30},{8,8}}", false))  // past both edges
                               .set("negative.png", format2("{{-1,0},{4,4}}", false))
                               .set("garbled.png", format2("{{1,2},{3}}", false)))
            .set("metadata", metadata(2, "sheet.png")));
    LogRecord::getInstance().clear();
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist));
    SpriteFrame* turned = frame("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    // The rectangle keeps the size as drawn, 30×20; width and height are not swapped for a rotated
    // frame.
    EXPECT_EQ(turned->getRect(), Rect(40, 0, 30, 20));
    EXPECT_NE(frame("upright.png"), nullptr);
    // Copied before the lookups below, so that a line logged by asking for an absent frame cannot
    // pass for the one written at load.
    auto lines = LogRecord::getInstance().recentLines();
    for (std::string name : {"overhang.png", "outside.png", "negative.png", "garbled.png"}) {
        EXPECT_EQ(frame(name), nullptr) << name;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l.find(name) != l.npos; }))
            << name;
    }
    // A bad frame is left out without refusing the sheet: two of the six entries remain.
    EXPECT_EQ(SpriteFrameCache::getInstance().size(), 2u);
}

// A room leaving drops the frames nothing uses; the next room loading the sheet gets them back.
TEST_F(FrameSheetTest, ASheetThatLostUnusedFramesIsReadAgain) {
    writeTexture(dir / "crutch.png", 16, 8);
    std::string plist = writeSheet(
        "crutch.plist", V::dict().set("frames", V::dict()
                                                    .set("held.png", format2("{{0,0},{8,8}}", false))
                                                    .set("spare.png", format2("{{8,0},{8,8}}", false))));
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile(plist));
    // This reference from outside the cache is what makes held.png count as used; spare.png has
    // none.
    RefPtr<SpriteFrame> held(frame("held.png"));
    // Emptied before the purge, so that no reference waiting in the pool keeps spare.png in use.
    AutoreleasePool::getInstance().clear();  // as after a frame
    cache.removeUnusedSpriteFrames();
    EXPECT_FALSE(cache.hasSpriteFrame("spare.png"));
    // Once a frame has been dropped the sheet must stop counting as loaded. Otherwise the next
    // addSpriteFramesWithFile() could take it as already there and spare.png would stay gone.
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded(plist));
    ASSERT_TRUE(cache.addSpriteFramesWithFile(plist));
    EXPECT_TRUE(cache.hasSpriteFrame("spare.png"));
    EXPECT_TRUE(cache.hasSpriteFrame("held.png"));
    // A frame removed by name also makes the sheet be read again.
    cache.removeUnusedSpriteFrames();
    cache.removeSpriteFrameByName("held.png");
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded(plist));
}

TEST_F(FrameSheetTest, TextureNameDefaultsToThePlistsNameAndIsLookedUpBesideIt) {
    // Without metadata, sub/plain.plist leads to sub/plain.png. The texture is 8 wide while
    // sheet.png is 64, so the width tells which one was loaded.
    writeTexture(dir / "sub/plain.png", 8, 8);
    std::string plist = writeSheet(
        "sub/plain.plist", V::dict().set("frames", V::dict().set("p.png", format2("{{0,0},{8,8}}", false))));
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist));
    ASSERT_NE(frame("p.png"), nullptr);
    EXPECT_EQ(frame("p.png")->getTexture()->getPixelsWide(), 8);

    // In the pack, a sheet's metadata names its texture relative to the sheet's own folder.
    writeTexture(dir / "pack/sheets/ui.png", 16, 16);
    dir.write("pack/sheets/ui.plist",
              writePropertyList(V::dict()
                                    .set("frames", V::dict().set("u.png", format2("{{0,0},{16,16}}", false)))
                                    .set("metadata", metadata(2, "ui.png"))));
    dir.write("pack/index.json", R"({"ui.plist": "sheets/ui.plist"})");
    // Set only after the files and the index are written, since the index is read here. "ui.plist"
    // then leads to sheets/ui.plist, and its "ui.png" to sheets/ui.png; the index has no entry for
    // the texture and the pack has none at its root.
    ASSERT_TRUE(AssetPack::getInstance().setRoot(dir / "pack"));
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui.plist"));
    ASSERT_NE(frame("u.png"), nullptr);
    EXPECT_EQ(frame("u.png")->getTexture()->getPixelsWide(), 16);
}

TEST_F(FrameSheetTest, MissingOrMalformedSheetsAreRefusedWithALogLine) {
    testing_support::QuietLog quiet;
    // These frames are valid, so each case using them fails for one reason: an absent texture, a
    // format of 7, or an array at the top level. The other two lack the frames entry or break off
    // in the middle of the XML.
    auto frames = V::dict().set("f.png", format2("{{0,0},{8,8}}", false));
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"no-texture.plist",
         writePropertyList(V::dict().set("frames", frames).set("metadata", metadata(2, "gone.png")))},
        {"no-frames.plist", writePropertyList(V::dict().set("metadata", metadata(2, "sheet.png")))},
        {"bad-format.plist",
         writePropertyList(V::dict().set("frames", frames).set("metadata", metadata(7, "sheet.png")))},
        {"not-a-dict.plist", writePropertyList(V::array({frames}))},
        {"broken.plist", "<plist><dict><key>frames</key>"},
    };
    for (auto& c : cases) {
        std::string plist = dir.write(c.name, c.text).string();
        // Emptied for each sheet, so the line naming the file must come from this load.
        LogRecord::getInstance().clear();
        EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist)) << c.name;
        // A refused sheet must not be remembered as loaded, or a later attempt could be skipped.
        EXPECT_FALSE(SpriteFrameCache::getInstance().isSpriteFramesWithFileLoaded(plist));
        auto lines = LogRecord::getInstance().recentLines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](auto& l) {
            return l.find(c.name) != l.npos;
        })) << c.name;
    }
    // None of the five left a frame behind, including those whose frames were readable.
    EXPECT_EQ(SpriteFrameCache::getInstance().size(), 0u);
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("nowhere.plist"));
    // A sheet that does not exist is listed as missing under the name it was asked for.
    EXPECT_TRUE(MissingAssets::getInstance().contains("sheet", "nowhere.plist"));
}
