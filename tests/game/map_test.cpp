// The map: its route and stations, the walk with its legs, turns and arrival, the room it
// opens and the one touch it accepts.
#include <algorithm>
#include <cmath>

#include "engine/skeleton/SkeletonNode.h"
#include "game/app/GameReaderManager.h"
#include "game/app/SelectScene.h"
#include "game/interaction/SpineNode.h"
#include "tests/game/scene_fixture.h"

using namespace engine;
using testing_support::SceneTest;

namespace {

// std::count returns a signed difference type; the cast to int lets the result be compared
// directly with the literals in the assertions.
int count(const std::vector<std::string>& names, const std::string& name) {
    return int(std::count(names.begin(), names.end(), name));
}

// What the heroine shows: which view, and whether it is mirrored.
struct Look {
    // Either "back" or "side", as look() fills it in.
    std::string view;
    // True when the x scale of the view on show is negative, which is how a skeleton is flipped
    // here.
    bool mirrored;
    bool operator==(const Look&) const = default;
};
// GoogleTest finds this operator by argument-dependent lookup and uses it in failure messages. A
// minus sign marks a mirrored view, so {"back", true} prints as "back-" and {"side", false} as
// "side+".
std::ostream& operator<<(std::ostream& os, const Look& l) {
    return os << l.view << (l.mirrored ? "-" : "+");
}

class MapTest : public SceneTest {
protected:
    // The override has to be in place before start(14) builds the scene, so it belongs in the
    // constructor and not in openAt().
    MapTest() { GameSceneHouses::overrideContentForTesting(14, &SelectScene::createRoom); }

    // A game scene on the map with the heroine standing at `station`.
    SelectScene* openAt(int station) {
        // The map places the heroine by the scene's lastIdx while it is being built. For another
        // station the index is therefore changed first and house 14 loaded again, with a quarter
        // of a second for the change to finish. The map is looked up only after that, because the
        // reload replaces the one built by start().
        GameScene* scene = start(14);
        if (station != scene->lastIdx) {
            scene->lastIdx = station;
            scene->setLoading(scene, 14, 0);
            harness().seconds(0.25f);
        }
        return map();
    }
    // Gives null when there is no scene, no child with tag 1111, or a child of another type, so
    // callers can assert on the result. Look the map up again after each room change; an older
    // pointer belongs to the previous map.
    static SelectScene* map() {
        return GameScene::gameScene ? dynamic_cast<SelectScene*>(GameScene::gameScene->getChildByTag(1111))
                                    : nullptr;
    }
    // The index counts from zero, so station n has signboard n - 1.
    static Node* sign(SelectScene* m, int i) {
        return GameReaderManager::getNodeFromParent(m->getSignRoot(), "paizi")->getChildren()[size_t(i)];
    }
    // The point on the map where the heroine stands at station n (its route point).
    static Vec2 stop(SelectScene* m, int n) {
        // The route has eleven points, but only seven are stations; the skipped indices 1, 4, 7
        // and 9 are corners taken from "guai". Station 4, for example, reads entry 3 of the table
        // and stands at route point 5. There is no range check, so n must lie between 1 and 7.
        static const int kRouteIndex[] = {0, 2, 3, 5, 6, 8, 10};
        return m->getRoutePoints()[size_t(kRouteIndex[n - 1])];
    }
    // The visibility of the back view alone decides; the side view is assumed whenever the back
    // view is hidden. That exactly one of them is visible is checked separately in the test over
    // all pairs of stations.
    static Look look(SelectScene* m) {
        SpineNode* shown = m->getBackView()->isVisible() ? m->getBackView() : m->getSideView();
        return {shown == m->getBackView() ? "back" : "side", shown->getScaleX() < 0};
    }
    static SpineNode* shown(SelectScene* m) {
        return m->getBackView()->isVisible() ? m->getBackView() : m->getSideView();
    }
    // Taps station n's signboard and records each change of look until the walk is over.
    std::vector<Look> walkTo(SelectScene* m, int n) {
        harness().tap(at(sign(m, n - 1)));
        std::vector<Look> looks;
        // The walk time is in seconds and a frame counts as a sixtieth, so a walk of 2 s runs 123
        // frames. The three spare frames let the arrival take effect, and they also guarantee that
        // at least one look is recorded even if the walk time is zero.
        for (int frame = 0; frame < int(m->getWalkTime() * 60) + 3; ++frame) {
            Look now = look(m);
            if (looks.empty() || !(looks.back() == now)) looks.push_back(now);
            harness().frames(1);
        }
        // The loop samples before it advances, so a change made by its last frame would be missed
        // without this final sample.
        Look now = look(m);
        if (!(looks.back() == now)) looks.push_back(now);
        return looks;
    }
};

TEST_F(MapTest, BuildsTheStationsRouteAndHeroineAtStationA) {
    SelectScene* m = openAt(1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GameMediator::instance, m);
    EXPECT_TRUE(m->isTouchEnabled());
    const char* names[] = {"guanka1", "guanka2", "xiaoyouxi", "guanka3", "guanka4", "guanka5", "guanka6"};
    // This must be an ASSERT, since the loop below indexes seven buildings.
    ASSERT_EQ(m->getBuildings().size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        SpineNode* b = m->getBuildings()[i];
        EXPECT_EQ(b->getName(), names[i]);
        EXPECT_FALSE(b->isEmpty()) << names[i];
        EXPECT_FLOAT_EQ(b->getScale(), 0.5f);
        EXPECT_EQ(b->getAnimationName(0), "daiji");
        // B stands on the signboard root, the others in the building container.
        EXPECT_EQ(b->getParent(), i == 1 ? m->getSignRoot() : m->getBuildingRoot()) << names[i];
    }
    EXPECT_EQ(m->getBackdrop()->getAnimationName(0), "daiji1");
    EXPECT_FLOAT_EQ(m->getBackdrop()->getScale(), 0.5f);

    // Route points: the markers of "ting" and "guai", moved by (−50, +50), in route order.
    Node* ting = GameReaderManager::getNodeFromParent(m->getSignRoot(), "ting");
    Node* guai = GameReaderManager::getNodeFromParent(m->getSignRoot(), "guai");
    auto t = [&](int i) { return ting->getChildren()[size_t(i)]->getPosition() + Vec2(-50, 50); };
    auto g = [&](int i) { return guai->getChildren()[size_t(i)]->getPosition() + Vec2(-50, 50); };
    std::vector<Vec2> expected = {t(0), g(0), t(1), t(2), g(1), t(3), t(4), g(2), t(5), g(3), t(6)};
    EXPECT_EQ(m->getRoutePoints(), expected);

    EXPECT_FALSE(m->getBackView()->isVisible());
    EXPECT_TRUE(m->getSideView()->isVisible());
    EXPECT_EQ(m->getSideView()->getPosition(), stop(m, 1));
    EXPECT_EQ(m->getBackView()->getAnimationName(0), "daiji");
    EXPECT_EQ(m->getSideView()->getAnimationName(0), "daiji");
}

TEST_F(MapTest, StationNamesAndHouses) {
    struct Case {
        int n;
        const char* name;
        // House numbers follow the station numbers only for A and B. C leads to house 7, which
        // shifts D to G down to houses 3 to 6; numbers outside 1 to 7 give an empty name and house
        // 0.
        int house;
    } cases[] = {{0, "", 0},  {1, "A", 1}, {2, "B", 2}, {3, "C", 7}, {4, "D", 3},
                 {5, "E", 4}, {6, "F", 5}, {7, "G", 6}, {8, "", 0},  {-1, "", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(SelectScene::stationName(c.n), c.name) << c.n;
        EXPECT_EQ(SelectScene::stationHouse(c.n), c.house) << c.n;
    }
}

TEST_F(MapTest, TouchingTheCurrentStationOpensItsRoomAfterOneSecondAndTwoMore) {
    SelectScene* m = openAt(1);
    SpineNode* building = m->getBuildings()[0];
    // Inside the building's box, up and to the right of its origin.
    harness().tap(building->convertToWorldSpace(Vec2(40, 40)));
    EXPECT_FALSE(m->isTouchEnabled());
    EXPECT_EQ(building->getAnimationName(0), "dianji");
    EXPECT_EQ(count(game().audio().played(), "buttonup.mp3"), 1);
    EXPECT_EQ(m->getWalkTime(), 0);
    // The two waits bracket the one-second delay: at 0.9 s the house is still 14, at 1.05 s it is
    // 1.
    harness().seconds(0.9f);
    EXPECT_EQ(GameScene::_houseIndex, 14);
    harness().seconds(0.15f);
    EXPECT_EQ(GameScene::_houseIndex, 1);
    // The side view never walked.
    EXPECT_EQ(shown(m)->getPosition(), stop(m, 1));
    // The waits now add up to 2.85 s, just short of the change due 2 s after the room opened; the
    // next step brings them to 3 s.
    harness().seconds(1.8f);
    EXPECT_EQ(GameScene::gameScene->getChildByName("setloading"), nullptr);
    harness().seconds(0.15f);
    EXPECT_NE(GameScene::gameScene->getChildByName("setloading"), nullptr);
}

TEST_F(MapTest, FromAToDTheHeroineTurnsAtTheCornersAndEndsMirroredOnTheBackView) {
    SelectScene* m = openAt(1);
    std::vector<Look> looks = walkTo(m, 4);
    // Corner 1 on the side view; B and C on the back view, mirrored by the turn; corner 2
    // mirrors her back; she arrives at D mirrored.
    std::vector<Look> expected = {{"side", false}, {"back", true}, {"back", false}, {"back", true}};
    // The frame of the tap may already show the first leg.
    if (!looks.empty() && looks.front() == Look{"back", false}) looks.erase(looks.begin());
    EXPECT_EQ(looks, expected);
    const auto& r = m->getRoutePoints();
    float length = 0;
    // D is route point 5, so the path from A has five legs, corners included. The expected time is
    // their summed length at 275 units per second.
    for (int k = 1; k <= 5; ++k) length += r[size_t(k)].distance(r[size_t(k - 1)]);
    EXPECT_NEAR(m->getWalkTime(), length / 275, 1e-4);
    EXPECT_EQ(shown(m)->getPosition(), stop(m, 4));
    EXPECT_EQ(shown(m)->getAnimationName(0), "daiji");
    // The next map is built from lastIdx, so arrival has to store the new station there.
    EXPECT_EQ(GameScene::gameScene->lastIdx, 4);
    EXPECT_EQ(GameScene::gameScene->curIdx, 4);
    // The room opens as she arrives, the change 2 s later.
    EXPECT_EQ(GameScene::_houseIndex, 3);
}

TEST_F(MapTest, FromGBackToATheLastCornerSwitchesToTheBackViewAndTheNextMapShowsTheSide) {
    SelectScene* m = openAt(7);
    EXPECT_TRUE(m->getBackView()->isVisible());
    EXPECT_FALSE(m->getSideView()->isVisible());
    std::vector<Look> looks = walkTo(m, 1);
    // Guards the access to the second to last look below.
    ASSERT_GE(looks.size(), 2u);
    // The side view walks until corner 1, the back view walks the last leg to A.
    EXPECT_EQ(looks[looks.size() - 2].view, "side");
    EXPECT_EQ(looks.back().view, "back");
    EXPECT_EQ(m->getBackView()->getPosition(), stop(m, 1));
    EXPECT_EQ(m->getBackView()->getAnimationName(0), "daiji");
    EXPECT_EQ(GameScene::gameScene->lastIdx, 1);

    harness().seconds(2.5f);  // the room change
    // The walk left lastIdx at 1, so loading the map again must start her at A with the side view,
    // although the back view finished the walk.
    GameScene::gameScene->setLoading(GameScene::gameScene, 14, 0);
    harness().seconds(0.25f);
    SelectScene* again = map();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isTouchEnabled());
    EXPECT_EQ(look(again), (Look{"side", false}));
    EXPECT_EQ(again->getSideView()->getPosition(), stop(again, 1));
}

TEST_F(MapTest, EveryWalkEndsAtTheChosenStopOnOneViewAndOpensItsRoom) {
    for (int from = 1; from <= 7; ++from) {
        for (int to = 1; to <= 7; ++to) {
            // Touching the current station involves no walk and is covered by its own tests, which
            // leaves 42 ordered pairs here.
            if (from == to) continue;
            SelectScene* m = openAt(from);
            walkTo(m, to);
            // Comparing the two flags for inequality means exactly one view is visible; shown()
            // would not notice if both were.
            EXPECT_NE(m->getBackView()->isVisible(), m->getSideView()->isVisible()) << from << "→" << to;
            Vec2 p = shown(m)->getPosition();
            EXPECT_NEAR(p.x, stop(m, to).x, 0.01) << from << "→" << to;
            EXPECT_NEAR(p.y, stop(m, to).y, 0.01) << from << "→" << to;
            EXPECT_EQ(shown(m)->getAnimationName(0), "daiji") << from << "→" << to;
            // Mirroring changes the sign of the x scale but must keep its size, hence the absolute
            // value.
            EXPECT_FLOAT_EQ(std::fabs(shown(m)->getScaleX()), 0.5f);
            EXPECT_EQ(GameScene::_houseIndex, SelectScene::stationHouse(to)) << from << "→" << to;
        }
    }
}

TEST_F(MapTest, ASecondTouchDuringTheWalkIsRefused) {
    SelectScene* m = openAt(1);
    harness().tap(at(sign(m, 3)));
    harness().seconds(0.5f);
    // These taps aim at E and at A while she is on her way to D. The target must stay 4, the
    // button sound must have played once, and E's building must keep its idle animation.
    harness().tap(at(sign(m, 4)));
    harness().tap(at(sign(m, 0)));
    EXPECT_EQ(GameScene::gameScene->curIdx, 4);
    EXPECT_EQ(count(game().audio().played(), "buttonup.mp3"), 1);
    EXPECT_EQ(m->getBuildings()[4]->getAnimationName(0), "daiji");
}

TEST_F(MapTest, TheLastSignboardChildNeverChoosesAStation) {
    SelectScene* m = openAt(1);
    Node* signs = GameReaderManager::getNodeFromParent(m->getSignRoot(), "paizi");
    harness().tap(at(signs->getChildren().back()));
    EXPECT_TRUE(m->isTouchEnabled());
    EXPECT_EQ(count(game().audio().played(), "buttonup.mp3"), 0);
    // Longer than the one-second delay after which a touched current station would have opened its
    // room.
    harness().seconds(1.5f);
    EXPECT_EQ(GameScene::_houseIndex, 14);
}

TEST_F(MapTest, EachSignboardChoosesItsStation) {
    for (int n = 1; n <= 7; ++n) {
        SelectScene* m = openAt(n);
        harness().tap(at(sign(m, n - 1)));
        EXPECT_EQ(m->getBuildings()[size_t(n - 1)]->getAnimationName(0), "dianji") << n;
        // She already stands at station n, so there is no walk and the room opens after the
        // one-second delay; the extra 0.05 s is margin.
        harness().seconds(1.05f);
        EXPECT_EQ(GameScene::_houseIndex, SelectScene::stationHouse(n)) << n;
    }
}

TEST_F(MapTest, ReenteringAfterFShowsTheMirroredBackViewAtStopSix) {
    SelectScene* m = openAt(1);
    walkTo(m, 6);
    // Covers the 2 s between arrival and the room change, so the map is loaded again from within
    // the other room.
    harness().seconds(2.5f);  // the treatment room is built
    EXPECT_EQ(GameScene::_houseIndex, 5);
    GameScene::gameScene->setLoading(GameScene::gameScene, 14, 0);
    harness().seconds(0.25f);
    SelectScene* again = map();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(look(again), (Look{"back", true}));
    EXPECT_EQ(again->getBackView()->getPosition(), stop(again, 6));
}

TEST_F(MapTest, LeavingTheStageClearsTheCurrentMediator) {
    SelectScene* m = openAt(1);
    EXPECT_EQ(GameMediator::instance, m);
    GameScene::gameScene->setLoading(GameScene::gameScene, 1, 0);
    harness().seconds(0.25f);
    // Only the address is compared. The map may be gone after the room change, so m must not be
    // dereferenced here.
    EXPECT_NE(GameMediator::instance, m);
}

}  // namespace
