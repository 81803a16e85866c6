// Part replacement on the game's skeleton node, and the looping skeletons rooms place.
#include "engine/skeleton/SkeletonJson.h"
#include "game/interaction/SpineNode.h"
#include "tests/game/lists_support.h"

using namespace engine;
using lists_test::ListsTest;

namespace {

// Every attachment carries its skin in x (1 for pifu1 …, 9 for default) and its name's kind
// in y (0 "hat", 1 "cap"), so the tests can tell which one a slot shows. pifu1 lists the
// hat's "cap" before its "hat"; pifu3 has no shoe.
const char* kJson = R"({
  "bones": [{"name": "root"}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"},
            {"name": "hat", "bone": "root", "attachment": "hat"},
            {"name": "shoe", "bone": "root", "attachment": "shoe"}],
  "skins": [
    {"name": "default", "attachments": [{"slot": "body", "name": "body", "x": 9}]},
    {"name": "pifu1", "attachments": [{"slot": "hat", "name": "cap", "x": 1, "y": 1},
                                      {"slot": "hat", "name": "hat", "x": 1},
                                      {"slot": "shoe", "name": "shoe", "x": 1}]},
    {"name": "pifu2", "attachments": [{"slot": "hat", "name": "hat", "x": 2},
                                      {"slot": "hat", "name": "cap", "x": 2, "y": 1},
                                      {"slot": "shoe", "name": "shoe", "x": 2}]},
    {"name": "pifu3", "attachments": [{"slot": "hat", "name": "hat", "x": 3}]}
  ],
  "animations": [
    {"name": "daiji", "duration": 1},
    {"name": "blink", "duration": 0.25}
  ]})";

// "skin.kind" of what the slot shows, "-" for nothing.
std::string shown(SpineNode* node, const char* slot) {
    const Slot* s = node->getSkeleton()->findSlot(slot);
    auto* region = s ? static_cast<const RegionAttachment*>(s->getAttachment()) : nullptr;
    if (!region) return "-";
    return std::to_string(int(region->x)) + "." + std::to_string(int(region->y));
}

std::string pose(SpineNode* node) {
    return shown(node, "body") + " " + shown(node, "hat") + " " + shown(node, "shoe");
}

class SpinePartsTest : public ListsTest {
protected:
    SpineNode* make(const char* currentSkin) {
        auto data = readSkeletonJson(kJson, nullptr, 1, "girl");
        EXPECT_TRUE(data);
        SpineNode* node = SpineNode::createWithData(data);
        if (*currentSkin) {
            EXPECT_TRUE(node->setSkin(currentSkin));
        }
        return node;
    }
};

}  // namespace

TEST_F(SpinePartsTest, ReplacementPartsTable) {
    struct Case {
        const char* currentSkin;
        const char* skin;
        const char* slot;
        bool answer;
        const char* after;  // body hat shoe
    };
    const Case cases[] = {
        // No current skin: slots show their setup attachment (only the body has one).
        {"", "", "hat", false, "9.0 - -"},
        {"", "pifu9", "hat", false, "9.0 - -"},
        {"", "pifu2", "wing", false, "9.0 - -"},
        {"", "pifu2", "hat", true, "9.0 2.0 -"},  // the setup name "hat" in pifu2
        {"", "pifu3", "shoe", true, "9.0 - -"},   // pifu3 has no shoe: unchanged, still true
        // With pifu1 on, the hat shows pifu1's "hat" but pifu1 lists "cap" first.
        {"pifu1", "", "hat", false, "9.0 1.0 1.0"},
        {"pifu1", "pifu9", "hat", false, "9.0 1.0 1.0"},
        {"pifu1", "pifu2", "wing", false, "9.0 1.0 1.0"},
        {"pifu1", "pifu2", "body", false, "9.0 1.0 1.0"},  // the current skin has no body entry
        {"pifu1", "pifu2", "hat", true, "9.0 2.1 1.0"},
        {"pifu1", "pifu2", "shoe", true, "9.0 1.0 2.0"},
        {"pifu1", "pifu3", "shoe", true, "9.0 1.0 1.0"},
        {"pifu3", "pifu2", "hat", true, "9.0 2.0 -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("current '") + c.currentSkin + "' skin '" + c.skin + "' slot " + c.slot);
        testing_support::QuietLog quiet;
        SpineNode* node = make(c.currentSkin);
        EXPECT_EQ(node->replacementParts(c.skin, c.slot), c.answer);
        EXPECT_EQ(pose(node), c.after);
        EXPECT_EQ(node->getSkinName(), c.currentSkin);  // the current skin never changes
    }
}

TEST_F(SpinePartsTest, ReplacedPartGivesWayToTheNextSkinChange) {
    SpineNode* node = make("pifu1");
    ASSERT_TRUE(node->replacementParts("pifu2", "shoe"));
    EXPECT_EQ(pose(node), "9.0 1.0 2.0");
    node->setSkin("pifu3");
    EXPECT_EQ(shown(node, "hat"), "3.0");
}

TEST_F(SpinePartsTest, ReplacementOverSeveralSlots) {
    struct Case {
        std::vector<std::string> slots;
        bool answer;
        const char* after;
    };
    const Case cases[] = {
        {{}, false, "9.0 1.0 1.0"},
        {{"hat", "shoe"}, true, "9.0 2.1 2.0"},
        {{"shoe", "wing"}, false, "9.0 1.0 2.0"},  // the last answer counts
        {{"wing", "shoe"}, true, "9.0 1.0 2.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        testing_support::QuietLog quiet;
        SpineNode* node = make("pifu1");
        EXPECT_EQ(GameOther::replacementParts(node, "pifu2", c.slots), c.answer);
        EXPECT_EQ(pose(node), c.after);
    }
    EXPECT_FALSE(GameOther::replacementParts(nullptr, "pifu2", {"hat"}));
}

TEST_F(SpinePartsTest, FlipsAreTheSkeletons) {
    SpineNode* node = make("");
    node->setFlippedX(true);
    EXPECT_TRUE(node->isFlippedX());
    EXPECT_TRUE(node->getSkeleton()->getFlipX());
    EXPECT_FALSE(node->isFlippedY());
    node->setFlippedY(true);
    EXPECT_TRUE(node->getSkeleton()->getFlipY());
}

TEST_F(SpinePartsTest, CreatedFromFilesOrFromAnEmptyName) {
    pack.text("girl.json", kJson);
    pack.text("girl.atlas", R"({"pages": []})");
    SpineNode* fromFiles = SpineNode::createWithFile("girl.json", "girl.atlas", 1);
    ASSERT_NE(fromFiles, nullptr);
    EXPECT_FALSE(fromFiles->isEmpty());
    EXPECT_TRUE(fromFiles->replacementParts("pifu2", "body"));  // no skin: the setup "body"

    testing_support::QuietLog quiet;
    SpineNode* missing = SpineNode::createWithFile("nobody.json", "nobody.atlas", 1);
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->isEmpty());
    EXPECT_FALSE(missing->replacementParts("pifu2", "hat"));
}

TEST_F(SpinePartsTest, CreateSkeletonFallsBackToItsLoop) {
    pack.text("girl.json", kJson);
    pack.text("girl.atlas", R"({"pages": []})");
    SpineNode* node = GameOther::create_skeleton(h.scene(), "girl", "daiji", Vec2(300, 400));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), h.scene());
    EXPECT_EQ(node->getPosition(), Vec2(300, 400));
    EXPECT_EQ(node->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(node->getAnimationName(0), "daiji");
    EXPECT_TRUE(node->getCurrent(0)->getLoop());

    h.seconds(0.5f);
    node->setAnimation(0, "blink", false);
    h.seconds(0.1f);
    EXPECT_EQ(node->getAnimationName(0), "blink");
    h.seconds(0.3f);
    EXPECT_EQ(node->getAnimationName(0), "daiji");
    EXPECT_TRUE(node->getCurrent(0)->getLoop());
    h.seconds(3.0f);  // the loop goes on through its own completions
    EXPECT_EQ(node->getAnimationName(0), "daiji");
}
