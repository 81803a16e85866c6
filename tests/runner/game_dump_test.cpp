// The game's part of the state dump: the running room's own object and the summary of
// every sprite showing a painted picture.
#include <gtest/gtest.h>

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameReset.h"
#include "game/app/GameScene.h"
#include "game/app/RoomHooks.h"
#include "game/interaction/ButtonMediator.h"
#include "game/paint/DrawManager.h"
#include "runner/GameDump.h"
#include "runner/StateDump.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"

using namespace engine;
using Json = nlohmann::json;

namespace {

// A room that also implements DumpRoomHooks, which is what sets it apart from the plain
// ButtonMediator used further down.
class TellingRoom : public ButtonMediator, public DumpRoomHooks {
public:
    static TellingRoom* create() { return createObject<TellingRoom>(); }
    void describeRoom(RoomDump& room) const override {
        room.set("step", 2);
        room.set("tasks", std::vector<bool>{true, false});
        room.set("choice", std::string("comb"));
        room.set("step", 3);  // replaced in place
    }
};

// A bare game scene with `room` as its room (tag 1111).
struct SceneWithRoom {
    explicit SceneWithRoom(Node* room) {
        scene = new GameScene();
        // The RefPtr holds its own reference, so the one from `new` is dropped here and the scene
        // does not outlive its holders.
        scene->release();
        if (room) scene->addChild(room, 0, GameScene::kTagContent);
        GameScene::gameScene = scene.get();
    }
    // A destructor's body runs before the members are destroyed, so the reset still finds `scene`
    // alive.
    ~SceneWithRoom() { GameReset::wholeGameForTesting(); }
    RefPtr<GameScene> scene;
};

}  // namespace

TEST(GameDump, TheRunningRoomFillsItsOwnObject) {
    testing_support::Harness h;
    {
        SceneWithRoom s(TellingRoom::create());
        Json room = runner::dumpGameState()["room"];
        // JSON objects compare by key and value, not by the order of the set() calls; "step" must
        // hold the second value, 3.
        EXPECT_EQ(room, Json::parse(R"({"step": 3, "tasks": [true, false], "choice": "comb"})"));
    }
    {
        SceneWithRoom s(ButtonMediator::create());  // a room that tells nothing
        EXPECT_EQ(runner::dumpGameState()["room"], nullptr);
    }
    EXPECT_EQ(runner::dumpGameState()["room"], nullptr);  // no game scene
}

TEST(GameDump, APaintedSpriteShowsSizeChecksumAndChangedPixels) {
    testing_support::Harness h;
    testing_support::TempDir dir;
    RefPtr<Image> picture(new Image());
    picture->release();
    ASSERT_TRUE(picture->initWithSize(3, 2));
    // Every byte gets the same value, so a later write of 10 is sure to change a pixel.
    for (size_t i = 0; i < picture->getDataLen(); ++i) picture->getData()[i] = 200;
    const std::string file = (dir.path() / "canvas.png").string();
    ASSERT_TRUE(picture->saveToFile(file, true));

    // Puts a sprite on the scene whose canvas is loaded from `file` and then altered in its first
    // `painted` pixels. The file stays the untouched baseline, so shown(0) must report no change.
    auto shown = [&](int painted) {
        RefPtr<Image> canvas(new Image());
        canvas->release();
        canvas->initWithImageFile(file);
        // A pixel takes four bytes, so painted = 2 writes bytes 0 and 4, one channel in each of
        // two pixels. The 3 × 2 picture has room for at most 6.
        for (int i = 0; i < painted; ++i) canvas->getData()[4 * i] = 10;
        Texture2D* texture = Texture2D::create();
        texture->initWithImage(canvas.get());
        // The prefix marks the texture as painted; the dump's "file" is expected without it.
        texture->setPath(DrawManager::kPaintedPrefix + file);
        Sprite* sprite = Sprite::createWithTexture(texture);
        h.scene()->addChild(sprite);
        return sprite;
    };
    runner::addGameDescribers();
    Json clean = runner::describeNode(*shown(0))["painted"];
    Json two = runner::describeNode(*shown(2))["painted"];
    EXPECT_EQ(clean["file"], file);
    EXPECT_EQ(clean["size"], Json::array({3, 2}));
    EXPECT_EQ(clean["changed"], 0);
    EXPECT_EQ(two["changed"], 2);
    EXPECT_NE(two["checksum"], clean["checksum"]);
    // A third sprite with the same two pixels altered must give the same checksum, so it depends
    // on the pixels and not on the sprite or texture object.
    EXPECT_EQ(runner::describeNode(*shown(2))["painted"]["checksum"], two["checksum"]);

    // This texture was given no painted path, so the key must be absent altogether.
    Sprite* plain = Sprite::createWithTexture(Texture2D::create());
    EXPECT_FALSE(runner::describeNode(*plain).contains("painted"));
}
