/*
 * Builds one icon of an item list from layered sprites and switches its look when it is chosen.
 * addFileName or addFadeFileNmae comes first: it adds the picture under a tag and sets the content
 * size. The later calls find the picture and marks again by their tags, and the check mark is
 * placed from that content size.
 */
#include "game/interaction/ListIconMediator.h"

#include "engine/core/Log.h"
#include "game/interaction/DropMediator.h"
#include "game/interaction/GameOther.h"
#include "game/state/GameData.h"

using namespace engine;

namespace {

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

Sprite* namedSprite(const std::string& file) {
    Sprite* sprite = Sprite::create(file);
    sprite->setName(file);
    return sprite;
}

}  // namespace

void ListIconMediator::onEnter() {
    Layer::onEnter();
}

void ListIconMediator::onBeginTouch(Touch*) {}
void ListIconMediator::onMoveTouch(Touch*) {}
void ListIconMediator::onEndTouch(Touch*) {}
void ListIconMediator::onTouchBegan(Touch*) {}
void ListIconMediator::onClick(bool, bool) {}

Sprite* ListIconMediator::getPicture() const {
    return dynamic_cast<Sprite*>(getChildByTag(kPictureTag));
}

// Any badge counts as a lock: addFileName leaves kBadgeTag on every badge except "suo.png", which
// gets kLockTag instead.
bool ListIconMediator::isLocked() const {
    return getChildByTag(kBadgeTag) || getChildByTag(kLockTag);
}

// Adding the anchor offset puts the node's own (0, 0), where addFileName places the picture, on
// point. For an 80x60 icon anchored in the middle the offset is (40, 30).
void ListIconMediator::placeOriginAt(Vec2 point) {
    setPosition(point + getAnchorPointInPoints());
}

// The item's name decides scale and offsets, while the three file names add optional layers.
// Drawing order is plate 1, under image 2, picture and ordinary badge 3, free and lock badges 4.
// The content size is set early and may be replaced twice further down, so the order of the blocks
// matters.
void ListIconMediator::addFileName(Sprite* sprite, const std::string& badge, const std::string& underImage,
                                   const std::string& plate) {
    if (!sprite) {
        log("ListIcon", "no item sprite for the list icon");
        return;
    }
    const std::string name = sprite->getName();
    setFileName(name);
    const bool necklace = contains(name, "privatenecklace");
    const bool make = contains(name, "privateMake");
    const bool bag = contains(name, "privatebag");

    Sprite* picture = necklace ? GameOther::cloneSpriteFrame(sprite) : GameOther::cloneSprite(sprite);
    if (necklace)
        picture->setScale(0.3f);
    else if (make || bag)
        picture->setScale(0.25f);
    addChild(picture, 3, kPictureTag);
    picture->setPosition(Vec2(0, contains(name, "zhuangshitu") ? 10.0f : 0.0f));

    // w and h are unscaled, so the code below multiplies them by sx and sy where the drawn size is
    // needed.
    const float w = picture->getContentSize().width, h = picture->getContentSize().height;
    const float sy = picture->getScaleY(), sx = picture->getScaleX();
    const float extra = DropMediator::_curListType == 3 ? 93.0f : 0.0f;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Size(w * 0.5f * sx + extra, h * sy + 30));

    if (!underImage.empty()) {
        Sprite* under = namedSprite(underImage);
        addChild(under, 2);
        under->setAnchorPoint(Vec2(0.5f, 1.0f));
        under->setPosition(Vec2(0, 60 - h * sy * 0.5f));
    }

    if (!plate.empty()) {
        Sprite* back = namedSprite(plate);
        addChild(back, 1);
        back->setAnchorPoint(Vec2(0.5f, 0.5f));
        const float d = necklace ? -30.0f : (make && !bag) ? 50.0f : 0.0f;
        back->setPosition(Vec2(0, -h * sy * 0.5f + d));
        // For a plain item with a drawn height of 200 and a plate 60 high, the plate sits at y =
        // -100 and the icon becomes 230 high.
        Size size(w, h * sy + back->getContentSize().height * 0.5f - d);
        if (necklace) {
            back->setPosition(Vec2(0, -h * sy * 0.5f + d - 10));
            size = Size(w, h * sy + 30 - d + 40);
        } else if (bag) {
            size = Size(w, h * sy + d + 30);
            back->setPosition(Vec2(0, -size.height * sy * 0.5f - 20));
        } else if (make) {
            size = Size(w, h * sy + d);
            back->setPosition(Vec2(0, -size.height * sy * 0.5f - d + 30));
        }
        setContentSize(size);
    }

    if (!badge.empty()) {
        Sprite* mark = namedSprite(badge);
        addChild(mark, 3, kBadgeTag);
        mark->setAnchorPoint(Vec2(0.5f, 0.5f));
        const float bw = mark->getContentSize().width, bh = mark->getContentSize().height;
        // Resting on the picture's bottom edge.
        mark->setPosition(Vec2(0, -h * 0.5f + bh * 0.5f));
        if (badge == "getfree.png") {
            mark->setLocalZOrder(4);
            mark->setPosition(Vec2(picture->getPositionX(), -h * 0.5f + bh * 0.5f));
            // Refreshed by the reward flow once the video has been watched.
            GameData::getInstance()->listRewardBadges.emplace_back(mark);
        } else if (badge == "suo.png") {
            // Replaces kBadgeTag, so a lock is found only under its own tag.
            mark->setTag(kLockTag);
            mark->setLocalZOrder(4);
            mark->setPosition(Vec2(w * 0.5f - bw * 0.5f, -h * 0.5f + bh * 0.5f));
        }
    }

    const bool plainBadge = badge.empty() || badge == "suo.png" || badge == "getfree.png";
    // An icon without plate, under image or special badge gets the full picture width instead of
    // half: a width of 100 at scale 1 gives 100, not 50, plus the extra 93 for list type 3.
    if (plainBadge && underImage.empty() && plate.empty()) setContentSize(Size(extra + w, h * sy + 30));
}

// Here the content size equals the picture's and the picture sits in its middle, not on the node's
// origin as in addFileName. The optional second image is laid over the same centre.
void ListIconMediator::addFadeFileNmae(const std::string& name, const std::string& second) {
    Sprite* picture = namedSprite(name);
    const Size size = picture->getContentSize();
    setContentSize(size);
    addChild(picture, 3, kPictureTag);
    picture->setAnchorPoint(Vec2(0.5f, 0.5f));
    picture->setPosition(Vec2(size.width / 2, size.height / 2));
    if (second.empty()) return;
    Sprite* over = namedSprite(second);
    addChild(over, 4);
    over->setAnchorPoint(Vec2(0.5f, 0.5f));
    over->setPosition(picture->getPosition());
}

void ListIconMediator::onClickVisi() {
    // Before a picture has been added this does nothing; onClickAlpha and onNoClick behave the
    // same way.
    if (Sprite* picture = getPicture()) picture->setVisible(false);
}

void ListIconMediator::onClickAlpha() {
    if (Sprite* picture = getPicture()) picture->setOpacity(100);
}

// Undoes both onClickVisi and onClickAlpha, so the caller need not know which one was used.
void ListIconMediator::onNoClick() {
    if (Sprite* picture = getPicture()) {
        picture->setVisible(true);
        picture->setOpacity(255);
    }
}

void ListIconMediator::addClickIcon() {
    // A second call would stack marks that noClickIcon removes one at a time.
    noClickIcon();
    Sprite* mark = Sprite::create("dui.png");
    mark->setAnchorPoint(Vec2(1, 0));
    addChild(mark, 100, kCheckTag);
    // Anchored by its lower right corner to that of the icon. The width is read once, so the mark
    // does not follow a later change of the content size.
    mark->setPosition(Vec2(getContentSize().width, 0));
}

void ListIconMediator::noClickIcon() {
    removeChildByTag(kCheckTag);
}
