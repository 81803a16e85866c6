// The picture worker: what it decodes ahead equals the main thread's decode, a texture asked
// for before the worker is done waits for it (or decodes it itself) and gets the same pixels,
// and a missing or broken picture on its list is logged once, when asked for, and blocks
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/PictureWorker.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "tests/support/TempDir.h"

using namespace engine;
using testing_support::TempDir;

namespace {

// A picture with every pixel different, translucent ones included; `opaque` saves it as RGB.
std::string writePicture(const TempDir& dir, const std::string& name, int w, int h, bool opaque = false) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 13 + i / 7);
    Image image;
    EXPECT_TRUE(image.initWithRawData(rgba.data(), w, h));
    const std::string path = (dir / name).string();
    EXPECT_TRUE(image.saveToFile(path, !opaque));
    return path;
}

bool samePixels(const Texture2D* a, const Texture2D* b) {
    return a && b && a->getPixelsWide() == b->getPixelsWide() && a->getPixelsHigh() == b->getPixelsHigh() &&
           std::memcmp(a->getPixels(), b->getPixels(), size_t(a->getPixelsWide()) * a->getPixelsHigh() * 4) == 0;
}

size_t linesAbout(const std::string& needle) {
    const auto lines = LogRecord::getInstance().recentLines();
    return size_t(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
}

struct Fixture : ::testing::Test {
    void SetUp() override {
        TextureCache::getInstance().removeAllTextures();
        LogRecord::getInstance().clear();  // lines are counted per test, repeated runs included
        LogRecord::getInstance().setEchoToStderr(false);
    }
    void TearDown() override {
        TextureCache::getInstance().removeAllTextures();
        LogRecord::getInstance().setEchoToStderr(true);
    }
    TempDir dir;
};

using PictureWorkerTest = Fixture;

}  // namespace

TEST_F(PictureWorkerTest, TexturesFromTheWorkerEqualTheMainThreadsDecodeWhenAskedAtOnceOrLater) {
    const std::vector<std::string> files = {writePicture(dir, "big.png", 1500, 1100),
                                            writePicture(dir, "opaque.png", 700, 500, true),
                                            writePicture(dir, "small.png", 3, 2)};
    for (bool waitFirst : {false, true}) {
        TextureCache& cache = TextureCache::getInstance();
        cache.removeAllTextures();
        PictureWorker::getInstance().prefetch(files);
        if (waitFirst) {
            // Ask for the last one first: the others are then decoded or being decoded.
            ASSERT_NE(cache.addImage(files.back()), nullptr);
        }
        for (const std::string& file : files) {
            Texture2D* prefetched = cache.addImage(file);
            Texture2D direct;
            ASSERT_TRUE(direct.initWithImageFile(file));
            EXPECT_TRUE(samePixels(prefetched, &direct)) << file << (waitFirst ? " asked later" : " asked at once");
        }
        EXPECT_EQ(PictureWorker::getInstance().pending(), 0u) << "everything queued was taken";
    }
}

TEST_F(PictureWorkerTest, AMissingOrBrokenPictureOnTheListIsLoggedOnceWhenAskedForAndBlocksNothing) {
    const std::string good = writePicture(dir, "good.png", 40, 30);
    const std::string broken = dir.write("broken.png", "\x89PNG\r\n\x1a\nnot a picture").string();
    const std::string missing = (dir / "missing.png").string();
    PictureWorker::getInstance().prefetch({missing, broken, good});
    TextureCache& cache = TextureCache::getInstance();
    EXPECT_EQ(cache.addImage(missing), nullptr);
    EXPECT_EQ(cache.addImage(broken), nullptr);
    EXPECT_EQ(cache.addImage(broken), nullptr);
    EXPECT_NE(cache.addImage(good), nullptr);
    EXPECT_EQ(linesAbout("broken.png: refused"), 1u);
    EXPECT_EQ(linesAbout("no picture file \"" + missing), 1u);
    EXPECT_EQ(PictureWorker::getInstance().pending(), 0u);
}

TEST_F(PictureWorkerTest, WhatTheBuildDidNotAskForIsReleasedByClear) {
    const std::string a = writePicture(dir, "a.png", 400, 300), b = writePicture(dir, "b.png", 20, 20);
    PictureWorker::getInstance().prefetch({a, b});
    PictureWorker::getInstance().clear();
    // A decode that was under way when cleared is dropped when it ends; nothing is handed out.
    EXPECT_FALSE(PictureWorker::getInstance().take(a).has_value());
    EXPECT_FALSE(PictureWorker::getInstance().take(b).has_value());
    EXPECT_NE(TextureCache::getInstance().addImage(a), nullptr);
}
