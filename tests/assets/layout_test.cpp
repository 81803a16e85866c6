// Every layout of the asset sets, read by the engine's layout reader, against the catalogue's
// node tables: names under the right parents, kinds, child order, counts and start states.
#include <cmath>
#include <string>
#include <vector>

#include "engine/io/AssetPack.h"
#include "engine/io/LayoutReader.h"
#include "engine/scene/Label.h"
#include "engine/scene/LoadingBar.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "tests/assets/PackTest.h"

namespace asset_checks {
namespace {

class LayoutTest : public PackTest {};

std::string where(const std::string& path, const Json& desc) {
    std::string name = desc["name"].is_string() ? desc["name"].get<std::string>()
                                                : "#" + std::to_string(desc.value("index", -1));
    return path + "/" + name;
}

bool hitTested(const Json& desc) {
    std::string role = desc.value("role", "");
    return role.find("getIsClick") != std::string::npos || role.find("hit by") != std::string::npos ||
           role.find("touch target") != std::string::npos;
}

void checkFound(engine::Node* node, const Json& desc, const std::string& path,
                std::vector<std::string>& faults);

// Checks one catalogue node under `parent`; appends every mismatch to `faults`.
void checkNode(engine::Node* parent, const Json& desc, const std::string& path,
               std::vector<std::string>& faults) {
    if (desc.value("certainty", "") == "optional") return;
    const auto& kids = parent->getChildren();
    engine::Node* node = nullptr;
    int index = desc.contains("index") ? desc["index"].get<int>() : -1;
    const std::string byDigit = "first character = digit ";
    const std::string rule = desc.value("name_rule", "");
    if (desc["name"].is_string()) {
        node = parent->getChildByName(desc["name"]);
        if (!node) {
            faults.push_back(where(path, desc) + ": missing under " + (path.empty() ? "the root" : path));
            return;
        }
        if (index >= 0 && (size_t(index) >= kids.size() || kids[size_t(index)] != node))
            faults.push_back(where(path, desc) + ": expected at child index " + std::to_string(index));
    } else if (index < 0 && rule.rfind(byDigit, 0) == 0 && rule.size() == byDigit.size() + 1) {
        // A row for every child whose name begins with the digit.
        bool found = false;
        for (engine::Node* kid : kids)
            if (!kid->getName().empty() && kid->getName()[0] == rule.back()) {
                found = true;
                checkFound(kid, desc, path + "/" + kid->getName(), faults);
            }
        if (!found) faults.push_back(path + ": no child whose name begins with " + rule.back());
        return;
    } else {
        if (index < 0 || size_t(index) >= kids.size()) {
            faults.push_back(where(path, desc) + ": no child at that index");
            return;
        }
        node = kids[size_t(index)];
    }
    checkFound(node, desc, where(path, desc), faults);
}

// Checks a located node against its catalogue row; `at` names it in faults.
void checkFound(engine::Node* node, const Json& desc, const std::string& at,
                std::vector<std::string>& faults) {
    std::string kind = desc.value("kind", "any");
    bool sized = node->getContentSize().width > 0 && node->getContentSize().height > 0;
    if (kind == "sprite" && !dynamic_cast<engine::Sprite*>(node)) faults.push_back(at + ": must be a Sprite");
    if (kind == "loading bar" && !dynamic_cast<engine::LoadingBar*>(node))
        faults.push_back(at + ": must be a LoadingBar");
    if (kind == "text or sprite" && !dynamic_cast<engine::Sprite*>(node) &&
        !dynamic_cast<engine::Label*>(node))
        faults.push_back(at + ": must be a text or a Sprite");
    if ((kind == "sized node" || kind == "sprite") && !sized)
        faults.push_back(at + ": needs a non-zero content size");
    if (hitTested(desc) && sized) {
        float w = node->getContentSize().width * std::fabs(node->getScaleX());
        float h = node->getContentSize().height * std::fabs(node->getScaleY());
        if (std::min(w, h) < 60)
            faults.push_back(at + ": touch target under 60 frame units (" + std::to_string(int(w)) + " x " +
                             std::to_string(int(h)) + ")");
    }
    if (desc.contains("count") && node->getChildrenCount() != desc["count"].get<size_t>())
        faults.push_back(at + ": expected " + std::to_string(desc["count"].get<int>()) + " children, has " +
                         std::to_string(node->getChildrenCount()));
    std::string state = desc.value("initial_state", "");
    if (state.rfind("HIDDEN", 0) == 0 && node->isVisible()) faults.push_back(at + ": must start hidden");
    if (state == "visible" && !node->isVisible()) faults.push_back(at + ": must start visible");
    if (state == "opacity 255" && node->getOpacity() != 255)
        faults.push_back(at + ": must start at opacity 255");
    for (const auto& child : desc.value("children", Json::array())) checkNode(node, child, at, faults);
}

TEST_P(LayoutTest, MatchesTheCatalogue) {
    const std::string& csb = GetParam().name;
    ASSERT_TRUE(engine::AssetPack::getInstance().exists(csb)) << csb << " is not in the pack";
    const Json& entry = catalogue()["layouts"][csb];
    ASSERT_TRUE(entry.is_object()) << csb << " is not in the catalogue";

    engine::Node* root = engine::LayoutReader::createNodeWithFile(csb);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getContentSize().width, 768) << csb;
    EXPECT_EQ(root->getContentSize().height, 1024) << csb;
    if (entry["root"].get<std::string>().find("NO children") != std::string::npos)
        EXPECT_EQ(root->getChildrenCount(), 0u) << csb << " must be empty";
    else
        EXPECT_GT(root->getChildrenCount(), 0u) << csb << " is empty";

    std::vector<std::string> faults;
    for (const auto& node : entry["nodes"]) checkNode(root, node, "", faults);
    std::string all;
    for (const auto& f : faults) all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << csb << ":" << all;
    EXPECT_TRUE(missing().empty()) << csb << " names assets the pack lacks, first: " << missing().front();
}

INSTANTIATE_TEST_SUITE_P(Sets, LayoutTest, testing::ValuesIn(itemsOf(&AssetSet::layouts)), itemName);

}  // namespace
}  // namespace asset_checks
