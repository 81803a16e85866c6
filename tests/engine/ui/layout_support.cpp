/*
 * Puts files into a temporary pack folder and compares two node trees property by property. The
 * comparison checks a pair of nodes, then what belongs to sprites, bars and labels, and then calls
 * itself for the children in order. Differences are reported through gtest rather than returned,
 * with a path that grows at each level and tells which node is meant.
 */
#include "tests/engine/ui/layout_support.h"

#include <fstream>

#include "engine/scene/Label.h"
#include "engine/scene/LoadingBar.h"

using namespace engine;

namespace layout_test {

// Missing parent folders are created, so relative may contain subfolders, as in
// layouts/guanka1_ui.json.
void TempFolder::write(const std::string& relative, const std::string& text) const {
    std::filesystem::path file = path / relative;
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary and closes at the end of this statement, so the text has been
    // written out when write returns.
    std::ofstream(file, std::ios::binary) << text;
}

// Floats are compared exactly, since the format has to keep them without rounding. expected must
// not be null. A failed ASSERT ends just the call for this node and its subtree, so siblings are
// still compared.
void expectSameTree(const Node* expected, const Node* actual, const std::string& path) {
    ASSERT_NE(actual, nullptr) << path;
    SCOPED_TRACE(path);
    EXPECT_STREQ(expected->getTypeName(), actual->getTypeName());
    EXPECT_EQ(expected->getName(), actual->getName());
    EXPECT_EQ(expected->getTag(), actual->getTag());
    EXPECT_EQ(expected->getPosition(), actual->getPosition());
    EXPECT_EQ(expected->getAnchorPoint(), actual->getAnchorPoint());
    EXPECT_EQ(expected->getContentSize(), actual->getContentSize());
    EXPECT_EQ(expected->getScaleX(), actual->getScaleX());
    EXPECT_EQ(expected->getScaleY(), actual->getScaleY());
    EXPECT_EQ(expected->getRotation(), actual->getRotation());
    EXPECT_EQ(expected->getSkewX(), actual->getSkewX());
    EXPECT_EQ(expected->getSkewY(), actual->getSkewY());
    EXPECT_EQ(expected->getLocalZOrder(), actual->getLocalZOrder());
    EXPECT_EQ(expected->isVisible(), actual->isVisible());
    EXPECT_EQ(expected->getOpacity(), actual->getOpacity());
    EXPECT_EQ(expected->getColor(), actual->getColor());
    EXPECT_EQ(expected->getUserInt(), actual->getUserInt());
    EXPECT_EQ(expected->getUserFloat(), actual->getUserFloat());
    EXPECT_EQ(expected->getUserString(), actual->getUserString());
    if (auto* e = dynamic_cast<const Sprite*>(expected)) {
        auto* a = dynamic_cast<const Sprite*>(actual);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(e->getPictureName(), a->getPictureName());
        // Compares pointers: both sprites must share one cached texture, so the caches must not be
        // emptied between building and reading.
        EXPECT_EQ(e->getTexture(), a->getTexture());
        EXPECT_EQ(e->getTextureRect(), a->getTextureRect());
        EXPECT_EQ(e->isFlippedX(), a->isFlippedX());
        EXPECT_EQ(e->isFlippedY(), a->isFlippedY());
    }
    if (auto* e = dynamic_cast<const LoadingBar*>(expected)) {
        auto* a = dynamic_cast<const LoadingBar*>(actual);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(e->getTextureFile(), a->getTextureFile());
        EXPECT_EQ(e->getTextureResType(), a->getTextureResType());
        EXPECT_EQ(e->getPercent(), a->getPercent());
        EXPECT_EQ(e->getDirection(), a->getDirection());
    }
    if (auto* e = dynamic_cast<const Label*>(expected)) {
        auto* a = dynamic_cast<const Label*>(actual);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(e->getString(), a->getString());
        EXPECT_EQ(e->getSystemFontSize(), a->getSystemFontSize());
    }
    // Stops here on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(expected->getChildrenCount(), actual->getChildrenCount());
    for (size_t i = 0; i < expected->getChildrenCount(); ++i) {
        const Node* e = expected->getChildren()[i];
        expectSameTree(e, actual->getChildren()[i],
                       path + "/" + e->getName() + "[" + std::to_string(i) + "]");
    }
}

}  // namespace layout_test
