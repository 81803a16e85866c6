#pragma once
// Helpers of the interaction tests: pictures made in memory, a temporary asset pack for
// layouts and particle files, touches made by hand, and a menu stand-in that records what
// the touch road offers it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/io/AssetPack.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Event.h"
#include "game/app/GameScene.h"
#include "game/app/MenuLayer.h"
#include "tests/support/TempDir.h"

namespace interaction_test {

// An opaque w × h picture known to the texture cache as `name`.
inline engine::Texture2D* registerPicture(const std::string& name, int w, int h) {
    engine::RefPtr<engine::Image> image(new engine::Image());
    image->release();
    image->initWithSize(w, h);
    uint8_t* p = image->getData();
    for (size_t i = 0; i < image->getDataLen(); ++i) p[i] = 255;
    return engine::TextureCache::getInstance().addImage(image.get(), name);
}

// A touch that is not going through the dispatcher (for calling mediators directly).
inline engine::RefPtr<engine::Touch> makeTouch(engine::Vec2 at, int id = 0) {
    engine::RefPtr<engine::Touch> touch(new engine::Touch(id, at));
    touch->release();
    return touch;
}

// A temporary pack root: files written into it are found by name.
class TempPack {
public:
    TempPack() { engine::AssetPack::getInstance().setRoot(_dir.path()); }
    ~TempPack() { engine::AssetPack::getInstance().clear(); }
    // Writes `text` as `name` and re-reads the index when it is written.
    void write(const std::string& name, const std::string& text) {
        _dir.write(name, text);
        engine::AssetPack::getInstance().setRoot(_dir.path());
    }
    // A layout file `csbName` whose root is `rootJson` (a NODE of docs/formats/layout.md).
    void writeLayout(const std::string& csbName, const std::string& rootJson) {
        _layouts += std::string(_layouts.empty() ? "" : ", ") + "\"" + csbName + "\": \"layouts/" + csbName +
                    ".json\"";
        _dir.write("layouts/" + csbName + ".json",
                   R"({"format": "amber-layout", "version": 1, "root": )" + rootJson + "}");
        write("index.json", "{" + _layouts + "}");
    }
    // A particle file with `maxParticles` particles of `startSize` (± `sizeVar`).
    void writeParticles(const std::string& name, float startSize, float sizeVar) {
        auto real = [](const char* key, double v) {
            return std::string("<key>") + key + "</key><real>" + std::to_string(v) + "</real>";
        };
        write(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
                        real("maxParticles", 8) + real("particleLifespan", 1) + real("duration", -1) +
                        real("startParticleSize", startSize) + real("startParticleSizeVariance", sizeVar) +
                        "</dict></plist>");
    }
    const testing_support::TempDir& dir() const { return _dir; }

private:
    testing_support::TempDir _dir;
    std::string _layouts;
};

// A running game scene with a menu layer (tag 1113) whose menuButton is recorded and
// answers `takes`.
class MenuStandIn {
public:
    struct Offer {
        bool closeFirst, withBack, spare;
    };

    MenuStandIn() {
        // A bare game scene (no house built, not on stage): only its menu child is looked up.
        _scene = new GameScene();
        _scene->release();
        auto* menu = new RecordingMenu(*this);
        menu->autorelease();
        _scene->addChild(menu, 10, 1113);
        GameScene::gameScene = _scene.get();
    }
    ~MenuStandIn() { GameScene::gameScene = nullptr; }

    bool takes = false;
    std::vector<Offer> offers;

private:
    class RecordingMenu : public MenuLayer {
    public:
        explicit RecordingMenu(MenuStandIn& owner) : _owner(owner) {}
        bool menuButton(engine::Touch*, bool closeFirst, bool withBack, bool spare) override {
            _owner.offers.push_back({closeFirst, withBack, spare});
            return _owner.takes;
        }

    private:
        MenuStandIn& _owner;
    };

    engine::RefPtr<GameScene> _scene;
};

}  // namespace interaction_test
