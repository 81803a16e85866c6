#pragma once
// A game fixture with the built asset pack, every house's room and the story card left out
// (tests stand in their own), and the shell's class-level state reset around each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/AssetPack.h"
#include "engine/runtime/Director.h"
#include "game/app/GameEffectLayer.h"
#include "game/app/GameScene.h"
#include "game/app/GameSceneHouses.h"
#include "game/app/MenuLayer.h"
#include "game/host/PrintScreenManager.h"
#include "game/interaction/ButtonMediator.h"
#include "game/interaction/DropMediator.h"
#include "game/interaction/GameMediator.h"
#include "tests/game/GameFixture.h"

namespace testing_support {

class SceneTest : public ::testing::Test {
protected:
    explicit SceneTest(engine::Size window = engine::Size(768, 1024)) : _game(window) {
        engine::AssetPack::getInstance().setRoot(AMBER_BINARY_DIR "/pack");
        _game.offerAdMethods();
        // The shell on its own: whichever rooms and card have landed, tests add their own.
        for (int house : {1, 2, 3, 4, 5, 6, 7, 14})
            GameSceneHouses::overrideContentForTesting(house, []() -> ButtonMediator* { return nullptr; });
        GameSceneHouses::overrideStoryCardForTesting([]() -> engine::Node* { return nullptr; });
    }
    ~SceneTest() override {
        harness().runScene(engine::Scene::create());
        harness().frames(1);
        for (int house : {1, 2, 3, 4, 5, 6, 7, 14})
            GameSceneHouses::overrideContentForTesting(house, nullptr);
        GameSceneHouses::overrideStoryCardForTesting(nullptr);
        PrintScreenManager::getInstance()->resetForTesting();
        GameEffectLayer::_s_instance = nullptr;
        DropMediator::_curListType = 0;
        engine::AssetPack::getInstance().clear();
        // Later tests count log markers; leave them none of ours.
        engine::LogRecord::getInstance().clear();
    }

    Harness& harness() { return _game.harness(); }
    GameFixture& game() { return _game; }

    // Runs a new game scene for `house` and lets one frame pass.
    GameScene* start(int house) {
        harness().runScene(GameScene::createScene(house, false));
        harness().frames(1);
        return GameScene::gameScene;
    }
    // The world centre of a node.
    static engine::Vec2 at(const engine::Node* node) { return Harness::centreOf(node); }

private:
    GameFixture _game;
};

}  // namespace testing_support
