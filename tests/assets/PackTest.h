#pragma once
// Shared by the pack checks: the catalogue, the (set, name) items the tests run over, and a
// fixture that points the asset pack at the built pack.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/assets/AssetSets.h"
#include "tests/support/Harness.h"

namespace asset_checks {

using Json = nlohmann::json;

// tests/assets/asset-catalogue.json: the names, kinds, counts and constraints of the assets
// the game reads.
const Json& catalogue();

struct Item {
    std::string set, name;
};
inline void PrintTo(const Item& item, std::ostream* os) {
    *os << item.set << ": " << item.name;
}
std::vector<Item> itemsOf(std::vector<std::string> AssetSet::*member);
// The sets' pictures with their families expanded from the catalogue.
std::vector<Item> pictureItems();
std::string itemName(const testing::TestParamInfo<Item>& info);

class PackTest : public testing::TestWithParam<Item> {
protected:
    void SetUp() override;
    void TearDown() override;
    // The names the engine failed to find since SetUp.
    std::vector<std::string> missing() const;

    std::unique_ptr<testing_support::Harness> harness;
};

}  // namespace asset_checks
