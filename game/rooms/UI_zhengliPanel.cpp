// The tidy-up room's side panel with the hair-ornament list, its tool layer that takes turns
// with it on screen, the ornament taps (chest lock, "free" badge, choice) and the menu and
// photo hooks.
#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameScene.h"
#include "game/app/GameSoundManager.h"
#include "game/interaction/GameOther.h"
#include "game/interaction/ListIconMediator.h"
#include "game/interaction/RoomSidePanel.h"
#include "game/interaction/SpineNode.h"
#include "game/rooms/UI_zhengli.h"
#include "game/state/GameData.h"

using namespace engine;

namespace {

// The room hands RoomSidePanel a configuration with the list's contents and two callbacks: moving
// in sends the tool layer away, and having slid out brings it back. Both tool slides carry the
// same action tag, which keeps one from starting while another runs. A tap on an ornament is
// tested for a lock, then for a reward, and only then counts as a choice that changes the girl and
// finishes the task.
constexpr int kOrnaments = 6;
// Counted from zero, so this is the sixth and last ornament, with the picture "_toushi6_g4.png".
constexpr int kLockedOrnament = 5;
constexpr int kOrnamentChestKey = 7;

std::string ornamentPicture(int, int item) {
    return "_toushi" + std::to_string(item + 1) + "_g4.png";
}

}  // namespace

// The panel's place is read before it is shifted below, so panelPos holds the position from the
// layout. rewardIndexes must already be filled.
void UI_zhengli::initPanel() {
    panelLayout = GameReaderManager::getNodeReaderFile("guanka1_ui.csb", "right_center", 2);
    addChild(panelLayout);
    panelPos = panelLayout->getPosition();
    listArea = GameReaderManager::getNodeFromParent(panelLayout, "quyu_touming");
    if (!listArea) log("UI_zhengli", "the side panel has no \"quyu_touming\"");

    SidePanelConfig config;
    config.moveInOnlyWhenIdle = true;
    config.listTypes = {kOrnamentList};
    config.itemCount = [](int) { return kOrnaments; };
    config.picture = &ornamentPicture;
    config.plate = "2ban_guanka5.png";
    config.lockLists = {{{kLockedOrnament, kOrnamentChestKey}}};
    config.rewardLists = {rewardIndexes};
    config.rewardFlags = [](int) { return &GameData::getInstance()->toushiADVector; };
    config.rewardFlag = SidePanelConfig::RewardFlag::ByPosition;
    config.onMoveIn = [this](int) { gongjuMoveOut(); };
    config.onSlidOut = [this] { gongjuMoveIn(); };
    panel = std::make_unique<RoomSidePanel>(std::move(config), panelLayout, listArea, nullptr, this);

    panelLayout->setVisible(false);
    // Parks the hidden panel half its width to the right: a width of 300 moves it by 150.
    panelLayout->setPositionX(panelPos.x + panelLayout->getContentSize().width * 0.5f);
}

void UI_zhengli::listRewardIconRefresh() {
    // The panel exists only after initPanel, and a room that is not the running one ignores the
    // call.
    if (zhengliInstance == this && panel) panel->listRewardIconRefresh();
}

void UI_zhengli::initListContent() {
    panel->initListContent(0);
}

void UI_zhengli::jiaziMoveIn() {
    panel->jiaziMoveIn();
}

bool UI_zhengli::jiaziMoveOut(Touch* touch) {
    return panel->jiaziMoveOut(touch);
}

bool UI_zhengli::decodeJiaziMove(Touch* touch) {
    // A touch on the open list counts as handled and leaves the panel in. A null touch skips this
    // test and goes straight to the slide-out.
    if (touch && panel->isPanelIn() && GameOther::getIsClickNode(listArea, touch->getLocation(), false))
        return true;
    return jiaziMoveOut(touch);
}

bool UI_zhengli::judgeListMove() const {
    return panel->judgeListMove();
}

void UI_zhengli::gongjuMoveIn() {
    jiaziMoveOut(nullptr);
    Node* tools = getToolLayer();
    // A tool slide already under way is left to finish. Otherwise the layer goes to the saved
    // absolute position, so the relative moves of gongjuMoveOut cannot add up.
    if (!tools || tools->getActionByTag(RoomSidePanel::kActionTag)) return;
    tools->setVisible(true);
    tools->stopAllActions();
    tools->runAction(MoveTo::create(RoomSidePanel::kSlideTime, toolLayerPos))
        ->setTag(RoomSidePanel::kActionTag);
}

void UI_zhengli::gongjuMoveOut() {
    Node* tools = getToolLayer();
    // This slide is relative, so a second one would carry the layer too far. The running action
    // blocks it during the slide, and the Hide at its end blocks it afterwards.
    if (!tools || !tools->isVisible() || tools->getActionByTag(RoomSidePanel::kActionTag)) return;
    Vec2 by(-tools->getContentSize().width * 0.5f, 0);
    tools->runAction(Sequence::create(MoveBy::create(RoomSidePanel::kSlideTime, by), Hide::create()))
        ->setTag(RoomSidePanel::kActionTag);
}

void UI_zhengli::onListClick(Sprite* sprite, int index) {
    Node* icon = sprite ? sprite->getParent() : nullptr;
    if (!icon) return;
    // A locked ornament only opens the alert. It returns before the task is marked and before her
    // look changes.
    if (icon->getChildByTag(ListIconMediator::kLockTag)) {
        if (index == kLockedOrnament) GameData::getInstance()->tutengIndex = kOrnamentChestKey;
        if (GameScene::gameScene) GameScene::gameScene->tutengAlert();
        return;
    }
    if (panel->unlockReward(icon, index)) return;
    // Thanks already playing are not started again, so quick taps through the list do not restart
    // them.
    if (girl->getAnimationName(0) != "ganxie") playThanks();
    taskDone[kOrnament] = true;
    checkGongjuState();
    GameSoundManager::getInstance()->playEffect("liftbutton.mp3");
    // Ornament 0 uses skin "pifu2" and ornament 4 "pifu6", as "pifu1" is the one she starts with.
    // Only the ornament slots are named, since the dress also takes parts from "pifu2".
    GameOther::replacementParts(girl, "pifu" + std::to_string(index + 2), ornamentSlots);
    GameData::getInstance()->setNecklaceIndex(index);
    startFlash(kOrnamentList);
    GameOther::changeGRAYNodeToWhite(sprite);
}

// --- Menu and photo hooks ----------------------------------------------------------------

void UI_zhengli::onMenuUnfold() {
    if (!salonOpen()) gongjuMoveOut();
}

void UI_zhengli::onMenuFold() {
    // openSalon has sent the tools away, and without this test folding the menu would slide them
    // back in during the salon.
    if (!salonOpen()) gongjuMoveIn();
}

std::vector<Node*> UI_zhengli::nodesHiddenInPhoto() {
    std::vector<Node*> nodes{panelLayout};
    if (Node* tools = getToolLayer()) nodes.push_back(tools);
    return nodes;
}
