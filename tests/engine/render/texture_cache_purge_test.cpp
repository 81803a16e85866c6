// The texture cache's purge: what nothing references is dropped at the end of the frame, so
// that a screen built right after the purge reuses the pictures it shares with the old one.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "tests/support/TempDir.h"

using namespace engine;
using testing_support::TempDir;

namespace {

std::string writePicture(const TempDir& dir, const std::string& name) {
    Image image;
    const uint8_t rgba[4] = {10, 20, 30, 200};
    EXPECT_TRUE(image.initWithRawData(rgba, 1, 1));
    const std::string path = (dir / name).string();
    EXPECT_TRUE(image.saveToFile(path));
    return path;
}

}  // namespace

TEST(TextureCachePurge, ThePurgeSparesWhatIsAskedForBeforeTheFrameEndsAndDropsTheRest) {
    TempDir dir;
    const std::string shared = writePicture(dir, "shared.png"), old = writePicture(dir, "old.png"),
                      held = writePicture(dir, "held.png");
    TextureCache& cache = TextureCache::getInstance();
    cache.removeAllTextures();
    const uint64_t sharedId = cache.addImage(shared)->getUniqueId();
    cache.addImage(old);
    RefPtr<Texture2D> holder(cache.addImage(held));

    cache.removeUnusedTextures();
    // The new screen asks for a picture the old one had: the same texture, not decoded again.
    ASSERT_NE(cache.addImage(shared), nullptr);
    EXPECT_EQ(cache.addImage(shared)->getUniqueId(), sharedId);
    cache.dropPurged();
    EXPECT_NE(cache.getTextureForKey(shared), nullptr);
    EXPECT_EQ(cache.getTextureForKey(old), nullptr) << "nobody asked for it: dropped";
    EXPECT_EQ(cache.getTextureForKey(held), holder.get());

    // Not asked for after the next purge: dropped then, and decoded afresh when wanted again.
    // A picture last asked for two screens back (held until now) goes at the purge itself.
    holder = nullptr;
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey(held), nullptr);
    EXPECT_NE(cache.getTextureForKey(shared), nullptr);
    cache.dropPurged();
    EXPECT_EQ(cache.getTextureForKey(shared), nullptr);
    EXPECT_NE(cache.addImage(shared)->getUniqueId(), sharedId);
    cache.removeAllTextures();
}
