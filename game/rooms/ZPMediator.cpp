/*
 * Turns finger travel into rotation of the palette picture, and that rotation into a sector number
 * and a ring index. A touch that begins on "btn" sets the click target, and the move and end
 * handlers then ignore it. One that begins on the palette clears the target, so each move rotates
 * the picture, lets decodeRotation compare the new sector with the stored one, and then tells the
 * room. The handlers look the palette up afresh each time and do without it when it is absent.
 */
#include "game/rooms/ZPMediator.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "game/app/GameReaderManager.h"
#include "game/app/GameSoundManager.h"
#include "game/interaction/GameOther.h"
#include "game/rooms/UI_kongque.h"

using namespace engine;

namespace {
constexpr const char* kTag = "ZPMediator";
constexpr const char* kPaletteName = "tiaoseban_guanka3";
}  // namespace

int ZPMediator::sectorOf(float rotation, int circleNum) {
    if (circleNum < 1 || circleNum > kMaxCircleNum) return 0;
    int step = kMaxCircleNum / circleNum;
    // A whole turn of step × n degrees leaves the sector as it was; reducing by it first keeps
    // the integer conversion defined for a palette turned many times.
    double reduced = std::fmod(double(rotation), double(step * circleNum));
    // With 6 sectors the step is 60: a rotation of -130 gives int(2.17) = 2, and 130 gives -2,
    // which the next line lifts to 4.
    int s = int(-reduced / step) % circleNum;
    return s < 0 ? s + circleNum : s;
}

void ZPMediator::setCircleNum(int n) {
    if (n < 1 || n > kMaxCircleNum) {
        log(kTag, "setCircleNum: %d is not a sector count (1 … %d); keeping %d", n, kMaxCircleNum,
            _circleNum);
        return;
    }
    _circleNum = n;
}

Node* ZPMediator::getPalette() const {
    return GameReaderManager::getNodeFromParent(getUserDataNode(), kPaletteName);
}

void ZPMediator::onEnter() {
    onInit();
    DropMediator::onEnter();
}

void ZPMediator::onExit() {
    DropMediator::onExit();
}

void ZPMediator::onInit() {
    Node* palette = getPalette();
    if (!palette) {
        log(kTag, "the palette layout has no \"%s\"; the wheel does not turn", kPaletteName);
        return;
    }
    // Entering again replaces the holder, so holders do not pile up on the palette.
    if (_iconHolder) _iconHolder->removeFromParent();
    _iconHolder = Node::create();
    _iconHolder->setAnchorPoint(Vec2(0.5f, 0.5f));
    Size size = palette->getContentSize();
    _iconHolder->setPosition(size.width / 2, size.height / 2);
    palette->addChild(_iconHolder);
    _reverse = false;
    addIcon();
}

void ZPMediator::addIcon() {
    if (_iconHolder) _iconHolder->removeAllChildren();
}

bool ZPMediator::onTouchBegan(Touch* touch, Event*) {
    Vec2 p = touch->getLocation();
    UI_kongque* room = UI_kongque::kongqueInstance;
    // Tested first, so where the room's list area overlaps the wheel the list wins and the touch
    // is refused here.
    if (room && GameOther::getIsClickNode(room->getListArea(), p, false)) return false;
    Node* btn = GameReaderManager::getNodeFromParent(getUserDataNode(), "btn");
    if (getParent() && getParent()->isVisible() && GameOther::getIsClickNode(btn, p, false)) {
        onVlirtualZPTouchBegan(touch);
        setClickTargetNode(this);
        GameSoundManager::getInstance()->playEffect("buttonup.mp3");
        return true;
    }
    if (GameOther::getIsClickNode(getPalette(), p, false)) {
        _startTouch = _lastTouch = p;
        // Forgets a target left by an earlier touch on "btn"; otherwise the moves of this touch
        // would be ignored.
        setClickTargetNode(nullptr);
        _reverse = false;
        return true;
    }
    return false;
}

void ZPMediator::onTouchMoved(Touch* touch, Event*) {
    if (getClickTargetNode()) return;
    Node* palette = getPalette();
    if (!palette) return;
    Vec2 p = touch->getLocation();
    // Both axes add up: 30 in x and 10 in y make 40, which turns the wheel by 10 degrees, while 20
    // and -20 cancel out.
    float d = (p.x - _lastTouch.x) + (p.y - _lastTouch.y);
    _lastTouch = p;
    float turn = d * kDegreesPerUnit;
    palette->setRotation(palette->getRotation() + (_reverse ? -turn : turn));
    // Must follow setRotation, because it reads the angle back from the node.
    decodeRotation();
    if (UI_kongque::kongqueInstance) UI_kongque::kongqueInstance->zpmTouchMoved();
}

void ZPMediator::onTouchEnded(Touch* touch, Event*) {
    if (getClickTargetNode()) return;
    Vec2 p = touch->getLocation();
    // Only the start and end points count, so a finger that wanders off and comes back within 50
    // on both axes is still a tap.
    if (std::fabs(p.x - _startTouch.x) < kTapDistance && std::fabs(p.y - _startTouch.y) < kTapDistance &&
        UI_kongque::kongqueInstance)
        UI_kongque::kongqueInstance->zpmTouchBegan(touch);
}

void ZPMediator::decodeRotation() {
    Node* palette = getPalette();
    if (!palette) return;
    int last = _circleNum - 1;
    int s = sectorOf(palette->getRotation(), _circleNum);
    if (s == _ringSector) return;
    int index = _ringIndex;
    // The two wrap cases come before the plain comparison, which would read them backwards: with 6
    // sectors, 5 to 0 is a step forward and 0 to 5 a step back. A jump over several sectors still
    // moves the index by one.
    if (_ringSector == last && s == 0)
        ++index;
    else if (s == last && _ringSector == 0)
        --index;
    else if (s < _ringSector)
        --index;
    else
        ++index;
    int size = int(_iconListLeft.size());
    // With no icons there is no ring to step through: the index stays at 0.
    if (size == 0)
        index = 0;
    else if (index >= size)
        index = 0;
    else if (index < 0)
        index = size - 1;
    _ringIndex = index;
    _ringSector = s;
    addIcon();
}
