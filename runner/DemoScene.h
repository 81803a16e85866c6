#pragma once
// A small stand-in scene that both programs run until the game's launch is wired in: a
// title bar, a start button, a draggable item, a photo button and a reward badge, all solid
// colour layers (no asset needed). It plays sounds, calls the host and answers the host's two
// callbacks, so the scripts, the monkey and the window have something real to drive.
//
// Node names: "background", "menu" (with "bar" and "photo"), "title", "start" (with "badge"),
// "shelf", "item" (its user integer is 1 while it rests on the shelf). Main thread only.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {
class LayerColor;
class Touch;
}  // namespace engine

namespace runner {

class DemoScene : public engine::Scene {
public:
    static DemoScene* create() { return engine::createObject<DemoScene>(); }
    bool init() override;
    void onEnter() override;
    void onExit() override;
    const char* getTypeName() const override { return "DemoScene"; }

    // The running demo's state for the dump's "game" key ({} when no demo runs).
    static nlohmann::json dumpState();

    // Seconds a finger must rest on the item before its looping sound starts.
    static constexpr float kHoldSeconds = 1.0f;

private:
    enum class Target { None, Start, Title, Item, Photo, Badge };

    Target hit(engine::Vec2 world) const;
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    void onBack();
    void takePhoto();
    void onReward(bool ready, int count);
    void onBanner();

    engine::LayerColor* _start = nullptr;
    engine::LayerColor* _title = nullptr;
    engine::LayerColor* _item = nullptr;
    engine::LayerColor* _shelf = nullptr;
    engine::LayerColor* _photo = nullptr;
    engine::LayerColor* _badge = nullptr;
    engine::Node* _menu = nullptr;

    Target _pressed = Target::None;
    unsigned _holdLoopId = 0;
    int _taps = 0;
    int _rewardsWatched = 0;
    bool _rewardReady = false;
    int _rewardCount = 0;
    bool _bannerShown = false;
    int _backKeys = 0;
    std::vector<std::string> _photos;
};

}  // namespace runner
