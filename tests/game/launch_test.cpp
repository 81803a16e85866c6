/*
 * Checks the start of the game, from the drawing context request to the moment the logo gives way
 * to the next scene. The tests recognise the logo by its structure: logoSprite returns the sprite
 * only for a scene holding one LogoMediator with one child, and null otherwise. The handover test
 * therefore uses a null result as its sign that the logo has gone.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameApp.h"
#include "game/app/LogoMediator.h"
#include "tests/game/GameFixture.h"

using namespace engine;
using testing_support::GameFixture;

namespace {

Sprite* logoSprite(Scene* scene) {
    if (!scene || scene->getChildrenCount() != 1) return nullptr;
    Node* layer = scene->getChildren()[0];
    if (!dynamic_cast<LogoMediator*>(layer) || layer->getChildrenCount() != 1) return nullptr;
    return dynamic_cast<Sprite*>(layer->getChildren()[0]);
}

}  // namespace

TEST(Logo, CoversTheWindowAtTheLargerRatio) {
    // The ratios are taken against 640 × 960. For 1080 × 1920 they are 1.6875 and 2, so the larger
    // one, 2, covers the window in both directions.
    struct Case {
        Size window;
        float scale;
    } cases[] = {{{640, 960}, 1.0f}, {{1080, 1920}, 2.0f}, {{768, 1024}, 1.2f}, {{960, 960}, 1.5f}};
    for (const Case& c : cases) {
        GameFixture game(c.window);
        testing_support::QuietLog quiet;
        Sprite* logo = logoSprite(LogoMediator::createScene());
        ASSERT_NE(logo, nullptr);
        EXPECT_FLOAT_EQ(logo->getScaleX(), c.scale) << c.window.width << "x" << c.window.height;
        EXPECT_FLOAT_EQ(logo->getScaleY(), c.scale);
        EXPECT_EQ(logo->getPosition(), Vec2(c.window.width / 2, c.window.height / 2));
    }
}

TEST(Logo, HandsOverAfterOneAndAHalfSecondsOfForegroundTime) {
    GameFixture game;
    testing_support::QuietLog quiet;
    GameApp app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    Director* d = Director::getInstance();
    EXPECT_FLOAT_EQ(float(d->getAnimationInterval()), 1.0f / 60);
    game.harness().frames(1);  // the logo replaces the harness's scene at the end of this frame
    ASSERT_NE(logoSprite(d->getRunningScene()), nullptr);
    game.harness().seconds(1.0f);
    app.applicationDidEnterBackground();
    // These ten seconds must not count. One second plus 29 frames is about 1.483 seconds, and the
    // thirtieth frame reaches 1.5.
    game.harness().seconds(10.0f);
    app.applicationWillEnterForeground();
    game.harness().frames(29);  // 1.0 s + 29 frames: still the logo
    EXPECT_NE(logoSprite(d->getRunningScene()), nullptr);
    game.harness().frames(1);
    EXPECT_EQ(logoSprite(d->getRunningScene()), nullptr);
}

TEST(Logo, HidesTheBannerFirst) {
    GameFixture game;
    testing_support::QuietLog quiet;
    game.offerAdMethods();
    LogoMediator::createScene();
    ASSERT_FALSE(game.host().methodNames().empty());
    EXPECT_EQ(game.host().methodNames()[0], "hideAdmobJNI");
}

TEST(GameApp, AsksForTheDrawingContextInOrder) {
    GameApp app;
    app.initGLContextAttrs();
    const GLContextAttrs& a = Application::getGLContextAttrs();
    int got[] = {a.redBits, a.greenBits, a.blueBits, a.alphaBits, a.depthBits, a.stencilBits};
    int want[] = {8, 8, 8, 8, 24, 8};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], want[i]);
}
