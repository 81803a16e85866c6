// Hints and effects: the life of arrows, hands and stars, the light ring, feedback
// animations, sprite copies and pictures, and the numbers in item names.
#include "engine/action/Actions.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LoadingBar.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/SkeletonNode.h"
#include "tests/game/lists_support.h"

using namespace engine;
using lists_test::ListsTest;

namespace {

// The picture sizes registered here go into the expected positions below, since arrows and hands
// are placed by half or whole widths and heights. The layer's 200 × 100 is the area in which the
// stars are scattered.
class GuidanceTest : public ListsTest {
protected:
    GuidanceTest() {
        pack.picture("arrow.png", 40, 20);
        pack.picture("jiantou_qingli.png", 30, 10);
        pack.picture("xiaoshou.png", 20, 30);
        pack.picture("handClick_1.png", 20, 30);
        pack.picture("handClick_2.png", 20, 24);
        pack.picture("starEffect.png", 8, 8);
        pack.picture("item.png", 8, 6);
        pack.picture("bar.png", 30, 4);
        layer = Node::create();
        layer->setContentSize(Size(200, 100));
        h.scene()->addChild(layer);
    }
    // Counts the children with a tag, because getChildByTag would return the first one and hide a
    // duplicate. The comparison adds 1 for a match and 0 otherwise.
    size_t tagged(int tag) const {
        size_t n = 0;
        for (Node* c : layer->getChildren()) n += c->getTag() == tag;
        return n;
    }
    Node* layer = nullptr;
};

}  // namespace

// The arrow on show is kept in the static arrowSprite, which both blocks a second arrow and is
// cleared when the arrow goes.
TEST_F(GuidanceTest, PointerArrowIsOneAtATimeAndGoesAwayAfterFivePulses) {
    GameOther::arrowFunc(layer, Vec2(100, 100), 0);
    Sprite* arrow = GameOther::arrowSprite;
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getName(), "noclick");
    EXPECT_EQ(arrow->getLocalZOrder(), 10);
    // A call while an arrow is up adds nothing, even with another place and direction.
    GameOther::arrowFunc(layer, Vec2(300, 300), 1);
    EXPECT_EQ(GameOther::arrowSprite, arrow);
    EXPECT_EQ(layer->getChildrenCount(), 1u);
    // Five pulses of 0.6 s make 3 s. The arrow is still there at 2.9 s and gone at 3.05 s.
    h.seconds(2.9f);
    EXPECT_EQ(arrow->getParent(), layer);
    h.seconds(0.15f);
    EXPECT_EQ(GameOther::arrowSprite, nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(GuidanceTest, PointerArrowPlacement) {
    struct Case {
        int up;
        float rotation;
        Vec2 at;
    };
    // Arrow 40 × 20 pointing at (100, 100.5).
    const Case cases[] = {{0, 225, Vec2(125, 90)}, {1, 135, Vec2(125, 120)}};
    // Both places lie 25 to the right of the target. Direction 0 puts the arrow below it, at 90,
    // and direction 1 above it, at 120. The expected places are whole although the target's y is
    // 100.5.
    for (const Case& c : cases) {
        GameOther::arrowFunc(layer, Vec2(100, 100.5f), c.up);
        ASSERT_NE(GameOther::arrowSprite, nullptr);
        EXPECT_EQ(GameOther::arrowSprite->getRotation(), c.rotation);
        EXPECT_EQ(GameOther::arrowSprite->getPosition(), c.at);
        // Without this the second case would find an arrow already up, and arrowFunc would ignore
        // its direction.
        GameOther::arrowRemoveFunc();
        EXPECT_EQ(GameOther::arrowSprite, nullptr);
    }
    GameOther::arrowRemoveFunc();  // nothing shown: nothing to do
}

// The arrow dies with its parent and not through arrowRemoveFunc. If arrowSprite still counted as
// an arrow on show, no pointer could appear again.
TEST_F(GuidanceTest, PointerArrowWhoseParentWentAwayDoesNotBlockTheNext) {
    Node* room = Node::create();
    h.scene()->addChild(room);
    GameOther::arrowFunc(room, Vec2(10, 10), 0);
    room->removeFromParent();
    h.frames(1);  // the room is gone, the arrow with it
    GameOther::arrowFunc(layer, Vec2(10, 10), 0);
    ASSERT_NE(GameOther::arrowSprite, nullptr);
    EXPECT_EQ(GameOther::arrowSprite->getParent(), layer);
}

TEST_F(GuidanceTest, GuideArrowsOnePerParentAndTheDelayedOneAlways) {
    // Not const, because arrowGuide takes the point by reference and may change it.
    Vec2 p(100, 50);
    GameOther::arrowGuide(layer, p, nullptr, nullptr);
    GameOther::arrowGuide(layer, p, nullptr, nullptr);
    GameOther::arrowGuide1(layer, p);
    // arrowGuide and arrowGuide1 share tag 9988 and the rule of one arrow per parent, so three
    // calls leave one arrow. arrowGuide2 uses its own tag and adds an arrow on every call.
    EXPECT_EQ(tagged(9988), 1u);
    GameOther::arrowGuide2(layer, p, 1.0f);
    GameOther::arrowGuide2(layer, p, 1.0f);
    EXPECT_EQ(tagged(9989), 2u);
    EXPECT_FALSE(layer->getChildByTag(9989)->isVisible());
    // The delayed arrows exist from the start but stay hidden for their 1 s. Their 1.2 s of
    // wiggling begins after that, so they end at 2.2 s, while the undelayed arrow ends at 1.2 s.
    h.seconds(1.05f);
    EXPECT_TRUE(layer->getChildByTag(9989)->isVisible());
    h.seconds(0.2f);  // 3 wiggles of 0.4 s: 1.2 s
    EXPECT_EQ(tagged(9988), 0u);
    h.seconds(1.2f);
    EXPECT_EQ(tagged(9989), 0u);

    GameOther::arrowGuide1(layer, p);
    GameOther::removeArrowGuide(layer);
    EXPECT_EQ(tagged(9988), 0u);
    // A second removal finds no arrow and does nothing.
    GameOther::removeArrowGuide(layer);
}

TEST_F(GuidanceTest, GuideArrowPositions) {
    // Arrow 30 wide: it ends 20 left of the spot. The window is the design frame (scale 1).
    Node* scaled = Node::create();
    scaled->setScale(2, 0.5f);
    Node* inside = Node::create();
    inside->setPosition(Vec2(40, 30));
    layer->addChild(inside);

    Vec2 p(100, 50);
    GameOther::arrowGuide(layer, p, scaled, nullptr);
    Node* arrow = layer->getChildByTag(9988);
    // The spot at 100 less the gap of 20 and half the arrow's width of 15 gives 65. The scaled
    // node's factors then make it 130 across and 25 up.
    EXPECT_EQ(arrow->getPosition(), Vec2((100 - 20 - 15) * 2, 50 * 0.5f));
    EXPECT_EQ(arrow->getScaleX(), 2);
    GameOther::removeArrowGuide(layer);

    // With a node as the last argument the point is taken as lying in that node. (100, 50) inside
    // a node at (40, 30) becomes (140, 80), and the shift of 35 to the left is applied afterwards,
    // giving x 105.
    GameOther::arrowGuide(layer, p, nullptr, inside);
    EXPECT_EQ(p, Vec2(140, 80));  // the caller's point, now in world space
    EXPECT_EQ(layer->getChildByTag(9988)->getPosition(), Vec2(-35 + 140, 80));
}

TEST_F(GuidanceTest, HandSlidesThreeTimesThenGoes) {
    Node* from = Node::create();
    from->setPosition(Vec2(100, 100));
    Node* to = Node::create();
    to->setPosition(Vec2(430, 100));  // 330 away: one second per slide at scale 1
    layer->addChild(from);
    layer->addChild(to);
    GameOther::handFunc(layer, from, to);
    Node* hand = layer->getChildByTag(1001);
    ASSERT_NE(hand, nullptr);
    // The 20 × 30 hand stands half its size left of and below the node: (100 − 10, 100 − 15). The
    // end of the slide is shifted in the same way, to x 420.
    EXPECT_EQ(hand->getPosition(), Vec2(90, 85));
    h.seconds(1.0f);
    EXPECT_NEAR(hand->getPositionX(), 420, 0.5);
    // At 1.55 s the slide is over and the hand is hidden, already back at its start with full
    // opacity. Without that reset the second slide would begin at the target or faded out.
    h.seconds(0.55f);
    EXPECT_FALSE(hand->isVisible());
    EXPECT_EQ(hand->getPosition(), Vec2(90, 85));
    EXPECT_EQ(hand->getOpacity(), 255);
    // This makes 7.35 s in all, just short of the three rounds of 2.5 s; the next step passes 7.5
    // s.
    h.seconds(5.8f);
    EXPECT_NE(layer->getChildByTag(1001), nullptr);
    h.seconds(0.2f);  // 3 × 2.5 s
    EXPECT_EQ(layer->getChildByTag(1001), nullptr);

    GameOther::handFunc(layer, from, to);
    GameOther::removeHandFunc(layer);
    EXPECT_EQ(layer->getChildByTag(1001), nullptr);
    // With no node to start from, no hand is made.
    GameOther::handFunc(layer, nullptr, to);
    EXPECT_EQ(layer->getChildByTag(1001), nullptr);
}

TEST_F(GuidanceTest, ShakingHandAndTappingHand) {
    Node* item = Node::create();
    item->setPosition(Vec2(100, 60));
    layer->addChild(item);
    // The hand becomes a sibling of the item, not its child. It uses the same tag 1001 as the
    // sliding hand, and stands a whole width to the left and half a height down: (100 − 20, 60 −
    // 15).
    GameOther::shakeHand(item);
    Node* hand = layer->getChildByTag(1001);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getPosition(), Vec2(80, 45));
    h.seconds(2.35f);  // 3 × 0.8 s
    EXPECT_NE(layer->getChildByTag(1001), nullptr);
    h.seconds(0.1f);
    EXPECT_EQ(layer->getChildByTag(1001), nullptr);

    // Tapping is shown by two hands in different poses, of which one is visible at a time. They
    // are centred by their own heights, so the y values differ: 60 − 30 / 2 = 45 and 60 − 24 / 2 =
    // 48.
    GameOther::clickHandFunc(layer, item, 1, 1, true);
    Node* first = layer->getChildByTag(1003);
    Node* second = layer->getChildByTag(1004);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getPosition(), Vec2(110, 45));
    EXPECT_EQ(second->getPosition(), Vec2(110, 48));
    EXPECT_EQ(second->getName(), "handClick_1");
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    // The poses have changed places by 0.55 s, and by 3.05 s both hands have removed themselves.
    h.seconds(0.55f);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    h.seconds(2.5f);
    EXPECT_EQ(layer->getChildByTag(1003), nullptr);
    EXPECT_EQ(layer->getChildByTag(1004), nullptr);

    GameOther::clickHandFunc(layer, item, 0, 0, false);
    GameOther::removeClickHandFunc(layer);
    EXPECT_EQ(layer->getChildrenCount(), 1u);  // only the item
    // Runs past the time the removed hands would have lived, so that a toggle still scheduled for
    // them would show itself here.
    h.seconds(3.5f);                           // the toggles outlive nothing
}

TEST_F(GuidanceTest, StarsLiveUntilClearEffect) {
    // Clearing with no stars on show must leave the empty list as it is.
    GameOther::clearEffect();
    EXPECT_TRUE(GameOther::starVector.empty());

    GameOther::starEffect(layer, 2);
    ASSERT_EQ(GameOther::starVector.size(), 30u);
    EXPECT_EQ(layer->getChildrenCount(), 30u);
    // The stars start transparent and are spread inside the layer's own 200 × 100, so none begins
    // outside it.
    for (Sprite* s : GameOther::starVector) {
        EXPECT_EQ(s->getOpacity(), 0);
        EXPECT_FLOAT_EQ(s->getScale(), 0.6f);
        EXPECT_TRUE(Rect(0, 0, 200, 100).containsPoint(s->getPosition()));
    }
    // These stars do not end by themselves: all 30 are still there after 5 s.
    h.seconds(5);
    EXPECT_EQ(layer->getChildrenCount(), 30u);
    // The list is emptied at once, but the sprites stay in the layer until their fade of about
    // half a second is over. Code that counts children right after clearEffect still sees them.
    GameOther::clearEffect();
    EXPECT_TRUE(GameOther::starVector.empty());
    EXPECT_EQ(layer->getChildrenCount(), 30u);  // still fading
    h.seconds(0.55f);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(GuidanceTest, FadingStarsRemoveThemselves) {
    GameOther::starEffectFadeout(layer, 1);
    EXPECT_EQ(layer->getChildrenCount(), 10u);
    // These stars remove themselves, so they are not entered in starVector and clearEffect does
    // not know them.
    EXPECT_TRUE(GameOther::starVector.empty());
    h.seconds(0.9f);
    EXPECT_EQ(layer->getChildrenCount(), 10u);
    h.seconds(3.2f);  // at most 0.5 + 3 + 0.5 s
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(GuidanceTest, LightRingBlinksOnceAtATime) {
    Node* ring = Node::create();
    ring->setVisible(false);
    layer->addChild(ring);
    GameOther::lightCircleFunc(ring);
    EXPECT_TRUE(GameOther::isLightCircleShow);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->getOpacity(), 0);
    // A second call while the ring blinks is ignored. Two blink actions on one node would both be
    // setting its opacity.
    GameOther::lightCircleFunc(ring);
    EXPECT_EQ(ring->getNumberOfRunningActions(), 1u);
    h.seconds(1.0f);
    EXPECT_GT(ring->getOpacity(), 240);
    // Removing hides the ring and also clears the static flag, which belongs to no single ring.
    GameOther::lightCircleRemoveFunc(ring);
    EXPECT_FALSE(ring->isVisible());
    EXPECT_FALSE(GameOther::isLightCircleShow);
}

TEST_F(GuidanceTest, FeedbackAnimations) {
    Node* button = Node::create();
    button->setScale(2);
    layer->addChild(button);
    GameOther::anniuEffect1(button);
    GameOther::anniuEffect1(button);  // busy: ignored
    EXPECT_EQ(button->getNumberOfRunningActions(), 1u);
    // Halfway through its 0.25 s the button is at nine tenths of its own scale, 2 × 0.9 = 1.8, and
    // then returns to exactly 2. Ignoring a press while busy keeps it from taking a half-shrunk
    // scale as its own.
    h.seconds(0.125f);
    EXPECT_NEAR(button->getScale(), 1.8f, 0.02);
    h.seconds(0.15f);
    EXPECT_FLOAT_EQ(button->getScale(), 2);

    // Unlike anniuEffect1, this animation works around scale 1: the button, at 2 before, is
    // squashed to 0.9 by 1.1 and ends at 1.
    GameOther::setIconAnimation(button, false, 1);
    h.seconds(1.0f / 12);
    EXPECT_NEAR(button->getScaleX(), 0.9f, 0.01);
    EXPECT_NEAR(button->getScaleY(), 1.1f, 0.01);
    h.seconds(1);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1);

    // The true makes it repeat without end, so it still runs after 5 s; the call with false above
    // had finished by then.
    GameOther::setIconAnimation3(button, true, 1);
    h.seconds(5);
    EXPECT_EQ(button->getNumberOfRunningActions(), 1u);

    Node* eye = Node::create();
    layer->addChild(eye);
    GameOther::zhayan(eye);
    // The eye is hidden from the first frame on and shown again after about 2 s.
    h.frames(1);
    EXPECT_FALSE(eye->isVisible());
    h.seconds(2.02f);
    EXPECT_TRUE(eye->isVisible());
}

TEST_F(GuidanceTest, TweezersAnimation) {
    auto* tex = Director::getInstance()->getTextureCache()->addImage("item.png");
    ASSERT_NE(tex, nullptr);
    // One texture serves both frames, as the test looks just at their names and order: the
    // underscored frame first, the plain one last.
    for (const char* name : {"_niezi_guanka4.png", "niezi_guanka4.png"})
        SpriteFrameCache::getInstance().addSpriteFrame(SpriteFrame::createWithTexture(tex, Rect(0, 0, 8, 6)),
                                                       name);
    Animation* open = GameOther::createAnimation(0);
    ASSERT_EQ(open->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(open->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(open->getLoops(), 1u);
    // The last frame stays on show when the animation ends, instead of the picture from before it.
    EXPECT_FALSE(open->getRestoreOriginalFrame());
    EXPECT_EQ(open->getFrames()[1].spriteFrame->getName(), "niezi_guanka4.png");
    // Number 3 finds no frames here and gives an empty animation, not null, with a delay of its
    // own.
    Animation* other = GameOther::createAnimation(3);
    EXPECT_TRUE(other->getFrames().empty());
    EXPECT_FLOAT_EQ(other->getDelayPerUnit(), 0.3f);

    // The amounts add up in a static total, 3 + 4 = 7.
    GameOther::addBabyExp(3);
    GameOther::addBabyExp(4);
    EXPECT_EQ(GameOther::_babyExpAddValue, 7);
}

TEST_F(GuidanceTest, NumberAfterThePrefix) {
    struct Case {
        const char* text;
        const char* prefix;
        int number;
    };
    // The digits must follow the prefix directly; reading stops at the first other character, so
    // "07.png" gives 7. A text without the whole prefix, or with a letter or nothing after it,
    // gives 0. A minus sign counts, a number too large for an int ends at its maximum, and an
    // empty prefix reads from the start.
    const Case cases[] = {
        {"lipstick12", "lipstick", 12},
        {"earring7", "earring", 7},
        {"earring", "earring", 0},
        {"ear", "earring", 0},
        {"earringX3", "earring", 0},
        {"earring07.png", "earring", 7},
        {"pifu-2", "pifu", -2},
        {"pifu99999999999", "pifu", 2147483647},
        {"12", "", 12},
    };
    for (const Case& c : cases) EXPECT_EQ(GameOther::getStrNumber(c.text, c.prefix), c.number) << c.text;
}

TEST_F(GuidanceTest, GrayAndWhite) {
    GameOther::setGray(layer);
    EXPECT_TRUE(GameOther::isGray(layer));
    GameOther::setWhite(layer);
    EXPECT_EQ(layer->getColor(), Color3B::WHITE);
    // A null node is accepted and ignored.
    GameOther::setGray(nullptr);
}

TEST_F(GuidanceTest, HandAimsAtTheMiddleOfWhatABoneShows) {
    testing_support::QuietLog quiet;  // no atlas: the region is sized but not drawn
    auto data = readSkeletonJson(
        R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 100, "y": 50}],
        "slots": [{"name": "arm", "bone": "arm", "attachment": "arm"}],
        "skins": [{"name": "default", "attachments": [{"slot": "arm", "name": "arm", "width": 40, "height": 20}]}]})",
        nullptr, 1, "doll");
    ASSERT_TRUE(data);
    SkeletonNode* doll = SkeletonNode::createWithData(data);
    layer->addChild(doll);
    // Poses the skeleton without letting time pass, so that the bone has its place in the doll
    // before the hand aims at it.
    doll->update(0);
    Node* from = Node::create();
    from->setPosition(Vec2(110, 375));  // 330 above the target: one second
    layer->addChild(from);
    // Given the skeleton as well, handFunc aims at the middle of what the bone's slot shows.
    // Aiming at the bone itself would end the slide at (90, 35) instead of (110, 45).
    GameOther::handFunc(layer, from, doll->findBone("arm"), doll);
    Node* hand = layer->getChildByTag(1001);
    ASSERT_NE(hand, nullptr);
    h.seconds(1.0f);
    // (100, 50) + half the arm (20, 10) − half the hand (10, 15).
    EXPECT_NEAR(hand->getPositionX(), 110, 0.5);
    EXPECT_NEAR(hand->getPositionY(), 45, 0.5);
}
