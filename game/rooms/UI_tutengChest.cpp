// The totem room's end: the finish button's judgement, the chest scene with its reward, the
// "not quite" result, and the way back to the room the player came from.
#include <vector>

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameScene.h"
#include "game/app/GameSoundManager.h"
#include "game/app/House.h"
#include "game/app/MenuLayer.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/RoomSidePanel.h"
#include "game/rooms/UI_tuteng.h"
#include "game/state/GameData.h"

using namespace engine;

namespace {

constexpr const char* kTag = "UI_tuteng";
// Shared by scheduleReturn, which starts the timer under this key, and returnUpdate, which cancels
// it by the same key.
constexpr const char* kReturnKey = "UI_tuteng.return";
const char* const kChestNames[] = {"baoxiang1", "baoxiang2", "baoxiang3"};

// The row number is the value of GameData::tutengIndex and also the position of the flag in
// GameData::tutengVector, so moving a row changes which piece an existing flag stands for. Index
// 5, for instance, gives "_lingyu6_guanka3.png" and a return to kHousePeacock.
const UI_tuteng::Reward kRewardTable[UI_tuteng::kRewards] = {
    {"_dress11_g1.png", kHouseDressUp},        {"_dress12_g1.png", kHouseDressUp},
    {"_hair10_g1.png", kHouseDressUp},         {"_shoes11_guanka1.png", kHouseDressUp},
    {"_shoes12_guanka1.png", kHouseDressUp},   {"_lingyu6_guanka3.png", kHousePeacock},
    {"_weiyu6_guanka3.png", kHousePeacock},    {"_toushi6_g4.png", kHouseTidyUp},
    {"5guaigun6_guanka5.png", kHouseTreatment}};
// Stands in for any index outside the table, including the -1 set when every piece has been
// earned; the way back then leads to the map.
const UI_tuteng::Reward kNothingLeft = {"touming.png", kHouseMap};

}  // namespace

UI_tuteng::Reward UI_tuteng::rewardOf(int wanted) {
    return wanted >= 0 && wanted < kRewards ? kRewardTable[wanted] : kNothingLeft;
}

// A press while a result is running does nothing, so a second press can start neither a second
// scene nor a second countdown.
bool UI_tuteng::onMenuBack(MenuLayer* menu) {
    if (_resultRunning) return true;
    if (getTutengMatching()) {
        if (menu) menu->shrinkForChest();
        baoxiangShow();
    } else {
        wubaoxiang();
    }
    return true;
}

// The countdown to leaving starts even when the card is missing from the stage, because input is
// already off and nothing else would take the player out of the room.
void UI_tuteng::wubaoxiang() {
    _resultRunning = true;
    _inputEnabled = false;
    funcButtonHide();
    Node* stage = getReaderUINode() ? getReaderUINode() : this;
    if (Node* sorry = GameReaderManager::getNodeFromParent(stage, "wubaoxiang_tuteng")) {
        sorry->setScale(0);
        sorry->setVisible(true);
        sorry->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 1)));
    } else {
        log(kTag, "tuteng.csb has no \"wubaoxiang_tuteng\"");
    }
    scheduleReturn();
}

// The steps overlap on one clock: the card leaves from 0.2 to 0.7 s, the totem shrinks from 0.4 to
// 0.9 s, the chests grow from 0.8 to 1.3 s, and input returns at 1.8 s. No return is scheduled on
// this path; the room waits until a chest has been tapped and opened.
void UI_tuteng::baoxiangShow() {
    _resultRunning = true;
    _inputEnabled = false;
    funcButtonHide();
    if (_card)
        _card->runAction(Sequence::create(
            DelayTime::create(0.2f),
            EaseBackIn::create(MoveTo::create(0.5f, Vec2(_card->getPositionX(), 1152))), Hide::create()));
    if (_player)
        _player->runAction(
            Sequence::create(DelayTime::create(0.4f), EaseBackIn::create(ScaleTo::create(0.5f, 0))));
    if (!_chests) {
        log(kTag, "tuteng.csb has no \"baoxiang\"");
        // With no chests there is nothing to tap, so the way out has to be started here.
        scheduleReturn();
        return;
    }
    _chests->setScale(0);
    _chests->setVisible(true);
    std::weak_ptr<int> alive = _alive;
    _chests->runAction(
        Sequence::create(DelayTime::create(0.8f), EaseBackOut::create(ScaleTo::create(0.5f, 1)),
                         DelayTime::create(0.5f), CallFunc::create([this, alive] {
                             if (alive.expired()) return;
                             // The chests take taps from here on, once.
                             for (const char* name : kChestNames)
                                 if (Node* chest = GameReaderManager::getNodeFromParent(_chests, name))
                                     chest->runAction(JumpBy::create(0.4f, Vec2(0, 0), 20, 1));
                             // Input opens while the chests are still making their 0.4 s hop; the
                             // hop has no displacement, so each lands where it stood.
                             _chestsPresented = true;
                             _inputEnabled = true;
                         })));
}

// The first chest hit in name order is opened. Which one it is has no bearing on the reward, which
// baoxiangOpenLogic settles later.
void UI_tuteng::tapChest(Vec2 point) {
    if (_chestOpened) return;
    for (const char* name : kChestNames) {
        Node* chest = GameReaderManager::getNodeFromParent(_chests, name);
        if (chest && GameOther::getIsClickNode(chest, point, false)) {
            openChest(chest);
            return;
        }
    }
}

// The tapped chest wiggles for 5 × 0.2 = 1 s, slides for 0.5 s to the open chest's place and
// hides; only then does baoxiangOpenLogic show the open one. The other two shrink away in the
// first 0.2 s.
void UI_tuteng::openChest(Node* chest) {
    _chestOpened = true;
    _inputEnabled = false;
    GameSoundManager::getInstance()->playEffect("buttonup.mp3");
    Node* open = GameReaderManager::getNodeFromParent(_chests, "baoxiangopen");
    // Positions are relative to the parent, so the closed and the open chest must share one for
    // the slide to end in the right place.
    Vec2 place = open ? open->getPosition() : chest->getPosition();
    auto* wiggle = Repeat::create(Sequence::create(RotateTo::create(0.1f, 4), RotateTo::create(0.1f, -4)), 5);
    std::weak_ptr<int> alive = _alive;
    chest->runAction(Sequence::create(wiggle, EaseBackOut::create(MoveTo::create(0.5f, place)),
                                      Hide::create(), CallFunc::create([this, alive] {
                                          if (!alive.expired()) baoxiangOpenLogic();
                                      })));
    for (const char* name : kChestNames) {
        Node* other = GameReaderManager::getNodeFromParent(_chests, name);
        if (other && other != chest) other->runAction(EaseBackIn::create(ScaleTo::create(0.2f, 0)));
    }
}

void UI_tuteng::baoxiangOpenLogic() {
    GameData* data = GameData::getInstance();
    Node* open = GameReaderManager::getNodeFromParent(_chests, "baoxiangopen");
    if (open) {
        open->setVisible(true);
        if (getTutengMatching() && !open->getChildren().empty()) {
            Node* shine = open->getChildren().front();
            shine->setScale(0);
            shine->runAction(ScaleTo::create(0.2f, 1));
        }
    }
    // With no wanted piece set, one is drawn from those not yet earned. If only flags 2 and 7 are
    // unset, locked is {2, 7} and a draw of 1 gives piece 7; if none is left the index becomes -1
    // and rewardOf answers with kNothingLeft.
    if (data->tutengIndex < 0 || data->tutengIndex >= kRewards) {
        std::vector<int> locked;
        for (int i = 0; i < kRewards; ++i)
            if (!GameData::flagAt(data->tutengVector, i, "tutengVector")) locked.push_back(i);
        data->tutengIndex = locked.empty() ? -1 : locked[size_t(random(0, int(locked.size()) - 1))];
    }
    Reward reward = rewardOf(data->tutengIndex);
    if (data->tutengIndex >= 0)
        GameData::setFlagAt(data->tutengVector, data->tutengIndex, true, "tutengVector");
    log(kTag, "the chest frees piece %d (%s)", data->tutengIndex, reward.picture);
    if (auto* item = dynamic_cast<Sprite*>(GameReaderManager::getNodeFromParent(_chests, "baoxiangwupin"))) {
        item->setTexture(reward.picture);
        item->setScale(0);
        item->setVisible(true);
        item->runAction(Spawn::create(MoveBy::create(0.3f, Vec2(0, 100)), ScaleTo::create(0.3f, 1)));
    }
    // tutengIndex must keep its value through this wait, since returnUpdate looks up the
    // destination from it.
    scheduleReturn();
}

void UI_tuteng::scheduleReturn() {
    scheduleOnce([this](float dt) { returnUpdate(dt); }, kResultWait, kReturnKey);
}

void UI_tuteng::returnUpdate(float) {
    unschedule(kReturnKey);
    GameData* data = GameData::getInstance();
    int house = rewardOf(data->tutengIndex).house;
    if (GameScene::gameScene) GameScene::gameScene->setLoading(GameScene::gameScene, house, 0);
    // Cleared last, after the house has been read from it. A stale index would make the next chest
    // free the same piece again instead of drawing one.
    data->tutengIndex = -1;
}
