// Every layout of the asset sets, read by the engine's layout reader, against the catalogue's
// node tables: names under the right parents, kinds, child order, counts and start states.
#include <cmath>
#include <map>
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

// Loads one layout per parameter into a node tree and walks the catalogue's entries alongside it.
// checkNode resolves each entry to a child of the node found one level up, checks it, then
// recurses into the entry's own children. Mismatches go into one shared list instead of
// assertions, so a single run can report many faults of a layout; a node that can't be found ends
// only its own branch.
class LayoutTest : public PackTest {};

// Builds the label for fault messages, which also serves as the path handed down to the children.
// Path "/panel" with a null name and index 2 gives "/panel/#2". The entry must have a "name" key,
// even a null one, since a const Json can't add it on lookup.
std::string where(const std::string& path, const Json& desc) {
    std::string name = desc["name"].is_string() ? desc["name"].get<std::string>()
                                                : "#" + std::to_string(desc.value("index", -1));
    return path + "/" + name;
}

// The role is prose, so a touchable node is known only by these three phrases; rewording them in
// the catalogue would quietly switch off the touch size check.
bool hitTested(const Json& desc) {
    std::string role = desc.value("role", "");
    return role.find("getIsClick") != std::string::npos || role.find("hit by") != std::string::npos ||
           role.find("touch target") != std::string::npos;
}

// Whether a free child name follows the catalogue's rule for it.
bool followsRule(const std::string& name, const std::string& rule) {
    // Without this an unnamed child would meet the underscore rule, because name[0] of an empty
    // string is the null character.
    if (name.empty()) return false;
    if (rule == "any name not beginning with \"_\"") return name[0] != '_';
    const std::string digit = "first character = digit ";
    // Exactly one character may follow the prefix: "first character = digit 3" accepts "3_star".
    // Any other rule text falls through to false, so its entry is reported as having no child.
    if (rule.rfind(digit, 0) == 0 && rule.size() == digit.size() + 1) return name[0] == rule.back();
    return false;
}

// The `nth` child (from 0) whose name follows `rule`, or null.
engine::Node* ruledChild(engine::Node* parent, const std::string& rule, int nth) {
    // nth drops only on a match, thanks to the short-circuit: with nth 1 the first match lowers it
    // to 0 and the second is returned.
    for (engine::Node* child : parent->getChildren())
        if (followsRule(child->getName(), rule) && nth-- == 0) return child;
    return nullptr;
}

// Checks one catalogue node under `parent`; appends every mismatch to `faults`. Entries with
// a free name are matched by their rule: the k-th entry of a rule (`ruled`) is the k-th child
// following it.
void checkNode(engine::Node* parent, const Json& desc, const std::string& path,
               std::vector<std::string>& faults, int ruled = 0) {
    // An optional entry is skipped with its whole subtree, yet the caller has already counted it
    // for its rule.
    if (desc.value("certainty", "") == "optional") return;
    const auto& kids = parent->getChildren();
    engine::Node* node = nullptr;
    int index = desc.contains("index") ? desc["index"].get<int>() : -1;
    if (desc["name"].is_string()) {
        node = parent->getChildByName(desc["name"]);
        if (!node) {
            faults.push_back(where(path, desc) + ": missing under " + (path.empty() ? "the root" : path));
            return;
        }
        // A wrong position is a fault but not a stop: the node found by name still goes through
        // the checks below.
        if (index >= 0 && (size_t(index) >= kids.size() || kids[size_t(index)] != node))
            faults.push_back(where(path, desc) + ": expected at child index " + std::to_string(index));
    } else if (desc.contains("name_rule") && index < 0) {
        const std::string rule = desc["name_rule"].get<std::string>();
        node = ruledChild(parent, rule, ruled);
        if (!node) {
            faults.push_back(where(path, desc) + ": no child (number " + std::to_string(ruled + 1) +
                             ") whose name follows the rule " + rule);
            return;
        }
    } else {
        // Here the index alone can find the node; an absent one is -1 and fails too.
        if (index < 0 || size_t(index) >= kids.size()) {
            faults.push_back(where(path, desc) + ": no child at that index");
            return;
        }
        node = kids[size_t(index)];
    }
    std::string kind = desc.value("kind", "any");
    bool sized = node->getContentSize().width > 0 && node->getContentSize().height > 0;
    if (kind == "sprite" && !dynamic_cast<engine::Sprite*>(node))
        faults.push_back(where(path, desc) + ": must be a Sprite");
    if (kind == "loading bar" && !dynamic_cast<engine::LoadingBar*>(node))
        faults.push_back(where(path, desc) + ": must be a LoadingBar");
    if (kind == "text or sprite" && !dynamic_cast<engine::Sprite*>(node) &&
        !dynamic_cast<engine::Label*>(node))
        faults.push_back(where(path, desc) + ": must be a text or a Sprite");
    if ((kind == "sized node" || kind == "sprite") && !sized)
        faults.push_back(where(path, desc) + ": needs a non-zero content size");
    if (hitTested(desc) && sized) {
        // Mirrored nodes have a negative scale, hence fabs. Only the node's own scale counts:
        // width 100 at -0.5 gives 50, which is a fault.
        float w = node->getContentSize().width * std::fabs(node->getScaleX());
        float h = node->getContentSize().height * std::fabs(node->getScaleY());
        if (std::min(w, h) < 60)
            faults.push_back(where(path, desc) + ": touch target under 60 frame units (" +
                             std::to_string(int(w)) + " x " + std::to_string(int(h)) + ")");
    }
    if (desc.contains("count") && node->getChildrenCount() != desc["count"].get<size_t>())
        faults.push_back(where(path, desc) + ": expected " + std::to_string(desc["count"].get<int>()) +
                         " children, has " + std::to_string(node->getChildrenCount()));
    std::string state = desc.value("initial_state", "");
    // Tested as a prefix, so more text may follow HIDDEN; the other two states must match whole.
    if (state.rfind("HIDDEN", 0) == 0 && node->isVisible())
        faults.push_back(where(path, desc) + ": must start hidden");
    if (state == "visible" && !node->isVisible())
        faults.push_back(where(path, desc) + ": must start visible");
    if (state == "opacity 255" && node->getOpacity() != 255)
        faults.push_back(where(path, desc) + ": must start at opacity 255");
    // Counts entries per rule among these siblings: two with the same rule get 0 and 1, and so
    // match the first and second fitting child.
    std::map<std::string, int> rules;
    for (const auto& child : desc.value("children", Json::array()))
        checkNode(node, child, where(path, desc), faults,
                  child.contains("name_rule") ? rules[child["name_rule"].get<std::string>()]++ : 0);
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
    // The streamed message is evaluated only on failure, so front() isn't called on an empty list.
    EXPECT_TRUE(missing().empty()) << csb << " names assets the pack lacks, first: " << missing().front();
}

INSTANTIATE_TEST_SUITE_P(Sets, LayoutTest, testing::ValuesIn(itemsOf(&AssetSet::layouts)), itemName);

}  // namespace
}  // namespace asset_checks
