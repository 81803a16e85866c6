/*
 * Assembles the title screen in init and then lets actions and animation listeners run it. The
 * skeletons, the title and the start button are first put off screen or at scale 0, then brought
 * in by delayed actions that together form one opening of about 3.4 s. The peacock and the heroine
 * afterwards keep themselves moving by choosing a new animation whenever one completes. A touch
 * counts when it ends on the start button; the first such touch locks the button, spins it and
 * replaces the scene.
 */
#include "game/app/StartScene.h"

#include "engine/action/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameScene.h"
#include "game/app/GameSoundManager.h"
#include "game/host/ADManager.h"
#include "game/interaction/GameOther.h"

using namespace engine;

bool StartScene::isSound = true;
bool StartScene::_isNoStart = false;

const char* const StartScene::kPreloadedEffects[16] = {
    "tiedongxi.mp3",     "liftbutton.mp3",    "buttonclothes.mp3", "buttonup.mp3",
    "takephotos.mp3",    "jianzi.mp3",        "UIIn.mp3",          "UIOut.mp3",
    "jump.mp3",          "naqiwupin.mp3",     "chahua_velda1.mp3", "chahua_velda2.mp3",
    "chahua_velda3.mp3", "chahua_alina4.mp3", "chahua_chris5.mp3", "chahua_velda6.mp3"};

namespace {

constexpr const char* kTag = "StartScene";
const Vec2 kPeacockHome(329, 127);
// Half of 768 by 1024, the same width and height that addPeacock and dropTitle use to start beyond
// the right and top edges.
const Vec2 kCentre(384, 512);

// The width of what a skeleton draws, in its parent's units.
float drawnWidth(const SkeletonNode* node) {
    return node->getSkeletonBounds().size.width * node->getScaleX();
}

// A node at scale 0 has no area: the touch test must not find it at its origin.
bool hasArea(const Node* node) {
    return node->getNodeToWorldTransform().determinant() != 0;
}

}  // namespace

Scene* StartScene::createScene(bool fromGame) {
    // Must come before create(), because init reads the flag to decide about the banner.
    _isNoStart = fromGame;
    Scene* scene = Scene::create();
    if (StartScene* layer = create()) scene->addChild(layer);
    return scene;
}

bool StartScene::init() {
    if (!Layer::init()) return false;
    setName("StartScene");

    GameSoundManager::getInstance()->playBgSound("bg_kaichang.mp3");
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    auto* touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touches->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touches->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode c, Event* e) { onKeyReleased(c, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);

    addChild(GameReaderManager::getNodeReaderFile("bg_start.csb", "center", 2));
    Node* back = GameReaderManager::getNodeReaderFile("null.csb", "center", 4);
    Node* main = GameReaderManager::getNodeReaderFile("null.csb", "center", 0);
    Node* front = GameReaderManager::getNodeReaderFile("null.csb", "center", 4);
    // The order of these calls layers the screen, so buildOpening may fill the three containers in
    // whatever order it likes.
    addChild(back);
    addChild(main);
    addChild(front);
    Node* start = GameReaderManager::getNodeReaderFile("start.csb", "bottom", 0);
    Node* title = GameReaderManager::getNodeReaderFile("title.csb", "center", 0);
    addChild(start);
    addChild(title);

    buildOpening(back, main, front, title);
    popStartButton(start);

    AudioEngine* audio = AudioEngine::getInstance();
    for (const char* effect : kPreloadedEffects) audio->preloadEffect(effect);

    if (_isNoStart) {
        log(kTag, "start 118 hideBanner");
        ADManager::hideBanner();
    }
    return true;
}

void StartScene::buildOpening(Node* back, Node* main, Node* front, Node* title) {
    addPeacock(main);
    addHeroine(main);
    dropTitle(title);
    addLayer(front, "kaichang_qianceng");
    addLayer(back, "kaichang_houceng");
}

void StartScene::addPeacock(Node* main) {
    SkeletonNode* peacock = SkeletonNode::createWithFile("kongque", 1.0f);
    _peacock = peacock;
    main->addChild(peacock);
    // Makes the shadow fully transparent; a skeleton without that slot is left as it is.
    if (Slot* shadow = peacock->findSlot("yinying")) {
        Color4F colour = shadow->getColor();
        colour.a = 0;
        shadow->setColor(colour);
    }
    // Picks one of the skins "pifu1" to "pifu6" anew for each title screen.
    peacock->setSkin("pifu" + std::to_string(random(1, 6)));
    peacock->setAnimation(0, "kaichang huxi", false);
    peacock->setScale(0.61f);
    peacock->setPosition(kPeacockHome);
    // Half the drawn width past the right edge keeps him out of sight. The scale has to be set
    // before this: bounds 500 wide at 0.61 draw 305, so he starts at x = 920.5.
    peacock->setPosition(768 + drawnWidth(peacock) / 2, kPeacockHome.y);
    peacock->update(0);
    // He is at rest after 0.3 + 1.0 = 1.3 s; EaseBackOut carries him slightly past the spot and
    // back.
    peacock->runAction(
        Sequence::create(DelayTime::create(0.3f), EaseBackOut::create(MoveTo::create(1.0f, kPeacockHome))));
    // One breath after another, with a tail display now and then.
    peacock->setCompleteListener([peacock](TrackEntry*) {
        // The animations do not loop, so he would stop moving unless this listener started the
        // next one. One draw in five, 0 out of 0 to 4, gives the display.
        peacock->setAnimation(0, random(0, 4) == 0 ? "kaichang dongtai" : "kaichang huxi", false);
    });
}

// She mirrors the peacock's entrance from the left: drawn 400 wide, she starts at x = -200. With
// no delay she is in place after 1 s, before he is.
void StartScene::addHeroine(Node* main) {
    SkeletonNode* heroine = SkeletonNode::createWithFile("kaichang_renwu", 1.0f);
    _heroine = heroine;
    main->addChild(heroine);
    heroine->setAnchorPoint(Vec2(0.5f, 0.5f));
    heroine->setAnimation(0, "daiji", false);
    heroine->setPosition(kCentre);
    // The bounds are those of the pose before the first update, as the slide-in expects.
    heroine->setPosition(-drawnWidth(heroine) / 2, kCentre.y);
    heroine->update(0);
    heroine->runAction(EaseBackOut::create(MoveTo::create(1.0f, kCentre)));
    // After a variation she always breathes once before the next draw.
    heroine->setCompleteListener([heroine](TrackEntry*) {
        // A run may go "daiji", "daiji3", "daiji", then a new draw. The draw includes "daiji"
        // itself, so plain breaths can follow one another.
        if (heroine->getAnimationName(0) != "daiji") {
            heroine->setAnimation(0, "daiji", false);
            return;
        }
        static const char* const kIdles[] = {"daiji", "daiji2", "daiji3", "daiji4"};
        heroine->setAnimation(0, kIdles[random(0, 3)], false);
    });
}

void StartScene::dropTitle(Node* title) {
    if (title->getChildren().empty()) {
        log(kTag, "title.csb has no title");
        return;
    }
    Node* ribbon = title->getChildren().front();
    // The layout's own position is the target, so it must be read before the ribbon is moved away.
    Vec2 home = ribbon->getPosition();
    // A ribbon 300 high starts at y = 1324 and drops straight down, as x is unchanged. It lands
    // after 0.8 + 0.5 = 1.3 s, together with the peacock.
    ribbon->setPositionY(ribbon->getContentSize().height + 1024);
    ribbon->runAction(
        Sequence::create(DelayTime::create(0.8f), EaseBackOut::create(MoveTo::create(0.5f, home))));
}

void StartScene::addLayer(Node* container, const std::string& name) {
    SkeletonNode* layer = SkeletonNode::createWithFile(name, 1.0f);
    container->addChild(layer);
    layer->setAnchorPoint(Vec2(0.5f, 0.5f));
    layer->setAnimation(0, "animation", true);
    layer->setPosition(kCentre);
    layer->update(0);
    layer->setScale(0.5f);
}

void StartScene::popStartButton(Node* start) {
    _startGlow = GameReaderManager::getNodeFromParent(start, "begin1_start");
    _startButton = GameReaderManager::getNodeFromParent(start, "begin2_start");
    if (!_startGlow || !_startButton) {
        log(kTag, "start.csb lacks begin1_start or begin2_start; no start button");
        // Both pointers are cleared even if one node was found, so onTouchEnded can rely on
        // testing _startButton alone.
        _startGlow = _startButton = nullptr;
        return;
    }
    // Read before the loop sets the scale to 0. The glow's scale is the target for both nodes, so
    // they grow to the same size.
    float s = _startGlow->getScale();
    for (Node* node : {_startGlow, _startButton}) {
        node->setScale(0);
        node->runAction(Sequence::create(DelayTime::create(kButtonDelay),
                                         EaseBackOut::create(ScaleTo::create(kButtonGrow, s))));
    }
    // The pulse starts on the frame after the button has grown.
    _startButton->runAction(
        Sequence::create(DelayTime::create(kButtonDelay + kButtonGrow), CallFunc::create([this] {
                             scheduleOnce([this](float) { pulseStartButton(); }, 0, "StartScene.pulse");
                         })));
}

void StartScene::pulseStartButton() {
    for (Node* node : {_startGlow, _startButton}) {
        // The current scale becomes the low point of the pulse, which is why this must run after
        // the growth: from 1.0 it swings to 1.1 and back in 2 s, while from 0 the button would
        // stay tiny.
        float s = node->getScale();
        node->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(1.0f, s + 0.1f), ScaleTo::create(1.0f, s))));
    }
}

bool StartScene::onTouchBegan(Touch*, Event*) {
    // A one-by-one listener gets the end of a touch only if it claimed the beginning, and the
    // button is tested at the end.
    return true;
}

void StartScene::onTouchMoved(Touch*, Event*) {}

void StartScene::onTouchEnded(Touch* touch, Event*) {
    // Ignores touches after the first press, without a button, and while the button still waits at
    // scale 0.
    if (_startPressed || !_startButton || !hasArea(_startButton)) return;
    if (!GameOther::getIsClickNode(_startButton, touch->getLocation(), false)) return;
    GameSoundManager::getInstance()->playEffect("buttonup.mp3");
    // Set before the spin, so that more taps during its 0.5 s cannot queue a second scene change.
    _startPressed = true;
    // The game scene is created when the spin has finished, not when the button is touched.
    _startButton->runAction(Sequence::create(RotateBy::create(kStartSpin, 360), CallFunc::create([] {
                                                 Director::getInstance()->replaceScene(
                                                     GameScene::createScene(kMapHouse, false));
                                             })));
}

void StartScene::onKeyReleased(EventKeyboard::KeyCode code, Event*) {
    if (code == EventKeyboard::KeyCode::KEY_BACK) ADManager::showAlert();
}
