#pragma once
// Helpers of the list, guidance and skeleton tests: a temporary asset pack of plain
// pictures (made here, no binary files), a room that records what the lists report, and a
// clean slate for the class-level state these helpers keep.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/io/AssetPack.h"
#include "engine/render/Image.h"
#include "engine/scene/Sprite.h"
#include "game/interaction/ButtonMediator.h"
#include "game/interaction/DropMediator.h"
#include "game/interaction/GameOther.h"
#include "tests/game/GameFixture.h"

namespace lists_test {

// Pictures of any size, by name, in a pack of their own.
class PicturePack {
public:
    PicturePack() { engine::AssetPack::getInstance().setRoot(_dir.path()); }
    ~PicturePack() { engine::AssetPack::getInstance().clear(); }

    // A transparent PNG of `w` × `h` pixels called `name`, with one opaque red pixel at its
    // bottom-left corner so that pictures drawn from it can be told apart.
    void picture(const std::string& name, int w, int h) {
        engine::RefPtr<engine::Image> image(engine::Image::create());
        image->initWithSize(w, h);
        uint8_t* px = image->getData() + size_t((h - 1) * w) * 4;
        px[0] = 255, px[3] = 255;
        ASSERT_TRUE(image->saveToFile((_dir / name).string()));
    }
    void text(const std::string& name, const std::string& body) { _dir.write(name, body); }

private:
    testing_support::TempDir _dir;
};

// The game with the lists' shared statics at rest before and after each test.
class ListsTest : public ::testing::Test {
protected:
    ListsTest() { clear(); }
    ~ListsTest() override {
        clear();
        engine::AssetPack::getInstance().clear();
    }
    static void clear() {
        GameOther::clearEffect();
        GameOther::arrowRemoveFunc();
        GameOther::forgetListPress();
        GameOther::isLightCircleShow = false;
        GameOther::_babyExpAddValue = 0;
        DropMediator::_curListType = 0;
    }
    testing_support::GameFixture game;
    testing_support::Harness& h = game.harness();
    PicturePack pack;
};

// A room that writes down every list report as "what index".
class RecordingRoom : public ButtonMediator {
public:
    static RecordingRoom* create() { return engine::createObject<RecordingRoom>(); }
    std::vector<std::string> events;
    std::function<void(engine::Sprite*)> onPress;
    std::function<void(engine::Sprite*)> onClickHook;

    void onTouchListBegan(engine::Sprite* picture, engine::Touch*, int index) override {
        record("press", index);
        if (onPress) onPress(picture);
    }
    void onBeginTouch(engine::Sprite*, engine::Touch*, int index) override { record("pullBegan", index); }
    void onMoveTouch(engine::Touch*, engine::Sprite*, int index) override { record("pullMoved", index); }
    void onEndTouch(engine::Touch*, engine::Sprite*, int index) override { record("pullEnded", index); }
    void onListClick(engine::Sprite* picture, int index) override {
        record("click", index);
        if (onClickHook) onClickHook(picture);
    }

    // The events with repeated pull moves folded into one.
    std::string joined() const {
        std::string out;
        std::string last;
        for (const auto& e : events) {
            if (e == last && e.rfind("pullMoved", 0) == 0) continue;
            out += (out.empty() ? "" : "; ") + e;
            last = e;
        }
        return out;
    }

private:
    void record(const char* what, int index) {
        events.push_back(std::string(what) + " " + std::to_string(index));
    }
};

}  // namespace lists_test
