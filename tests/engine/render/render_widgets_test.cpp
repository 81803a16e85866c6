// Loading bars (the drawn share of the picture, both directions, frames stored turned) and
// text labels (box sizes and ink).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/LoadingBar.h"
#include "engine/scene/Scene.h"
#include "tests/engine/render/render_support.h"
#include "tests/support/Harness.h"

using namespace engine;
using render_test::drawFrame;
using render_test::hex;
using render_test::worldPixel;
using testing_support::Harness;

namespace {

// 20 × 4, column x is (10·x + 50, 0, 0): each drawn column tells where it came from.
Color4B barColour(int x) {
    // Runs from 50 to 240 over the 20 columns, so it fits in a byte and is never the black of an
    // empty frame.
    return Color4B(uint8_t(10 * x + 50), 0, 0, 255);
}

void registerBarPictures() {
    // The image made here is a temporary that lives until the end of this statement; the cache
    // entry is then found by its name.
    TextureCache::getInstance().addImage(
        render_test::makeImage(20, 4, [](int x, int) { return barColour(x); }).get(), "bar.png");
    // The same picture stored a quarter turn clockwise in a sheet, as a frame.
    Texture2D* sheet = render_test::makeTexture(4, 20, [](int, int y) { return barColour(y); });
    // The rectangle gives the upright size, 20 by 4, although the sheet holds 4 by 20; the flag
    // says it is turned. Bar column x is sheet row x, because a clockwise turn puts the left
    // column on top.
    SpriteFrameCache::getInstance().addSpriteFrame(
        SpriteFrame::createWithTexture(sheet, Rect(0, 0, 20, 4), true, Vec2::ZERO, Size(20, 4)), "bar_frame");
}

// Which of the bar's 20 columns show, as a string of '#' and '.'.
std::string drawnColumns() {
    // Expects the bar unscaled with its bottom-left corner at the world origin; row 1 lies inside
    // its four rows.
    auto frame = drawFrame();
    std::string columns;
    for (int x = 0; x < 20; ++x) {
        Color4B c = worldPixel(*frame, x, 1);
        if (c == barColour(x))
            columns += '#';
        else if (c == Color4B(0, 0, 0, 255))
            columns += '.';
        else
            columns += '?';
    }
    return columns;
}

}  // namespace

TEST(RenderWidgets, LoadingBarDrawsItsShareFromEitherSide) {
    struct Case {
        const char* name;
        LoadingBar::TextureResType type;
        LoadingBar::Direction direction;
        float percent;
        std::string columns;
    };
    using D = LoadingBar::Direction;
    using T = LoadingBar::TextureResType;
    // Half of 20 columns is 10, a quarter is 5 and 30 percent is 6. A bar filled from the right
    // keeps its columns in place: the first one shown at a quarter is column 15, with the colour
    // of column 15.
    const Case cases[] = {
        {"half from the left", T::LOCAL, D::LEFT, 50, "##########.........."},
        {"quarter from the right", T::LOCAL, D::RIGHT, 25, "...............#####"},
        {"empty", T::LOCAL, D::LEFT, 0, "...................."},
        {"over full is full", T::LOCAL, D::RIGHT, 150, "####################"},
        {"below empty is empty", T::LOCAL, D::LEFT, -5, "...................."},
        {"turned frame from the left", T::PLIST, D::LEFT, 50, "##########.........."},
        {"turned frame from the right", T::PLIST, D::RIGHT, 30, "..............######"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(Size(32, 8));
        // Must come before the bar is created, since the bar is given only the name of its picture
        // or frame.
        registerBarPictures();
        // Created full, so the direction and percent set afterwards must both cut the drawn part
        // anew.
        LoadingBar* bar = LoadingBar::create(c.type == T::LOCAL ? "bar.png" : "bar_frame", c.type, 100);
        bar->setDirection(c.direction);
        bar->setPercent(c.percent);
        bar->setAnchorPoint(Vec2(0, 0));
        h.scene()->addChild(bar);
        // The box is that of the whole picture at any percent, even when nothing is drawn.
        EXPECT_EQ(bar->getContentSize(), Size(20, 4));
        EXPECT_EQ(drawnColumns(), c.columns);
    }
}

TEST(RenderWidgets, LoadingBarKeepsPercentInRangeAndSurvivesAMissingPicture) {
    Harness h(Size(32, 8));
    testing_support::QuietLog quiet;
    // A missing picture still yields a bar, with an empty box and the name recorded among the
    // missing assets.
    LoadingBar* bar = LoadingBar::create("no_such_bar.png", 40);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), Size(0, 0));
    EXPECT_TRUE(MissingAssets::getInstance().contains("picture", "no_such_bar.png"));
    // NaN compares false with both limits, so clamping alone can let it through; the earlier 40
    // must stay.
    bar->setPercent(std::nanf(""));
    EXPECT_FLOAT_EQ(bar->getPercent(), 40);
    h.scene()->addChild(bar);
    // Drawing the bar without a picture leaves the clear colour untouched.
    EXPECT_EQ(hex(worldPixel(*drawFrame(), 0, 0)), "000000ff");
}

TEST(RenderWidgets, LabelBoxFollowsTheText) {
    struct Case {
        const char* name;
        std::string text;
        float size;
        Size box;
    };
    // At size 8 a character takes a box 6 wide and 8 high, and both grow with the size. The widest
    // line sets the width: "A\nBCD" is 3 * 6 = 18 by 2 * 8 = 16. Bytes that do not form a whole
    // character count one box each, so the cut-off sequence is one letter plus two bytes, 18.
    const Case cases[] = {
        {"two letters", "AB", 8, Size(12, 8)},
        {"two lines, the longest decides", "A\nBCD", 8, Size(18, 16)},
        {"twice the size", "AB", 16, Size(24, 16)},
        {"empty", "", 8, Size(0, 0)},
        {"a two-byte letter is one", "\xc3\xa9", 8, Size(6, 8)},
        {"broken bytes are one box each", "\xff\xfe", 8, Size(12, 8)},
        {"a cut-off sequence", "a\xe2\x82", 8, Size(18, 8)},
    };
    Harness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Label::create(c.text, c.size)->getContentSize(), c.box);
    }
    Label* label = Label::create("x", 8);
    // Changing the text or the font size must measure the box again. At size 24 a character is 18
    // wide, so three take 54.
    label->setString("xyz");
    EXPECT_EQ(label->getContentSize(), Size(18, 8));
    label->setSystemFontSize(24);
    EXPECT_EQ(label->getContentSize(), Size(54, 24));
}

TEST(RenderWidgets, LabelInkTakesTheTextColour) {
    Harness h(Size(16, 16));
    Label* label = Label::create("I", 8);
    label->setAnchorPoint(Vec2(0, 0));
    label->setTextColor(Color4B(0, 255, 0, 255));
    // The node colour is combined with the text colour; it lowers only blue, which the green text
    // does not have, so the ink stays pure green.
    label->setColor(Color3B(255, 255, 128));
    h.scene()->addChild(label);
    auto frame = drawFrame();
    // "I": the middle column is ink on all seven rows (y 1 … 7 from the bottom of the cell).
    std::string column, row;
    // Goes from the top row down, so the string reads like the letter; the final dot is the empty
    // row 0.
    for (int y = 7; y >= 0; --y) column += worldPixel(*frame, 2, y).g ? '#' : '.';
    // The top row of the letter shows its crossbar: columns 1 to 3 have ink, and the rest of the
    // 6-wide box is empty.
    for (int x = 0; x < 6; ++x) row += worldPixel(*frame, x, 7).g ? '#' : '.';
    EXPECT_EQ(column, "#######.");
    EXPECT_EQ(row, ".###..");
    EXPECT_EQ(hex(worldPixel(*frame, 2, 4)), hex(Color4B(0, 255, 0, 255)));
}
