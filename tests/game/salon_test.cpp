// The hair salon played by touch: the choice, each hairstyle made step by step with its
// tools, the comb's trail, the scissors, the spray and the girl's return with her new hair.
#include <algorithm>
#include <cmath>

#include "engine/action/Actions.h"
#include "engine/skeleton/SkeletonData.h"
#include "game/app/GameEffectLayer.h"
#include "game/app/GameSoundManager.h"
#include "tests/game/salon_support.h"

using namespace engine;
using salon_test::SalonTest;

namespace {

int count(const std::vector<std::string>& names, const std::string& name) {
    return int(std::count(names.begin(), names.end(), name));
}

// One step of a hairstyle: the tool the tray must offer and what the finger does with it.
struct Step {
    const char* tool;
    int group;  // a stroke along this trail group; 0: onto the head
};

const char* const kComb = "shuzi_guanka4";
const char* const kTie = "tousheng_guanka4";
const char* const kFeather = "yumao_guanka4";
const char* const kScissors = "_jiandao_guanka4";
const char* const kRod = "_juanfabang_guanka4";
const char* const kCurler = "_juanfajuan_guanka4";
const char* const kSpray = "dingxingshui_1_guanka4";

struct Hairstyle {
    int style;
    std::vector<Step> steps;
    // The stages on show once the last step has taken.
    std::vector<int> finalStages;
};

const Hairstyle kHairstyles[] = {
    {0,
     {{kComb, 1}, {kComb, 2}, {kComb, 3}, {kComb, 4}, {kComb, 5}, {kComb, 6}, {kComb, 0}, {kSpray, 0}},
     {0, 1, 3, 5, 6}},
    {1, {{kComb, 1}, {kTie, 2}, {kComb, 3}, {kTie, 4}, {kFeather, 0}, {kSpray, 0}}, {2, 3, 6, 7}},
    {2, {{kScissors, 0}, {kRod, 0}, {kScissors, 0}, {kCurler, 0}, {kSpray, 0}}, {3, 4}},
    {3, {{kCurler, 0}, {kComb, 2}, {kComb, 3}, {kSpray, 0}}, {2, 3}},
};

// On the design frame's own window and on a tall phone, where the layouts are scaled and
// the drag icons bigger still.
class SalonOnWindow : public SalonTest, public testing::WithParamInterface<Size> {
protected:
    SalonOnWindow() : SalonTest(GetParam()) {}
};

TEST_P(SalonOnWindow, EachHairstyleIsMadeStepByStepWithTheRightToolsAndTheGirlComesBackWearingIt) {
    for (const Hairstyle& h : kHairstyles) {
        SCOPED_TRACE(h.style);
        open();
        const Vec2 trayHome = salon->getTray()->getPosition();
        choose(h.style);
        ASSERT_EQ(salon->getStages().size(), DressUpMediator2::stageNamesOf(h.style).size());
        for (size_t i = 0; i < h.steps.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(shownTool(), h.steps[i].tool);
            // Every swap ends with the tray back in its place, whatever move it interrupted.
            EXPECT_EQ(salon->getTray()->getPosition(), trayHome);
            if (h.steps[i].group)
                stroke(h.steps[i].group);
            else
                onHead();
            if (i + 1 < h.steps.size()) settle();
        }
        std::vector<int> shown;
        for (size_t s = 0; s < salon->getStages().size(); ++s)
            if (salon->getStages()[s]->isVisible()) shown.push_back(int(s));
        EXPECT_EQ(shown, h.finalStages);
        EXPECT_FALSE(salon->isSalonOpen());
        EXPECT_EQ(girlHair("hair1_guanka4"), 1);
        harness().seconds(2.1f);
        EXPECT_EQ(girlHair("_hair1_guanka4"), h.style + 2);
        EXPECT_EQ(girlHair("hair1_guanka4"), h.style + 2);
        harness().seconds(1.1f);
        for (SpineNode* stage : salon->getStages()) EXPECT_FALSE(stage->isVisible());
        EXPECT_FALSE(GameReaderManager::getNodeFromParent(salon->getSalonNode(), "girl")->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, SalonOnWindow, testing::Values(Size(768, 1024), Size(1080, 1920)),
                         [](const testing::TestParamInfo<Size>& info) {
                             return std::to_string(int(info.param.width)) + "x" +
                                    std::to_string(int(info.param.height));
                         });

TEST_F(SalonTest, ATouchOnEmptySpaceLeavesTheChoiceOpenAndTheFirstChoiceSticks) {
    open();
    harness().tap(design(384, 60));
    EXPECT_FALSE(salon->isChoiceMade());
    choose(2);
    EXPECT_EQ(salon->getHairstyle(), 2);
    EXPECT_EQ(count(game().audio().played(), "liftbutton.mp3"), 1);
    // Both mirrors have arrived; the stages were built once.
    EXPECT_EQ(salon->getStages().size(), 6u);
    EXPECT_EQ(shownTool(), kScissors);
    choose(0);
    EXPECT_EQ(salon->getHairstyle(), 2);
    EXPECT_EQ(salon->getStages().size(), 6u);
}

TEST_F(SalonTest, CombMarkersCountOnlyInOrderAndPassedOnesStayPassed) {
    open();
    choose(0);
    std::vector<Node*> trail = markers(1);
    ASSERT_GE(trail.size(), 3u);
    // Last, then first, then last again, skipping the middle: no stroke.
    press({grip(trail[2], true), grip(trail[0], true), grip(trail[2], true)});
    EXPECT_EQ(salon->getStep(), 0);
    EXPECT_EQ(trail[0]->getOpacity(), 254);
    EXPECT_EQ(trail[2]->getOpacity(), 255);
    // Going back over the first one many times does not add up to a stroke either.
    for (int i = 0; i < 6; ++i) harness().touchMove(grip(trail[0], true) + Vec2(0, float(i % 2)));
    EXPECT_EQ(salon->getStep(), 0);
    // In order, the stroke is done and the next trail shows.
    harness().touchMove(grip(trail[1], true));
    harness().touchMove(grip(trail[2], true));
    EXPECT_EQ(salon->getStep(), 1);
    // Once the new stage is in, the next move shows the next trail.
    harness().seconds(0.6f);
    harness().touchMove(grip(trail[2], true) + Vec2(0, 1));
    EXPECT_TRUE(markers(2)[0]->isVisible());
    EXPECT_FALSE(trail[0]->isVisible());
    release();
}

TEST_F(SalonTest, TheScissorsSnipTenTimesWithTheirLoopingSoundOnlyWhileTheyCut) {
    open();
    choose(2);
    onHead();
    EXPECT_EQ(salon->getStep(), 1);
    Sprite* half = nullptr;
    for (Node* c : salon->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(c); s && s->getNumberOfRunningActions() == 2) half = s;
    ASSERT_NE(half, nullptr);
    RefPtr<Sprite> keep(half);
    int snips = 0;
    bool apart = true, soundWhileMoving = false, soundAtStart = true;
    harness().frames(2);
    soundAtStart = GameSoundManager::getInstance()->getLoopEffectNames().size() > 0;
    for (int frame = 0; frame < 180; ++frame) {
        harness().frames(1);
        bool shut = std::fabs(half->getRotation()) > 10;
        if (shut && apart) ++snips;
        apart = !shut;
        if (frame == 60) soundWhileMoving = count(game().audio().loopEffects(), "jianzi.mp3") == 1;
    }
    EXPECT_EQ(snips, 10);
    EXPECT_FALSE(soundAtStart);
    EXPECT_TRUE(soundWhileMoving);
    EXPECT_TRUE(game().audio().loopEffects().empty());
    EXPECT_TRUE(GameSoundManager::getInstance()->getLoopEffectNames().empty());
    EXPECT_EQ(shownTool(), kRod);
}

TEST_F(SalonTest, SprayingTwiceWithinASecondPuffsOnceAndOnlyTheFirstPuffFinishes) {
    open();
    choose(3);
    onHead();
    settle();
    stroke(2);
    settle();
    stroke(3);
    settle();
    ASSERT_EQ(shownTool(), kSpray);
    auto puffs = [] { return GameEffectLayer::getInstance()->getParticleRecords().size(); };
    press({design(400, 650)});
    EXPECT_EQ(puffs(), 1u);
    EXPECT_FALSE(salon->isSprayReady());
    harness().seconds(0.5f);
    harness().touchMove(design(300, 300));
    harness().touchMove(design(410, 660));
    EXPECT_EQ(puffs(), 1u);
    harness().seconds(0.6f);
    EXPECT_TRUE(salon->isSprayReady());
    EXPECT_EQ(count(game().audio().played(), "buttonclothes.mp3"), 3);  // two strokes, one puff
    harness().touchMove(design(300, 300));
    harness().touchMove(design(400, 650));
    EXPECT_EQ(puffs(), 2u);
    EXPECT_FALSE(salon->isSalonOpen());
}

TEST_F(SalonTest, ThePigtailsFeatherStaysHiddenFromTheTieUntilTheFeatherFliesToIt) {
    open();
    choose(1);
    auto featherAlpha = [&] { return salon->getStages().at(6)->findSlot("yumao")->getColor().a; };
    EXPECT_TRUE(salon->getStages()[0]->isVisible());
    EXPECT_TRUE(salon->getStages()[1]->isVisible());
    stroke(1);
    settle();
    stroke(2);
    settle();
    EXPECT_TRUE(salon->getStages()[6]->isVisible());
    EXPECT_EQ(featherAlpha(), 0.0f);
    stroke(3);
    settle();
    stroke(4);
    settle();
    ASSERT_EQ(shownTool(), kFeather);
    onHead();
    harness().seconds(0.4f);
    EXPECT_EQ(featherAlpha(), 1.0f);
    harness().seconds(1.0f);
    EXPECT_EQ(shownTool(), kSpray);
}

TEST_F(SalonTest, AfterTheEndTheNewHairFlashesAndTouchesReachTheRoomBeneath) {
    open();
    choose(3);
    for (int group : {0, 2, 3}) {
        group ? stroke(group) : onHead();
        settle();
    }
    onHead();
    for (int frame = 0; frame < 200 && girlHair("hair1_guanka4") == 1; ++frame) harness().frames(1);
    EXPECT_EQ(DropMediator::_curListType, 1);
    EXPECT_EQ(GameOther::grayDressupVector, std::vector<int>{1});
    EXPECT_LE(girl->findSlot("hair1_guanka4")->getColor().r, (166 + 4) / 255.0f + 1e-4);
    harness().frames(23);
    EXPECT_FLOAT_EQ(girl->findSlot("hair1_guanka4")->getColor().r, 1.0f);
    EXPECT_FLOAT_EQ(girl->findSlot("_hair1_guanka4")->getColor().g, 1.0f);
    harness().seconds(1.0f);
    int before = room->touches;
    harness().tap(design(384, 512));
    harness().tap(design(130, 190));
    EXPECT_EQ(room->touches, before + 2);
}

TEST_F(SalonTest, OnTheTidyUpRoomTheFirstPuffDoesTheTaskAndTheGirlComesBackWithTheChosenHair) {
    ASSERT_NE(openFromTidyUp(), nullptr);
    const std::vector<bool> before = tidyUp->getTaskDone();
    choose(3);
    for (int group : {0, 2, 3}) {
        group ? stroke(group) : onHead();
        settle();
    }
    EXPECT_EQ(tidyUp->getTaskDone(), before);
    press({design(530, 650)});
    EXPECT_TRUE(tidyUp->getTaskDone()[UI_zhengli::kHairstyle]);
    harness().seconds(1.1f);
    harness().touchMove(design(520, 660));  // a second puff
    release();
    harness().seconds(2.6f);
    // The room's tools and its girl are back; she wears the buns, and the salon is gone.
    EXPECT_TRUE(tidyUp->getToolLayer()->isVisible());
    EXPECT_FLOAT_EQ(girl->getParent()->convertToWorldSpace(girl->getPosition()).x, 384.0f);
    const SkeletonData& data = girl->getSkeleton()->getData();
    const Skin* buns = data.findSkin("pifu5");
    ASSERT_NE(buns, nullptr);
    for (const auto& e : buns->getEntries()) {
        const std::string& slot = data.slots[size_t(e.slotIndex)].name;
        if (slot == "_hair1_guanka4" || slot == "hair1_guanka4") {
            EXPECT_EQ(girl->findSlot(slot)->getAttachment(), buns->getAttachment(e.slotIndex, e.name))
                << slot;
        }
    }
    EXPECT_FALSE(salon->isVisible());
    // The tweezers can be picked up again: the salon lets the touch through.
    Node* tweezers = GameOther::seekNodeByName(tidyUp->getToolLayer(), "_niezi_guanka4");
    harness().touchDown(at(tweezers));
    harness().touchMove(at(tweezers) + Vec2(5, 5));
    EXPECT_EQ(tidyUp->getDropTargetNode(), tweezers);
    harness().touchUp(at(tweezers));
}

}  // namespace
