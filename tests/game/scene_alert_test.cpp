// The totem announcement the game scene opens for rooms: its pop-in, the two answers and
// their delays, and the template room.
#include "game/app/GameBGLayer.h"
#include "game/app/GameReaderManager.h"
#include "game/rooms/UI_alert.h"
#include "game/rooms/UI_moban.h"
#include "game/state/GameData.h"
#include "tests/game/scene_fixture.h"

using namespace engine;
using testing_support::SceneTest;

namespace {

// Tests open the alert on a running house 1 scene and reach its parts by name from the outside in:
// the box from the alert's panel, the buttons from the box. Time moves only through the harness,
// so each wait places a tap before or after a deadline.
class AlertTest : public SceneTest {
protected:
    // The index is set to 4 before the alert opens, so a test can tell an answer that keeps it
    // from one that resets it to -1. Returns null if no alert has joined the scene after one
    // frame.
    UI_alert* open() {
        GameScene* scene = start(1);
        GameData::getInstance()->tutengIndex = 4;
        scene->tutengAlert();
        harness().frames(1);
        for (Node* child : scene->getChildren())
            if (auto* alert = dynamic_cast<UI_alert*>(child)) return alert;
        return nullptr;
    }
    Node* box(UI_alert* alert) {
        return GameReaderManager::getNodeFromParent(alert->getPanel(), "duihuakuang");
    }
    Node* button(UI_alert* alert, const char* name) {
        return GameReaderManager::getNodeFromParent(box(alert), name);
    }
    // Searches the scene afresh rather than trusting a kept pointer, since the alert may already
    // be destroyed when this is asked.
    UI_alert* alertOnScene() const {
        for (Node* child : GameScene::gameScene->getChildren())
            if (auto* alert = dynamic_cast<UI_alert*>(child)) return alert;
        return nullptr;
    }
};

TEST_F(AlertTest, TheDialogPopsInAboveTheRoomWithItsQuestion) {
    UI_alert* alert = open();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isActive());
    ASSERT_NE(box(alert), nullptr);
    EXPECT_EQ(alert->getPanel()->getParent(), GameScene::gameScene);
    EXPECT_FALSE(box(alert)->getChildren().at(1)->isVisible());
    EXPECT_TRUE(button(alert, "wenzi_tishi_9")->isVisible());
    harness().seconds(1.5f);
    EXPECT_FLOAT_EQ(box(alert)->getScaleX(), 1);
    EXPECT_FLOAT_EQ(button(alert, "no_guanka6")->getScaleX(), 1);
}

TEST_F(AlertTest, NoIsIgnoredWhileThePopInRunsAndThenForgetsThePiece) {
    UI_alert* alert = open();
    harness().seconds(0.3f);
    harness().tap(at(button(alert, "no_guanka6")));
    harness().seconds(0.05f);
    EXPECT_TRUE(alert->isActive());
    EXPECT_TRUE(box(alert)->isVisible());
    // About 1.65 s after opening, the same tap counts. The index still holds 4 one second later
    // and becomes -1 within the next 0.6 s.
    harness().seconds(1.3f);
    harness().tap(at(button(alert, "no_guanka6")));
    harness().seconds(1.0f);
    EXPECT_EQ(GameData::getInstance()->tutengIndex, 4);
    // Once the box is going, yes is no longer taken.
    harness().tap(at(button(alert, "yes_guanka6")));
    harness().seconds(0.6f);
    EXPECT_EQ(GameData::getInstance()->tutengIndex, -1);
    EXPECT_EQ(alertOnScene(), nullptr);
    // Longer than the two seconds a yes needs, so a yes wrongly taken above would show here as
    // house 7.
    harness().seconds(2.5f);
    EXPECT_EQ(GameBGLayer::_houseIndex, 1);
}

// Unlike no, yes is taken 0.8 s into the pop-in. The checks at about 1.7 s and 2.4 s bracket the
// two-second delay.
TEST_F(AlertTest, YesDuringThePopInLoadsTheTotemRoomTwoSecondsLater) {
    UI_alert* alert = open();
    harness().seconds(0.8f);
    harness().tap(at(button(alert, "yes_guanka6")));
    harness().frames(1);
    EXPECT_FALSE(alert->isActive());
    // A no after the yes must change nothing: the index stays 4 and the room still loads.
    harness().tap(at(button(alert, "no_guanka6")));
    harness().seconds(1.7f);
    EXPECT_EQ(GameBGLayer::_houseIndex, 1);
    EXPECT_EQ(GameData::getInstance()->tutengIndex, 4);
    harness().seconds(0.7f);
    EXPECT_EQ(GameBGLayer::_houseIndex, 7);
}

TEST_F(AlertTest, AnAlertStillOpenGoesWithItsRoomWhenTheRoomChanges) {
    UI_alert* alert = open();
    harness().seconds(1.5f);
    // Holds a reference so the panel outlives the room change and its parent can still be read;
    // the button's position is saved now for the same reason.
    RefPtr<Node> panel(alert->getPanel());
    Vec2 yes = at(button(alert, "yes_guanka6"));
    GameScene::gameScene->setLoading(GameScene::gameScene, kHouseMap, 0);
    harness().seconds(0.5f);
    EXPECT_EQ(GameBGLayer::_houseIndex, kHouseMap);
    EXPECT_EQ(alertOnScene(), nullptr);
    EXPECT_EQ(panel->getParent(), nullptr);
    harness().tap(yes);  // where its yes was: the map's, not the alert's
    harness().seconds(2.5f);
    EXPECT_EQ(GameBGLayer::_houseIndex, kHouseMap);
}

TEST_F(AlertTest, TheTemplateRoomIsTheCurrentMediatorOnlyWhileOnStage) {
    start(1);
    UI_moban* room = UI_moban::create();
    GameScene::gameScene->addChild(room);
    EXPECT_EQ(GameMediator::instance, room);
    room->removeFromParent();
    EXPECT_EQ(GameMediator::instance, nullptr);
}

}  // namespace
