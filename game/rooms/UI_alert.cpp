/*
 * Shows a two-button box, takes one choice and carries it out after the box has closed. Entering
 * loads the layout and pops it in; a touch on a button starts the closing animation and, on this
 * node, a timed sequence that ends by removing the node. _active is true from entering until the
 * choice, so only one is taken.
 */
#include "game/rooms/UI_alert.h"

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameScene.h"
#include "game/interaction/GameOther.h"
#include "game/state/GameData.h"

using namespace engine;

namespace {
constexpr const char* kTag = "UI_alert";
// A button still at scale 0 has not appeared yet, whatever a degenerate transform answers.
bool pressed(Node* button, Vec2 point) {
    return button && button->getScaleX() != 0 && button->getScaleY() != 0 &&
           GameOther::getIsClickNode(button, point, false);
}
ActionInterval* popIn(float delay) {
    return Sequence::create(DelayTime::create(delay), EaseBackOut::create(ScaleTo::create(0.5f, 1)));
}
ActionInterval* shrink(float delay) {
    return Sequence::create(DelayTime::create(delay), EaseBackIn::create(ScaleTo::create(0.5f, 0)));
}
}  // namespace

void UI_alert::onEnter() {
    _active = true;
    if (!_panel) {
        _panel = GameReaderManager::getNodeReaderFile("tishikuang.csb", "center", 0);
        Node* host = GameScene::gameScene ? static_cast<Node*>(GameScene::gameScene) : getParent();
        if (host) host->addChild(_panel);
    }
    tutengAlertShorOrHide(true);
    ButtonMediator::onEnter();
}

Node* UI_alert::box() const {
    return GameReaderManager::getNodeFromParent(_panel, "duihuakuang");
}

void UI_alert::tutengAlertShorOrHide(bool show) {
    Node* dialog = box();
    if (!dialog) {
        log(kTag, "tishikuang.csb has no \"duihuakuang\"");
        return;
    }
    Node* yes = GameReaderManager::getNodeFromParent(dialog, "yes_guanka6");
    Node* no = GameReaderManager::getNodeFromParent(dialog, "no_guanka6");
    if (show) {
        dialog->setScale(0);
        dialog->setVisible(true);
        dialog->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 1)));
        const auto& children = dialog->getChildren();
        // Hidden by position before the text and buttons are shown by name, so a named node among
        // these two ends up visible.
        for (size_t i : {size_t(1), size_t(2)})
            if (i < children.size()) children[i]->setVisible(false);
        if (Node* text = GameReaderManager::getNodeFromParent(dialog, "wenzi_tishi_9"))
            text->setVisible(true);
        // Each delay is followed by a 0.5 s pop, so yes is full size at 1.0 s and no at 1.3 s.
        for (auto [button, delay] : {std::pair{yes, 0.5f}, std::pair{no, 0.8f}})
            if (button) {
                button->setScale(0);
                button->setVisible(true);
                button->runAction(popIn(delay));
            }
    } else {
        // Closing is staggered: yes shrinks from 0 to 0.5 s, no from 0.3 to 0.8 s, the box from
        // 0.8 to 1.3 s.
        if (yes) yes->runAction(EaseBackIn::create(ScaleTo::create(0.5f, 0)));
        if (no) no->runAction(shrink(0.3f));
        dialog->runAction(Sequence::create(shrink(0.8f), Hide::create()));
    }
}

bool UI_alert::onTouchBegan(Touch* touch, Event*) {
    // After a choice, touches are still claimed but do nothing.
    if (!_active) return true;
    Node* dialog = box();
    if (!dialog || !dialog->isVisible()) return true;
    Node* yes = GameReaderManager::getNodeFromParent(dialog, "yes_guanka6");
    Node* no = GameReaderManager::getNodeFromParent(dialog, "no_guanka6");
    Vec2 point = touch->getLocation();
    if (pressed(yes, point)) {
        GameOther::anniuEffect1(yes);
        // kYesDelay (2 s) outlasts the 1.3 s closing. RemoveSelf comes last because it takes away
        // the node that runs the sequence.
        runAction(Sequence::create(DelayTime::create(kYesDelay), CallFunc::create([] {
                                       if (GameScene::gameScene)
                                           GameScene::gameScene->setLoading(GameScene::gameScene, kHouseTotem, 0);
                                   }),
                                   RemoveSelf::create()));
        tutengAlertShorOrHide(false);
        _active = false;
    } else if (dialog->getNumberOfRunningActions() == 0 && pressed(no, point)) {
        GameOther::anniuEffect1(no);
        tutengAlertShorOrHide(false);
        // No more choices once the box is going.
        _active = false;
        runAction(Sequence::create(DelayTime::create(kNoDelay),
                                   CallFunc::create([] { GameData::getInstance()->tutengIndex = -1; }),
                                   RemoveSelf::create()));
    }
    return true;
}
