// Sprite copies for list icons and drag icons, pictures of a sprite, tints, and the numbers
// in item names.
#include <cctype>
#include <climits>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/LoadingBar.h"
#include "engine/scene/Sprite.h"
#include "game/interaction/GameOther.h"

using namespace engine;

namespace {

// Children with this name are rebuilt as loading bars by both clone methods instead of being
// copied as sprites.
constexpr const char* kEnergyBarName = "nengliangtiao";

// The energy bar restarts empty in the copy.
Node* copyEnergyBar(Node* child) {
    // The bar's picture comes from the source bar's texture file, or from a plain sprite's picture
    // name. Any other node type gives a bar without a picture.
    LoadingBar* bar = nullptr;
    if (auto* source = dynamic_cast<LoadingBar*>(child))
        bar = LoadingBar::create(source->getTextureFile(), source->getTextureResType(), 0);
    else if (auto* picture = dynamic_cast<Sprite*>(child))
        bar = LoadingBar::create(picture->getPictureName(), 0);
    else
        bar = LoadingBar::create();
    bar->setPercent(0);
    // Only position and name are carried over. Scale, anchor, tag and opacity keep the new bar's
    // defaults.
    bar->setPosition(child->getPosition());
    bar->setName(child->getName());
    return bar;
}

// A node that is no sprite, or has no texture, becomes an empty sprite, so its children still have
// a parent in the copy.
Sprite* fromTexture(Node* node) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    Texture2D* texture = sprite ? sprite->getTexture() : nullptr;
    Sprite* copy = texture ? Sprite::createWithTexture(texture) : nullptr;
    return copy ? copy : Sprite::create();
}

Sprite* fromFrame(Node* node) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    SpriteFrame* frame = sprite ? sprite->getSpriteFrame() : nullptr;
    Sprite* copy = frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
    return copy ? copy : Sprite::create();
}

// Opacity, visibility and flips are not included, so callers that need them set them separately.
void copyPlacement(Node* from, Node* to) {
    to->setTag(from->getTag());
    to->setName(from->getName());
    to->setRotation(from->getRotation());
    to->setPosition(from->getPosition());
    to->setAnchorPoint(from->getAnchorPoint());
    to->setScale(from->getScaleX(), from->getScaleY());
    to->setColor(from->getColor());
}

// cloneSprite's children: every child, `levels` deep.
void copyChildrenByTexture(Node* from, Node* to, int levels) {
    // cloneSprite passes 2: children are copied at level 2, grandchildren at level 1, and level 0
    // ends the descent.
    if (levels <= 0) return;
    for (Node* child : from->getChildren()) {
        if (child->getName() == kEnergyBarName) {
            to->addChild(copyEnergyBar(child));
            continue;
        }
        Sprite* copy = fromTexture(child);
        copyPlacement(child, copy);
        copy->setOpacity(child->getOpacity());
        // Hidden children are copied and stay hidden, whereas cloneSpriteFrame leaves them out.
        copy->setVisible(child->isVisible());
        copyChildrenByTexture(child, copy, levels - 1);
        to->addChild(copy);
    }
}

}  // namespace

// Position, tag, colour and visibility of the top sprite are not copied, so the caller has to
// place the result.
Sprite* GameOther::cloneSprite(Sprite* sprite) {
    if (!sprite) return nullptr;
    Sprite* copy = fromTexture(sprite);
    copy->setRotation(sprite->getRotation());
    copy->setFlippedX(sprite->isFlippedX());
    copy->setFlippedY(sprite->isFlippedY());
    copy->setScale(sprite->getScaleX(), sprite->getScaleY());
    copy->setAnchorPoint(sprite->getAnchorPoint());
    copy->setName(sprite->getName());
    // The whole texture can be larger than the part the source shows, so the source's size is set
    // explicitly.
    copy->setContentSize(sprite->getContentSize());
    copy->setOpacity(sprite->getOpacity());
    copyChildrenByTexture(sprite, copy, 2);
    return copy;
}

Sprite* GameOther::cloneSpriteFrame(Sprite* sprite) {
    if (!sprite) return nullptr;
    Sprite* copy = fromFrame(sprite);
    // Marks the copy as frame-based. If it later becomes a child of a sprite being cloned, the
    // test on child user strings below finds the mark and copies its frame instead of the whole
    // texture.
    copy->setUserString("frame");
    copy->setRotation(sprite->getRotation());
    copy->setFlippedX(sprite->isFlippedX());
    copy->setFlippedY(sprite->isFlippedY());
    copy->setAnchorPoint(sprite->getAnchorPoint());
    copy->setName(sprite->getName());
    copy->setScale(sprite->getScale());
    for (Node* child : sprite->getChildren()) {
        if (!child->isVisible()) continue;
        if (child->getName() == kEnergyBarName) {
            copy->addChild(copyEnergyBar(child));
            continue;
        }
        // Any user string containing "frame" counts, not just an exact match.
        const bool framed = child->getUserString().find("frame") != std::string::npos;
        Sprite* first = framed ? fromFrame(child) : fromTexture(child);
        if (framed) first->setUserString("frame");
        copyPlacement(child, first);
        for (Node* grandchild : child->getChildren()) {
            if (!grandchild->isVisible()) continue;
            Sprite* second = fromTexture(grandchild);
            copyPlacement(grandchild, second);
            if (auto* source = dynamic_cast<Sprite*>(grandchild)) second->setFlippedX(source->isFlippedX());
            first->addChild(second);
        }
        copy->addChild(first);
    }
    return copy;
}

// Draws a fresh sprite with the same frame, so the source's own rotation, scale, flips and tint do
// not reach the image.
Image* GameOther::createImageFromSprite(Sprite* sprite) {
    SpriteFrame* frame = sprite ? sprite->getSpriteFrame() : nullptr;
    if (!frame) {
        log("GameOther", "createImageFromSprite: no picture to draw");
        return nullptr;
    }
    Sprite* shown = Sprite::createWithSpriteFrame(frame);
    if (!shown) return nullptr;
    // With anchor and position both zero, the picture's lower left corner falls on the target's
    // origin and fills it from there.
    shown->setAnchorPoint(Vec2::ZERO);
    shown->setPosition(Vec2::ZERO);
    const Size size = sprite->getContentSize();
    // Fractions are cut off: 100.7 × 50.2 gives a 100 × 50 target, and a side below 1 becomes 0.
    RenderTexture* target = RenderTexture::create(float(int(size.width)), float(int(size.height)));
    if (!target) return nullptr;
    target->begin();
    target->visit(shown);
    target->end();
    return target->newImage();
}

void GameOther::setGray(Node* node) {
    if (node) node->setColor(Color3B::GRAY);
}

void GameOther::setWhite(Node* node) {
    if (node) node->setColor(Color3B::WHITE);
}

// Only the prefix's length is used; its letters are not compared with the text. For "lipstick12"
// and "lipstick" reading starts at index 8, then skips spaces and accepts one sign, so "lipstick
// -3" gives -3.
int GameOther::getStrNumber(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return 0;
    size_t i = prefix.size();
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so `value` stays far below the long long limit however many
        // digits follow. For negatives, 2147483648 already exceeds INT_MAX and returns INT_MIN,
        // which is exactly its value.
        if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
    }
    return int(negative ? -value : value);
}
