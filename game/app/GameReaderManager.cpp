/*
 * Turns a layout file into a placed root node: the file is loaded, scaled by mode against the
 * window size, then positioned using the scale that resulted. Placement therefore depends on
 * scaling having been done first. The lookups search one level of children by name.
 */
#include "game/app/GameReaderManager.h"

#include "engine/io/LayoutReader.h"
#include "engine/runtime/Director.h"
#include "game/interaction/GameOther.h"

using namespace engine;

Node* GameReader::getNodeFile(const std::string& fileName) { return LayoutReader::createNodeWithFile(fileName); }

Node* GameReaderManager::getNodeReaderFile(const std::string& fileName, const std::string& anchorName, int scaleMode) {
    Node* root = GameReader::getNodeFile(fileName);
    Size win = Director::getInstance()->getWinSize();
    float w = win.width, h = win.height;
    switch (scaleMode) {
        case 0: root->setScale(GameOther::getWindowSmallScale()); break;
        case 1: root->setScale(GameOther::getWindowBigScale()); break;
        case 2: root->setScale(w / 768); break;
        // The factor is exactly 1/1024, so a window 1280 high gives a scale of 1.25.
        case 3: root->setScale(h * 0.0009765625f); break;
        case 4: root->setScale(w / 768, h / 1024); break;
        default: break;
    }
    // Read back from the root, so an unlisted mode is placed with the scale the layout was loaded
    // with.
    float sx = root->getScaleX(), sy = root->getScaleY();
    if (anchorName == "center") {
        root->setAnchorPoint(Vec2(0.5f, 0.5f));
        root->setPosition(w * 0.5f, h * 0.5f);
    } else if (anchorName == "bottom") {
        root->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The anchor is the middle, so half the scaled design height puts the bottom edge at 0: at
        // scale 1.25 the centre is at 640.
        root->setPosition(w * 0.5f, sy * 512);
    } else if (anchorName == "bottom_left") {
        root->setPosition(0, 0);
    } else if (anchorName == "bottom_right") {
        // The offset is the window width left over by the scaled frame: 1000 wide at scale 1 gives
        // x = 232. It turns negative when the frame is wider than the window, which keeps the
        // right edges aligned.
        root->setPosition(w - sx * 768, 0);
    } else if (anchorName == "right_center") {
        root->setPosition(w - sx * 768, (h - sy * 1024) * 0.5f);
    } else if (anchorName == "left_center") {
        root->setPosition(0, (h - sy * 1024) * 0.5f);
    }
    return root;
}

Node* GameReaderManager::getNodeFromParent(Node* parent, const std::string& name) {
    if (!parent) return nullptr;
    // With duplicate names the first child in the list wins, and grandchildren are not searched.
    for (Node* child : parent->getChildren())
        if (child->getName() == name) return child;
    return nullptr;
}

Sprite* GameReaderManager::getSpriteFromParent(Node* parent, const std::string& name) {
    // A null from the lookup passes through the cast as null, so missing and not a sprite look the
    // same to the caller.
    return dynamic_cast<Sprite*>(getNodeFromParent(parent, name));
}
