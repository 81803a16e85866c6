// Framework pieces rooms share: the drag icon from a list picture, the trail-marker check,
// frame animations from plain pictures, and a room claiming every touch.
#include <gtest/gtest.h>

#include "engine/action/Animation.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/app/GameEffectLayer.h"
#include "game/interaction/ButtonMediator.h"
#include "game/interaction/GameOther.h"
#include "tests/game/GameFixture.h"
#include "tests/game/interaction_support.h"

using namespace engine;
using testing_support::GameFixture;

TEST(RoomPieces, ADropIconSpriteIsAFrameCopyOnTheEffectsLayer) {
    // Twice the 768 by 1024 design size in both directions, so an icon left at scale 1 fails the
    // scale check below.
    GameFixture game(Size(1536, 2048));  // big scale 2
    interaction_test::registerPicture("crutch.png", 20, 30);
    // The icon is parented to this shared layer and not to the room, so the layer has to be in the
    // scene along with the room.
    GameEffectLayer* effects = GameEffectLayer::getInstance();
    game.harness().scene()->addChild(effects);
    DropMediator* room = DropMediator::create();
    game.harness().scene()->addChild(room);

    Sprite* picture = Sprite::create("crutch.png");
    picture->setUserString("frame");
    room->addDropIconSprite(picture, Vec2(300, 400));
    Sprite* first = room->getDropIcon();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), effects);
    EXPECT_EQ(first->getPosition(), Vec2(300, 400));
    EXPECT_FLOAT_EQ(first->getScale(), GameOther::getWindowBigScale());
    EXPECT_EQ(first->getUserString(), "frame");
    // The icon is a separate sprite that shows the same texture, so the list picture stays in
    // place while its copy is dragged.
    EXPECT_EQ(first->getTexture(), picture->getTexture());

    room->addDropIconSprite(picture, Vec2(10, 20));  // the previous icon goes
    EXPECT_NE(room->getDropIcon(), first);
    // One child after two calls: the earlier icon was removed from the layer, not just forgotten
    // by the room.
    EXPECT_EQ(effects->getChildren().size(), 1u);
    // The end of a drag has to do both things, take the icon off the layer and clear the room's
    // pointer, or the room would keep pointing to a removed sprite.
    room->onEndCallBackManural();
    EXPECT_EQ(room->getDropIcon(), nullptr);
    EXPECT_TRUE(effects->getChildren().empty());
}

TEST(RoomPieces, TrailMarkersPassInOrderGroupByGroup) {
    GameFixture game;
    // Group 1 left to right along y = 100, group 2 elsewhere; each marker 20 × 20.
    std::vector<RefPtr<Node>> keep;
    // The check takes plain pointers, which own nothing; `keep` beside it holds the references
    // that keep the markers alive.
    std::vector<Node*> trail;
    // The digit at the start of the name is the group and the letter gives the place within it.
    // Markers start invisible because being shown is how a passed one is recognised further down.
    auto marker = [&](const std::string& name, float x, float y) {
        Node* n = Node::create();
        n->setName(name);
        n->setContentSize(Size(20, 20));
        n->setPosition(x, y);
        n->setVisible(false);
        game.harness().scene()->addChild(n);
        keep.emplace_back(n);
        trail.push_back(n);
        return n;
    };
    Node* a = marker("1a", 100, 100);
    Node* b = marker("1b", 200, 100);
    Node* other = marker("2a", 100, 500);
    // A name without a group number. It lies on the same line as group 1 but must not be picked up
    // with it.
    Node* unnamed = marker("x", 300, 100);

    // The rows run in sequence on the same markers, so each one builds on what the rows before it
    // have passed; reordering them changes the expected counts.
    struct Step {
        Vec2 point;
        GameOther::TrailOrder order;
        int passed;
        // `wasComplete` tells the state before the call. The third row is complete but was not
        // before, the fourth was already, so a caller can act once on the move that finishes the
        // trail.
        bool complete, wasComplete;
    } steps[] = {
        {{205, 105}, GameOther::TrailOrder::Forward, 0, false, false},  // the second before the first: no
        {{105, 105}, GameOther::TrailOrder::Forward, 1, false, false},
        {{205, 105}, GameOther::TrailOrder::Forward, 2, true, false},
        {{500, 900}, GameOther::TrailOrder::Forward, 2, true, true},  // passed markers stay passed
    };
    for (const Step& s : steps) {
        GameOther::TrailCheck check = GameOther::checkMovePoint(s.point, trail, 1, 10, s.order);
        EXPECT_EQ(check.markers, (std::vector<Node*>{a, b}));  // fresh on every call
        EXPECT_EQ(check.passed, s.passed) << s.point.x;
        EXPECT_EQ(check.complete(), s.complete);
        EXPECT_EQ(check.wasComplete, s.wasComplete);
    }
    EXPECT_TRUE(a->isVisible() && b->isVisible());
    // Group 2 and the unnamed marker stay hidden although they were in the list on every call.
    EXPECT_FALSE(other->isVisible() || unnamed->isVisible());

    // Backward: the last marker of the group first.
    Node* c = marker("3a", 100, 300);
    Node* d = marker("3b", 200, 300);
    // With the order reversed, (105, 305) lies on the first marker and counts for nothing until
    // the one at 200 has been passed. The three calls therefore give 0, 1 and 2.
    EXPECT_EQ(GameOther::checkMovePoint(Vec2(105, 305), trail, 3, 10, GameOther::TrailOrder::Backward).passed,
              0);
    EXPECT_EQ(GameOther::checkMovePoint(Vec2(205, 305), trail, 3, 10, GameOther::TrailOrder::Backward).passed,
              1);
    EXPECT_EQ(d->getOpacity(), 254);
    EXPECT_EQ(GameOther::checkMovePoint(Vec2(105, 305), trail, 3, 10, GameOther::TrailOrder::Backward).passed,
              2);
    EXPECT_EQ(c->getOpacity(), 254);
    // A group number that no marker carries gives an empty list, not a failure.
    EXPECT_TRUE(GameOther::checkMovePoint(Vec2(0, 0), trail, 4, 10).markers.empty());
}

TEST(RoomPieces, TheTweezersAnimationTakesPlainPicturesWhenNoSheetListsThem) {
    GameFixture game;
    interaction_test::registerPicture("_niezi_guanka4.png", 8, 6);
    interaction_test::registerPicture("niezi_guanka4.png", 8, 6);
    testing_support::QuietLog quiet;
    // No sprite sheet is loaded here, so both frames have to come from the two pictures registered
    // above, the one with the leading underscore first.
    Animation* open = GameOther::createAnimation(0);
    ASSERT_EQ(open->getFrames().size(), 2u);
    EXPECT_EQ(open->getFrames()[0].spriteFrame->getTexture()->getPath(), "_niezi_guanka4.png");
    EXPECT_EQ(open->getFrames()[1].spriteFrame->getTexture()->getPath(), "niezi_guanka4.png");
}

namespace {

// Records what the room answers to each touch and passes the answer on unchanged, so the behaviour
// under test stays that of `ButtonMediator`.
class ClaimingRoom : public ButtonMediator {
public:
    static ClaimingRoom* create() { return createObject<ClaimingRoom>(); }
    bool onTouchBegan(Touch* t, Event* e) override {
        answers.push_back(ButtonMediator::onTouchBegan(t, e));
        return answers.back();
    }
    std::vector<bool> answers;
};

}  // namespace

TEST(RoomPieces, ARoomThatClaimsEveryTouchNeverPressesALayoutChild) {
    for (bool claims : {false, true}) {
        // Built inside the loop, so the second round starts with a fresh game and carries no touch
        // or target over from the first.
        GameFixture game;
        interaction_test::registerPicture("item.png", 60, 60);
        Node* reader = Node::create();
        game.harness().scene()->addChild(reader);
        Sprite* item = Sprite::create("item.png");
        item->setName("a");
        item->setPosition(100, 100);
        reader->addChild(item);
        ClaimingRoom* room = ClaimingRoom::create();
        room->setReaderUINode(reader);
        room->setClaimsEveryTouch(claims);
        game.harness().scene()->addChild(room);

        game.harness().touchDown(Vec2(100, 100));
        // The touch is on the item, so it is taken in both rounds and the answer alone cannot tell
        // them apart. The click target can: it is set only when the room does not claim every
        // touch.
        EXPECT_EQ(room->answers, std::vector<bool>{true}) << claims;
        EXPECT_EQ(room->getClickTargetNode() != nullptr, !claims) << claims;
        game.harness().touchUp(Vec2(100, 100));
        game.harness().touchDown(Vec2(700, 900));  // nothing there: claimed or not
        // Where no child lies, the answer is the setting itself: a claiming room takes the touch
        // and an ordinary one lets it pass.
        EXPECT_EQ(room->answers.back(), claims);
        game.harness().touchUp(Vec2(700, 900));
    }
}
