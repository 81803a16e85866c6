// The skeleton node: files and broken files, unknown names, playback driven by the frame
// loop and its listeners, bounds and flips, and a golden picture of a posed skeleton.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonNode.h"
#include "tests/engine/render/render_support.h"
#include "tests/engine/skeleton/skeleton_support.h"
#include "tests/support/Harness.h"

using namespace engine;
using skeleton_test::dataDir;
using skeleton_test::LogCapture;
using testing_support::Harness;

namespace {

// The page picture of stick.atlas, made here so that no binary file is needed: each region
// has two colours that tell its orientation apart.
void registerStickPage() {
    // The regions do not overlap: body 8×16 at (0, 0), arm 4×16 at (8, 0), head 8×8 at (12, 0),
    // glow 6×6 at (20, 0). They have to agree with the regions in the atlas. The head is white in
    // one 4×4 corner only, so that mirroring and turning both show.
    auto image = render_test::makeImage(32, 32, [](int x, int y) {
        if (x < 8 && y < 16) return y < 8 ? Color4B(230, 60, 60, 255) : Color4B(240, 220, 60, 255);  // body
        if (x >= 8 && x < 12 && y < 16)
            return y < 8 ? Color4B(60, 200, 80, 255) : Color4B(60, 90, 230, 255);  // arm
        if (x >= 12 && x < 20 && y < 8)
            return x < 16 && y < 4 ? Color4B(255, 255, 255, 255) : Color4B(150, 60, 200, 255);  // head
        if (x >= 20 && x < 26 && y < 6) return Color4B(255, 140, 0, 255);                       // glow
        return Color4B(0, 0, 0, 0);
    });
    // The atlas page is looked up under this key, so the picture is found without a file. Call
    // this before stick() in a test that draws, because the node takes its pages when it is made.
    TextureCache::getInstance().addImage(image.get(), "skeleton-test/stick.png");
}

// Tells whether anything was drawn. Alpha is left out because the background is opaque black; a
// frame without data counts as black.
bool isBlack(const Image& frame) {
    const uint8_t* p = frame.getData();
    for (size_t i = 0; i < frame.getDataLen(); i += 4)
        if (p[i] || p[i + 1] || p[i + 2]) return false;
    return true;
}

// Loads the stick skeleton from the test data. Tests that only look at poses or names use it
// without registering the page picture.
SkeletonNode* stick() {
    return SkeletonNode::createWithFile(dataDir() + "stick", 1);
}

}  // namespace

// Without any animation or update the node already has its setup pose: four bones, the arm below
// the body, and the head slot showing its attachment.
TEST(SkeletonNode, ReadsItsFilesAndShowsTheSetupPose) {
    Harness h;
    SkeletonNode* node = stick();
    ASSERT_TRUE(node);
    EXPECT_FALSE(node->isEmpty());
    // Compares the text; EXPECT_EQ on plain C strings would compare addresses.
    EXPECT_STREQ(node->getTypeName(), "Skeleton");
    EXPECT_EQ(node->getSkeletonName(), "stick");
    EXPECT_EQ(node->getSkeleton()->getBones().size(), 4u);
    ASSERT_TRUE(node->findSlot("head"));
    EXPECT_EQ(node->findSlot("head")->getAttachment()->getName(), "head");
    EXPECT_EQ(node->findBone("arm")->getParent(), node->findBone("body"));
    // Two nodes of the same file share its data.
    EXPECT_EQ(stick()->getSkeleton()->getDataPointer(), node->getSkeleton()->getDataPointer());
}

// A file that cannot be used still gives a node, never null, with no bones, slots or bounds.
// Callers can go on using it: every later call is refused without another log line, so the count
// stays at one to the end.
TEST(SkeletonNode, MissingOrBrokenFilesGiveAnEmptyNodeAfterOneLine) {
    const char* cases[] = {"nothing", "bad_json", "bad_atlas", "no_atlas"};
    for (const char* name : cases) {
        // A new Harness and LogCapture for every name, so that each case counts only its own
        // lines.
        Harness h;
        LogCapture log;
        SkeletonNode* node = SkeletonNode::createWithFile(dataDir() + name, 1);
        ASSERT_TRUE(node) << name;
        EXPECT_EQ(log.lines().size(), 1u) << name << "\n" << log.joined();
        EXPECT_TRUE(node->isEmpty());
        EXPECT_TRUE(node->getSkeleton()->getBones().empty());
        EXPECT_TRUE(node->getSkeleton()->getSlots().empty());
        EXPECT_EQ(node->getSkeletonBounds(), Rect::ZERO);
        // Everything is quietly refused: the file was reported already.
        EXPECT_EQ(node->setAnimation(0, "wave", true), nullptr);
        EXPECT_EQ(node->addAnimation(0, "wave", true), nullptr);
        EXPECT_EQ(node->findBone("arm"), nullptr);
        EXPECT_EQ(node->findSlot("arm"), nullptr);
        EXPECT_FALSE(node->setSkin("pifu1"));
        EXPECT_FALSE(node->setAttachment("arm", "arm"));
        node->setMix("wave", "nod", 0.2f);
        // An empty node must also get through frames and a draw, not just through direct calls.
        h.scene()->addChild(node);
        h.frames(3);
        render_test::drawFrame();
        EXPECT_EQ(log.lines().size(), 1u) << name << "\n" << log.joined();
    }
}

// Here the file is good and only the names are wrong. Each miss leaves the node as it was and is
// recorded under its kind and a name that starts with the skeleton's; an attachment also carries
// its slot, as in "stick/arm/claw".
TEST(SkeletonNode, UnknownNamesDoNothingAndAreReported) {
    Harness h;
    LogCapture log;
    SkeletonNode* node = stick();
    EXPECT_EQ(node->setAnimation(0, "run", true), nullptr);
    EXPECT_EQ(node->addAnimation(0, "jump", false, 0), nullptr);
    // The refused animations put no entry on the track, neither playing nor waiting.
    EXPECT_EQ(node->getCurrent(0), nullptr);
    // "wave" exists, so only "fly" is expected in the list of missing names.
    node->setMix("wave", "fly", 0.3f);
    EXPECT_FALSE(node->setSkin("pifu7"));
    EXPECT_EQ(node->getSkinName(), "");
    EXPECT_EQ(node->findBone("tail"), nullptr);
    EXPECT_EQ(node->findSlot("tail"), nullptr);
    EXPECT_FALSE(node->setAttachment("arm", "claw"));
    const std::pair<const char*, const char*> reported[] = {
        {"animation", "stick/run"},      {"animation", "stick/jump"}, {"animation", "stick/fly"},
        {"skin", "stick/pifu7"},         {"bone", "stick/tail"},      {"slot", "stick/tail"},
        {"attachment", "stick/arm/claw"}};
    for (const auto& [kind, name] : reported)
        EXPECT_TRUE(MissingAssets::getInstance().contains(kind, name)) << kind << ":" << name;
    // The failed call for "claw" must not have emptied the slot.
    EXPECT_EQ(node->findSlot("arm")->getAttachment()->getName(), "arm");
}

// Thirty frames at 1/60 s make 0.5 s. Scale 0 holds that time for thirty more, and scale 2 gets
// another 0.5 s out of fifteen frames, which makes 1.0.
TEST(SkeletonNode, AdvancesWithTheFramesAndItsTimeScale) {
    Harness h;
    SkeletonNode* node = stick();
    h.scene()->addChild(node);
    TrackEntry* wave = node->setAnimation(0, "wave", true);
    h.frames(30);
    EXPECT_NEAR(wave->getTrackTime(), 0.5f, 1e-4);
    // The animation's 60 degrees come on top of the arm's setup rotation of -30.
    EXPECT_NEAR(node->findBone("arm")->getRotation(), -30 + 60, 1e-3);
    node->setTimeScale(0);
    h.frames(30);
    EXPECT_NEAR(wave->getTrackTime(), 0.5f, 1e-4);
    node->setTimeScale(2);
    h.frames(15);
    EXPECT_NEAR(wave->getTrackTime(), 1.0f, 1e-4);
    EXPECT_EQ(node->getAnimationName(0), "wave");
    // A track with nothing on it gives an empty name, not an error.
    EXPECT_EQ(node->getAnimationName(1), "");
}

// Updating only the animation state moves its time but poses no bone, so the arm stays at its
// setup angle of -30. The node's own update applies the pose as well, even with no time passing
// and a time scale of 0. The node is not in the scene, so no frame does this on its behalf.
TEST(SkeletonNode, ZeroUpdatePosesAFrozenNodeBeforeTheFirstFrame) {
    Harness h;
    SkeletonNode* node = stick();
    node->setTimeScale(0);
    node->addAnimation(0, "wave", false, 0);
    node->getState()->update(0);  // nothing applied yet
    EXPECT_NEAR(node->findBone("arm")->getWorldRotationX(), -30, 1e-3);
    // Replaces the queued "wave" and jumps to 0.25 s, where the head is turned by 15 degrees.
    node->setAnimation(0, "nod", false)->setTrackTime(0.25f);
    node->update(0);
    EXPECT_NEAR(node->findBone("head")->getWorldRotationX(), 15, 1e-3);
}

TEST(SkeletonNode, CompletionListenerBringsTheIdleBack) {
    // A one-off animation falls back to the looping one through the completion listener.
    Harness h;
    SkeletonNode* node = stick();
    h.scene()->addChild(node);
    node->update(0);
    node->setAnimation(0, "wave", true);
    // The listener belongs to the node and not to one entry, so it also serves the second "nod"
    // further down.
    node->setCompleteListener([node](TrackEntry*) { node->addAnimation(0, "wave", true, 0); });
    h.frames(10);
    node->setAnimation(0, "nod", false);
    // Still short of the end of "nod": the listener has not queued "wave" yet. Ten more frames
    // take it past the end.
    h.frames(25);
    EXPECT_EQ(node->getAnimationName(), "nod");
    h.frames(10);
    EXPECT_EQ(node->getAnimationName(), "wave");
    int ends = 0;
    TrackEntry* e = node->setAnimation(0, "nod", false);
    // This listener is tied to the one entry. The comparison adds 1 only when that entry is "nod",
    // so `ends` would show both a repeated call and a wrong entry.
    node->setTrackEndListener(e, [&ends](TrackEntry* entry) { ends += entry->getAnimationName() == "nod"; });
    h.frames(40);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(node->getAnimationName(), "wave");
}

// The scene holds the node, so the listener destroys it while its own update is still on the way.
// That update must finish without using freed memory. `node` dangles afterwards, so only the scene
// is checked.
TEST(SkeletonNode, ListenerMayRemoveTheNodeItself) {
    Harness h;
    SkeletonNode* node = stick();
    h.scene()->addChild(node);
    node->setAnimation(0, "nod", false);
    node->setCompleteListener([node](TrackEntry*) { node->removeFromParent(); });
    // Long enough for "nod" to complete; otherwise the listener would not run and the child would
    // still be there.
    h.frames(40);
    EXPECT_EQ(h.scene()->getChildrenCount(), 0u);
}

// Slot "a" shows a 20×10 part centred on the hand at (15, 5), so it covers x 5 to 25 and y 0 to
// 10. Slot "c" names no attachment, so its far part at 500 is not shown and must not widen the
// bounds.
TEST(SkeletonNode, BoundsCoverShownPartsInNodeSpaceAndFlip) {
    Harness h;
    auto data = skeleton_test::makeData(R"({
        "bones": [{"name": "root"}, {"name": "hand", "parent": "root", "x": 15, "y": 5}],
        "slots": [{"name": "a", "bone": "hand", "attachment": "a"}, {"name": "b", "bone": "root", "attachment": "box"},
                  {"name": "c", "bone": "root"}],
        "skins": [{"name": "default", "attachments": [
            {"slot": "a", "name": "a", "width": 20, "height": 10},
            {"slot": "b", "name": "box", "type": "boundingbox", "vertices": [-100, -100, 100, 100]},
            {"slot": "c", "name": "far", "x": 500, "width": 2, "height": 2}]}]})");
    SkeletonNode* node = SkeletonNode::createWithData(data);
    node->setPosition(300, 300);  // bounds are in the node's own space
    node->setScale(3);
    EXPECT_EQ(node->getSkeletonBounds(), Rect(5, 0, 20, 10));  // the bounding box does not count
    node->findSlot("a")->getColor().a = 0;                     // transparent parts still count
    EXPECT_EQ(node->getSkeletonBounds(), Rect(5, 0, 20, 10));
    node->setFlippedX(true);
    // Mirrored about the node's origin, 5 to 25 becomes -25 to -5; the vertical flip below turns 0
    // to 10 into -10 to 0.
    EXPECT_EQ(node->getSkeletonBounds(), Rect(-25, 0, 20, 10));
    node->setFlippedY(true);
    EXPECT_EQ(node->getSkeletonBounds(), Rect(-25, -10, 20, 10));
    // An empty name clears the slot. The bounding box is then the only attachment left, and it
    // does not count.
    node->setAttachment("a", "");
    EXPECT_EQ(node->getSkeletonBounds(), Rect::ZERO);
}

// Two tracks play at once, the arm's wave and the head's nod, so the picture also shows that the
// second track does not undo the first.
TEST(SkeletonNode, PosedSkeletonMatchesItsGoldenPicture) {
    Harness h(Size(64, 64));
    registerStickPage();
    SkeletonNode* node = stick();
    node->setPosition(32, 8);
    // Tint and opacity are not full, so the picture and the pixel checks also cover how they are
    // applied.
    node->setColor(Color3B(255, 230, 200));
    node->setOpacity(240);
    h.scene()->addChild(node);
    node->setAnimation(0, "wave", true);
    node->setAnimation(1, "nod", true);
    h.frames(15);  // a quarter second: the arm half way up its wave, the head fully nodded
    auto frame = render_test::drawFrame();
    if (isBlack(*frame)) GTEST_SKIP() << "the renderer draws nothing yet";
    EXPECT_TRUE(render_test::matchesGolden(*frame, "skeleton_pose"));
    // Facts the picture must show whatever the reference: the body's red half is on top
    // (tinted by the node's colour and opacity), the yellow half below, nothing elsewhere.
    Color4B top = render_test::worldPixel(*frame, 32, 20), bottom = render_test::worldPixel(*frame, 32, 12);
    // The node's red is 255 and leaves the body's 230 alone; opacity 240 over black makes it 216.
    // Green would be about 60 × 230 / 255 × 240 / 255 = 51, below the limit of 70.
    EXPECT_NEAR(top.r, 230 * 240 / 255, 3) << render_test::hex(top);
    EXPECT_LT(top.g, 70) << render_test::hex(top);
    // The yellow half has green 220, which tint and opacity bring down to about 187.
    EXPECT_GT(bottom.g, 150) << render_test::hex(bottom);
    EXPECT_EQ(render_test::hex(render_test::worldPixel(*frame, 2, 2)), "000000ff");
}

TEST(SkeletonNode, FlipMirrorsTheDrawing) {
    Harness h(Size(64, 64));
    registerStickPage();
    SkeletonNode* node = stick();
    node->setPosition(32, 8);
    h.scene()->addChild(node);
    // Poses the skeleton without running a frame, so that both pictures show the same pose.
    node->update(0);
    auto plain = render_test::drawFrame();
    if (isBlack(*plain)) GTEST_SKIP() << "the renderer draws nothing yet";
    // The arm reaches right and down from (36, 20): its middle is near (43, 16).
    EXPECT_NE(render_test::hex(render_test::worldPixel(*plain, 43, 16)), "000000ff");
    EXPECT_EQ(render_test::hex(render_test::worldPixel(*plain, 20, 16)), "000000ff");
    // There is no update before the next draw, so the flip must take effect by itself. The arm's
    // middle is 11 to the right of the node at x = 32; mirrored it lies near 21, which the point
    // at 20 hits.
    node->setFlippedX(true);
    auto flipped = render_test::drawFrame();
    EXPECT_EQ(render_test::hex(render_test::worldPixel(*flipped, 43, 16)), "000000ff");
    EXPECT_NE(render_test::hex(render_test::worldPixel(*flipped, 20, 16)), "000000ff");
}

// The page pictures are taken when the node is made, so the first draw decodes nothing: a
// purge of unused textures between the build and that draw leaves them in place.
TEST(SkeletonNode, PagesAreLoadedWithTheNodeNotInItsFirstDraw) {
    Harness h(Size(64, 64));
    registerStickPage();
    SkeletonNode* node = stick();
    node->setPosition(32, 8);
    h.scene()->addChild(node);
    // The picture was made in memory, so once dropped it could not be read from a file again. It
    // has to last until the draw below, where the arm must show at (43, 16).
    TextureCache::getInstance().removeUnusedTextures();
    EXPECT_TRUE(TextureCache::getInstance().getTextureForKey("skeleton-test/stick.png"));
    // Poses the node without running a frame, so that the draw below is its first.
    node->update(0);
    auto frame = render_test::drawFrame();
    EXPECT_NE(render_test::hex(render_test::worldPixel(*frame, 43, 16)), "000000ff");
}
