// Big picture blocks given back are kept a while and handed out again for the same size, within
// a bound; storage that promises zeros writes them even on a block that held a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/io/PixelMemory.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

constexpr size_t kMiB = size_t(1) << 20;

TEST(PixelMemory, AGivenBackBlockIsHandedOutAgainForTheSameSizeWithItsBytes) {
    struct Case {
        size_t bytes, askedAgain;
        bool reused;
    } cases[] = {
        {kMiB, kMiB, true},                           // the smallest big block
        {1080 * 1920 * 4, 1080 * 1920 * 4, true},     // a full-screen canvas
        {3 * kMiB + 12, 3 * kMiB + 40000, true},      // nearly the same size: the same class
        {3 * kMiB, 6 * kMiB, false},                  // another size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        releaseKeptPixelMemory();
        auto* block = static_cast<uint8_t*>(allocatePixelMemory(c.bytes));
        std::memset(block, 0xa5, c.bytes);
        freePixelMemory(block, c.bytes);
        EXPECT_EQ(keptPixelMemory().blocks, 1u);

        auto* again = static_cast<uint8_t*>(allocatePixelMemory(c.askedAgain));
        if (c.reused) {
            EXPECT_EQ(again, block);
            EXPECT_EQ(keptPixelMemory().blocks, 0u);
            // Not mapped afresh (that would read zeros): the picture's bytes are still there.
            const size_t n = std::min(c.bytes, c.askedAgain);
            EXPECT_EQ(again[0], 0xa5);
            EXPECT_EQ(again[n / 2], 0xa5);
            EXPECT_EQ(again[n - 1], 0xa5);
        } else {
            EXPECT_EQ(keptPixelMemory().blocks, 1u);
        }
        freePixelMemory(again, c.askedAgain);
    }
    releaseKeptPixelMemory();
    EXPECT_EQ(keptPixelMemory().blocks, 0u);
    EXPECT_EQ(keptPixelMemory().bytes, 0u);
}

TEST(PixelMemory, TheKeptBlocksAreBoundedInCountAndBytesTheOldestGivenBackFirst) {
    struct Case {
        size_t bytes, count, kept;
    } cases[] = {
        {kMiB, 2 * kPixelCacheBlocks, kPixelCacheBlocks},  // bounded by count
        {8 * kMiB, 5, kPixelCacheBytes / (8 * kMiB)},       // bounded by bytes
        {kPixelCacheBytes + kMiB, 2, 0},                    // too big to keep at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        releaseKeptPixelMemory();
        std::vector<void*> blocks;
        for (size_t i = 0; i < c.count; ++i) blocks.push_back(allocatePixelMemory(c.bytes));
        for (void* p : blocks) freePixelMemory(p, c.bytes);
        const PixelMemoryKept kept = keptPixelMemory();
        EXPECT_EQ(kept.blocks, c.kept);
        EXPECT_LE(kept.bytes, kPixelCacheBytes);

        // Asked for again, the newest come back.
        std::set<void*> again, newest(blocks.end() - long(c.kept), blocks.end());
        for (size_t i = 0; i < c.kept; ++i) again.insert(allocatePixelMemory(c.bytes));
        EXPECT_EQ(again, newest);
        for (void* p : again) freePixelMemory(p, c.bytes);
    }
    releaseKeptPixelMemory();
}

// A texture or picture made empty must be transparent even on a block that held a picture.
TEST(PixelMemory, AnEmptyTextureOrPictureIsClearOnAReusedBlock) {
    Harness harness;
    constexpr int kSide = 1024;
    constexpr size_t kBytes = size_t(kSide) * kSide * 4;
    struct Case {
        const char* what;
        const uint8_t* (*make)(RefPtr<Ref>& keep);
    } cases[] = {
        {"texture",
         [](RefPtr<Ref>& keep) {
             auto* texture = Texture2D::create();
             keep = texture;
             EXPECT_TRUE(texture->initWithSize(kSide, kSide));
             return reinterpret_cast<const uint8_t*>(texture->getPixels());
         }},
        {"picture",
         [](RefPtr<Ref>& keep) {
             auto* image = Image::create();
             keep = image;
             EXPECT_TRUE(image->initWithSize(kSide, kSide));
             return static_cast<const uint8_t*>(image->getData());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        releaseKeptPixelMemory();
        void* block = allocatePixelMemory(kBytes);
        std::memset(block, 0xff, kBytes);
        freePixelMemory(block, kBytes);
        RefPtr<Ref> keep;
        const uint8_t* pixels = c.make(keep);
        ASSERT_EQ(pixels, block);  // the case only proves something on the reused block
        EXPECT_TRUE(std::all_of(pixels, pixels + kBytes, [](uint8_t b) { return b == 0; }));
    }
    releaseKeptPixelMemory();
}

}  // namespace
