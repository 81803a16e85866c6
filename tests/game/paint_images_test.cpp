// Pictures, caches, canvas addressing, the mask test, the sprite refresh and the canvas reset.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "tests/game/paint_support.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace paint_test;
using testing_support::Harness;
using testing_support::QuietLog;

namespace {

const Rgba kRed{255, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kClear{0, 0, 0, 0};

TEST(PaintAddressing, OffsetsFollowTheBottomLeftOrigin) {
    Harness harness;
    RefPtr<Image> image = makeImage(4, 3, solid(kRed));  // 48 bytes
    struct Case {
        int x, y;
        int64_t offset;
    } cases[] = {
        {0, 3, 0},                // y = H is the top row
        {3, 3, 12},               // its last pixel
        {0, 2, 16},               // one row down
        {0, 1, 32},               // the bottom row
        {3, 1, 44},               // the last pixel of the data
        {0, 0, -1},               // y = 0 addresses nothing
        {3, 0, -1},  {4, 2, 32},  // x = W runs on into the next row down: the formula, not a clip
        {-1, 3, -1},              // before the data
        {0, 4, -1},               // above the top row
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawManager::pixelOffset(image.get(), c.x, c.y), c.offset) << c.x << "," << c.y;
    RefPtr<Image> empty = Image::create();
    EXPECT_EQ(DrawManager::pixelOffset(empty.get(), 0, 0), -1);
    EXPECT_EQ(DrawManager::pixelOffset(nullptr, 0, 1), -1);
}

TEST(PaintAddressing, ThePixelHelperAnswersOnlyForPointsOnThePicture) {
    Harness harness;
    RefPtr<Image> image = makeImage(4, 3, solid(kRed));
    struct Case {
        int x, y;
        int64_t offset;  // -1: nothing
    } cases[] = {
        {0, 3, 0},  {3, 3, 12},  {3, 1, 44},  // the top row, its last pixel, the data's last pixel
        {4, 2, -1}, {-1, 2, -1},              // beside the picture: not the neighbouring row
        {0, 0, -1}, {0, 4, -1},               // below the bottom row and above the top row
    };
    for (const Case& c : cases) {
        const uint8_t* p = DrawManager::pixelAt(static_cast<const Image*>(image.get()), c.x, c.y);
        EXPECT_EQ(p ? p - image->getData() : -1, c.offset) << c.x << "," << c.y;
    }
    EXPECT_EQ(DrawManager::pixelAt(static_cast<const Image*>(nullptr), 0, 1), nullptr);
    RefPtr<Image> empty = Image::create();
    EXPECT_EQ(DrawManager::pixelAt(empty.get(), 0, 1), nullptr);
}

TEST(PaintCaches, CanvasOfOneFileIsOneImageAndKeepsItsPaint) {
    Harness harness;
    PicturePack pack;
    pack.add("face.png", 8, 8, solid(kBlue));
    pack.add("paint.png", 8, 8, solid(kRed));
    DrawImageManager* draw = DrawImageManager::getInstance();
    draw->addDrawImage(nullptr, "face.png", "paint.png", "", DRAW_COPY, 2, false);
    Image* canvas = draw->getInitImage();
    draw->onBeganTouch(Vec2(4, 4));
    draw->onEndTouch();
    harness.seconds(0.2f);  // paint, then release
    ASSERT_EQ(pixelAt(canvas, 4, 4), kRed);

    draw->addDrawImage(nullptr, "face.png", "paint.png", "", DRAW_COPY, 2, false);
    EXPECT_EQ(draw->getInitImage(), canvas);
    EXPECT_EQ(pixelAt(draw->getInitImage(), 4, 4), kRed);
    EXPECT_EQ(draw->getInitImageIcons().size(), 1u);
    EXPECT_EQ(draw->getDrawImageIcons().size(), 1u);  // the draw image was loaded afresh

    QuietLog quiet;
    draw->getInitImageIcon("other.png");
    ASSERT_EQ(draw->getInitImageIcons().size(), 2u);
    EXPECT_EQ(draw->getInitImageIcons()[1].name, "other.png");
}

TEST(PaintCaches, MasksOnlyForNamesContainingPng) {
    Harness harness;
    PicturePack pack;
    pack.add("mask.png", 4, 4, solid(kRed));
    pack.add("mask.jpg", 4, 4, solid(kRed));
    QuietLog quiet;
    struct Case {
        const char* name;
        bool mask;
    } cases[] = {
        {"", false},         {"mask.jpg", false},
        {"mask.PNG", false},                          // byte-wise: the capitals are another text
        {"mask.png", true},  {"mask.png.old", true},  // ".png" anywhere in the name
    };
    OpenDraw* draw = OpenDraw::create();
    size_t cached = 0;
    for (const Case& c : cases) {
        Image* mask = draw->getRangeImageIcon(c.name);
        EXPECT_EQ(mask != nullptr, c.mask) << c.name;
        if (c.mask) ++cached;
        EXPECT_EQ(draw->getRangeImageIcons().size(), cached) << c.name;
    }
    EXPECT_FALSE(draw->getRangeImageIcon("mask.png")->isEmpty());
    EXPECT_TRUE(draw->getRangeImageIcon("mask.png.old")->isEmpty());  // no such file
    EXPECT_EQ(draw->getRangeImageIcons().size(), 2u);
}

TEST(PaintCaches, MissingFilesGiveEmptyCachedPicturesAndAreReported) {
    Harness harness;
    PicturePack pack;
    pack.add("paint.png", 8, 8, solid(kRed));
    QuietLog quiet;
    DrawImageManager* draw = DrawImageManager::getInstance();
    draw->addDrawImage(nullptr, "nothing.png", "paint.png", "nomask.png", DRAW_COPY, 3, false);
    ASSERT_NE(draw->getInitImage(), nullptr);
    EXPECT_TRUE(draw->getInitImage()->isEmpty());
    EXPECT_TRUE(draw->getRangeImage()->isEmpty());
    EXPECT_TRUE(draw->getIsRange(2, 2));  // an empty mask lets every point through
    EXPECT_TRUE(MissingAssets::getInstance().contains("picture", "nothing.png"));
    draw->onBeganTouch(Vec2(4, 4));
    harness.seconds(0.1f);
    EXPECT_FALSE(draw->getIsChanged());  // nothing to paint on
    EXPECT_EQ(draw->getInitImageIcons().size(), 1u);
}

TEST(PaintMask, TestFollowsTheMaskAlpha) {
    Harness harness;
    OpenDraw* draw = OpenDraw::create();
    // Transparent on the left half of a 4 × 4 mask.
    RefPtr<Image> mask = makeImage(4, 4, [](int x, int) { return x < 2 ? kClear : Rgba{0, 0, 0, 1}; });
    RefPtr<Image> smaller = makeImage(2, 2, solid(kClear));
    RefPtr<Image> empty = Image::create();
    struct Case {
        Image* mask;
        int x, y;
        bool passes;
    } cases[] = {
        {nullptr, 0, 1, true},                                      // no mask
        {mask.get(), 0, 1, false},                                  // alpha 0
        {mask.get(), 1, 4, false},    {mask.get(), 2, 1, true},     // alpha 1 is enough
        {mask.get(), 3, 4, true},     {mask.get(), 0, 0, true},     // beyond the mask's data
        {mask.get(), 1, 5, true},                                   // before it: addresses nothing either
        {smaller.get(), 1, 2, false}, {smaller.get(), 1, 3, true},  // above a smaller mask
        {smaller.get(), 3, 1, true},                                // right of its last pixel: past its data
        {smaller.get(), 2, 2, true},  {mask.get(), -1, 3, true},    // beside a row: not the next row's pixel
        {empty.get(), 1, 1, true},
    };
    for (const Case& c : cases) {
        draw->setRangeImage(c.mask);
        EXPECT_EQ(draw->getIsRange(c.x, c.y), c.passes) << c.x << "," << c.y;
    }
}

TEST(PaintRefresh, NewTextureOnlyWhenChangedAndWithASprite) {
    Harness harness;
    OpenDraw* draw = OpenDraw::create();
    RefPtr<Image> canvas = makeImage(3, 2, [](int x, int y) {
        return Rgba{uint8_t(x * 80), uint8_t(y * 100), 0, 255};
    });
    Sprite* sprite = Sprite::create();
    Texture2D* before = Texture2D::create();
    before->initWithSize(3, 2);
    sprite->setTexture(before);
    draw->setInitImage(canvas.get());

    draw->isChanged = true;
    draw->addSpriteTexture();  // no sprite: nothing to do
    draw->drawSprite = sprite;
    draw->isChanged = false;
    draw->addSpriteTexture();
    EXPECT_EQ(sprite->getTexture(), before);

    draw->isChanged = true;
    draw->addSpriteTexture();
    Texture2D* after = sprite->getTexture();
    ASSERT_NE(after, before);
    EXPECT_EQ(after->getPixelsWide(), 3);
    EXPECT_EQ(after->getPixelsHigh(), 2);
    // Top-left pixel of the canvas: (0, 2) is (0, 200, 0, 255); bottom-right (2, 1) is (160, 100, 0).
    EXPECT_EQ(after->getPixels()[0], 0xff00c800u);
    EXPECT_EQ(after->getPixels()[5], 0xffa06400u);
    EXPECT_TRUE(draw->getIsChanged());  // the next sweep clears it
}

// After the first refresh only the tiles the brush wrote are premultiplied again, into the
// texture the sprite already shows: after every tick of random dabs, strips and single points
// (on edges too) the texture holds the bytes of a texture made afresh from the whole canvas.
// A sprite showing something else, another canvas or a reloaded one gets a new texture.
TEST(PaintRefresh, InPlaceRefreshGivesTheBytesOfAWholeNewTexture) {
    Harness harness;
    PicturePack pack;
    std::mt19937 random(11);
    auto byte = [&] { return uint8_t(random() & 255); };
    auto noise = [&](int, int) { return Rgba{byte(), byte(), byte(), uint8_t(random() % 4 ? byte() : 255)}; };
    const int w = 45, h = 38;  // tiles cut on both axes
    pack.add("canvas.png", w, h, noise);
    RefPtr<OpenDraw> draw{OpenDraw::create()};
    RefPtr<Image> picture = makeImage(w, h, noise), mask = makeImage(w, h, noise),
                  other = makeImage(w, h, noise);
    RefPtr<Sprite> sprite{Sprite::create()};
    draw->setInitImage(draw->getInitImageIcon("canvas.png"));
    draw->setDrawImage(picture.get());
    draw->drawSprite = sprite;
    auto expectWholeTexture = [&](const char* what, int tick) {
        RefPtr<Texture2D> fresh{Texture2D::create()};
        ASSERT_TRUE(fresh->initWithImage(draw->getInitImage()));
        ASSERT_EQ(0, std::memcmp(sprite->getTexture()->getPixels(), fresh->getPixels(), size_t(w * h) * 4))
            << what << ", tick " << tick;
    };
    Texture2D* shown = nullptr;
    for (int tick = 0; tick < 60; ++tick) {
        const DRAWTYPE type = DRAWTYPE(tick % 3);
        draw->setDrawType(type);
        draw->setRadius(1 + int(random() % 9));
        draw->setRangeImage(tick % 2 ? mask.get() : nullptr);
        draw->drawList.clear();
        for (int i = 0; i < 1 + int(random() % 4); ++i) {
            const int cx = int(random() % (w + 16)) - 8, cy = int(random() % (h + 16)) - 8;
            const int rx = int(random() % 10), ry = int(random() % 10);
            draw->drawList.push_back({cx - rx, cx + rx, cy - ry, cy + ry, cx, cy, random() % 2 == 0});
        }
        if (type == DRAW_COPY) draw->drawCopyData();
        if (type == DRAW_COVER) draw->drawCoverData();
        if (type == DRAW_CLEAR) draw->drawClearData();
        const bool swept = draw->getIsChanged();
        const int px = int(random() % (w + 2)) - 1, py = int(random() % (h + 2));
        if (type == DRAW_COPY) draw->onDrawCopyImage(px, py);
        if (type == DRAW_COVER) draw->onDrawCoverImage({px, px, py, py, px, py, false}, px, py);
        if (type == DRAW_CLEAR) draw->onDrawClearImage(px, py);
        draw->isChanged = draw->isChanged || swept;
        if (!draw->getIsChanged()) continue;
        draw->addSpriteTexture();
        if (shown) {
            EXPECT_EQ(sprite->getTexture(), shown) << "tick " << tick;  // refreshed in place
        }
        shown = sprite->getTexture();
        expectWholeTexture("in place", tick);
    }
    ASSERT_NE(shown, nullptr);

    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"the sprite shows another texture", [&] { sprite->setTexture(Texture2D::create()); }},
        {"another canvas", [&] { draw->setInitImage(other.get()); }},
        {"the canvas reloaded",
         [&] {
             draw->setInitImage(draw->getInitImageIcon("canvas.png"));
             draw->addSpriteTexture();
             shown = sprite->getTexture();
             pack.replace("canvas.png", w, h, noise);
             draw->clearDrawImage("canvas.png");
         }},
    };
    for (const Case& c : cases) {
        c.change();
        draw->drawList = {{2, 4, 2, 4, 3, 3, false}};
        draw->drawCopyData();
        draw->addSpriteTexture();
        EXPECT_NE(sprite->getTexture(), shown) << c.what;
        shown = sprite->getTexture();
        expectWholeTexture(c.what, 0);
    }
}

TEST(PaintReset, ReloadsTheFileIntoTheSameImage) {
    Harness harness;
    PicturePack pack;
    pack.add("face.png", 8, 8, solid(kBlue));
    pack.add("lips.png", 8, 8, solid(kBlue));
    pack.add("paint.png", 8, 8, solid(kRed));
    DrawImageManager* draw = DrawImageManager::getInstance();
    draw->clearDrawImage("face.png");  // never loaded: nothing happens
    EXPECT_TRUE(draw->getInitImageIcons().empty());

    draw->addDrawImage(nullptr, "face.png", "paint.png", "", DRAW_COPY, 3, false);
    Image* canvas = draw->getInitImage();
    draw->onBeganTouch(Vec2(4, 4));
    harness.seconds(0.1f);
    ASSERT_EQ(pixelAt(canvas, 4, 4), kRed);

    pack.replace("face.png", 8, 8, solid(kClear));  // the reset reads the file again
    draw->clearDrawImage("face.png");
    EXPECT_EQ(draw->getInitImageIcon("face.png"), canvas);
    EXPECT_EQ(pixelAt(canvas, 4, 4), kClear);
    EXPECT_EQ(draw->getDrawImage(), draw->getDrawImageIcon("paint.png"));  // other caches untouched

    // Rectangles still queued for a canvas that is reset would bring the stroke back: dropped.
    // Those for another canvas stay.
    draw->getInitImageIcon("lips.png");
    draw->onMovedTouch(Vec2(5, 5), true);
    draw->clearDrawImage("lips.png");
    EXPECT_EQ(draw->getPendingList().size(), 1u);
    draw->clearDrawImage("face.png");
    EXPECT_TRUE(draw->getPendingList().empty());
    harness.seconds(0.1f);
    EXPECT_EQ(pixelAt(canvas, 5, 5), kClear);

    draw->onMovedTouch(Vec2(5, 5), true);  // the next stroke paints on the file's pixels again
    harness.seconds(0.1f);
    EXPECT_EQ(pixelAt(canvas, 5, 5), kRed);
    EXPECT_EQ(pixelAt(canvas, 1, 1), kClear);
}

}  // namespace
