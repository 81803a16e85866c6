// Names written inside pack files (a layout's picture, an atlas page, a sheet's or a particle
// file's texture) never reach a file outside the pack, however they are spelled.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/AssetPack.h"
#include "engine/io/LayoutReader.h"
#include "engine/io/PropertyList.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/Atlas.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"

using namespace engine;
using testing_support::TempDir;

namespace {

// Each test finds a real, decodable picture in a folder next to the pack root. A null texture
// therefore means the name was refused, not that the picture was absent or broken. The checks look
// at process-wide caches and records, which is why TearDown has to empty them.
class PackConfinementTest : public ::testing::Test {
protected:
    void SetUp() override {
        RefPtr<Image> red(Image::create());
        ASSERT_TRUE(red->initWithSize(4, 4));
        // Pixels are four bytes wide: byte 0 (red) and byte 3 (alpha) of each are set to 255.
        for (size_t i = 0; i < red->getDataLen(); i += 4) red->getData()[i] = red->getData()[i + 3] = 255;
        std::filesystem::create_directories(tmp / "outside");
        ASSERT_TRUE(red->saveToFile((tmp / "outside/secret.png").string()));
        // An index with no entries is enough for setRoot. Files the tests write into the pack
        // later are then opened by their own names.
        tmp.write("pack/index.json", "{}");
        ASSERT_TRUE(AssetPack::getInstance().setRoot(tmp / "pack"));
    }
    void TearDown() override {
        // These singletons outlive the fixture. A texture, frame or missing-asset record left
        // behind could decide the next test's checks.
        AssetPack::getInstance().clear();
        TextureCache::getInstance().removeAllTextures();
        SpriteFrameCache::getInstance().removeSpriteFrames();
        MissingAssets::getInstance().clear();
    }

    // The outside picture as a pack file could name it.
    std::vector<std::string> outsideNames() const {
        // The three spellings are an absolute path, a plain step up, and a path that first goes
        // down. Relative to the pack, "sub/.." is the pack again and the next ".." is its parent,
        // so looking at the first path component alone would not reveal the third one.
        return {(tmp / "outside/secret.png").string(), "../outside/secret.png",
                "sub/../../outside/secret.png"};
    }

    // Takes two signs together: no texture is cached under the name, and the name was recorded as
    // a missing picture. Call it before MissingAssets is cleared, or the second sign is gone.
    static bool refusedAndMissing(const std::string& name) {
        return !TextureCache::getInstance().getTextureForKey(name) &&
               MissingAssets::getInstance().contains("picture", name);
    }

    // Members are built before SetUp and destroyed after TearDown, so the temporary folder still
    // exists while the caches are being emptied.
    testing_support::Harness h{Size(64, 64)};
    testing_support::QuietLog quiet;
    TempDir tmp;
};

using V = PlistValue;

}  // namespace

TEST_F(PackConfinementTest, LayoutPicturesAndSheetsStayInside) {
    for (const std::string& name : outsideNames()) {
        SCOPED_TRACE(name);
        // The name goes into the JSON without escaping, so outsideNames must not yield quotes or
        // backslashes.
        std::string quoted = "\"" + name + "\"";
        tmp.write("pack/evil.json",
                  R"({"format": "amber-layout", "version": 1, "root": {"type": "Node", "children": [
                      {"type": "Sprite", "name": "picture", "picture": )" +
                      quoted + R"(},
                      {"type": "LoadingBar", "name": "bar", "picture": )" +
                      quoted + R"(},
                      {"type": "Sprite", "name": "frame", "frame": "f", "sheet": )" +
                      quoted + "}]}}");
        // The RefPtr keeps the whole tree alive; the sprite pointer taken from it below is good
        // only as long as root is.
        RefPtr<Node> root(LayoutReader::createNodeWithFile("evil.json"));
        auto* sprite = dynamic_cast<Sprite*>(root->getChildByName("picture"));
        // The node itself must be created even though its picture is refused, and the next line
        // dereferences it.
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getTexture(), nullptr);
        // The sprite and the loading bar name the same file, so one check serves both.
        EXPECT_TRUE(refusedAndMissing(name));
        EXPECT_FALSE(SpriteFrameCache::getInstance().isSpriteFramesWithFileLoaded(name));
        // A refused sheet is recorded under its own kind, apart from the picture record checked
        // above.
        EXPECT_TRUE(MissingAssets::getInstance().contains("sheet", name));
        MissingAssets::getInstance().clear();
    }
}

TEST_F(PackConfinementTest, AtlasPagesSheetTexturesAndParticlePicturesStayInside) {
    for (const std::string& name : outsideNames()) {
        SCOPED_TRACE(name);
        // The atlas text is parsed directly, without a pack file; the second argument is the name
        // of its source. Parsing succeeds and the page stays in the atlas, only without a texture.
        auto atlas = Atlas::parse(R"({"format": "amber-atlas", "pages": [{"file": ")" + name +
                                      R"(", "size": [4, 4], "regions": []}]})",
                                  "evil.atlas");
        ASSERT_TRUE(atlas);
        ASSERT_EQ(atlas->getPages().size(), 1u);
        EXPECT_EQ(atlas->getPages()[0]->getTexture(), nullptr);
        EXPECT_TRUE(refusedAndMissing(name));
        // The next two parts use the same name. Without this, the atlas page's record would
        // satisfy their missing-picture checks.
        MissingAssets::getInstance().clear();

        // The frame fits the 4 by 4 picture exactly, which leaves the texture's name as the reason
        // to refuse the sheet.
        V frame = V::dict()
                      .set("frame", V::string("{{0,0},{4,4}}"))
                      .set("offset", V::string("{0,0}"))
                      .set("rotated", V::boolean(false))
                      .set("sourceSize", V::string("{4,4}"));
        tmp.write(
            "pack/sheet.plist",
            writePropertyList(
                V::dict()
                    .set("frames", V::dict().set("f", frame))
                    .set("metadata",
                         V::dict().set("format", V::integer(2)).set("textureFileName", V::string(name)))));
        // Unlike the atlas, a sheet without its texture is refused as a whole: the call returns
        // false and frame "f" is not registered.
        EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
        EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameByName("f"), nullptr);
        EXPECT_TRUE(refusedAndMissing(name));
        MissingAssets::getInstance().clear();

        tmp.write("pack/spark.plist", writePropertyList(V::dict()
                                                            .set("maxParticles", V::real(3))
                                                            .set("particleLifespan", V::real(1))
                                                            .set("textureFileName", V::string(name))));
        RefPtr<ParticleSystem> spark(ParticleSystem::create("spark.plist"));
        // A particle file whose texture is refused still gives a particle system, just one without
        // a texture.
        ASSERT_NE(spark, nullptr);
        EXPECT_EQ(spark->getTexture(), nullptr);
        EXPECT_TRUE(refusedAndMissing(name));
        MissingAssets::getInstance().clear();
    }
}

// A sheet's texture found beside the file that served the sheet: a symlink there that leads out
// of the pack is not followed.
TEST_F(PackConfinementTest, ASheetsTextureBesideItDoesNotLeadOutOfThePack) {
    // The index serves the sheet from another folder than its name suggests: "sheets/s.plist" is
    // really "real/s.plist". The root is set again so that this index replaces the empty one from
    // SetUp.
    tmp.write("pack/index.json", R"({"sheets/s.plist": "real/s.plist"})");
    ASSERT_TRUE(AssetPack::getInstance().setRoot(tmp / "pack"));
    V frame = V::dict()
                  .set("frame", V::string("{{0,0},{4,4}}"))
                  .set("offset", V::string("{0,0}"))
                  .set("rotated", V::boolean(false))
                  .set("sourceSize", V::string("{4,4}"));
    tmp.write(
        "pack/real/s.plist",
        writePropertyList(
            V::dict()
                .set("frames", V::dict().set("inside", frame))
                .set("metadata",
                     V::dict().set("format", V::integer(2)).set("textureFileName", V::string("t.png")))));
    // The name "t.png" has no step up and the link itself lies in the pack; only its target is
    // outside. Checking the spelling of the name would not catch it.
    std::filesystem::create_symlink(tmp / "outside/secret.png", tmp / "pack/real/t.png");
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheets/s.plist"));
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameByName("inside"), nullptr);
}

// The counterpart to the refusals: a path given by the program's own code may lie outside the
// pack. It also shows that the picture can be decoded, so the null textures in the other tests do
// come from the refusal.
TEST_F(PackConfinementTest, ThePictureTheProgramNamesIsStillOpened) {
    RefPtr<Sprite> sprite(Sprite::create((tmp / "outside/secret.png").string()));
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(4, 4));
}
