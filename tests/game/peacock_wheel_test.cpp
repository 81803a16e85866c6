// The colour wheel: the colour and sector a rotation gives, the bounds of its sector count,
// its ring index, and the palette picture showing under the pointer the colour the code picks.
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "game/rooms/ZPMediator.h"
#include "tests/game/peacock_support.h"

using namespace engine;
using peacock_test::PeacockTest;

namespace {

TEST(ColourWheel, TheColourIsTheSixthOfTheRotationShiftedByThirtyDegrees) {
    struct Case {
        float rotation;
        int colour;
    } cases[] = {{0, 0},      {29.9f, 0}, {30, 1},  {89, 1},   {90, 2},       {329, 5},  {330, 0},
                 {-29.5f, 0}, {-31, 5},   {-90, 5}, {-150, 4}, {720 + 95, 2}, {-3631, 5}};
    for (const Case& c : cases) EXPECT_EQ(UI_kongque::colourOf(c.rotation), c.colour) << c.rotation;
    // A palette turned absurdly far still gives a colour (not the integer of a huge float).
    for (float far : {3.0e38f, -3.0e38f, 1.0e12f}) {
        EXPECT_GE(UI_kongque::wheelAngle(far), 0) << far;
        EXPECT_LT(UI_kongque::wheelAngle(far), 360) << far;
    }
}

TEST(ColourWheel, SectorsFollowTheRotationBackwardsAndWrap) {
    struct Case {
        float rotation;
        int circles, sector;
    } cases[] = {{0, 6, 0},   {-59, 6, 0},  {-60, 6, 1},  {-359, 6, 5}, {1, 6, 0},    {61, 6, 5},
                 {121, 6, 4}, {-420, 6, 1}, {-30, 12, 1}, {5, 1, 0},    {-1, 360, 1}, {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ZPMediator::sectorOf(c.rotation, c.circles), c.sector) << c.rotation << " / " << c.circles;
    int far = ZPMediator::sectorOf(-1e30f, 6);
    EXPECT_TRUE(far >= 0 && far < 6) << far;
}

TEST(ColourWheel, TheSectorCountStaysWithinOneToThreeHundredSixty) {
    testing_support::GameFixture game;
    testing_support::QuietLog quiet;
    ZPMediator* wheel = ZPMediator::create();
    for (int bad : {0, -6, 361, 1000}) {
        wheel->setCircleNum(bad);
        EXPECT_EQ(wheel->getCircleNum(), 6) << bad;
    }
    for (int good : {1, 12, 360}) {
        wheel->setCircleNum(good);
        EXPECT_EQ(wheel->getCircleNum(), good);
    }
}

class WheelTest : public PeacockTest {};

TEST_F(WheelTest, TheRingIndexStaysAtZeroWithoutIconsAndStepsThroughThemWithIcons) {
    UI_kongque* room = open();
    openList(UI_kongque::kCollar);
    ZPMediator* wheel = room->getWheel();
    ASSERT_NE(wheel, nullptr);
    ASSERT_NE(wheel->getIconHolder(), nullptr);
    EXPECT_EQ(wheel->getIconHolder()->getParent(), palette());
    turnWheel({-280, 0});  // -70°: the second sector
    EXPECT_EQ(wheel->getRingSector(), 1);
    EXPECT_EQ(wheel->getRingIndex(), 0);
    wheel->setIconListLeft({"a", "b", "c"});
    turnWheel({-240, 0});  // -130°: forward one
    EXPECT_EQ(wheel->getRingIndex(), 1);
    turnWheel({520, 0});  // 0°: back one
    EXPECT_EQ(wheel->getRingIndex(), 0);
    turnWheel({260, 0});  // 65°: the last sector, back one more, wrapping
    EXPECT_EQ(wheel->getRingSector(), 5);
    EXPECT_EQ(wheel->getRingIndex(), 2);
    turnWheel({-280, 0});  // -5°: from the last sector to the first is forward
    EXPECT_EQ(wheel->getRingIndex(), 0);
}

// The colour a skin gives the first tail feather, from the skeleton's source.
Color3B featherColour(int colour) {
    std::ifstream in(AMBER_SOURCE_DIR "/assets/skeletons/kongque.json");
    nlohmann::json skeleton = nlohmann::json::parse(in, nullptr, false);
    std::string skin = UI_kongque::skinName(UI_kongque::featherSkin(0, colour));
    for (const auto& s : skeleton.value("skins", nlohmann::json::array())) {
        if (s.value("name", "") != skin) continue;
        for (const auto& a : s["attachments"]) {
            if (a.value("slot", "") != UI_kongque::tailSlot(0) || !a.contains("paint")) continue;
            std::string hex = a["paint"].value("color", "#000000");
            unsigned v = unsigned(std::stoul(hex.substr(1, 6), nullptr, 16));
            return Color3B(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
        }
    }
    return Color3B(0, 0, 0);
}

TEST_F(WheelTest, UnderThePointerThePaletteShowsTheFeatherColourTheCodePicks) {
    UI_kongque* room = open();
    openList(UI_kongque::kTail);
    Node* pointer = GameReaderManager::getNodeFromParent(room->getPaletteLayout(), "zhizhen_guanka3");
    ASSERT_NE(pointer, nullptr);
    Vec2 centre = at(palette());
    // Between the centre button and the pointer, straight below it.
    Vec2 probe(centre.x, centre.y + 48);
    ASSERT_GT(at(pointer).y, probe.y);
    EXPECT_NEAR(at(pointer).x, centre.x, 1);
    for (int r = 0; r < 360; r += 60) {
        palette()->setRotation(float(r));
        Director::getInstance()->drawFrame();
        RefPtr<Image> frame(Director::getInstance()->getRenderer()->newFrameImage());
        frame->release();
        ASSERT_FALSE(frame->isEmpty());
        int x = int(probe.x), y = frame->getHeight() - 1 - int(probe.y);
        const uint8_t* px = frame->getData() + (size_t(y) * size_t(frame->getWidth()) + size_t(x)) * 4;
        Color3B want = featherColour(UI_kongque::colourOf(float(r)));
        EXPECT_NEAR(px[0], want.r, 12) << "rotation " << r;
        EXPECT_NEAR(px[1], want.g, 12) << "rotation " << r;
        EXPECT_NEAR(px[2], want.b, 12) << "rotation " << r;
    }
}

}  // namespace
