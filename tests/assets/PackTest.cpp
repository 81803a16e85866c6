/*
 * Turns the asset sets into flat lists of test items and gives each test a freshly rooted asset
 * pack. Picture families are resolved through the catalogue, which is parsed once and then shared.
 */
#include "tests/assets/PackTest.h"

#include <fstream>
#include <set>

#include "engine/core/Log.h"
#include "engine/io/AssetPack.h"

namespace asset_checks {

const Json& catalogue() {
    static const Json data = [] {
        std::ifstream in(AMBER_SOURCE_DIR "/tests/assets/asset-catalogue.json");
        // With exceptions off, a missing or malformed catalogue gives a discarded value instead of
        // throwing.
        return Json::parse(in, nullptr, false);
    }();
    return data;
}

std::vector<Item> itemsOf(std::vector<std::string> AssetSet::*member) {
    std::vector<Item> out;
    for (const auto& set : assetSets())
        for (const auto& name : set.*member) out.push_back({set.name, name});
    return out;
}

std::vector<Item> pictureItems() {
    std::vector<Item> out = itemsOf(&AssetSet::pictures);
    std::set<std::string> seen;
    for (const auto& i : out) seen.insert(i.name);
    for (const auto& set : assetSets())
        for (const auto& family : set.pictureFamilies)
            for (const auto& p : catalogue()["pictures"]) {
                std::string file = p["file"];
                if (p["family"] != family ||
                    p["role"].get<std::string>().find("atlas page") != std::string::npos)
                    continue;
                // A picture already listed by name or by an earlier family is skipped, so it is
                // tested once, under the first set that claims it.
                if (seen.insert(file).second) out.push_back({set.name, file});
            }
    return out;
}

// Test names allow only letters, digits and underscores: "null.csb" of "shell" at index 0 becomes
// "shell_null_csb_0". The index keeps names apart that differ only in replaced characters.
std::string itemName(const testing::TestParamInfo<Item>& info) {
    std::string out = info.param.set + "_";
    for (char c : info.param.name) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out + "_" + std::to_string(info.index);
}

void PackTest::SetUp() {
    harness = std::make_unique<testing_support::Harness>();
    ASSERT_TRUE(engine::AssetPack::getInstance().setRoot(AMBER_PACK_DIR)) << "no pack at " AMBER_PACK_DIR;
    engine::MissingAssets::getInstance().clear();
}

void PackTest::TearDown() {
    engine::AssetPack::getInstance().clear();
    engine::MissingAssets::getInstance().clear();
    harness.reset();
}

std::vector<std::string> PackTest::missing() const {
    return engine::MissingAssets::getInstance().names();
}

}  // namespace asset_checks
