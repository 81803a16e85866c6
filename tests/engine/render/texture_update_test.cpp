// Updating a rectangle of a texture from its picture in place: the bytes a texture made afresh
// from the whole picture has there, for every colour byte and alpha.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

TEST(TextureUpdate, ARectangleGetsTheBytesOfAFreshTextureAndNothingElseChanges) {
    Harness harness;
    // 256 × 256 pixels: the colour bytes run through every value against every alpha.
    std::vector<uint8_t> rgba(256 * 256 * 4);
    for (size_t p = 0; p < 256 * 256; ++p) {
        rgba[4 * p] = uint8_t(p);
        rgba[4 * p + 1] = uint8_t(255 - p);
        rgba[4 * p + 2] = uint8_t(p * 7);
        rgba[4 * p + 3] = uint8_t(p >> 8);
    }
    RefPtr<Image> picture{Image::create()};
    ASSERT_TRUE(picture->initWithRawData(rgba.data(), 256, 256));
    RefPtr<Texture2D> fresh{Texture2D::create()};
    ASSERT_TRUE(fresh->initWithImage(picture.get()));

    struct Case {
        int x, y, w, h;
    } cases[] = {
        {0, 0, 256, 256},    // all of it
        {17, 3, 40, 100},    // inside
        {-5, 250, 300, 20},  // clipped on three sides
        {256, 0, 10, 10},    // beside it: nothing
        {10, 10, 0, 5},      // empty
    };
    for (const Case& c : cases) {
        RefPtr<Texture2D> texture{Texture2D::create()};
        ASSERT_TRUE(texture->initWithSize(256, 256));
        const uint32_t version = texture->getVersion();
        ASSERT_TRUE(texture->updateFromImage(picture.get(), c.x, c.y, c.w, c.h));
        EXPECT_NE(texture->getVersion(), version);
        size_t wrong = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const size_t i = size_t(y) * 256 + size_t(x);
                const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                wrong += texture->getPixels()[i] != (inside ? fresh->getPixels()[i] : 0u);
            }
        EXPECT_EQ(wrong, 0u) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }

    // A picture of another size is refused and nothing is written.
    RefPtr<Texture2D> texture{Texture2D::create()};
    ASSERT_TRUE(texture->initWithSize(255, 256));
    const uint32_t version = texture->getVersion();
    EXPECT_FALSE(texture->updateFromImage(picture.get(), 0, 0, 10, 10));
    EXPECT_EQ(texture->getVersion(), version);
    EXPECT_EQ(texture->getPixels()[0], 0u);
    EXPECT_FALSE(texture->updateFromImage(nullptr, 0, 0, 10, 10));
}

}  // namespace
