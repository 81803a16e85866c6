// A screen's build forgets what the renderer kept ready for the last screen (the ready-transformed
// sprites and the tinted copies), so a room left behind holds no memory; the same scene then
// draws the same pixels again.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/render_support.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::Harness;

TEST(RenderCachePurge, TheBuildPurgeEmptiesBothCachesAndDrawingIsUnchanged) {
    Harness h(Size(64, 64));
    Sprite* plain = Sprite::createWithTexture(render_test::quadrantTexture(16));
    plain->setPosition(20.25f, 30.5f);
    plain->setScale(1.5f);
    Sprite* tinted = Sprite::createWithTexture(render_test::quadrantTexture(8));
    tinted->setPosition(44, 40);
    tinted->setColor(Color3B(166, 166, 166));
    h.scene()->addChild(plain);
    h.scene()->addChild(tinted);
    Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();

    auto pixels = [](const Image& image) {
        return std::vector<uint8_t>(image.getData(), image.getData() + image.getDataLen());
    };
    std::vector<uint8_t> before;
    for (int frame = 0; frame < 3; ++frame) before = pixels(*render_test::drawFrame());
    EXPECT_GT(renderer->cacheUse().drawBytes, 0u);
    EXPECT_GT(renderer->cacheUse().tintBytes, 0u);

    director->purgeCachedData();
    EXPECT_EQ(renderer->cacheUse().drawBytes, 0u);
    EXPECT_EQ(renderer->cacheUse().tintBytes, 0u);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(pixels(*render_test::drawFrame()), before) << "frame " << frame << " after the purge";
}
