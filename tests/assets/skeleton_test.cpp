// Every skeleton of the asset sets, read by the engine, against the catalogue: animations with a
// positive duration, skins, slots, bones, part replacement, the attachment kinds and the hit
// boxes the game's hit tests rely on.
#include <cmath>
#include <string>
#include <vector>

#include "engine/io/AssetPack.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonFiles.h"
#include "engine/skeleton/SkeletonNode.h"
#include "tests/assets/PackTest.h"

namespace asset_checks {
namespace {

class SkeletonTest : public PackTest {};

const engine::Attachment* attachmentOf(const engine::SkeletonData& data, const engine::Skin* skin, int slot,
                                       const std::string& name) {
    const engine::Attachment* a = skin ? skin->getAttachment(slot, name) : nullptr;
    if (!a && data.getDefaultSkin()) a = data.getDefaultSkin()->getAttachment(slot, name);
    return a;
}

TEST_P(SkeletonTest, MatchesTheCatalogue) {
    const std::string& name = GetParam().name;
    auto& pack = engine::AssetPack::getInstance();
    for (const char* ext : {".json", ".atlas", ".png"})
        ASSERT_TRUE(pack.exists(name + ext)) << name << ext << " is not in the pack";
    const Json& entry = catalogue()["skeletons"][name];
    ASSERT_TRUE(entry.is_object()) << name << " is not in the catalogue";

    auto data = engine::loadSkeletonData(name + ".json", name + ".atlas", 1.0f);
    ASSERT_TRUE(data) << name << " does not load";

    for (const auto& anim : entry["animations"]) {
        const engine::SkeletonAnimation* a = data->findAnimation(anim);
        EXPECT_TRUE(a) << name << ": no animation " << anim;
        if (a) {
            EXPECT_GT(a->getDuration(), 0) << name << ": animation " << anim << " has no duration";
        }
    }
    for (const auto& skin : entry["skins"]) {
        EXPECT_TRUE(data->findSkin(skin)) << name << ": no skin " << skin;
    }
    for (const auto& slot : entry["slots"]) {
        EXPECT_GE(data->findSlotIndex(slot["name"]), 0) << name << ": no slot " << slot["name"];
    }
    for (const auto& bone : entry["bones"])
        if (bone["name"].is_string()) {
            EXPECT_GE(data->findBoneIndex(bone["name"]), 0) << name << ": no bone " << bone["name"];
        }

    // Part replacement: the current skin's entry for a slot names the attachment every target
    // skin must hold for that slot.
    for (const auto& table : entry["replacement"]) {
        const engine::Skin* current = data->findSkin(table["current_skin"]);
        ASSERT_TRUE(current) << name << ": no skin " << table["current_skin"];
        for (const auto& slotName : table["slots"]) {
            int slot = data->findSlotIndex(slotName);
            if (slot < 0) continue;  // reported above
            std::string attachment;
            for (const auto& e : current->getEntries())
                if (e.slotIndex == slot) attachment = e.name;
            EXPECT_FALSE(attachment.empty())
                << name << ": skin " << table["current_skin"] << " lacks slot " << slotName;
            if (attachment.empty()) continue;
            for (const auto& skinName : table["skins"]) {
                const engine::Skin* skin = data->findSkin(skinName);
                if (skin) {
                    EXPECT_TRUE(skin->getAttachment(slot, attachment))
                        << name << ": skin " << skinName << " lacks " << slotName << "/" << attachment;
                }
            }
        }
    }

    // Slots hit-tested through their attachment need a region (or mesh) in the setup pose.
    std::string initial = entry.value("initial_skin", "");
    const engine::Skin* start = data->findSkin(initial);
    for (const auto& slot : entry["slots"]) {
        if (slot["use"].get<std::string>().find("REGION") == std::string::npos) continue;
        int index = data->findSlotIndex(slot["name"]);
        if (index < 0) continue;
        const auto& setup = data->slots[size_t(index)].attachmentName;
        const engine::Attachment* a = attachmentOf(*data, start, index, setup);
        EXPECT_TRUE(a && (a->getType() == engine::AttachmentType::Region ||
                          a->getType() == engine::AttachmentType::Mesh))
            << name << ": slot " << slot["name"] << " needs a region attachment in the setup pose";
    }

    // Skeleton hit tests use the box (0, 0, w, h) at the origin: the drawing must lie there.
    bool hitBox = false;
    // A probe moved up by 512 units (the tidy-up girl's dress drop) meets a drawing that
    // reaches 512 units below the origin.
    float probeShiftY = 0;
    for (const auto& req : entry["attachment_requirements"]) {
        hitBox = hitBox || req.get<std::string>().find("getIsSkeleton") != std::string::npos;
        if (req.get<std::string>().find("p.y + scaleY x 512") != std::string::npos) probeShiftY = -512;
    }
    engine::SkeletonNode* node = engine::SkeletonNode::createWithData(data);
    ASSERT_NE(node, nullptr);
    if (start) node->setSkin(initial);
    node->update(0);
    engine::Rect bounds = node->getSkeletonBounds();
    EXPECT_GT(bounds.size.width, 0) << name << " draws nothing";
    if (hitBox) {
        EXPECT_GE(std::min(bounds.size.width, bounds.size.height) * 0.5f, 60)
            << name << ": hit box too small at scale 0.5";
        EXPECT_LE(std::fabs(bounds.origin.x), bounds.size.width * 0.2f)
            << name << ": drawing is off the hit box";
        EXPECT_LE(std::fabs(bounds.origin.y - probeShiftY), bounds.size.height * 0.2f)
            << name << ": drawing is off the hit box";
    }
    EXPECT_TRUE(missing().empty()) << name << " names assets the pack lacks, first: " << missing().front();
}

INSTANTIATE_TEST_SUITE_P(Sets, SkeletonTest, testing::ValuesIn(itemsOf(&AssetSet::skeletons)), itemName);

}  // namespace
}  // namespace asset_checks
