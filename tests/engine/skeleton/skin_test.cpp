// Skins: what each slot shows after a skin change, lookups through the default skin, and the
// skin order that part replacement walks.
#include <gtest/gtest.h>

#include "engine/skeleton/Skeleton.h"
#include "tests/engine/skeleton/skeleton_support.h"

using namespace engine;
using skeleton_test::makeData;

namespace {

// pifu1 and pifu2 list the same (slot, name) pairs in different orders; the hat slot has two
// entries in each. pifu3 only has a hat.
const char* kJson = R"({
  "bones": [{"name": "root"}],
  "slots": [{"name": "hat", "bone": "root", "attachment": "hat"},
            {"name": "shirt", "bone": "root", "attachment": "shirt"},
            {"name": "eye", "bone": "root", "attachment": "eye"}],
  "skins": [
    {"name": "default", "attachments": [{"slot": "eye", "name": "eye"}, {"slot": "shirt", "name": "shirt", "x": 99}]},
    {"name": "pifu1", "attachments": [{"slot": "hat", "name": "hat", "x": 1}, {"slot": "hat", "name": "cap", "x": 1},
                                      {"slot": "shirt", "name": "shirt", "x": 1}]},
    {"name": "pifu2", "attachments": [{"slot": "shirt", "name": "shirt", "x": 2}, {"slot": "hat", "name": "cap", "x": 2},
                                      {"slot": "hat", "name": "hat", "x": 2}]},
    {"name": "pifu3", "attachments": [{"slot": "hat", "name": "hat", "x": 3}]}
  ]})";

// Which skin an attachment belongs to, by its x (default 99 / 0).
float origin(const Slot& slot) {
    auto* region = static_cast<const RegionAttachment*>(slot.getAttachment());
    return region ? region->x : -1;
}

class SkinTest : public ::testing::Test {
protected:
    Slot& slot(int i) { return skeleton.getSlots()[size_t(i)]; }
    std::shared_ptr<const SkeletonData> data = makeData(kJson);
    Skeleton skeleton{data};
};

}  // namespace

TEST_F(SkinTest, WithoutASkinSlotsShowTheirSetupAttachmentFromTheDefaultSkin) {
    EXPECT_EQ(skeleton.getSkin(), nullptr);
    EXPECT_EQ(slot(0).getAttachment(), nullptr);  // no skin has a hat yet
    EXPECT_EQ(origin(slot(1)), 99);
    EXPECT_EQ(slot(2).getAttachment()->getName(), "eye");
}

TEST_F(SkinTest, FirstSkinGivesEverySlotItsSetupNameThenTheDefaultSkin) {
    ASSERT_TRUE(skeleton.setSkin("pifu1"));
    EXPECT_EQ(origin(slot(0)), 1);
    EXPECT_EQ(slot(0).getAttachment()->getName(), "hat");
    EXPECT_EQ(origin(slot(1)), 1);  // the skin wins over the default skin
    EXPECT_EQ(slot(2).getAttachment()->getName(), "eye");
}

TEST_F(SkinTest, SwitchingSkinsSwapsOnlyWhatCameFromTheOldOrTheDefaultSkin) {
    skeleton.setSkin("pifu1");
    skeleton.setAttachment("hat", "cap");  // still from pifu1
    skeleton.setSkin("pifu2");
    EXPECT_EQ(slot(0).getAttachment()->getName(), "cap");
    EXPECT_EQ(origin(slot(0)), 2);
    EXPECT_EQ(origin(slot(1)), 2);
    EXPECT_EQ(slot(2).getAttachment()->getName(), "eye");  // pifu2 has no eye: kept

    // A part copied in from a third skin stays through a skin change.
    slot(0).setAttachment(data->findSkin("pifu3")->getAttachment(0, "hat"));
    skeleton.setSkin("pifu1");
    EXPECT_EQ(origin(slot(0)), 3);
    EXPECT_EQ(origin(slot(1)), 1);

    // The setup pose looks the names up again through the current skin.
    skeleton.setSlotsToSetupPose();
    EXPECT_EQ(origin(slot(0)), 1);
}

TEST_F(SkinTest, UnknownNamesChangeNothingAndAreReported) {
    MissingAssets::getInstance().clear();
    skeleton_test::LogCapture log;
    skeleton.setSkin("pifu1");
    EXPECT_FALSE(skeleton.setSkin("pifu9"));
    EXPECT_EQ(skeleton.getSkin()->getName(), "pifu1");
    EXPECT_FALSE(skeleton.setAttachment("hat", "crown"));
    EXPECT_EQ(slot(0).getAttachment()->getName(), "hat");
    EXPECT_FALSE(skeleton.setAttachment("tail", "hat"));
    EXPECT_EQ(skeleton.findBone("spine"), nullptr);
    EXPECT_EQ(skeleton.findSlot("tail"), nullptr);
    const std::pair<const char*, const char*> reported[] = {{"skin", "test/pifu9"},
                                                            {"attachment", "test/hat/crown"},
                                                            {"slot", "test/tail"},
                                                            {"bone", "test/spine"}};
    for (const auto& [kind, name] : reported)
        EXPECT_TRUE(MissingAssets::getInstance().contains(kind, name)) << name;
    EXPECT_TRUE(skeleton.setAttachment("hat", ""));
    EXPECT_EQ(slot(0).getAttachment(), nullptr);
}

TEST_F(SkinTest, LookupFallsBackToTheDefaultSkin) {
    skeleton.setSkin("pifu3");
    EXPECT_EQ(skeleton.getAttachment(0, "hat"), data->findSkin("pifu3")->getAttachment(0, "hat"));
    EXPECT_EQ(skeleton.getAttachment(1, "shirt"), data->getDefaultSkin()->getAttachment(1, "shirt"));
    EXPECT_EQ(skeleton.getAttachment(0, "cap"), nullptr);
    EXPECT_EQ(skeleton.getAttachment(7, "hat"), nullptr);
}

TEST_F(SkinTest, EntriesKeepTheFilesOrderForThePartReplacementWalk) {
    // Part replacement takes the first entry of the current skin whose slot is named so, and
    // shows the target skin's attachment of that name.
    auto firstEntryName = [&](const Skin& skin, const std::string& slotName) -> std::string {
        for (const Skin::Entry& e : skin.getEntries())
            if (skeleton.getSlots()[size_t(e.slotIndex)].getName() == slotName) return e.name;
        return "";
    };
    EXPECT_EQ(firstEntryName(*data->findSkin("pifu1"), "hat"), "hat");
    EXPECT_EQ(firstEntryName(*data->findSkin("pifu2"), "hat"), "cap");
    std::vector<std::string> order;
    for (const Skin::Entry& e : data->findSkin("pifu2")->getEntries()) order.push_back(e.name);
    EXPECT_EQ(order, (std::vector<std::string>{"shirt", "cap", "hat"}));

    skeleton.setSkin("pifu2");
    const Attachment* shown =
        data->findSkin("pifu1")->getAttachment(0, firstEntryName(*skeleton.getSkin(), "hat"));
    ASSERT_TRUE(shown);
    slot(0).setAttachment(shown);
    EXPECT_EQ(slot(0).getAttachment()->getName(), "cap");
    EXPECT_EQ(origin(slot(0)), 1);
    EXPECT_EQ(skeleton.getSkin()->getName(), "pifu2");  // replacing a part leaves the skin alone
}
