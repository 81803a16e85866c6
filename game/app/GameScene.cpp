/*
 * Hosts one house at a time and swaps houses without leaving the scene. A change runs in steps:
 * setLoading stores the target and schedules delayUpdate, which shows the loading picture and
 * schedules replaceUpdate; that tears down the old children and calls initRoomContent again. The
 * static house index is the input to every build, so it must be set before one starts. Each build
 * also records the pictures it asked for, and the next request for that house uses the list to
 * decode them early.
 */
#include "game/app/GameScene.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/render/PictureWorker.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameBGLayer.h"
#include "game/app/GameEffectLayer.h"
#include "game/app/GameMain.h"
#include "game/app/GameReset.h"
#include "game/app/GameSceneHouses.h"
#include "game/app/GameSoundManager.h"
#include "game/app/MenuLayer.h"
#include "game/app/StartScene.h"
#include "game/host/ADManager.h"
#include "game/interaction/ButtonMediator.h"
#include "game/rooms/UI_alert.h"

using namespace engine;

int GameScene::_houseIndex = 0;
GameScene* GameScene::gameScene = nullptr;
float GameScene::menuOffY = 0;
bool GameScene::isrefresh = false;

namespace {
constexpr const char* kTag = "GameScene";
constexpr const char* kDelayKey = "GameScene.delayUpdate";
constexpr const char* kReplaceKey = "GameScene.replaceUpdate";

// The pictures each house's last build asked for: decoded ahead on the engine's worker while
// the loading picture (and the map's wait before it) is shown.
std::map<int, std::vector<std::string>>& housePictures() {
    static std::map<int, std::vector<std::string>> pictures;
    return pictures;
}
}  // namespace

Scene* GameScene::createScene(int houseType, bool refresh) {
    // Stored before create, because the layer's init already builds the content for this index.
    _houseIndex = houseType;
    isrefresh = refresh;
    Scene* scene = Scene::create();
    if (GameScene* layer = create()) scene->addChild(layer);
    return scene;
}

GameScene::~GameScene() {
    // When one game scene replaces another, the old one may be destroyed after the new one is
    // built; the check keeps the newer pointer.
    if (gameScene == this) gameScene = nullptr;
}

bool GameScene::init() {
    if (!Layer::init()) return false;
    _backKeyEnabled = false;
    initRoomContent();
    return true;
}

void GameScene::onEnter() {
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    // The listeners are made once per layer, so entering the scene again does not handle a touch
    // or key twice.
    if (!_touchListener) {
        _touchListener = EventListenerTouchOneByOne::create();
        _touchListener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
        dispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    }
    if (!_keyListener) {
        _keyListener = EventListenerKeyboard::create();
        _keyListener->onKeyPressed = [this](EventKeyboard::KeyCode c, Event*) { onKeyPressed(c); };
        _keyListener->onKeyReleased = [this](EventKeyboard::KeyCode c, Event*) { onKeyReleased(c); };
        dispatcher->addEventListenerWithSceneGraphPriority(_keyListener, this);
    }
    Layer::onEnter();
}

// Builds everything for the current index in a fixed order: clear caches and class state, then
// background, stage, room, menu, effects layer and story card. It expects the children of an
// earlier build to be gone already, as replaceLayer ensures.
void GameScene::initRoomContent() {
    log(kTag, "initRoomContent 87");
    if (_houseIndex == kHouseNothing) return;
    const HouseRow* row = GameSceneHouses::find(_houseIndex);
    if (!row) {
        // Nothing to host: keep the scene usable (back key) instead of half-building it.
        log(kTag, "initRoomContent: house %d is not a house; nothing built", _houseIndex);
        gameScene = this;
        return;
    }

    // A timer left from the previous build would otherwise enable the back key before this build's
    // own two seconds are up.
    stopActionByTag(kBackKeyActionTag);
    Action* enable = runAction(Sequence::create(DelayTime::create(kBackKeyDelay),
                                                CallFunc::create([this] { _backKeyEnabled = true; })));
    enable->setTag(kBackKeyActionTag);

    // Comes after the old children are gone and before new ones load, so the purge can drop what
    // only the old house used.
    Director::getInstance()->purgeCachedData();
    TextureCache::getInstance().takeAskedNames();  // from here on: what this build asks for
    Director::getInstance()->getTextureCache()->addImage("getfree.png");
    // Has to precede the creation of the layers and the room, which may set the very statics it
    // clears.
    GameReset::forNewBuild();

    _bgLayer = GameBGLayer::create(_houseIndex);
    addChild(_bgLayer, 0, kTagBackground);
    GameMain* stage = GameMain::create();
    addChild(stage, 0, kTagStage);

    GameSoundManager::getInstance()->playBgSound(row->music);
    ButtonMediator* content = row->create ? row->create() : nullptr;
    if (content) {
        // The room works on the stage's slot 0 root, so the stage must be built first. That root
        // may be null for a house whose slot 0 is empty.
        content->setReaderUINode(stage->getStageNode(0));
        content->setPageMaxNum(row->pageCount);
        content->setTag(kTagContent);
    } else {
        log(kTag, "initRoomContent: house %d has no room yet; showing its stage only", _houseIndex);
    }
    if (row->banner) ADManager::showBanner();
    if (row->interstitial)
        runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create(row->interstitial)));

    createMenuLayer(row->menu.withBack, row->menu.spare);

    // The per-build reset leaves this pointer alone. Nulling it makes getInstance create a fresh
    // layer rather than return the old one.
    GameEffectLayer::_s_instance = nullptr;
    addChild(GameEffectLayer::getInstance(), 11, kTagEffects);

    // The room is attached only now, so that when it enters the scene the menu and effects layers
    // are in place. Its z-order of 0 keeps it below them, at 10 and 11, although it is added
    // later.
    if (content) addChild(content, 0, kTagContent);
    _builtHouse = row->house;
    // The card shares z-order 0 with the room and is added after it, so it draws above the room
    // but below the menu.
    if (row->card.shown) {
        if (auto createCard = GameSceneHouses::storyCardFactory())
            if (Node* card = createCard()) addChild(card, 0, kTagStoryCard);
    }
    gameScene = this;
    // Taking the names closes the recording begun above, and overwrites the list from an earlier
    // build of this house.
    housePictures()[_houseIndex] = TextureCache::getInstance().takeAskedNames();
    PictureWorker::getInstance().clear();  // decoded ahead and not asked for: released
}

void GameScene::createMenuLayer(bool withBack, bool spare) {
    // Both flags are kept because onTouchBegan passes them to the menu again when no room is
    // built.
    _menuWithBack = withBack;
    _menuSpare = spare;
    _menuLayer = MenuLayer::create();
    addChild(_menuLayer, 10, kTagMenu);
    _menuLayer->menuButton(nullptr, false, withBack, spare);
}

// The index changes at once but the old room stays until the timers run. With a delay of 0.5 s the
// picture appears at about 0.5 s and the rebuild follows at about 0.7 s.
void GameScene::setLoading(Node* loadingParent, int houseType, float delay) {
    stopActionByTag(kBackKeyActionTag);
    // Keeps the back key from asking for another change meanwhile; the next build of a known house
    // enables it again after its own delay.
    _backKeyEnabled = false;
    // A later request replaces a pending one: the last house asked for is built.
    unschedule(kDelayKey);
    scheduleOnce([this](float dt) { delayUpdate(dt); }, std::max(delay, 0.0f), kDelayKey);
    // Only a house built earlier in this process has a list; a first visit loads without
    // prefetching.
    if (auto known = housePictures().find(houseType); known != housePictures().end())
        PictureWorker::getInstance().prefetch(known->second);
    _houseIndex = houseType;
    _loadingParent = loadingParent;
}

void GameScene::delayUpdate(float) {
    unschedule(kDelayKey);
    setMenuButtonVisiable(false);
    ADManager::hideBanner();
    Sprite* loading = Sprite::create("loading.png");
    loading->setName("setloading");
    Size win = Director::getInstance()->getWinSize();
    loading->setPosition(win.width / 2, win.height / 2);
    // The larger ratio makes the picture cover the window: 1080 by 1920 gives 1.41 and 1.875, so
    // 1.875 is used and the sides overhang.
    loading->setScale(std::max(win.width / 768, win.height / 1024));
    // The parent is every caller's running game scene; fall back to it if none was given.
    Node* parent = _loadingParent ? _loadingParent : this;
    parent->addChild(loading);
    // The picture removes itself after the same time as the rebuild is scheduled for, so
    // replaceLayer does not have to look for it.
    loading->runAction(Sequence::create(DelayTime::create(kLoadingTime), RemoveSelf::create()));
    // Used for one request only; the node is not owned and may be gone by the next one.
    _loadingParent = nullptr;
    scheduleOnce([this](float dt) { replaceUpdate(dt); }, kLoadingTime, kReplaceKey);
}

void GameScene::replaceUpdate(float) {
    unschedule(kReplaceKey);
    replaceLayer();
}

// Empties the layer down to its untagged children and builds again in place. The layer itself
// survives, and with it the listeners and the map's walk state.
void GameScene::replaceLayer() {
    log(kTag, "replaceLayer 334");
    GameSoundManager::getInstance()->stopAllEffect();
    // A tag with no child is skipped, so this also works after a build that stopped early.
    for (int tag : {kTagBackground, kTagContent, kTagStage, kTagMenu, kTagEffects})
        if (Node* child = getChildByTag(tag)) child->removeFromParent();
    if (Node* card = getChildByTag(kTagStoryCard)) card->removeFromParent();
    removeAlert();
    // These plain pointers refer to children just removed. They are cleared here because the next
    // build may return before it sets them.
    _bgLayer = nullptr;
    _menuLayer = nullptr;
    // Stays at this value if the new index turns out not to be a house.
    _builtHouse = kHouseNothing;
    initRoomContent();
}

void GameScene::tutengAlert() {
    if (UI_alert* alert = UI_alert::create()) {
        addChild(alert);
        // The reference keeps the alert object valid even if it leaves the scene by itself before
        // removeAlert runs.
        _alert = alert;
    }
}

void GameScene::removeAlert() {
    if (!_alert) return;
    // Its layout sits on the scene beside it.
    if (auto* alert = dynamic_cast<UI_alert*>(_alert.get()))
        if (Node* panel = alert->getPanel(); panel && panel->getParent()) panel->removeFromParent();
    // The alert may already have been taken off the scene, in which case only the reference is
    // left to drop.
    if (_alert->getParent()) _alert->removeFromParent();
    _alert = nullptr;
}

void GameScene::setBlackBgLayer(Node* node) {
    if (!node) return;
    // At most one dimming layer is tracked, so an earlier one goes at once, without a fade. This
    // variant leaves the menu button as it is.
    removeBlackBgLayerNow();
    setMenuButtonVisiable(false);
    Size frame = Director::getInstance()->getWinSize();
    LayerColor* black = LayerColor::create(Color4B(0, 0, 0, 200), frame.width * 2, frame.height * 2);
    black->setName("noclick");
    // Twice the frame size, moved back by half a frame, leaves a margin on each side: with a 768
    // wide frame it spans -384 to 1152 in the node's coordinates.
    black->setPosition(-frame.width / 2, -frame.height / 2);
    // The creation colour carries alpha 200, so opacity is set to 0 first to let the fade start
    // from clear.
    black->setOpacity(0);
    node->addChild(black, -1);
    black->runAction(FadeTo::create(0.5f, 200));
    _blackBgLayer = black;
}

void GameScene::removeBlackBgLayer() {
    // Done before the null check, so the button returns even when no dimming layer is up.
    setMenuButtonVisiable(true);
    if (!_blackBgLayer) return;
    // A fade-in still running would compete with the fade-out over the same opacity.
    _blackBgLayer->stopAllActions();
    if (_blackBgLayer->getParent())
        _blackBgLayer->runAction(Sequence::create(FadeTo::create(0.5f, 0), RemoveSelf::create()));
    // The parent keeps the layer alive until RemoveSelf. Dropping the reference now lets a new
    // dimming layer be set while this one is still fading.
    _blackBgLayer = nullptr;
}

void GameScene::removeBlackBgLayerNow() {
    if (_blackBgLayer && _blackBgLayer->getParent()) _blackBgLayer->removeFromParent();
    _blackBgLayer = nullptr;
}

void GameScene::setMenuButtonVisiable(bool visible) {
    // The pointer is null when there is no menu sprite, so the call then does nothing.
    if (MenuLayer::XMenuSprite) MenuLayer::XMenuSprite->setVisible(visible);
}

namespace {
bool photoScreenOpen() {
    Scene* running = Director::getInstance()->getRunningScene();
    return running && running->getChildByTag(GameScene::kTagPhoto);
}
}  // namespace

void GameScene::onKeyPressed(EventKeyboard::KeyCode) {
    // A press on the photo screen belongs to it: its release closes the photo, and must not
    // also leave the room once the photo is gone.
    if (_backKeyEnabled && !photoScreenOpen()) _backKeyPressed = true;
}

void GameScene::onKeyReleased(EventKeyboard::KeyCode code) {
    // A release counts only after a press that was accepted, so a key held down since before the
    // back key was enabled does nothing.
    if (!_backKeyPressed || photoScreenOpen()) return;
    _backKeyPressed = false;
    if (code != EventKeyboard::KeyCode::KEY_BACK) return;
    log(kTag, "c++ key released");
    // Back goes up one level: from a room to the map through the loading steps, and from the map
    // to the start scene.
    if (_houseIndex != kHouseMap) {
        setLoading(gameScene ? gameScene : this, kHouseMap, 0);
    } else {
        _houseIndex = kHouseNothing;
        // Stops this layer's waiting actions, such as the delayed interstitial, so they do not
        // fire while the scene is being replaced.
        stopAllActions();
        Director::getInstance()->replaceScene(StartScene::createScene(true));
    }
}

bool GameScene::onTouchBegan(Touch* touch) {
    // With a room present this layer leaves the menu alone. The touch is claimed in either case.
    if (!getChildByTag(kTagContent) && _menuLayer)
        _menuLayer->menuButton(touch, false, _menuWithBack, _menuSpare);
    return true;
}
