/*
 * Runs a totem-matching game: a random target card is shown, the player builds a totem from four
 * lists, and the result is compared with the card. onEnter registers the room and calls onRun once
 * to build the panel, the clips and the target. A list tap is recorded in _choice at once, while
 * dressFlyUp sends a copy of the icon to the totem and swaps the texture when it lands.
 * _inputEnabled and _listEnabled are off during that flight. Touches are offered in a fixed order
 * to the chests, the list, the card, the painting and the panel.
 */
#include "game/rooms/UI_tuteng.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ClippingNode.h"
#include "game/app/GameBGLayer.h"
#include "game/app/GameEffectLayer.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameScene.h"
#include "game/app/GameSoundManager.h"
#include "game/app/MenuLayer.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/ListIconMediator.h"
#include "game/interaction/RoomSidePanel.h"
#include "game/interaction/SpineNode.h"
#include "game/state/GameData.h"

using namespace engine;

UI_tuteng* UI_tuteng::tutengInstance = nullptr;

namespace {

constexpr const char* kTag = "UI_tuteng";
// These are both node names and, with ".png" added, texture names, so a change here affects the
// layout lookup and the files alike.
const char* const kTabs[] = {"button1_tuteng", "button2_tuteng", "button3_tuteng", "button4_tuteng"};
const char* const kShapeLayers[] = {"xingzhuang_1_tuteng", "xingzhuang_2_tuteng", "xingzhuang_3_tuteng"};
constexpr const char* kPatternPart = "tuan_tuteng";
constexpr const char* kDecorationPart = "zhuangshi_tuteng";
// The clipping nodes this room makes, named so scripts and tests can reach them.
constexpr const char* kPatternClip = "tuanClip";
constexpr const char* kReferenceClip = "tumoClip";
constexpr const char* kContent = "content";

// The position in this table is the colour's number throughout the room: _target.colour,
// _currentColour and _usedColours hold such 0-based indices.
const Color3B kColourTable[UI_tuteng::kColours] = {
    {217, 200, 69}, {108, 36, 28},  {192, 131, 58}, {175, 255, 91}, {43, 150, 56},   {62, 132, 128},
    {91, 177, 255}, {88, 117, 225}, {67, 52, 93},   {165, 92, 162}, {255, 118, 206}, {195, 79, 53}};

// The format must contain exactly one integer conversion: "tuan%d_tuteng.png" with 3 gives
// "tuan3_tuteng.png". snprintf cuts a result longer than 63 characters instead of overrunning the
// buffer.
std::string numbered(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Gives null when the node is missing and also when it exists but is not a Sprite, so callers need
// just one test.
Sprite* spriteIn(Node* parent, const std::string& name) {
    return dynamic_cast<Sprite*>(GameReaderManager::getNodeFromParent(parent, name));
}

// The categories run shape, colour, pattern, decoration. itemPicture and the panel's listTypes use
// the same order, so all three have to change together. An unknown category counts as empty.
int itemCount(int category) {
    static const int kCounts[] = {UI_tuteng::kShapes, UI_tuteng::kColours, UI_tuteng::kPatterns,
                                  UI_tuteng::kDecorations};
    return category >= 0 && category < 4 ? kCounts[category] : 0;
}

// Items count from 0 and files from 1: category 2, item 4 gives "_tuan5_tuteng.png". The list
// pictures of shapes, patterns and decorations start with an underscore; the textures put on the
// totem do not.
std::string itemPicture(int category, int item) {
    switch (category) {
        case 0:
            return numbered("_xingzhuang%d_tuteng.png", item + 1);
        case 1:
            return numbered("yanse%d_tuteng.png", item + 1);
        case 2:
            return numbered("_tuan%d_tuteng.png", item + 1);
        case 3:
            return numbered("_zhuangshi%d_tuteng.png", item + 1);
        default:
            return "";
    }
}

}  // namespace

// --- Pure rules -------------------------------------------------------------------------

Color3B UI_tuteng::colourOf(int index) {
    // An index outside the table gives white, which leaves a sprite's own colours unchanged when
    // used as a tint.
    return index >= 0 && index < kColours ? kColourTable[index] : Color3B::WHITE;
}

// --- Life -------------------------------------------------------------------------------

void UI_tuteng::resetClassState() {
    tutengInstance = nullptr;
}

UI_tuteng::UI_tuteng() = default;

UI_tuteng::~UI_tuteng() {
    // Another room may have registered itself in the meantime, so the pointer is cleared only if
    // it still refers to this one.
    if (tutengInstance == this) tutengInstance = nullptr;
}

void UI_tuteng::onEnter() {
    tutengInstance = this;
    GameMediator::instance = this;
    // Every touch is the room's: the generic press would pick up a held card, totem or chest.
    setClaimsEveryTouch(true);
    // The room can enter the stage more than once. Without this guard a second entry would add the
    // layouts again and roll a new target.
    if (!_ran) {
        _ran = true;
        onRun();
    }
    ButtonMediator::onEnter();
}

void UI_tuteng::onExit() {
    // The index names the piece a locked item asked for, as UI_kongque::lockedItem sets it;
    // clearing it here ends that request with the visit.
    GameData::getInstance()->tutengIndex = -1;
    if (tutengInstance == this) tutengInstance = nullptr;
    if (GameMediator::instance == this) GameMediator::instance = nullptr;
    ButtonMediator::onExit();
}

void UI_tuteng::onRun() {
    _inputEnabled = _listEnabled = true;
    _targetShown = _targetBig = _resultRunning = _chestsPresented = _chestOpened = false;
    // Zero means not chosen yet. Shapes, patterns and decorations are stored as list index + 1 to
    // keep it free.
    _choice.fill(0);
    _currentColour = 0;
    _usedColours.clear();
    _liftedSwatch = -1;
    initSkeleton();

    _tabLayout = GameReaderManager::getNodeReaderFile("tuteng_ui.csb", "left_center", 0);
    _panelLayout = GameReaderManager::getNodeReaderFile("tuteng_ui2.csb", "bottom", 0);
    addChild(_tabLayout);
    addChild(_panelLayout);

    SidePanelConfig config;
    config.tabNames.assign(std::begin(kTabs), std::end(kTabs));
    config.selectedTabPattern = "_button%d_tuteng.png";
    config.selectedTabMarker = "_button1_tuteng";
    config.out = SidePanelConfig::Out::Down;
    config.itemCount = &itemCount;
    config.picture = &itemPicture;
    config.plate = "2ban_guanka5.png";
    config.listTypes = {kShapeList, kColourList, kPatternList, kDecorationList};
    config.vertical = false;
    // A rebuilt or removed colour list has new icons: the lifted one is forgotten.
    config.onMoveIn = [this](int) { _liftedSwatch = -1; };
    config.onSlidOut = [this] { _liftedSwatch = -1; };
    Node* listArea = GameReaderManager::getNodeFromParent(_panelLayout, "quyu_touming");
    Node* tabs = GameReaderManager::getNodeFromParent(_tabLayout, "weidianji");
    _panel = std::make_unique<RoomSidePanel>(std::move(config), _panelLayout, listArea, tabs, this);
    // The panel starts hidden and half its height below its layout position, so a panel 400 high
    // begins 200 lower.
    _panelLayout->setPositionY(_panelLayout->getPositionY() - _panelLayout->getContentSize().height * 0.5f);
    _panelLayout->setVisible(false);

    Node* stage = getReaderUINode() ? getReaderUINode() : this;
    _player = GameReaderManager::getNodeFromParent(stage, "tuteng");
    _card = GameReaderManager::getNodeFromParent(stage, "canzhao_da");
    _smallFrame = GameReaderManager::getNodeFromParent(stage, "canzhao_xiao");
    _chests = GameReaderManager::getNodeFromParent(stage, "baoxiang");
    // The layout position is remembered because hideTargetTuteng moves the card away and
    // showTargetTuteng has to bring it back.
    if (_card) _cardHome = _card->getPosition();
    if (!_player || !_card || !_chests)
        log(kTag, "tuteng.csb lacks \"tuteng\", \"canzhao_da\" or \"baoxiang\"");

    // The menu layer's own back sprite is turned into this room's finish button. It stays hidden
    // until isFinishShow finds all the choices made.
    if (Sprite* finish = MenuLayer::_backMenuSprite) {
        finish->setTexture("finish_tuteng.png");
        finish->setName("finish_tuteng");
        finish->setVisible(false);
        float w = Director::getInstance()->getWinSize().width;
        // The width and the gap of 10 are both scaled: a window 768 wide and a sprite 100 wide at
        // scale 0.5 give 768 - 55 = 713.
        finish->setPositionX(w - (finish->getContentSize().width + 10) * finish->getScaleX());
    }
    for (const char* name : kTabs)
        if (Sprite* tab = spriteIn(tabs, name)) {
            tab->setTexture(std::string(name) + ".png");
            tab->setUserInt(0);
        }

    moveIntoClip(_player, kPatternClip);
    _surface = RenderTexture::create(kSurfaceWidth, kSurfaceHeight);
    if (_surface) {
        _surface->setPosition(384, 512);
        _surface->setAnchorPoint(Vec2(0.5f, 0.5f));
        _surface->setLocalZOrder(-1);
        _surface->setName("tumo");
    }
    _dab = Sprite::create("chunsebi.png");
    _brush = Sprite::create("chunsebi.png");
    _brush->setName("chunsebi");
    _brush->setVisible(false);
    createTargetTuteng();
    funcButtonShow();
}

void UI_tuteng::initSkeleton() {
    GameBGLayer* bg = GameScene::gameScene ? GameScene::gameScene->getBgLayer() : nullptr;
    // The skeleton goes under the background when there is one; otherwise the room itself carries
    // it.
    Node* root = bg ? bg->getBackgroundRoot() : nullptr;
    if (SpineNode* totem =
            GameOther::create_skeleton(root ? root : this, "tutengpinjie", "animation", Vec2(384, 512)))
        totem->setName("tutengpinjie");
}

// Builds a clip that shows its children where the stencil is more opaque than half. The clip is
// not attached to anything yet; the caller has to add it to the scene.
ClippingNode* UI_tuteng::makeClip(const char* name, Node* stencil) const {
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(false);
    clip->setAlphaThreshold(0.5f);
    clip->setName(name);
    return clip;
}

// A totem's pattern shows only on its layer 2: it moves into a clip stencilled by that layer,
// which goes under the totem's "tutengClip" (drawn where the pattern was).
void UI_tuteng::moveIntoClip(Node* totem, const char* clipName) {
    Node* pattern = GameReaderManager::getNodeFromParent(totem, kPatternPart);
    Node* stencil = GameReaderManager::getNodeFromParent(totem, kShapeLayers[1]);
    if (!pattern || !stencil) {
        log(kTag, "a totem lacks \"%s\" or \"%s\"", kPatternPart, kShapeLayers[1]);
        return;
    }
    // Without a "tutengClip" node the clip goes straight under the totem, so the pattern is still
    // shown, though possibly at another depth.
    Node* holder = GameReaderManager::getNodeFromParent(totem, "tutengClip");
    ClippingNode* clip = makeClip(clipName, stencil);
    // The parent may hold the last reference to the pattern. This one keeps it alive between
    // leaving the old parent and joining the clip.
    RefPtr<Node> keep(pattern);
    pattern->removeFromParent();
    clip->addChild(pattern);
    (holder ? holder : totem)->addChild(clip);
}

// --- Target card --------------------------------------------------------------------------

void UI_tuteng::setTargetForTesting(const Target& target) {
    _target = target;
    showTarget();
}

void UI_tuteng::createTargetTuteng() {
    // Shape, pattern and decoration start at 1 to compare directly with the index + 1 kept in
    // _choice. Colour starts at 0 because it indexes kColourTable.
    _target.shape = random(1, kShapes);
    _target.colour = random(0, kColours - 1);
    _target.pattern = random(1, kPatterns);
    _target.decoration = random(1, kDecorations);
    Node* totem = _card ? GameReaderManager::getNodeFromParent(_card, "tuteng") : nullptr;
    if (totem) moveIntoClip(totem, kPatternClip);
    showTarget();
    // Without a card the target is still rolled, so getTutengMatching has something to compare
    // with.
    if (!_card) return;
    _card->setScale(0);
    _card->setVisible(true);
    _card->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 1)));
    _targetShown = _targetBig = true;
}

void UI_tuteng::showTarget() {
    // The layer picks the middle number of the file name: shape 3 on layer 1 uses
    // "xingzhuang3_2_tuteng.png". The first two layers take the target colour, while the third
    // keeps the colours of its picture.
    for (int layer = 0; layer < 3; ++layer)
        if (Sprite* s = targetPart(kShapeLayers[layer])) {
            s->setTexture(numbered(layer == 0   ? "xingzhuang%d_1_tuteng.png"
                                   : layer == 1 ? "xingzhuang%d_2_tuteng.png"
                                                : "xingzhuang%d_3_tuteng.png",
                                   _target.shape));
            if (layer < 2) s->setColor(colourOf(_target.colour));
        }
    if (Sprite* s = targetPart(kPatternPart)) s->setTexture(numbered("tuan%d_tuteng.png", _target.pattern));
    if (Sprite* s = targetPart(kDecorationPart))
        s->setTexture(numbered("zhuangshi%d_tuteng.png", _target.decoration));
}

Sprite* UI_tuteng::targetPart(const std::string& name) const {
    Node* totem = _card ? GameReaderManager::getNodeFromParent(_card, "tuteng") : nullptr;
    return dynamic_cast<Sprite*>(GameOther::seekNodeByName(totem, name));
}

Sprite* UI_tuteng::playerPart(const std::string& name) const {
    return dynamic_cast<Sprite*>(GameOther::seekNodeByName(_player, name));
}

void UI_tuteng::hideTargetTuteng() {
    // Taps are ignored while the card is still growing or moving. A second move started on top of
    // the first would fight over position and scale.
    if (!_card || _card->getNumberOfRunningActions() != 0) return;
    // The small frame's spot lies under a different parent from the card, so its position goes
    // through world space into the card's own parent space. If the spot is missing, the card
    // shrinks at its home position instead.
    Node* spot =
        _smallFrame ? GameReaderManager::getNodeFromParent(_smallFrame, "dakuang_canzhao_tuteng") : nullptr;
    Vec2 to = spot && _card->getParent() ? _card->getParent()->convertToNodeSpace(
                                               spot->getParent()->convertToWorldSpace(spot->getPosition()))
                                         : _cardHome;
    _card->runAction(
        EaseBackOut::create(Spawn::create(MoveTo::create(0.5f, to), ScaleTo::create(0.5f, 0.28f))));
    // The flag changes when the move starts, not when it ends. That is harmless to the toggle
    // because taps are refused until the actions have finished.
    _targetBig = false;
}

void UI_tuteng::showTargetTuteng() {
    if (!_card || _card->getNumberOfRunningActions() != 0) return;
    _card->runAction(
        EaseBackOut::create(Spawn::create(MoveTo::create(0.5f, _cardHome), ScaleTo::create(0.5f, 1))));
    _targetBig = true;
}

// --- Panel --------------------------------------------------------------------------------

void UI_tuteng::funcButtonShow() {
    // The panel stays away once the result sequence has begun, whoever asks for it.
    if (_panel && !_resultRunning) _panel->funcButtonShow();
}

void UI_tuteng::funcButtonHide() {
    if (_panel) _panel->funcButtonHide();
}

std::vector<Node*> UI_tuteng::nodesHiddenInPhoto() {
    return {_tabLayout, _panelLayout, _card};
}

void UI_tuteng::describeRoom(RoomDump& room) const {
    // The order is shape, colour, pattern, decoration. Colour counts from 0 and the others from 1,
    // so {3, 0, 5, 2} means the third shape in the first colour.
    room.set("target", std::vector<int>{_target.shape, _target.colour, _target.pattern, _target.decoration});
    room.set("choice", std::vector<int>(_choice.begin(), _choice.end()));
    room.set("usedColours", _usedColours);
    room.set("colour", _currentColour);
    room.set("match", getTutengMatching());
    room.set("targetBig", _targetBig);
    room.set("input", _inputEnabled);
    room.set("chestsPresented", _chestsPresented);
    room.set("chestOpened", _chestOpened);
}

// Shows the finish button once no choice is zero. It runs after every shape, pattern or decoration
// tap, so the visibility test keeps the pop-up from replaying on later changes.
void UI_tuteng::isFinishShow() {
    if (std::any_of(_choice.begin(), _choice.end(), [](int c) { return c == 0; })) return;
    Sprite* finish = MenuLayer::_backMenuSprite;
    if (!finish || finish->isVisible()) return;
    finish->setScale(0);
    finish->setVisible(true);
    finish->runAction(EaseBackOut::create(ScaleTo::create(0.2f, GameOther::getWindowSmallScale())));
}

// Shape, pattern and decoration must be equal to the target, but the colour just has to be among
// those used. With used colours {2, 7} a target colour of 7 matches, and the extra 2 does no harm;
// with none used there is no match.
bool UI_tuteng::getTutengMatching() const {
    return _choice[kShape] == _target.shape && _choice[kPattern] == _target.pattern &&
           _choice[kDecoration] == _target.decoration &&
           std::find(_usedColours.begin(), _usedColours.end(), _target.colour) != _usedColours.end();
}

// --- Lists --------------------------------------------------------------------------------

void UI_tuteng::onListClick(Sprite* picture, int index) {
    // Both flags are off while a copy is flying, so a second tap cannot start another dressing
    // before the first has landed.
    if (!_listEnabled || !_inputEnabled || !picture) return;
    switch (DropMediator::_curListType) {
        case kShapeList:
            chooseShape(picture, index);
            break;
        case kColourList:
            chooseColour(index);
            break;
        case kPatternList:
            // The choice is stored before the flight, so the finish button can appear while the
            // totem still wears the old pattern.
            _choice[kPattern] = index + 1;
            isFinishShow();
            dressFlyUp(picture, kPatternPart, numbered("tuan%d_tuteng.png", index + 1), index + 1, true);
            break;
        case kDecorationList:
            _choice[kDecoration] = index + 1;
            isFinishShow();
            dressFlyUp(picture, kDecorationPart, numbered("zhuangshi%d_tuteng.png", index + 1), index + 1,
                       true);
            break;
        default:
            break;
    }
}

void UI_tuteng::chooseShape(Sprite* icon, int index) {
    _choice[kShape] = index + 1;
    isFinishShow();
    _shapeImage = nullptr;
    const char* formats[] = {"xingzhuang%d_1_tuteng.png", "xingzhuang%d_2_tuteng.png",
                             "xingzhuang%d_3_tuteng.png"};
    // The shape is made of three sprites, so three copies fly at once and the sound is tied to the
    // first. dressFlyUp does not test the input flags itself; the first call switches them off and
    // the other two must still go through.
    for (int layer = 0; layer < 3; ++layer)
        dressFlyUp(icon, kShapeLayers[layer], numbered(formats[layer], index + 1), index + 1, layer == 0);
    Node* stage = getReaderUINode() ? getReaderUINode() : this;
    // The clip is made once and kept. Its stencil is the totem's own first layer, whose texture is
    // replaced in place, so it follows a later change of shape.
    if (!_referenceClip) {
        _referenceClip = makeClip(kReferenceClip, playerPart(kShapeLayers[0]));
        stage->addChild(_referenceClip);
    }
    // A new shape starts with an empty content node; whatever was placed in the old one leaves the
    // stage with it.
    if (_referenceNode) _referenceNode->removeFromParent();
    _referenceNode = Node::create();
    _referenceNode->setName(kContent);
    _referenceClip->addChild(_referenceNode);
}

// Selects the colour to paint with and lifts its swatch. Nothing flies to the totem, and neither
// _choice nor _usedColours changes here.
void UI_tuteng::chooseColour(int index) {
    _currentColour = index;
    const auto& icons = _panel->getIcons();
    // Gives null for -1, which means no swatch is lifted, and for an index beyond the current
    // list, so both steps below can be skipped without further tests.
    auto pictureAt = [&icons](int i) -> Sprite* {
        auto* icon =
            i >= 0 && size_t(i) < icons.size() ? dynamic_cast<ListIconMediator*>(icons[size_t(i)]) : nullptr;
        return icon ? icon->getPicture() : nullptr;
    };
    // The old swatch is lowered before the new one is raised. Tapping the same swatch twice thus
    // goes from 60 to 50 and back to 60; in the other order it would end up lowered but still
    // recorded as lifted.
    if (Sprite* lifted = pictureAt(_liftedSwatch)) {
        lifted->setPositionY(lifted->getPositionY() - 10);
        lifted->setScale(1);
    }
    if (Sprite* tapped = pictureAt(index)) {
        tapped->setPositionY(tapped->getPositionY() + 10);
        tapped->setScale(1.2f);
        _liftedSwatch = index;
    }
    GameSoundManager::getInstance()->playEffect("liftbutton.mp3");
}

// Flies a copy of the list icon to a part of the player's totem and changes that part's texture on
// arrival. Input is locked in between, and the callback on the copy is what unlocks it.
void UI_tuteng::dressFlyUp(Sprite* icon, const std::string& part, const std::string& picture, int,
                           bool withSound) {
    Sprite* target = playerPart(part);
    // This exit has to come before the flags are cleared: without a flight there is no callback to
    // set them again.
    if (!target) {
        log(kTag, "the totem has no part \"%s\"", part.c_str());
        return;
    }
    if (withSound) GameSoundManager::getInstance()->playEffect("liftbutton.mp3");
    _inputEnabled = _listEnabled = false;
    Sprite* copy = GameOther::cloneSprite(icon);
    // The effect layer is used only while it has a parent. Actions on a layer that is off stage
    // would not run, and the input lock would not be lifted.
    Node* layer = GameEffectLayer::_s_instance && GameEffectLayer::_s_instance->getParent()
                      ? static_cast<Node*>(GameEffectLayer::_s_instance)
                      : static_cast<Node*>(this);
    // Icon, totem part and flying layer have different parents, so both ends are taken to world
    // space and then into the layer's space.
    Vec2 from =
        icon->getParent() ? icon->getParent()->convertToWorldSpace(icon->getPosition()) : icon->getPosition();
    Vec2 to = target->getParent()->convertToWorldSpace(target->getPosition());
    layer->addChild(copy);
    copy->setPosition(layer->convertToNodeSpace(from));
    // The copy leaves its old parents behind, so their scale is multiplied in: an icon scale of
    // 0.5 and a factor of 0.8 start it at 0.4, from where it grows or shrinks to 1.
    copy->setScale(icon->getScale() * GameOther::getNodeToParentScale(icon).x);
    // The copy may live in the effect layer and outlast the room. The callback tests this token
    // before it touches any member, since "this" would be dangling once the token has expired.
    std::weak_ptr<int> alive = _alive;
    copy->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.5f, layer->convertToNodeSpace(to)), ScaleTo::create(0.5f, 1)),
        CallFunc::create([this, alive, part, picture] {
            if (alive.expired()) return;
            if (Sprite* s = playerPart(part)) s->setTexture(picture);
            _listEnabled = true;
            // If a result sequence has started in the meantime, input stays locked; the list flag
            // is released regardless.
            if (!_resultRunning) _inputEnabled = true;
        }),
        RemoveSelf::create()));
}

// --- Touches -----------------------------------------------------------------------------

bool UI_tuteng::onTouchBeganVirtual(Touch* touch) {
    // Each branch returns true, even when the touch is ignored, so a touch made during a flight is
    // consumed here.
    if (!_inputEnabled) return true;
    const Vec2 p = touch->getLocation();
    // The chests are tested before _resultRunning, because that test would swallow the taps meant
    // for them.
    if (_chestsPresented) {
        tapChest(p);
        return true;
    }
    if (_resultRunning) return true;
    Node* listArea = GameReaderManager::getNodeFromParent(_panelLayout, "quyu_touming");
    // A touch on the open list, or one that judgeListMove accepts, goes no further, so it cannot
    // also reach the card or the totem behind it.
    if ((_panel->isPanelIn() && GameOther::getIsClickNode(listArea, p, false)) || _panel->judgeListMove())
        return true;
    if (_card && _card->isVisible() && GameOther::getIsClickNode(_card, p, false)) {
        // Tapping the card toggles it between full size and the small frame. A tap during the move
        // changes nothing but is still consumed.
        if (_targetBig)
            hideTargetTuteng();
        else
            showTargetTuteng();
        return true;
    }
    Sprite* shape = playerPart(kShapeLayers[0]);
    // Painting needs a chosen shape; until then a touch on the totem falls through to the panel.
    if (_choice[kShape] != 0 && shape && GameOther::getIsClickNode(shape, p, false)) {
        startPainting(touch);
        return true;
    }
    // The panel gets what is left, and its tabs are tried only if jiaziMoveOut does not take the
    // touch.
    if (_panel->jiaziMoveOut(touch)) return true;
    _panel->buttonTouch(p, false);
    return true;
}
