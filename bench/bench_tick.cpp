// One frame of a busy scene: a Director tick over 2,000 nodes with 500 running actions and
// 200 timers (goal: at most 2 % of a 16.7 ms frame, 0.33 ms), and one touch (down, move,
// up) through 100 touch listeners bound to nodes of that scene.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListener.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr int kNodes = 2000;
constexpr int kActions = 500;
constexpr int kTimers = 200;
constexpr int kListeners = 100;
constexpr float kFrame = 1.0f / 60;

// The kinds of action a room keeps running: pulses, hops, slides, spins, blinks.
Action* someAction(int i) {
    switch (i % 5) {
        case 0:
            return RepeatForever::create(
                Sequence::create(ScaleTo::create(1.0f / 12, 0.9f, 1.1f), ScaleTo::create(1.0f / 3, 1),
                                 ScaleTo::create(1.0f / 3, 1.1f, 0.9f), ScaleTo::create(1.0f / 12, 1)));
        case 1:
            return RepeatForever::create(
                Sequence::create(JumpBy::create(0.5f, Vec2::ZERO, 20, 1), DelayTime::create(0.3f)));
        case 2: {
            auto* slide = EaseBackOut::create(MoveBy::create(0.7f, Vec2(40, 0)));
            return RepeatForever::create(Sequence::create(slide, slide->reverse()));
        }
        case 3:
            return RepeatForever::create(RotateBy::create(2, 360));
        default:
            return RepeatForever::create(Sequence::create(
                FadeTo::create(0.4f, 100), FadeTo::create(0.4f, 255), CallFunc::create([] {})));
    }
}

// 20 layers of 99 children under the scene: 2,000 nodes with the layers.
std::vector<Node*> buildScene(bool draw = false) {
    Director* d = Director::getInstance();
    d->reset();
    d->setWinSize(Size(768, 1024));
    d->setDrawingEnabled(draw);
    d->runWithScene(Scene::create());
    std::vector<Node*> nodes;
    for (int layer = 0; layer < 20; ++layer) {
        Node* parent = Node::create();
        d->getRunningScene()->addChild(parent, layer);
        nodes.push_back(parent);
        for (int i = 0; i < kNodes / 20 - 1; ++i) {
            Node* child = Node::create();
            child->setContentSize(Size(60, 60));
            child->setPosition(float((i * 37) % 768), float((layer * 51 + i * 13) % 1024));
            parent->addChild(child, i % 3 - 1);
            nodes.push_back(child);
        }
    }
    for (int i = 0; i < kActions; ++i) nodes[size_t(i * 3 + 1)]->runAction(someAction(i));
    for (int i = 0; i < kTimers; ++i) {
        float interval = i % 2 ? 0 : 0.05f * float(1 + i % 4);
        nodes[size_t(i * 7 + 2)]->schedule([](float) {}, interval, "timer" + std::to_string(i));
    }
    d->tick(kFrame);  // settle: the pool is drained and every action has started
    return nodes;
}

// Argument 1 also draws the frame (plain nodes: the walk plus the frame clear and present).
void BM_DirectorTick(benchmark::State& state) {
    buildScene(state.range(0) != 0);
    Director* d = Director::getInstance();
    for (auto _ : state) d->tick(kFrame);
    state.counters["actions"] = double(d->getActionManager()->getNumberOfRunningActions());
    state.counters["timers"] = double(d->getScheduler()->timerCount());
    d->reset();
    d->setDrawingEnabled(false);
}
BENCHMARK(BM_DirectorTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One tap (down, move, up) offered to every listener; the one under the finger claims it.
void BM_TouchDispatch(benchmark::State& state) {
    std::vector<Node*> nodes = buildScene();
    Director* d = Director::getInstance();
    int claims = 0;
    for (int i = 0; i < kListeners; ++i) {
        Node* node = nodes[size_t(i * 19 + 5)];
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [node, &claims](Touch* touch, Event*) {
            bool hit = node->getBoundingBox().containsPoint(
                node->getParent()->convertToNodeSpace(touch->getLocation()));
            claims += hit;
            return hit;
        };
        listener->onTouchMoved = [](Touch*, Event*) {};
        listener->onTouchEnded = [](Touch*, Event*) {};
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    }
    EventDispatcher* dispatcher = d->getEventDispatcher();
    Vec2 at = nodes[5]->convertToWorldSpace(Vec2(30, 30));
    for (auto _ : state) {
        dispatcher->dispatchTouch(EventTouch::Phase::Began, 0, at);
        dispatcher->dispatchTouch(EventTouch::Phase::Moved, 0, at + Vec2(3, 0));
        dispatcher->dispatchTouch(EventTouch::Phase::Ended, 0, at + Vec2(3, 0));
    }
    state.counters["claims/tap"] = double(claims) / double(state.iterations());
    d->reset();
    AutoreleasePool::getInstance().clear();
}
BENCHMARK(BM_TouchDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace
