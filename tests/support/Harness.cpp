/*
 * Drives the engine's singletons for tests: the constructor puts the director into a known state,
 * and the input helpers queue an event and then tick the director so that it is delivered. Larger
 * gestures are built from the single touch calls, so time advances with every step. All state
 * lives in the singletons, so two harnesses alive at once would share it.
 */
#include "tests/support/Harness.h"

#include <algorithm>
#include <cmath>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/InputQueue.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace testing_support {

Harness::Harness(Size frameSize) {
    Director* d = Director::getInstance();
    d->reset();
    d->setWinSize(frameSize);
    d->setDrawingEnabled(false);
    // A fixed seed makes random draws repeat from one test to the next.
    Random::getInstance().seed(1);
    MissingAssets::getInstance().clear();
    d->runWithScene(Scene::create());
}

Harness::~Harness() {
    Director::getInstance()->reset();
    // Cleared after the reset, so objects the reset leaves in the pool go too.
    AutoreleasePool::getInstance().clear();
}

Scene* Harness::scene() const { return Director::getInstance()->getRunningScene(); }

void Harness::runScene(Scene* scene) {
    Director* d = Director::getInstance();
    d->replaceScene(scene);
    frames(1);
}

void Harness::frames(int count) {
    for (int i = 0; i < count; ++i) Director::getInstance()->tick(kFrame);
}

// The small subtraction absorbs float error: a quotient just above 30 for half a second would
// otherwise round up to 31 frames.
void Harness::seconds(float s) { frames(int(std::ceil(s / kFrame - 1e-4f))); }

void Harness::touchDown(Vec2 p, int id) {
    Director::getInstance()->getInputQueue()->touchDown(id, p);
    frames(1);
}

void Harness::touchMove(Vec2 p, int id) {
    Director::getInstance()->getInputQueue()->touchMove(id, p);
    frames(1);
}

void Harness::touchUp(Vec2 p, int id) {
    Director::getInstance()->getInputQueue()->touchUp(id, p);
    frames(1);
}

void Harness::touchCancel(Vec2 p, int id) {
    Director::getInstance()->getInputQueue()->touchCancel(id, p);
    frames(1);
}

void Harness::tap(Vec2 p, int id) {
    touchDown(p, id);
    touchUp(p, id);
}

void Harness::drag(Vec2 from, Vec2 to, float s, int id) {
    touchDown(from, id);
    // A drag of 0.1 s makes 6 moves, 8 frames with down and up. The minimum of 1 sends a move to
    // the end point even when s is 0.
    int steps = std::max(1, int(std::lround(s / kFrame)));
    for (int i = 1; i <= steps; ++i) touchMove(from + (to - from) * (float(i) / float(steps)), id);
    touchUp(to, id);
}

void Harness::key(EventKeyboard::KeyCode code) {
    Director::getInstance()->getInputQueue()->keyDown(code);
    // Press and release get a frame each, so the key is held across a tick.
    frames(1);
    Director::getInstance()->getInputQueue()->keyUp(code);
    frames(1);
}

Vec2 Harness::centreOf(const Node* node) {
    if (!node) return Vec2::ZERO;
    Rect box = Rect(0, 0, node->getContentSize().width, node->getContentSize().height);
    Rect world = node->getNodeToWorldTransform().apply(box);
    return Vec2(world.getMidX(), world.getMidY());
}

// Saving the old setting lets scopes nest: an inner one restores "off", the outer one the
// original.
QuietLog::QuietLog() : _was(LogRecord::getInstance().echoToStderr()) { LogRecord::getInstance().setEchoToStderr(false); }
QuietLog::~QuietLog() { LogRecord::getInstance().setEchoToStderr(_was); }

}  // namespace testing_support
