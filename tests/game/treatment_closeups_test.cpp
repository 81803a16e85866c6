// The treatment room's later steps: the cut, the splinter close-up, the leg bandage and the
// sewing close-up, played by touches.
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "tests/game/treatment_fixture.h"

using namespace engine;
using treatment_test::TreatmentTest;

namespace {

class TreatmentCloseupsTest : public TreatmentTest {
protected:
    Node* stageNode(UI_zhiliao* room, std::initializer_list<const char*> path) {
        Node* node = room->getStage();
        for (const char* name : path) node = node ? node->getChildByName(name) : nullptr;
        return node;
    }
    Node* stageScalpel(UI_zhiliao* room) {
        return stageNode(room, {"gongju", "shoushudao", "3shoushudao_guanka5"});
    }
    Node* sewing(UI_zhiliao* room) { return stageNode(room, {"gongju", "zhenxian"}); }
    Vec2 swelling(UI_zhiliao* room) { return boneAt(room, slot(room, "4shangkouhongzhong")); }

    // The scalpel tool onto the swelling; the stage scalpel has faded in.
    void dropScalpel(UI_zhiliao* room) {
        harness().drag(at(tool(room, UI_zhiliao::kScalpel)), swelling(room), 0.3f);
        harness().seconds(1.0f);
    }
    // Holds the stage scalpel and moves the finger by `by`, in steps; lets go when `lift`.
    void pull(UI_zhiliao* room, Vec2 by, bool lift = true) {
        Vec2 from = at(stageScalpel(room));
        harness().touchDown(from);
        for (int i = 1; i <= 6; ++i) harness().touchMove(from + by * (float(i) / 6));
        if (lift) harness().touchUp(from + by);
    }
    // Cuts the swelling open and waits for the splinter close-up.
    void cutOpen(UI_zhiliao* room) {
        room->setGongjuLogic(2);
        dropScalpel(room);
        pull(room, Vec2(0, -70 * room->getStage()->getScaleY()));
        harness().seconds(4.2f);
    }
    // With the tweezers held: picks the splinter at `splinter` (true when one was picked).
    bool pick(UI_zhiliao* room, Node* splinter) {
        int before = room->getSplintersTaken();
        return sweep(at(splinter), [&] { return room->getSplintersTaken() > before; }).has_value();
    }
    // With a splinter held: waits for the tray and lays the splinter into it.
    void intoTray(UI_zhiliao* room) {
        harness().seconds(0.6f);
        findSpot(at(stageNode(room, {"tuopan_guanka5"})), [&] { return room->isHandEmpty(); });
    }
    Node* splinter(UI_zhiliao* room, int i) {
        int n = 0;
        for (Node* child : stageNode(room, {"3kuang_guanka5"})->getChildren())
            if (child->getName()[0] != '_' && n++ == i) return child;
        return nullptr;
    }

    // The needle tool onto a tear; the sewing close-up has opened.
    void needleOnto(UI_zhiliao* room, const char* tear) {
        harness().drag(at(tool(room, UI_zhiliao::kNeedle)), boneAt(room, slot(room, tear)), 0.3f);
        harness().seconds(1.1f);
    }
    // With the close-up needle held: draws its point (the picture's left end) through the
    // markers of stitch row `group` in the order given, then on to the window x `turnAt`.
    void drawRow(UI_zhiliao* room, int group, bool leftwards, float turnAt) {
        std::vector<Node*> row;
        for (Node* m : stageNode(room, {"xian"})->getChildren())
            if (m->getName()[0] == char('0' + group)) row.push_back(m);
        // Markers are listed right to left.
        Vec2 first = at(row.front()), last = at(row.back());
        Vec2 from = leftwards ? first : last, to = leftwards ? last : first;
        for (int i = 0; i <= 12; ++i) {
            // The needle goes once the close-up is sewn up.
            Sprite* icon = room->getDropIcon();
            if (!icon) return;
            Vec2 point = icon->convertToWorldSpace(Vec2(0, icon->getContentSize().height / 2));
            harness().touchMove(icon->getPosition() + (from + (to - from) * (float(i) / 12) - point));
        }
        if (Sprite* icon = room->getDropIcon()) harness().touchMove(Vec2(turnAt, icon->getPosition().y));
        harness().seconds(0.3f);  // the needle turns round
    }
    // Four rows, each the way the needle points.
    static float width() { return Director::getInstance()->getWinSize().width; }
    void sewFour(UI_zhiliao* room) {
        float w = width();
        harness().touchDown(at(stageNode(room, {"gongju", "zhenxian", "4zhen_guanka5"})));
        harness().seconds(0.3f);
        for (int group = 1; group <= 4; ++group) {
            bool leftwards = group % 2 == 1;
            drawRow(room, group, leftwards, leftwards ? 220 * w / 768 : 442 * w / 768);
        }
        harness().touchUp(room->getDropIcon() ? room->getDropIcon()->getPosition() : Vec2(400, 500));
    }
};

TEST_F(TreatmentCloseupsTest, OnlyAPullPastTheLineCutsAndALetGoScalpelCutsNothing) {
    UI_zhiliao* room = open();
    ASSERT_NE(room, nullptr);
    room->setGongjuLogic(2);
    dropScalpel(room);
    Node* scalpel = stageScalpel(room);
    ASSERT_TRUE(scalpel->isVisible());
    EXPECT_EQ(scalpel->getOpacity(), 255);
    EXPECT_NE(room->getChildByTag(UI_zhiliao::kHintHandTag), nullptr);
    EXPECT_FALSE(tool(room, UI_zhiliao::kScalpel)->isVisible());
    const float y0 = scalpel->getPositionY();
    const float s = room->getStage()->getScaleY();

    pull(room, Vec2(0, 40 * s));  // upwards
    EXPECT_FLOAT_EQ(scalpel->getPositionY(), y0);
    pull(room, Vec2(0, -30 * s));  // down, short of the line, and let go
    EXPECT_LT(scalpel->getPositionY(), y0);
    EXPECT_FALSE(room->isCutDone());
    Node* guide = stageNode(room, {"shenshang", "shangkouxian_guanka5"});
    EXPECT_FALSE(guide->isVisible());
    // A later touch beside the scalpel is no pull.
    harness().drag(at(scalpel) + Vec2(120 * s, 0), at(scalpel) + Vec2(120 * s, -90 * s), 0.2f);
    EXPECT_FALSE(room->isCutDone());

    pull(room, Vec2(0, -40 * s));  // on past the line
    EXPECT_TRUE(room->isCutDone());
    EXPECT_EQ(room->getChildByTag(UI_zhiliao::kHintHandTag), nullptr);
    EXPECT_TRUE(stageNode(room, {"gongju", "shoushudao", "3yiliaoqi1_1_guanka5"})->isVisible());
    EXPECT_TRUE(tool(room, UI_zhiliao::kScalpel)->isVisible());
    Node* frame = stageNode(room, {"3kuang_guanka5"});
    harness().seconds(2.0f);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(stageNode(room, {"shenshang", "qiekou1_guanka5"})->getOpacity(), 255);
    harness().seconds(2.2f);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FLOAT_EQ(frame->getScale(), 1.0f);
    EXPECT_TRUE(stageNode(room, {"heidi"})->isVisible());

    // The scalpel tool, back with the menu's fold, is done with.
    room->gongjuMoveIn();
    harness().seconds(0.3f);
    dropScalpel(room);
    EXPECT_EQ(room->getChildByTag(UI_zhiliao::kHintHandTag), nullptr);
    EXPECT_EQ(scalpel->getOpacity(), 0);
}

TEST_F(TreatmentCloseupsTest, ALetGoSplinterGoesBackAndTheCloseUpClosesAfterTheSecond) {
    UI_zhiliao* room = open();
    cutOpen(room);
    Node* tweezers = stageNode(room, {"tuopanniezi"});
    Node* frame = stageNode(room, {"3kuang_guanka5"});
    Node* tray = stageNode(room, {"tuopan_guanka5"});
    ASSERT_TRUE(tweezers->isVisible());

    harness().touchDown(at(tweezers));
    ASSERT_TRUE(pick(room, splinter(room, 0)));
    EXPECT_EQ(room->getSplintersTaken(), 1);
    EXPECT_FALSE(splinter(room, 0)->isVisible());
    harness().touchUp(Vec2(600, 800));
    harness().seconds(0.6f);
    EXPECT_EQ(room->getSplintersTaken(), 0);
    EXPECT_TRUE(splinter(room, 0)->isVisible());
    EXPECT_FALSE(tray->isVisible());

    harness().touchDown(at(tweezers));
    ASSERT_TRUE(pick(room, splinter(room, 0)));
    intoTray(room);
    harness().touchUp(Vec2(600, 800));
    harness().seconds(2.5f);
    EXPECT_EQ(room->getSplintersTaken(), 1);
    EXPECT_FLOAT_EQ(frame->getScale(), 1.0f);  // still open after one
    // The splinter in the tray is no longer in the wound.
    harness().touchDown(at(tweezers));
    EXPECT_FALSE(pick(room, splinter(room, 0)) && room->getSplintersTaken() > 1);
    harness().touchUp(Vec2(600, 800));
    harness().seconds(0.6f);

    harness().touchDown(at(tweezers));
    ASSERT_TRUE(pick(room, splinter(room, 1)));
    intoTray(room);
    harness().touchUp(Vec2(600, 800));
    harness().seconds(3.5f);
    EXPECT_EQ(room->getSplintersTaken(), 2);
    EXPECT_FLOAT_EQ(frame->getScale(), 0.0f);
    EXPECT_FALSE(tweezers->isVisible());
    Node* legBandage = tray->getChildByName("_3bangtui_guanka5");
    EXPECT_TRUE(tray->isVisible());
    EXPECT_TRUE(legBandage->isVisible());

    // The leg bandage jumps onto the leg and hands over needle and thread.
    Node* onLeg = stageNode(room, {"3bangtui_guanka5"});
    harness().drag(at(legBandage), at(onLeg), 0.3f);
    harness().seconds(0.8f);
    EXPECT_TRUE(onLeg->isVisible());
    for (int i = 0; i < UI_zhiliao::kTools; ++i)
        EXPECT_EQ(GameOther::isGray(tool(room, i)), i != UI_zhiliao::kThread && i != UI_zhiliao::kNeedle)
            << i;
    EXPECT_TRUE(room->getToolLayer()->isVisible());
}

TEST_F(TreatmentCloseupsTest, StitchesFollowTheNeedlesHeadingAndFourHealTheTear) {
    UI_zhiliao* room = open();
    room->setGongjuLogic(3);
    needleOnto(room, "yikupokou1");
    ASSERT_TRUE(sewing(room)->isVisible());
    EXPECT_EQ(room->getTearStage(), 1);
    EXPECT_TRUE(tool(room, UI_zhiliao::kNeedle)->isVisible());
    EXPECT_FALSE(room->getToolLayer()->isVisible());

    float w = width();
    harness().touchDown(at(stageNode(room, {"gongju", "zhenxian", "4zhen_guanka5"})));
    harness().seconds(0.3f);
    // Against the heading (rightwards while it points left) no stitch is made.
    drawRow(room, 1, false, 430 * w / 768);
    EXPECT_EQ(room->getStitchesDone(), 0);
    drawRow(room, 1, true, 220 * w / 768);
    EXPECT_EQ(room->getStitchesDone(), 1);
    // Once sewn, a row is not sewn again.
    drawRow(room, 2, false, 442 * w / 768);
    EXPECT_EQ(room->getStitchesDone(), 2);
    drawRow(room, 1, true, 220 * w / 768);
    EXPECT_EQ(room->getStitchesDone(), 2);
    drawRow(room, 4, false, 442 * w / 768);
    drawRow(room, 3, true, 220 * w / 768);
    EXPECT_EQ(room->getStitchesDone(), 4);
    harness().touchUp(Vec2(400, 500));
    harness().seconds(2.0f);
    EXPECT_FALSE(sewing(room)->isVisible());
    EXPECT_EQ(room->getTearsFixed(), 1);
    EXPECT_EQ(alpha(slot(room, "yikupokou1")), 0.0f);
    EXPECT_FLOAT_EQ(alpha(slot(room, "yifupokou2")), 1.0f);
    EXPECT_TRUE(room->getToolLayer()->isVisible());
}

TEST_F(TreatmentCloseupsTest, ANeedleDroppedWhileTheCloseUpClosesIsRefusedAndTheSecondTearFinishes) {
    UI_zhiliao* room = open();
    room->setGongjuLogic(3);
    needleOnto(room, "yikupokou1");
    sewFour(room);
    EXPECT_FALSE(room->getToolLayer()->isVisible());  // the tools wait for the close-up to go
    room->gongjuMoveIn();                             // as the menu's fold would bring them
    harness().seconds(0.3f);
    for (int i = 0; i < 120 && sewing(room)->getScale() == 1.0f; ++i) harness().frames(1);
    ASSERT_TRUE(sewing(room)->isVisible());  // shrinking
    harness().drag(at(tool(room, UI_zhiliao::kNeedle)), boneAt(room, slot(room, "yifupokou2")), 0.1f);
    EXPECT_EQ(room->getTearStage(), 1);
    harness().seconds(1.0f);
    EXPECT_FALSE(sewing(room)->isVisible());
    EXPECT_EQ(alpha(slot(room, "yikupokou1")), 0.0f);  // the tear it was opened for

    needleOnto(room, "yifupokou2");
    EXPECT_EQ(room->getTearStage(), 2);
    EXPECT_EQ(room->getStitchesDone(), 0);
    sewFour(room);
    harness().seconds(2.0f);
    EXPECT_EQ(room->getTearsFixed(), 2);
    EXPECT_EQ(alpha(slot(room, "yifupokou2")), 0.0f);
    EXPECT_FALSE(GameOther::isGray(tool(room, UI_zhiliao::kCrutch)));
}

TEST_F(TreatmentCloseupsTest, ARowWithoutMarkersIsNoStitch) {
    UI_zhiliao* room = open();
    for (Node* marker : stageNode(room, {"xian"})->getChildren())
        if (marker->getName()[0] == '4') marker->setName("9" + marker->getName().substr(1));
    room->setGongjuLogic(3);
    needleOnto(room, "yikupokou1");
    float w = width();
    harness().touchDown(at(stageNode(room, {"gongju", "zhenxian", "4zhen_guanka5"})));
    harness().seconds(0.3f);
    drawRow(room, 1, true, 220 * w / 768);
    drawRow(room, 2, false, 442 * w / 768);
    drawRow(room, 3, true, 220 * w / 768);
    harness().touchUp(Vec2(400, 500));
    harness().seconds(2.0f);
    EXPECT_EQ(room->getStitchesDone(), 3);
    EXPECT_TRUE(sewing(room)->isVisible());
}

}  // namespace
