// The totem room's painting: a drag that began on the player's shape rubs the chosen colour
// into the paint surface, dab by dab, never within the edge margin of the shape's border.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/ClippingNode.h"
#include "game/app/GameReaderManager.h"
#include "game/interaction/GameOther.h"
#include "game/paint/DrawManager.h"
#include "game/rooms/UI_tuteng.h"

using namespace engine;

namespace {
constexpr const char* kTag = "UI_tuteng";
constexpr const char* kShapeLayer = "xingzhuang_1_tuteng";
}  // namespace

// For a move from (0, 0) to (12, 0) the result is (12, 0), (5, 0), (10, 0). The strict comparison
// keeps the end point from being added twice: a move of exactly 10 units gives the end point and
// (5, 0) only.
std::vector<Vec2> UI_tuteng::dabPoints(Vec2 current, Vec2 previous) {
    std::vector<Vec2> points{current};
    const float d = current.distance(previous);
    if (d <= kDabStep) return points;
    for (int i = 1; kDabStep * float(i) < d; ++i)
        points.push_back(previous + (current - previous) * (kDabStep * float(i) / d));
    return points;
}

bool UI_tuteng::opaqueWithMargin(const Image* image, Vec2 p, float margin) {
    if (!image) return false;
    auto alphaAt = [image](float x, float y) -> const uint8_t* {
        return DrawManager::pixelAt(image, int(x), int(y));
    };
    const uint8_t* centre = alphaAt(p.x, p.y);
    // Only an alpha of exactly 0 counts as outside, so the faint pixels of a soft edge still pass.
    if (!centre || centre[3] == 0) return false;
    const Vec2 around[] = {{margin, 0}, {-margin, 0}, {0, margin}, {0, -margin}};
    for (Vec2 d : around) {
        const uint8_t* pixel = alphaAt(p.x + d.x, p.y + d.y);
        if (pixel && pixel[3] == 0) return false;
    }
    return true;
}

// The brush is added to the room on the first stroke and reused afterwards. The drag's icon is
// tinted after onDropBegin, with the colour chosen at that moment.
void UI_tuteng::startPainting(Touch* touch) {
    if (!_brush->getParent()) addChild(_brush.get());
    setDropTargetNode(_brush.get());
    onDropBegin(touch);
    if (Sprite* icon = getDropIcon()) icon->setColor(colourOf(_currentColour));
}

// Only the current point is tested, not the previous one. A drag that stays off the shape leaves
// kPainted at 0.
void UI_tuteng::onVirtualDropMove(Touch* touch) {
    Sprite* shape = playerPart(kShapeLayer);
    if (_choice[kShape] == 0 || !shape || !_surface) return;
    const Vec2 p = touch->getLocation();
    if (!GameOther::getIsClickNode(shape, p, false) || !getOpacityWithPoint(shape, p)) return;
    _choice[kPainted] = 1;
    isFinishShow();
    // The clip is built at the first stroke that lands and then kept, with the shape as its
    // stencil and the surface as its content.
    if (!_paintClip) {
        Node* layer = GameReaderManager::getNodeFromParent(_player, "tumoceng");
        _paintClip = makeClip("content", shape);
        _paintClip->addChild(_surface.get());
        if (layer)
            layer->addChild(_paintClip);
        else
            log(kTag, "the totem has no \"tumoceng\"");
    }
    tumo(_surface.get(), p, touch->getPreviousLocation());
}

void UI_tuteng::onVirtualDropEnd(Touch*) {
    // The brush has no home to fly back to.
    onEndCallBackManural();
}

bool UI_tuteng::getOpacityWithPoint(Sprite* shape, Vec2 point) {
    if (!shape) return false;
    // The picture is read from the sprite once and reused for every move, so a change of shape has
    // to clear _shapeImage or the old outline would still be tested.
    if (!_shapeImage) {
        Image* copy = GameOther::createImageFromSprite(shape);
        if (!copy) return false;
        _shapeImage = copy;
        // The RefPtr holds its own reference by now; releasing before the assignment could free
        // the image.
        copy->release();
    }
    return opaqueWithMargin(_shapeImage.get(), shape->convertToNodeSpace(point), kEdgeMargin);
}

void UI_tuteng::tumo(RenderTexture* surface, Vec2 point, Vec2 previous) {
    if (!surface || !_dab) return;
    if (std::find(_usedColours.begin(), _usedColours.end(), _currentColour) == _usedColours.end())
        _usedColours.push_back(_currentColour);
    Node* space = _referenceNode ? _referenceNode : (getReaderUINode() ? getReaderUINode() : this);
    Vec2 current = space->convertToNodeSpace(point);
    Vec2 before = space->convertToNodeSpace(previous);
    _dab->setColor(colourOf(_currentColour));
    _dab->setOpacity(255);
    surface->begin();
    for (Vec2 at : dabPoints(current, before)) {
        // Dabs are drawn in the surface's own coordinates, so its lower-left corner is subtracted:
        // (300, 400) in the frame becomes (54, 180) on the surface.
        _dab->setPosition(at.x - kSurfaceLeft, at.y - kSurfaceBottom);
        surface->visit(_dab.get());
    }
    surface->end();
}
