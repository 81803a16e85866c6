// How the shell meets the room it hosts: the reward-badge refresh reaches the built room
// only, scene badges before list badges, in the rooms' reward order; a new build forgets
// the previous screen's class-level state and keeps the process-wide state.
#include "game/app/GameReset.h"
#include "game/app/GameSceneHouses.h"
#include "game/app/RoomHooks.h"
#include "game/app/StartScene.h"
#include "game/host/ADManager.h"
#include "game/interaction/GameOther.h"
#include "game/state/GameData.h"
#include "tests/game/scene_fixture.h"

using namespace engine;
using testing_support::SceneTest;

namespace {

// Shared by all rooms a test builds, since they come from a plain function that cannot be handed a
// list. The fixture empties it before each test.
std::vector<std::string> calls;

class RewardRoom : public ButtonMediator, public RewardRoomHooks {
public:
    static ButtonMediator* make() { return engine::createObject<RewardRoom>(); }
    void addRewardIcon() override { calls.push_back("scene " + std::to_string(_house)); }
    void listRewardIconRefresh() override { calls.push_back("list " + std::to_string(_house)); }

private:
    // Copied when the room is built, so later changes to the index do not alter what the room
    // reports. That is how a test can tell which room answered during a change.
    const int _house = GameScene::_houseIndex;  // the house it was built for
};

class RoomSeamTest : public SceneTest {
protected:
    RoomSeamTest() { calls.clear(); }
};

}  // namespace

TEST_F(RoomSeamTest, TheRewardOrderIsMakeupDressUpPeacockTreatmentTidyUp) {
    std::vector<int> houses;
    for (const HouseRow* row : GameSceneHouses::byRewardRank()) houses.push_back(row->house);
    // The rank is a separate order from the house numbers: makeup is house 2 and comes before
    // dress-up, which is house 1. Houses without a rank are not in the list.
    EXPECT_EQ(houses,
              (std::vector<int>{kHouseMakeup, kHouseDressUp, kHousePeacock, kHouseTreatment, kHouseTidyUp}));
}

TEST_F(RoomSeamTest, AReadyVideoBadgesTheBuiltRoomSceneFirstThenItsList) {
    struct Case {
        int house;
        std::vector<std::string> expected;
    } cases[] = {
        {kHouseMakeup, {"scene 2", "list 2"}},
        {kHouseDressUp, {"scene 1", "list 1"}},
        {kHouseTidyUp, {"scene 4", "list 4"}},
        {kHouseConcert, {}},  // no reward rank: its room is not asked
    };
    for (const Case& c : cases) {
        GameSceneHouses::overrideContentForTesting(c.house, &RewardRoom::make);
        start(c.house);
        // Drops whatever building the room may have recorded, so that only the answers to the two
        // calls below are compared.
        calls.clear();
        // A report that no video is ready must not badge anything; only the true one below may.
        ADManager::cacheRewardDone(false, 1);
        EXPECT_TRUE(calls.empty()) << c.house;
        ADManager::cacheRewardDone(true, 1);
        EXPECT_EQ(calls, c.expected) << c.house;
        GameSceneHouses::overrideContentForTesting(c.house, []() -> ButtonMediator* { return nullptr; });
    }
}

TEST_F(RoomSeamTest, DuringARoomChangeTheRoomStillShownAnswers) {
    GameSceneHouses::overrideContentForTesting(kHouseDressUp, &RewardRoom::make);
    GameScene* scene = start(kHouseDressUp);
    scene->setLoading(scene, kHouseMakeup, 0);  // the makeup room is asked for, not yet built
    calls.clear();
    // The change has been asked for but the old room is still on screen, so it is the one that has
    // to be badged. After half a second the change is over and the old room must no longer answer.
    ADManager::cacheRewardDone(true, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"scene 1", "list 1"}));
    harness().seconds(0.5f);
    calls.clear();
    ADManager::cacheRewardDone(true, 2);
    EXPECT_TRUE(calls.empty());  // the makeup row has no room in this test
}

TEST_F(RoomSeamTest, ANewBuildForgetsThePreviousScreenAndKeepsTheProcessState) {
    GameSceneHouses::overrideContentForTesting(kHouseMap, &RewardRoom::make);
    start(kHouseMap);
    // Each value set from here to the next `start` differs from the one a fresh game has, so the
    // checks below can tell kept from forgotten.
    DropMediator::_curListType = 3;
    // Points to the room now on screen, which the next build replaces; a pointer that survived the
    // build would refer to a room that is gone.
    GameMediator::instance =
        dynamic_cast<GameMediator*>(GameScene::gameScene->getChildByTag(GameScene::kTagContent));
    ASSERT_NE(GameMediator::instance, nullptr);
    GameOther::isLightCircleShow = true;
    GameOther::grayDressupVector = {1, 2};
    GameData::getInstance()->setMoney(77);
    StartScene::isSound = false;
    GameScene::menuOffY = -120;
    ADManager::cacheRewardDone(true, 3);

    start(kHouseDressUp);
    // The first four checks cover what belongs to one screen and is cleared by a build; from the
    // money on, the values belong to the process and have to survive it.
    EXPECT_EQ(DropMediator::_curListType, 0);
    EXPECT_EQ(GameMediator::instance, nullptr);
    EXPECT_FALSE(GameOther::isLightCircleShow);
    EXPECT_TRUE(GameOther::grayDressupVector.empty());
    EXPECT_EQ(GameData::getInstance()->getMoney(), 77);
    EXPECT_FALSE(StartScene::isSound);
    EXPECT_EQ(GameScene::menuOffY, -120);
    EXPECT_TRUE(ADManager::getCacheRewardState());
    // The second argument of the `cacheRewardDone` call above, kept along with the ready state.
    EXPECT_EQ(ADManager::rewardCount, 3);

    // Unlike a new build, this also puts the process-wide values back, so that one test does not
    // colour the next.
    GameReset::wholeGameForTesting();
    EXPECT_TRUE(StartScene::isSound);
    EXPECT_EQ(GameScene::menuOffY, 0);
    EXPECT_FALSE(ADManager::getCacheRewardState());
}
