// Hints for a young player (arrows, hands, a light ring), short feedback animations, the
// tweezers animation and the twinkling stars.
#include <algorithm>
#include <cmath>

#include "engine/action/Actions.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "game/interaction/GameOther.h"

using namespace engine;

// Holds its own reference to the one pointer arrow, taken in arrowFunc and given back in
// arrowRemoveFunc, so the pointer stays valid even after the arrow's parent is gone.
Sprite* GameOther::arrowSprite = nullptr;
// One flag for all rings: while it is set, lightCircleFunc ignores every node, not just the one
// already glowing.
bool GameOther::isLightCircleShow = false;
// Each entry carries a retain from starEffect that clearEffect must release.
std::vector<Sprite*> GameOther::starVector;
std::vector<int> GameOther::grayDressupVector;
int GameOther::_babyExpAddValue = 0;

namespace {

// The tags are how a later call finds a hint again under its parent. The two tapping hands need
// separate tags because both are children of the same parent at once.
constexpr int kHandTag = 1001;
constexpr int kClickHandTag = 1003;
constexpr int kClickHandSecondTag = 1004;
constexpr int kGuideArrowTag = 9988;
constexpr int kDelayedArrowTag = 9989;
constexpr const char* kGuideArrow = "jiantou_qingli.png";
constexpr const char* kHand = "xiaoshou.png";

// Each round moves 15 right and 15 back, so the arrow ends where it began. Three rounds of 0.4 s
// make 1.2 s, which is how long a guide arrow stays on screen.
FiniteTimeAction* wiggle() {
    return Repeat::create(
        Sequence::create(MoveBy::create(0.2f, Vec2(15, 0)), MoveBy::create(0.2f, Vec2(-15, 0))), 3);
}

// A node's position is expressed in its parent's space, so the parent does the conversion. A node
// without a parent is taken to be in world space already.
Vec2 worldPositionOf(Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
}

Vec2 half(const Size& size) {
    return Vec2(size.width / 2, size.height / 2);
}

// The size of the largest region or mesh the bone's slots show.
Size boneDisplaySize(SkeletonNode* armature, const Bone* bone) {
    // Width and height are maximised separately, so they may come from different slots: 40x90 and
    // 70x20 give 70x90. A bone that shows no region or mesh yields a zero size.
    Size size;
    for (const Slot& slot : armature->getSkeleton()->getSlots()) {
        const Attachment* a = slot.getAttachment();
        if (&slot.getBone() != bone || !a) continue;
        if (a->getType() != AttachmentType::Region && a->getType() != AttachmentType::Mesh) continue;
        size.width = std::max(size.width, a->getWidth());
        size.height = std::max(size.height, a->getHeight());
    }
    return size;
}

// Runs the hand from start to target three times and then removes it. Both points arrive in world
// coordinates but are set as positions inside parent, so they match the screen only where parent's
// space coincides with world space.
void slideHand(Node* parent, Vec2 start, Vec2 target) {
    const float g = GameOther::getWindowSmallScale();
    Sprite* hand = Sprite::create(kHand);
    hand->setFlippedX(true);
    hand->setScale(g);
    const Vec2 halfHand = half(hand->getContentSize());
    start = start - halfHand;
    target = target - halfHand;
    hand->setPosition(start);
    parent->addChild(hand, 0, kHandTag);
    const float speed = g * 330;
    // Constant speed instead of constant time: at scale 1 a distance of 660 takes 660 / 330 = 2 s,
    // at scale 0.5 it takes 4 s. A scale of 0 gives a duration of 0 instead of a division by zero.
    const float duration = speed > 0 ? start.distance(target) / speed : 0;
    // The hand jumps back to start while hidden, so the return is not seen. FadeOut leaves the
    // opacity at 0, so it must be put back to 255 before Show or the second round would be
    // invisible.
    auto* once = Sequence::create(
        MoveTo::create(duration, target), FadeOut::create(0.5f), Hide::create(), Place::create(start),
        CallFuncN::create([](Node* n) { n->setOpacity(255); }), DelayTime::create(1.0f), Show::create());
    hand->runAction(Sequence::create(Repeat::create(once, 3), RemoveSelf::create()));
}

// Adds a star at a random spot inside the node's content box with a random rotation. It starts at
// opacity 0, so nothing is seen until the caller runs a FadeIn on it.
Sprite* star(Node* node, float scale) {
    Sprite* s = Sprite::create("starEffect.png");
    const Size& box = node->getContentSize();
    s->setScale(scale);
    s->setPosition(Vec2(random(0.0f, box.width), random(0.0f, box.height)));
    s->setRotation(float(random(0, 359)));
    s->setOpacity(0);
    node->addChild(s);
    return s;
}

// Goes to the large size first and then to the small one, while twinkleB does the reverse, so a
// mix of both keeps the stars from pulsing in step. The turns of -30 and 30 degrees cancel out, so
// repeating does not add rotation.
ActionInterval* twinkleA(float g, float k) {
    return Sequence::create(Spawn::create(RotateBy::create(0.5f, -30), ScaleTo::create(0.5f, g * 0.3f * k)),
                            Spawn::create(RotateBy::create(0.5f, 30), ScaleTo::create(0.5f, g * 0.05f)));
}

ActionInterval* twinkleB(float g, float k) {
    return Sequence::create(Spawn::create(RotateBy::create(0.5f, 30), ScaleTo::create(0.5f, g * 0.05f * k)),
                            Spawn::create(RotateBy::create(0.5f, -30), ScaleTo::create(0.5f, g * 0.3f * k)));
}

void runOnceOrForever(Node* node, ActionInterval* pulse, bool forever) {
    if (forever)
        node->runAction(RepeatForever::create(pulse));
    else
        node->runAction(pulse);
}

}  // namespace

// --- Guide arrows ---------------------------------------------------------------------

void GameOther::arrowGuide(Node* parent, Vec2& position, Node* scaleFrom, Node* inNode) {
    // The tag check keeps a parent to one arrow at a time, shared with arrowGuide1. The next call
    // works once the arrow has removed itself.
    if (!parent || parent->getChildByTag(kGuideArrowTag)) return;
    Sprite* arrow = Sprite::create(kGuideArrow);
    parent->addChild(arrow, 1, kGuideArrowTag);
    if (scaleFrom)
        arrow->setScale(scaleFrom->getScaleX(), scaleFrom->getScaleY());
    else
        arrow->setScale(getWindowSmallScale());
    const float w = arrow->getContentSize().width, sx = arrow->getScaleX(), sy = arrow->getScaleY();
    if (inNode) {
        position = inNode->convertToWorldSpace(position);
        // Only the gap is scaled here: width 100, scale 0.5 and x 300 give -70 * 0.5 + 300 = 265.
        // The branch without inNode scales the position as well: (300 - 70) * 0.5 = 115.
        arrow->setPosition(Vec2((-20 - w / 2) * sx + position.x, position.y));
    } else {
        arrow->setPosition(Vec2((position.x - 20 - w / 2) * sx, position.y * sy));
    }
    arrow->runAction(Sequence::create(wiggle(), RemoveSelf::create()));
}

void GameOther::arrowGuide1(Node* parent, Vec2 position) {
    if (!parent || parent->getChildByTag(kGuideArrowTag)) return;
    Sprite* arrow = Sprite::create(kGuideArrow);
    parent->addChild(arrow, 1, kGuideArrowTag);
    arrow->setPosition(Vec2(position.x - 20 - arrow->getContentSize().width / 2, position.y));
    arrow->runAction(Sequence::create(wiggle(), RemoveSelf::create()));
}

// Uses its own tag and no duplicate check, so a waiting arrow does not block arrowGuide and every
// call adds another one. With a delay of 2 the arrow appears after 2 s and is gone after 3.2 s.
void GameOther::arrowGuide2(Node* parent, Vec2 position, float delay) {
    if (!parent) return;
    Sprite* arrow = Sprite::create(kGuideArrow);
    parent->addChild(arrow, 1, kDelayedArrowTag);
    arrow->setVisible(false);
    arrow->setPosition(Vec2(position.x - 20 - arrow->getContentSize().width / 2, position.y));
    arrow->runAction(
        Sequence::create(DelayTime::create(delay), Show::create(), wiggle(), RemoveSelf::create()));
}

void GameOther::removeArrowGuide(Node* parent) {
    if (parent && parent->getChildByTag(kGuideArrowTag)) parent->removeChildByTag(kGuideArrowTag);
}

// --- Pointer arrow ---------------------------------------------------------------------

void GameOther::arrowFunc(Node* parent, Vec2 position, int up) {
    if (!parent) return;
    // An arrow whose parent went away is gone too, not a reason to refuse a new one.
    if (arrowSprite && arrowSprite->getParent()) return;
    // Releases an arrow that lost its parent; otherwise overwriting arrowSprite would leak the
    // reference it still holds.
    arrowRemoveFunc();
    Sprite* arrow = Sprite::create("arrow.png");
    arrow->retain();
    arrowSprite = arrow;
    // getIsChildClickNode skips children with this name, so the arrow never counts as a touched
    // child.
    arrow->setName("noclick");
    const Size size = arrow->getContentSize();
    float y = 0;
    // For position (100, 200) and a 60x40 picture, up == 0 places the arrow at (145, 180) and any
    // other value at (145, 240).
    if (up == 0) {
        y = position.y - size.height / 2;
        arrow->setRotation(225);
    } else {
        y = position.y + size.height;
        arrow->setRotation(135);
    }
    arrow->setPosition(Vec2(position.x + size.width - 15, float(int(y))));
    parent->addChild(arrow, 10);
    const float s = arrow->getScale();
    auto* pulse = Sequence::create(ScaleTo::create(0.3f, s + 0.1f), ScaleTo::create(0.3f, s - 0.1f));
    arrow->runAction(Sequence::create(Repeat::create(pulse, 5), CallFunc::create([] { arrowRemoveFunc(); })));
}

void GameOther::arrowRemoveFunc() {
    if (!arrowSprite) return;
    // The static pointer is cleared before the arrow is detached, so a nested call would find
    // nothing left to release.
    Sprite* arrow = arrowSprite;
    arrowSprite = nullptr;
    arrow->removeFromParent();
    arrow->release();
}

// --- Hands -----------------------------------------------------------------------------

void GameOther::handFunc(Node* parent, Node* from, Node* to) {
    if (!parent || !from || !to) return;
    slideHand(parent, worldPositionOf(from), worldPositionOf(to));
}

// Aims at the bone's world position plus half the size its slots show. If the bone shows nothing,
// that half is zero and the bone's own point is the target.
void GameOther::handFunc(Node* parent, Node* from, const Bone* to, SkeletonNode* armature) {
    if (!parent || !from || !to || !armature) return;
    Vec2 target = armature->convertToWorldSpace(to->getWorldPosition()) + half(boneDisplaySize(armature, to));
    slideHand(parent, worldPositionOf(from), target);
}

void GameOther::removeHandFunc(Node* parent) {
    if (parent && parent->getChildByTag(kHandTag)) parent->removeChildByTag(kHandTag);
}

void GameOther::shakeHand(Node* node) {
    if (!node || !node->getParent()) return;
    Sprite* hand = Sprite::create(kHand);
    const Size size = hand->getContentSize();
    hand->setPosition(Vec2(node->getPositionX() - size.width, node->getPositionY() - size.height / 2));
    // The hand becomes a sibling of node because its position is computed in the parent's space.
    // To remove it early, removeHandFunc must therefore be given node's parent, not node.
    node->getParent()->addChild(hand, 0, kHandTag);
    // With a hand 80 wide, it starts 80 left of the node, sweeps 160 to the right and returns,
    // three times in 2.4 s.
    auto* shake = Sequence::create(MoveBy::create(0.4f, Vec2(2 * size.width, 0)),
                                   MoveBy::create(0.4f, Vec2(-2 * size.width, 0)));
    hand->runAction(Sequence::create(Repeat::create(shake, 3), RemoveSelf::create()));
}

// Alternates two hand pictures every half second for three taps, about 3 s, then removes both. fx
// and fy shift the hands in half picture sizes: with a width of 100, fx = 1 moves them 50 to the
// right, and a positive fy moves them down.
void GameOther::clickHandFunc(Node* parent, Node* target, float fx, float fy, bool /*flag*/) {
    if (!parent || !target) return;
    const float g = getWindowSmallScale();
    Sprite* first = Sprite::create("handClick_1.png");
    Sprite* second = Sprite::create("handClick_2.png");
    const Vec2 at = worldPositionOf(target);
    const float w = first->getContentSize().width;
    for (Sprite* hand : {first, second}) {
        hand->setName("handClick_1");
        hand->setScale(g);
        hand->setPosition(at + Vec2(fx * w * 0.5f, -fy * hand->getContentSize().height * 0.5f));
    }
    second->setVisible(false);
    parent->addChild(first, 0, kClickHandTag);
    parent->addChild(second, 0, kClickHandSecondTag);
    // The second picture is kept by the action so that the toggles never outlive it.
    RefPtr<Sprite> other(second);
    auto* tap = Sequence::create(DelayTime::create(0.5f), CallFuncN::create([other](Node* n) {
                                     n->setVisible(false);
                                     other->setVisible(true);
                                 }),
                                 DelayTime::create(0.5f), CallFuncN::create([other](Node* n) {
                                     n->setVisible(true);
                                     other->setVisible(false);
                                 }));
    first->runAction(Sequence::create(Repeat::create(tap, 3), CallFuncN::create([other](Node* n) {
                                          // The first hand goes last because it is the node
                                          // running this action.
                                          other->removeFromParent();
                                          n->removeFromParent();
                                      })));
}

void GameOther::removeClickHandFunc(Node* parent) {
    if (!parent || !parent->getChildByTag(kClickHandTag)) return;
    parent->removeChildByTag(kClickHandTag);
    // Both pictures must go together, because the toggling runs on the first one and nothing else
    // would remove the second.
    parent->removeChildByTag(kClickHandSecondTag);
}

// --- Light ring ------------------------------------------------------------------------

void GameOther::lightCircleFunc(Node* node) {
    if (isLightCircleShow || !node) return;
    isLightCircleShow = true;
    node->setVisible(true);
    // Starting at 0 lets the first FadeIn rise from dark instead of jumping from the node's
    // current opacity.
    node->setOpacity(0);
    node->runAction(RepeatForever::create(Sequence::create(FadeIn::create(1.0f), FadeOut::create(1.0f))));
}

void GameOther::lightCircleRemoveFunc(Node* node) {
    if (node) node->setVisible(false);
    // The flag is cleared even for a null node, so a ring whose node is already gone does not
    // block the next one.
    isLightCircleShow = false;
}

// --- Feedback --------------------------------------------------------------------------

void GameOther::anniuEffect1(Node* node) {
    // A node with any running action is left alone. The end scale is read from the node, so a
    // second press at 0.9 of the size would take 0.9 as the normal size and leave the node
    // shrunken.
    if (!node || node->getNumberOfRunningActions() != 0) return;
    const float s = node->getScale();
    node->runAction(Sequence::create(ScaleTo::create(0.125f, 0.9f * s), ScaleTo::create(0.125f, s)));
}

// Squeezes the node narrow and tall, then wide and flat, returning to s each time; one cycle lasts
// 10/12 s. The resting scale is s, not the node's current scale, so callers must pass the size the
// node should keep.
void GameOther::setIconAnimation(Node* node, bool forever, float s) {
    if (!node) return;
    runOnceOrForever(
        node,
        Sequence::create(ScaleTo::create(1.0f / 12, 0.9f * s, 1.1f * s), ScaleTo::create(1.0f / 3, s, s),
                         ScaleTo::create(1.0f / 3, 1.1f * s, 0.9f * s), ScaleTo::create(1.0f / 12, s, s)),
        forever);
}

void GameOther::setIconAnimation2(Node* node, bool forever, float s) {
    if (!node) return;
    runOnceOrForever(
        node,
        Sequence::create(ScaleTo::create(1.0f / 12, 0.92f * s, 1.02f * s), ScaleTo::create(1.0f / 3, s, s),
                         ScaleTo::create(1.0f / 3, 1.02f * s, 0.92f * s), ScaleTo::create(1.0f / 12, s, s)),
        forever);
}

void GameOther::setIconAnimation3(Node* node, bool forever, float s) {
    if (!node) return;
    runOnceOrForever(node,
                     Sequence::create(ScaleTo::create(1.0f / 3, 1.15f * s, 0.9f * s),
                                      ScaleTo::create(1.0f / 12, s, s), DelayTime::create(2.0f)),
                     forever);
}

// The node is hidden for 2 s and then shown for 0.1 s, without end. It starts hidden, and any
// visibility set from outside lasts only until the next step.
void GameOther::zhayan(Node* node) {
    if (!node) return;
    node->runAction(RepeatForever::create(
        Sequence::create(Hide::create(), DelayTime::create(2.0f), Show::create(), DelayTime::create(0.1f))));
}

void GameOther::addFrame(Animation* animation, const std::string& name) {
    if (!animation) return;
    // A frame sheet lists it, or it is a picture of its own.
    if (SpriteFrameCache::getInstance().hasSpriteFrame(name))
        animation->addSpriteFrameWithName(name);
    else
        animation->addSpriteFrameWithFile(name);
}

// Kind 0 gives a ready two-frame animation of 0.2 s. Any other kind comes back without frames and
// with 0.3 s per frame, so the caller has to add them, for instance with addFrame.
Animation* GameOther::createAnimation(int kind) {
    Animation* animation = Animation::create();
    if (kind == 0) {
        for (const char* frame : {"_niezi_guanka4.png", "niezi_guanka4.png"}) addFrame(animation, frame);
        animation->setDelayPerUnit(0.1f);
    } else {
        animation->setDelayPerUnit(0.3f);
    }
    animation->setLoops(1);
    // The node keeps the last frame when the animation ends.
    animation->setRestoreOriginalFrame(false);
    return animation;
}

void GameOther::addBabyExp(int n) {
    _babyExpAddValue += n;
}

// --- Stars -----------------------------------------------------------------------------

void GameOther::starEffect(Node* node, float k) {
    if (!node) return;
    const float g = getWindowSmallScale();
    for (int i = 0; i < 30; ++i) {
        Sprite* s = star(node, g * 0.3f * k);
        s->runAction(FadeIn::create(0.5f));
        s->runAction(RepeatForever::create(i < 16 ? twinkleA(g, k) : twinkleB(g, k)));
        // The extra reference keeps the pointer in starVector valid if the node is destroyed
        // before clearEffect runs.
        s->retain();
        starVector.push_back(s);
    }
}

// These stars are not put in starVector: each removes itself after its fades and a wait of 1 to 3
// s, so it lives 2 to 4 s and clearEffect does not touch it.
void GameOther::starEffectFadeout(Node* node, float k) {
    if (!node) return;
    const float g = getWindowSmallScale();
    for (int i = 0; i < 10; ++i) {
        Sprite* s = star(node, 0.3f * k);
        s->runAction(Sequence::create(FadeIn::create(0.5f), DelayTime::create(float(random(1, 3))),
                                      FadeOut::create(0.5f), RemoveSelf::create()));
        s->runAction(Repeat::create(twinkleA(g, k), 3));
    }
}

// Fades out the stars of every node that starEffect was called for, not those of one node.
void GameOther::clearEffect() {
    while (!starVector.empty()) {
        Sprite* s = starVector.back();
        starVector.pop_back();
        // Ends the endless twinkle and any FadeIn still running, which would otherwise work
        // against the FadeOut.
        s->stopAllActions();
        s->runAction(Sequence::create(FadeOut::create(0.5f), RemoveSelf::create()));
        // Gives back the reference from starEffect; from here the parent keeps the star alive
        // until RemoveSelf.
        s->release();
    }
}
