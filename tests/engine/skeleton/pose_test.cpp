// World transforms of bones and world vertices of attachments, against values worked out by
// hand (see the comment of each table row); the fast posing paths against the plain formulas,
// bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "tests/engine/skeleton/skeleton_support.h"

using namespace engine;
using skeleton_test::makeData;

namespace {

constexpr float kEps = 1e-4f;

struct WorldCase {
    const char* what;
    const char* bones;  // JSON array; the last bone is checked
    float a, b, c, d, x, y;
};

}  // namespace

TEST(SkeletonPose, ChildWorldTransformsFollowParentRotationScaleAndShear) {
    const float s = std::sqrt(0.5f);
    const WorldCase cases[] = {
        // Parent x axis turned up and doubled: the child's (5, 0) lands 10 above the parent.
        {"rotation and scale", R"([{"name": "p", "x": 10, "y": 20, "rotation": 90, "scaleX": 2},
                                   {"name": "c", "parent": "p", "x": 5}])",
         0, 2, -1, 0, 10, 30},
        // 30° × 2, then 60° × 0.5: the child points straight up at unit scale.
        {"rotations add, scales multiply", R"([{"name": "p", "rotation": 30, "scaleX": 2, "scaleY": 2},
                                               {"name": "c", "parent": "p", "x": 10, "rotation": 60,
                                                "scaleX": 0.5, "scaleY": 0.5}])",
         0, 1, -1, 0, 20 * std::cos(0.5235988f), 10},
        // Shear y 45°: the parent's y axis leans left, so (0, 10) goes to (-7.07, 7.07); the
        // child's x axis (turned 90°) is that leaning y axis, its y axis is −x.
        {"shear", R"([{"name": "p", "shearY": 45}, {"name": "c", "parent": "p", "y": 10, "rotation": 90}])",
         -s, s, -1, 0, -10 * s, 10 * s},
        // A non-uniform parent scale stretches a turned child along the parent's x only.
        {"non-uniform scale under rotation",
         R"([{"name": "p", "scaleX": 2}, {"name": "c", "parent": "p", "rotation": 90}])", 0, 1, -2, 0, 0, 0},
        // Shear x turns only the x axis.
        {"shear x", R"([{"name": "c", "shearX": 90, "x": 3}])", 0, 1, 0, 1, 3, 0},
    };
    for (const auto& row : cases) {
        auto data = makeData(std::string(R"({"bones": )") + row.bones + "}");
        ASSERT_TRUE(data) << row.what;
        Skeleton skeleton(data);
        skeleton.updateWorldTransform();
        const Bone& bone = skeleton.getBones().back();
        EXPECT_NEAR(bone.getA(), row.a, kEps) << row.what;
        EXPECT_NEAR(bone.getB(), row.b, kEps) << row.what;
        EXPECT_NEAR(bone.getC(), row.c, kEps) << row.what;
        EXPECT_NEAR(bone.getD(), row.d, kEps) << row.what;
        EXPECT_NEAR(bone.getWorldX(), row.x, kEps) << row.what;
        EXPECT_NEAR(bone.getWorldY(), row.y, kEps) << row.what;
    }
}

TEST(SkeletonPose, FlipMirrorsAboutTheOriginAndLocalChangesNeedAnUpdate) {
    auto data = makeData(R"({"bones": [{"name": "root", "x": 10, "y": 5, "rotation": 30},
                                       {"name": "hand", "parent": "root", "x": 4}]})");
    Skeleton skeleton(data);
    Bone& hand = skeleton.getBones()[1];
    Vec2 plain = hand.getWorldPosition();
    skeleton.setFlipX(true);
    skeleton.updateWorldTransform();
    EXPECT_NEAR(hand.getWorldX(), -plain.x, kEps);
    EXPECT_NEAR(hand.getWorldY(), plain.y, kEps);
    EXPECT_LT(hand.getA(), 0);
    skeleton.setFlipY(true);
    skeleton.updateWorldTransform();
    EXPECT_NEAR(hand.getWorldY(), -plain.y, kEps);

    skeleton.setFlipX(false);
    skeleton.setFlipY(false);
    skeleton.getBones()[0].setRotation(0);
    EXPECT_NEAR(hand.getWorldX(), -plain.x, kEps);  // still the old pose until the update
    skeleton.updateWorldTransform();
    EXPECT_NEAR(hand.getWorldX(), 14, kEps);
    EXPECT_NEAR(hand.getWorldY(), 5, kEps);
    EXPECT_NEAR(hand.worldToLocal(Vec2(20, 5)).x, 6, kEps);
}

TEST(SkeletonPose, WeightedMeshVerticesBlendTheirBones) {
    // b1 at the origin; b2 at (100, 0) turned 90°, so its (x, y) is (100 − y, x) in the world.
    auto data = makeData(R"({
        "bones": [{"name": "b1"}, {"name": "b2", "x": 100, "rotation": 90}],
        "slots": [{"name": "skin", "bone": "b1", "attachment": "m"}],
        "skins": [{"name": "default", "attachments": [{"slot": "skin", "name": "m", "type": "mesh",
            "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
            "weights": [[["b1", 10, 0, 0.5], ["b2", 10, 0, 0.5]], [["b2", 0, 20, 1]], [["b1", 5, 5, 1]]]}]}]})");
    Skeleton skeleton(data);
    skeleton.updateWorldTransform();
    const Slot& slot = skeleton.getSlots()[0];
    auto* mesh = static_cast<const MeshAttachment*>(slot.getAttachment());
    ASSERT_TRUE(mesh && mesh->isWeighted());
    float v[6];
    mesh->computeWorldVertices(slot.getBone(), skeleton.getBones(), v);
    const float posed[6] = {55, 5, 80, 0, 5, 5};  // (10,0)·½ + (100,10)·½; (100−20, 0); (5, 5)
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(v[i], posed[i], kEps) << i;

    skeleton.getBones()[1].setRotation(0);  // b2 now maps (x, y) to (100 + x, y)
    skeleton.updateWorldTransform();
    mesh->computeWorldVertices(slot.getBone(), skeleton.getBones(), v);
    const float turned[6] = {60, 0, 100, 20, 5, 5};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(v[i], turned[i], kEps) << i;
    // Bounds follow the posed vertices.
    Rect box = skeleton.getBounds();
    EXPECT_NEAR(box.getMinX(), 5, kEps);
    EXPECT_NEAR(box.getMaxX(), 100, kEps);
    EXPECT_NEAR(box.getMaxY(), 20, kEps);
}

TEST(SkeletonPose, RegionCornersAndBoundsIncludeTrimAndAttachmentTransform) {
    auto atlas = Atlas::parse(R"({"pages": [{"file": "p.png", "size": [64, 64], "regions": [
        {"name": "plain", "x": 0, "y": 0, "width": 20, "height": 10},
        {"name": "trimmed", "x": 0, "y": 20, "width": 20, "height": 10, "offset": [2, 3], "original": [24, 16]}]}]})",
                              "test.atlas");
    ASSERT_TRUE(atlas);
    auto data = makeData(R"({
        "bones": [{"name": "root", "x": 100, "y": 50}],
        "slots": [{"name": "a", "bone": "root", "attachment": "plain"}, {"name": "b", "bone": "root"}],
        "skins": [{"name": "default", "attachments": [
            {"slot": "a", "name": "plain", "x": 5, "rotation": 90},
            {"slot": "b", "name": "trimmed"}]}]})",
                         atlas);
    Skeleton skeleton(data);
    const Slot& a = skeleton.getSlots()[0];
    float q[8];
    static_cast<const RegionAttachment*>(a.getAttachment())->computeWorldVertices(a.getBone(), q);
    // (±10, ±5) turned 90° → (∓5, ±10), moved by (5, 0) and the bone's (100, 50).
    const float corners[8] = {110, 40, 110, 60, 100, 60, 100, 40};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(q[i], corners[i], kEps) << i;
    Rect box = skeleton.getBounds();
    EXPECT_NEAR(box.origin.x, 100, kEps);
    EXPECT_NEAR(box.origin.y, 40, kEps);
    EXPECT_NEAR(box.size.width, 10, kEps);
    EXPECT_NEAR(box.size.height, 20, kEps);

    // The trimmed region measures its original 24 × 16 but draws the packed 20 × 10 part, 2 in
    // from the left and 3 up from the bottom (16 − 3 − 10).
    auto* trimmed = static_cast<const RegionAttachment*>(skeleton.getAttachment(1, "trimmed"));
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(trimmed->getWidth(), 24);
    EXPECT_EQ(trimmed->getQuad(), Rect(-10, -5, 20, 10));
}

TEST(SkeletonPose, ScaleAppliesToLengthsPositionsAndSizesOnly) {
    auto data = makeData(R"({
        "bones": [{"name": "root", "x": 10, "length": 4, "rotation": 45, "scaleX": 3}],
        "slots": [{"name": "s", "bone": "root", "attachment": "r"}],
        "skins": [{"name": "default", "attachments": [{"slot": "s", "name": "r", "x": 2, "width": 8, "height": 6}]}],
        "animations": [{"name": "move", "bones": [{"bone": "root", "translate": [{"x": 1, "y": 2}]}]}]})",
                         nullptr, 0.5f);
    const BoneData& bone = data->bones[0];
    EXPECT_FLOAT_EQ(bone.x, 5);
    EXPECT_FLOAT_EQ(bone.length, 2);
    EXPECT_FLOAT_EQ(bone.rotation, 45);
    EXPECT_FLOAT_EQ(bone.scaleX, 3);
    auto* region = static_cast<const RegionAttachment*>(data->getDefaultSkin()->getAttachment(0, "r"));
    EXPECT_FLOAT_EQ(region->x, 1);
    EXPECT_FLOAT_EQ(region->width, 4);
    EXPECT_FLOAT_EQ(region->height, 3);
    Skeleton skeleton(data);
    data->findAnimation("move")->apply(skeleton, -1, 0, 1, true);
    EXPECT_FLOAT_EQ(skeleton.getBones()[0].getX(), 5.5f);
    EXPECT_FLOAT_EQ(skeleton.getBones()[0].getY(), 1);
}

// Remembering each timeline's key between applications must pose exactly as a fresh search
// does, whatever order the times come in: forward a frame at a time, across keys that share
// a time, wrapping round, jumping back and forth, before the first and after the last key.
TEST(SkeletonPose, RememberedKeysPoseExactlyAsASearch) {
    auto data = makeData(R"({
        "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 3, "rotation": 10}],
        "slots": [{"name": "s", "bone": "arm"}],
        "animations": [{"name": "wave", "bones": [
            {"bone": "arm", "rotate": [{"time": 0.1, "angle": 0, "curve": [0.25, 0, 0.75, 1]},
                                       {"time": 0.4, "angle": 170}, {"time": 0.4, "angle": -60, "curve": "stepped"},
                                       {"time": 0.7, "angle": 20, "curve": [0.9, 0.1, 0.1, 0.9]}, {"time": 1.2, "angle": 5}],
             "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 4, "y": -2}, {"time": 1, "x": 1, "y": 1}]},
            {"bone": "root", "scale": [{"time": 0.3, "x": 1, "y": 1}, {"time": 0.9, "x": 2, "y": 0.5}]}],
            "slots": [{"slot": "s", "color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "00ff0080"}]}]}]})");
    const SkeletonAnimation* wave = data->findAnimation("wave");
    ASSERT_NE(wave, nullptr);
    std::vector<float> times;
    for (int i = 0; i <= 90; ++i) times.push_back(float(i) / 60);  // forward, one frame at a time
    for (float t : {0.4f, 0.4f, 0.05f, 1.3f, 0.41f, 0.0f, 0.7f, 0.69f, 0.1f, 2.0f, -1.0f, 0.35f})
        times.push_back(t);
    Skeleton remembered(data), searched(data);
    std::vector<uint32_t> hints;
    for (float alpha : {1.0f, 0.3f}) {
        for (float t : times) {
            wave->apply(remembered, -1, t, alpha, true, &hints);
            wave->apply(searched, -1, t, alpha, true);
            for (size_t b = 0; b < searched.getBones().size(); ++b) {
                const Bone& r = remembered.getBones()[b];
                const Bone& s = searched.getBones()[b];
                EXPECT_EQ(r.getRotation(), s.getRotation()) << "t " << t << " bone " << b;
                EXPECT_EQ(r.getX(), s.getX()) << "t " << t;
                EXPECT_EQ(r.getY(), s.getY()) << "t " << t;
                EXPECT_EQ(r.getScaleX(), s.getScaleX()) << "t " << t;
                EXPECT_EQ(r.getScaleY(), s.getScaleY()) << "t " << t;
            }
            EXPECT_EQ(remembered.getSlots()[0].getColor(), searched.getSlots()[0].getColor()) << "t " << t;
        }
    }
}

namespace {

uint32_t bits(float v) {
    return std::bit_cast<uint32_t>(v);
}

// Every local and world number of every bone, as bits (so −0 and +0 differ).
std::vector<uint32_t> poseBits(const Skeleton& skeleton) {
    std::vector<uint32_t> out;
    for (const Bone& b : skeleton.getBones())
        for (float v : {b.getX(), b.getY(), b.getRotation(), b.getScaleX(), b.getScaleY(), b.getShearX(),
                        b.getShearY(), b.getA(), b.getB(), b.getC(), b.getD(), b.getWorldX(), b.getWorldY()})
            out.push_back(bits(v));
    return out;
}

}  // namespace

// An animation posed in one pass (keys remembered, a Bezier solve shared by the timelines
// that ask for the same curve at the same time fraction) must give the very bits that each
// timeline applied alone gives (a fresh search, every curve solved afresh). The curves
// include near twins (one control value apart, −0 against +0), flat stretches that need
// bisection, and random ones; many bones share key times so that shared solves are common.
TEST(SkeletonPose, OnePassPosesBitForBitAsEachTimelineAlone) {
    constexpr int kBones = 12;
    std::string bones = R"([{"name": "b0"})";
    for (int i = 1; i < kBones; ++i)
        bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string((i - 1) / 2) +
                 R"(", "x": 7, "rotation": 20, "shearX": )" + (i % 4 ? "0" : "15") + "}";
    auto data = makeData(R"({"bones": )" + bones + "]}");
    ASSERT_TRUE(data);

    std::mt19937 random(7);
    auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    std::vector<KeyCurve> curves = {
        {KeyCurve::Bezier, 0.25f, 0, 0.75f, 1},
        {KeyCurve::Bezier, 0.25f, 0, 0.75f, 0.999f},
        {KeyCurve::Bezier, 0.42f, 0, 0.58f, 1},
        {KeyCurve::Bezier, -0.0f, 0, 0.58f, 1},
        {KeyCurve::Bezier, 0.0f, 0, 0.58f, 1},
        {KeyCurve::Bezier, 1, 0, 0, 1},
        {KeyCurve::Bezier, 0, 1, 0, 1},
        {KeyCurve::Bezier, 0.9f, -0.4f, 0.1f, 1.6f},
        {KeyCurve::Linear},
        {KeyCurve::Stepped},
    };
    for (int i = 0; i < 20; ++i)
        curves.push_back({KeyCurve::Bezier, uniform(0, 1), uniform(-1, 2), uniform(0, 1), uniform(-1, 2)});

    std::vector<std::unique_ptr<Timeline>> timelines;
    const float shared[] = {0, 0.25f, 0.5f, 0.5f, 0.8f, 1.2f};
    for (int b = 0; b < kBones; ++b) {
        for (BoneProperty property :
             {BoneProperty::Rotate, BoneProperty::Translate, BoneProperty::Scale, BoneProperty::Shear}) {
            auto timeline = std::make_unique<BoneTimeline>(property, b);
            float time = 0;
            for (size_t k = 0; k < 6; ++k) {
                // Most bones keyed at the same times; every third on times of its own.
                time = b % 3 ? shared[k] : time + uniform(0, 0.3f);
                float values[2] = {uniform(-200, 200), uniform(-3, 3)};
                const KeyCurve& curve = b % 2 ? curves[(k + size_t(b) / 4) % curves.size()]
                                              : curves[size_t(random() % curves.size())];
                timeline->addKey(time, values, curve);
            }
            timelines.push_back(std::move(timeline));
        }
    }
    SkeletonAnimation animation("mixed", 1.2f, std::move(timelines), size_t(kBones));

    std::vector<float> times;
    for (int i = 0; i <= 80; ++i) times.push_back(float(i) / 60);
    for (int i = 0; i < 200; ++i) times.push_back(uniform(-0.1f, 1.5f));
    for (float alpha : {1.0f, 0.3f}) {
        Skeleton pass(data), alone(data);
        std::vector<uint32_t> hints;
        for (float t : times) {
            animation.apply(pass, -1, t, alpha, true, &hints);
            for (const auto& timeline : animation.getTimelines()) timeline->apply(alone, -1, t, alpha);
            pass.updateWorldTransform();
            alone.updateWorldTransform();
            ASSERT_EQ(poseBits(pass), poseBits(alone)) << "time " << t << " alpha " << alpha;
        }
    }
}

// A world transform gives the bits of the formula with a sine and cosine for each axis, also
// where both axes turn by the same angle (one sine and cosine serve both) and at ±0.
TEST(SkeletonPose, WorldTransformsKeepTheBitsOfTheTwoAxisFormula) {
    struct Local {
        float rotation, shearX, shearY, scaleX, scaleY;
    };
    const Local cases[] = {
        {33.3f, 0, 0, 1.5f, 0.75f}, {-0.0f, -0.0f, 0.0f, 1, 1}, {-0.0f, -0.0f, -0.0f, 2, 1},
        {90, 10, 10, 1, -1},        {12.5f, 0, 7, 1, 1},        {-720.25f, 3, -3, 0.5f, 2},
        {179.99f, 0.01f, 0, 1, 1},  {1e-20f, 0, 0, 1, 1},
    };
    auto data = makeData(R"({"bones": [{"name": "p", "rotation": 27, "scaleX": 1.3, "x": 4, "y": -2},
                                       {"name": "c", "parent": "p", "x": 5, "y": 1}]})");
    ASSERT_TRUE(data);
    for (const Local& l : cases) {
        Skeleton skeleton(data);
        Bone& child = skeleton.getBones()[1];
        child.setRotation(l.rotation), child.setShearX(l.shearX), child.setShearY(l.shearY);
        child.setScale(l.scaleX, l.scaleY);
        skeleton.updateWorldTransform();
        const Bone& p = skeleton.getBones()[0];
        constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
        float rx = (l.rotation + l.shearX) * kDegToRad, ry = (l.rotation + l.shearY) * kDegToRad;
        float la = std::cos(rx) * l.scaleX, lb = std::sin(rx) * l.scaleX;
        float lc = -std::sin(ry) * l.scaleY, ld = std::cos(ry) * l.scaleY;
        const float expected[] = {p.getA() * la + p.getC() * lb, p.getB() * la + p.getD() * lb,
                                  p.getA() * lc + p.getC() * ld, p.getB() * lc + p.getD() * ld};
        const float got[] = {child.getA(), child.getB(), child.getC(), child.getD()};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(bits(got[i]), bits(expected[i])) << "rotation " << l.rotation << " shear " << l.shearX
                                                       << "/" << l.shearY << " component " << i;
    }
}
