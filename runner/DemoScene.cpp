/*
 * Runs a small scene of coloured boxes that exercises touch, timers, sound, the back key, host
 * calls and frame capture. init() builds the nodes and listeners; onEnter() registers the host's
 * callbacks, which reach the scene through s_running, and onExit() takes them away again. A touch
 * is matched to a target when it begins and acted on when it ends. The results stay in counters
 * and flags, which dumpState() turns into the JSON that playthrough scripts check.
 */
#include "runner/DemoScene.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/native/NativeBridge.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListener.h"
#include "runner/HostMethods.h"
#include "runner/NodeRef.h"

using engine::AudioEngine;
using engine::Color3B;
using engine::Color4B;
using engine::LayerColor;
using engine::NativeBridge;
using engine::Vec2;

namespace runner {
namespace {

// The scene now on stage, not owned. The native callbacks capture nothing and use this pointer, so
// it has to be cleared before the scene goes away.
DemoScene* s_running = nullptr;

constexpr Color3B kStartColors[2] = {{110, 190, 120}, {240, 150, 60}};

// Takes the centre in the parent's coordinates and converts it to the lower-left corner for
// setPosition(): a 100 × 50 box centred at (200, 300) goes to (150, 275).
LayerColor* box(engine::Node* parent, const char* name, Color3B color, float w, float h, Vec2 centre) {
    LayerColor* layer = LayerColor::create(Color4B(color.r, color.g, color.b, 255), w, h);
    layer->setName(name);
    layer->setPosition(centre.x - w / 2, centre.y - h / 2);
    parent->addChild(layer);
    return layer;
}

// A hidden node takes no touches, so while the badge is hidden its corner of the start button
// still counts as the button.
bool inside(const engine::Node* node, Vec2 world) {
    return node && node->isVisible() && worldBox(node).containsPoint(world);
}

void callHost(const char* method) {
    NativeBridge::getInstance().callStaticVoidMethod(kActivityClass, method);
}

}  // namespace

bool DemoScene::init() {
    if (!Scene::init()) return false;
    setName("demo");
    const float w = getContentSize().width, h = getContentSize().height;
    box(this, "background", {250, 236, 214}, w, h, {w / 2, h / 2});

    _menu = engine::Node::create();
    _menu->setName("menu");
    addChild(_menu, 5);
    float barHeight = h * 0.08f;
    box(_menu, "bar", {120, 180, 220}, w, barHeight, {w / 2, h - barHeight / 2});
    _photo = box(_menu, "photo", {70, 110, 170}, barHeight * 0.8f, barHeight * 0.8f,
                 {w - barHeight * 0.6f, h - barHeight / 2});

    _title = box(this, "title", {240, 160, 180}, w * 0.7f, h * 0.12f, {w / 2, h * 0.7f});
    _start = box(this, "start", kStartColors[0], w * 0.45f, h * 0.09f, {w / 2, h * 0.45f});
    float badge = h * 0.04f;
    // Centred on the start button's top right corner, so it partly covers the button and partly
    // sticks out.
    _badge = box(_start, "badge", {250, 210, 60}, badge, badge,
                 {_start->getContentSize().width, _start->getContentSize().height});
    _badge->setVisible(false);
    _shelf = box(this, "shelf", {200, 190, 170}, w * 0.17f, w * 0.17f, {w * 0.75f, h * 0.2f});
    _item = box(this, "item", {150, 120, 220}, w * 0.15f, w * 0.15f, {w * 0.25f, h * 0.2f});

    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return onTouchBegan(t); };
    touches->onTouchMoved = [this](engine::Touch* t, engine::Event*) { onTouchMoved(t); };
    touches->onTouchEnded = [this](engine::Touch* t, engine::Event*) { onTouchEnded(t); };
    // A cancelled touch has to end like a lifted one, or the held item's looping sound and larger
    // scale would stay.
    touches->onTouchCancelled = [this](engine::Touch* t, engine::Event*) { onTouchEnded(t); };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event*) {
        if (code == engine::EventKeyboard::KeyCode::KEY_BACK) onBack();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void DemoScene::onEnter() {
    Scene::onEnter();
    // Set before the callbacks are registered and before showAdmobJNI is called, so a banner
    // report in reply finds both a handler and a scene.
    s_running = this;
    NativeBridge& bridge = NativeBridge::getInstance();
    // (ZI)V is the JNI signature for a boolean and an int with no result; std::get has to ask for
    // the same types in that order, as it throws on a mismatch.
    bridge.registerNativeMethod(kActivityClass, kRewardCallback, "(ZI)V", [](const engine::NativeArgs& args) {
        if (s_running) s_running->onReward(std::get<bool>(args[0]), std::get<int>(args[1]));
    });
    bridge.registerNativeMethod(kBannerClass, kBannerCallback, "()V", [](const engine::NativeArgs&) {
        if (s_running) s_running->onBanner();
    });
    AudioEngine::getInstance()->playBackgroundMusic("bg_kaichang.mp3", true);
    callHost("showAdmobJNI");
    engine::log("demo", "demo scene started");
}

void DemoScene::onExit() {
    if (s_running == this) s_running = nullptr;
    NativeBridge::getInstance().unregisterNativeMethod(kActivityClass, kRewardCallback);
    NativeBridge::getInstance().unregisterNativeMethod(kBannerClass, kBannerCallback);
    Scene::onExit();
}

// The order decides overlaps: the badge covers a corner of the start button, so testing the button
// first would take the badge's taps there.
DemoScene::Target DemoScene::hit(Vec2 world) const {
    if (inside(_photo, world)) return Target::Photo;
    if (inside(_badge, world)) return Target::Badge;
    if (inside(_start, world)) return Target::Start;
    if (inside(_item, world)) return Target::Item;
    if (inside(_title, world)) return Target::Title;
    return Target::None;
}

// Remembers the target for the rest of the touch. Returning false on an empty spot gives the touch
// up, so no move or end follows for it.
bool DemoScene::onTouchBegan(engine::Touch* touch) {
    _pressed = hit(touch->getLocation());
    if (_pressed == Target::Item) {
        AudioEngine::getInstance()->playEffect("naqiwupin.mp3");
        // The timer is named so that a move or a release can cancel it before the loop starts.
        scheduleOnce(
            [this](float) {
                _holdLoopId = AudioEngine::getInstance()->playEffect("jianzi.mp3", true);
                _item->setScale(1.2f);
                engine::log("demo", "item held");
            },
            kHoldSeconds, "hold");
    }
    return _pressed != Target::None;
}

void DemoScene::onTouchMoved(engine::Touch* touch) {
    if (_pressed != Target::Item) return;
    unschedule("hold");
    _item->setPosition(_item->getPosition() + touch->getDelta());
}

void DemoScene::onTouchEnded(engine::Touch* touch) {
    Target pressed = _pressed;
    _pressed = Target::None;
    if (pressed == Target::Item) {
        unschedule("hold");
        // An id of 0 means that no loop was started, as after a short tap or a plain drag.
        if (_holdLoopId) AudioEngine::getInstance()->stopEffect(_holdLoopId);
        _holdLoopId = 0;
        _item->setScale(1.0f);
        AudioEngine::getInstance()->playEffect("tiedongxi.mp3");
        // Dropped with its centre on the shelf: placed.
        _item->setUserInt(worldBox(_shelf).containsPoint(centreOf(_item)) ? 1 : 0);
        return;
    }
    // A button counts only when the finger lifts over the target it went down on; sliding off
    // abandons the press.
    if (pressed == Target::None || hit(touch->getLocation()) != pressed) return;
    switch (pressed) {
        case Target::Start:
            ++_taps;
            _start->setUserInt(_taps);
            _start->setColor(kStartColors[_taps % 2]);
            AudioEngine::getInstance()->playEffect("buttonup.mp3");
            engine::log("demo", "start pressed %d", _taps);
            break;
        case Target::Title:
            AudioEngine::getInstance()->playEffect("liftbutton.mp3");
            callHost("showChartBoostJNI");
            break;
        case Target::Badge:
            ++_rewardsWatched;
            _badge->setVisible(false);
            callHost("showCBRewardJNI");
            break;
        case Target::Photo:
            takePhoto();
            break;
        default:
            break;
    }
}

void DemoScene::onBack() {
    ++_backKeys;
    callHost("showMessage");
}

void DemoScene::takePhoto() {
    AudioEngine::getInstance()->playEffect("takephotos.mp3");
    auto path = NativeBridge::getInstance().callStaticStringMethod(kActivityClass, "getSDPictures");
    if (!path || path->empty()) {
        engine::log("demo", "the host gave no picture path; no photo");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    // Draws once more so that the captured frame shows the scene as it is at this moment.
    director->drawFrame();
    engine::Image* image = director->getRenderer()->newFrameImage();
    bool saved = image && image->saveToFile(*path);
    // The image is released before the outcome is looked at, so a failed save does not leak it.
    if (image) image->release();
    if (!saved) {
        engine::log("demo", "cannot write the photo \"%s\"", path->c_str());
        return;
    }
    _photos.push_back(*path);
    engine::log("demo", "photo written to %s", path->c_str());
    scheduleOnce([](float) { callHost("savePrintScreen"); }, 0.2f, "photo");
}

void DemoScene::onReward(bool ready, int count) {
    _rewardReady = ready;
    _rewardCount = count;
    _badge->setUserInt(count);
    _badge->setVisible(ready);
    engine::log("demo", "reward video %s (%d)", ready ? "ready" : "not ready", count);
}

void DemoScene::onBanner() {
    _bannerShown = true;
    // 120 units of a 1024-high design, scaled: in a 2048-high window the menu, with its bar and
    // photo button, moves down by 240. The position is set, not added to, so a second banner moves
    // nothing.
    _menu->setPositionY(getContentSize().height * -120.0f / 1024.0f);
    engine::log("demo", "banner shown");
}

nlohmann::json DemoScene::dumpState() {
    // With no scene running the result is an empty object, so paths such as /game/taps lead
    // nowhere.
    if (!s_running) return nlohmann::json::object();
    const DemoScene& d = *s_running;
    return {{"demo", true},
            {"taps", d._taps},
            {"rewardReady", d._rewardReady},
            {"rewardCount", d._rewardCount},
            {"rewardsWatched", d._rewardsWatched},
            {"bannerShown", d._bannerShown},
            {"backKeys", d._backKeys},
            {"photos", d._photos}};
}

}  // namespace runner
