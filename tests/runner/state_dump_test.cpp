/*
 * Checks the JSON that runner::describeNode builds for a plain node and for a SkeletonNode. Each
 * test starts a Harness, hangs its nodes under the running scene and compares fields of the
 * returned object. The skeleton test parses its data from inline text and runs one frame before it
 * takes the dump.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/SkeletonNode.h"
#include "runner/StateDump.h"
#include "tests/support/Harness.h"

using namespace engine;
using Json = nlohmann::json;

TEST(StateDump, ANodesObjectCarriesItsPropertiesAndWorldBox) {
    testing_support::Harness h;
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    h.scene()->addChild(parent);
    Node* child = Node::create();
    child->setName("box");
    child->setTag(9);
    child->setContentSize(Size(10, 20));
    // Half of the 10 × 20 content size puts the anchor at (5, 10), the amounts subtracted in the
    // world box sum below.
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(5, 5);
    child->setColor(Color3B(1, 2, 3));
    child->setUserString("dragged");
    // The second argument is the local z order, which the dump reports as "z".
    parent->addChild(child, 3);
    Json o = runner::describeNode(*child);
    EXPECT_EQ(o["name"], "box");
    EXPECT_EQ(o["tag"], 9);
    EXPECT_EQ(o["z"], 3);
    EXPECT_EQ(o["color"], Json::array({1, 2, 3}));
    EXPECT_EQ(o["userString"], "dragged");
    EXPECT_EQ(o["picture"], nullptr);
    // Anchor at the centre, scaled 2 by the parent: (100 + 2·(5 − 5), 50 + 2·(5 − 10)), 20 × 40.
    EXPECT_EQ(o["world"], Json::array({100, 40, 20, 40}));
    EXPECT_TRUE(o["children"].empty());
    // contains() only looks, whereas operator[] on a non-const Json would insert a null under a
    // missing key.
    EXPECT_FALSE(o.contains("skeleton"));
}

TEST(StateDump, SkeletonNodesAddTheirSkeleton) {
    testing_support::Harness h;
    testing_support::QuietLog quiet;
    const char* text = R"({
        "format": "amber-skeleton", "version": 1,
        "bones": [{"name": "root"}],
        "slots": [{"name": "hat", "bone": "root", "color": "ff000080", "attachment": "cap"},
                  {"name": "shoe", "bone": "root"}],
        "skins": [{"name": "default", "attachments": [{"slot": "hat", "name": "cap", "width": 4, "height": 4}]},
                  {"name": "red", "attachments": [{"slot": "hat", "name": "cap", "path": "cap_red",
                                                   "width": 4, "height": 4}]}],
        "animations": [{"name": "idle", "duration": 1}]
    })";
    auto data = readSkeletonJson(text, nullptr, 1, "doll");
    // ASSERT ends the test on a failed parse, so the lines below never work on null data.
    ASSERT_TRUE(data);
    SkeletonNode* doll = SkeletonNode::createWithData(data);
    ASSERT_NE(doll, nullptr);
    h.scene()->addChild(doll);
    // Both skins fill the slot "hat" under the name "cap", but only "red" gives a path, so the
    // region tells which skin is in use.
    doll->setSkin("red");
    doll->setAnimation(0, "idle", true);
    doll->setTimeScale(0.5f);
    h.frames(1);
    Json s = runner::describeNode(*doll)["skeleton"];
    EXPECT_EQ(s["name"], "doll");
    EXPECT_EQ(s["skin"], "red");
    EXPECT_EQ(s["animation"], "idle");
    EXPECT_FLOAT_EQ(s["timeScale"].get<float>(), 0.5f);
    EXPECT_EQ(s["slots"]["hat"]["attachment"], "cap");
    EXPECT_EQ(s["slots"]["hat"]["region"], "cap_red");  // the skin shows: the name does not
    EXPECT_EQ(s["slots"]["shoe"]["region"], nullptr);
    // Index 3 is alpha: the last byte of "ff000080" is hex 80, so 128 of 255.
    EXPECT_NEAR(s["slots"]["hat"]["color"][3].get<double>(), 128 / 255.0, 1e-6);
    EXPECT_EQ(s["slots"]["shoe"]["attachment"], nullptr);
}
