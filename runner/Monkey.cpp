/*
 * Plays random input through a Session and counts what it did and which screens it reached. Each
 * round picks an action and a point, sends the touches or the back key, lets some frames pass and
 * then looks at the running screen. All random draws come from one generator seeded by the caller,
 * so adding, removing or reordering a draw changes what a given seed plays.
 */
#include "runner/Monkey.h"

#include <cxxabi.h>

#include <cstdlib>
#include <random>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/GameScene.h"
#include "runner/NodeRef.h"
#include "runner/Session.h"

namespace runner {
namespace {

// The running screen: the class of the scene's first child (the game puts one layer per
// screen into a plain scene), and the house when it is the game scene.
std::pair<std::string, int> currentScreen() {
    // With no scene the name is "(none)"; a scene without children stands for itself. The house is
    // -1 outside the game scene.
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return {"(none)", -1};
    const engine::Node* layer = scene->getChildren().empty() ? scene : scene->getChildren().front();
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*layer).name(), nullptr, nullptr, &status);
    std::string screen = status == 0 && name ? name : typeid(*layer).name();
    // __cxa_demangle allocates its result with malloc, so it is freed here, after the copy into
    // `screen`. A null from a failed call is fine for free().
    std::free(name);
    return {screen, dynamic_cast<const GameScene*>(layer) ? GameScene::_houseIndex : -1};
}

// A hidden node cuts off its whole subtree. A visible node without area is left out itself, but
// its children are still searched.
void visibleNodes(engine::Node* node, std::vector<engine::Node*>& out) {
    if (!node || !node->isVisible()) return;
    const engine::Size& size = node->getContentSize();
    if (size.width > 0 && size.height > 0) out.push_back(node);
    for (engine::Node* child : node->getChildren()) visibleNodes(child, out);
}

}  // namespace

MonkeyReport runMonkey(Session& session, int actions, uint64_t seed, std::ostream& out) {
    std::mt19937_64 rng(seed);
    auto uniform = [&rng](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    engine::Director* director = engine::Director::getInstance();
    MonkeyReport report;
    uint64_t startFrame = director->getTotalFrames();

    auto target = [&]() -> engine::Vec2 {
        const engine::Size& win = director->getWinSize();
        if (uniform(0, 1) < 0.5) {
            std::vector<engine::Node*> nodes;
            visibleNodes(director->getRunningScene(), nodes);
            if (!nodes.empty()) {
                engine::Node* pick = nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(rng)];
                engine::Vec2 c = centreOf(pick);
                // A node whose centre lies outside the window is dropped for a uniformly random
                // point, so fewer than half of the points may end up on nodes.
                if (c.x >= 0 && c.y >= 0 && c.x <= win.width && c.y <= win.height) return c;
            }
        }
        return {float(uniform(0, win.width)), float(uniform(0, win.height))};
    };

    std::pair<std::string, int> last;
    auto noteScreen = [&] {
        std::pair<std::string, int> now = currentScreen();
        // Only a change counts: ten rounds on one screen add 1. Going from house 3 to another
        // screen and back to 3 counts house 3 again, since the screen between sets the remembered
        // house to -1.
        if (now == last) return;
        ++report.screens[now.first];
        if (now.second >= 0 && now.second != last.second) ++report.houses[now.second];
        last = now;
    };
    noteScreen();
    for (int i = 0; i < actions; ++i) {
        double roll = uniform(0, 1);
        engine::Vec2 from = target();
        // The thresholds give about 55% taps, 25% drags, 15% holds and 5% back keys. The point is
        // drawn before the choice, so a back key uses up its draws too.
        if (roll < 0.55) {
            session.touchDown(from);
            session.touchUp(from);
            ++report.taps;
        } else if (roll < 0.8) {
            engine::Vec2 to = target();
            // One to 40 moves; the last has k equal to steps, so the finger is on `to` before it
            // lifts.
            int steps = 1 + int(uniform(0, 40));
            session.touchDown(from);
            for (int k = 1; k <= steps; ++k)
                session.touchMove(from + (to - from) * (float(k) / float(steps)));
            session.touchUp(to);
            ++report.drags;
        } else if (roll < 0.95) {
            session.touchDown(from);
            session.frames(30 + int(uniform(0, 120)));
            session.touchUp(from);
            ++report.holds;
        } else {
            session.keyBack();
            ++report.backKeys;
        }
        // The pause can be 0 frames, so actions may follow each other directly. The screen is
        // sampled once per round, and one that comes and goes within a round is missed.
        session.frames(int(uniform(0, 30)));
        noteScreen();
    }
    report.frames = int(director->getTotalFrames() - startFrame);
    out << "monkey: " << actions << " actions (" << report.taps << " taps, " << report.drags << " drags, "
        << report.holds << " holds, " << report.backKeys << " back keys) over " << report.frames
        << " frames; screens entered:";
    const char* separator = " ";
    // The exchange yields a space for the first entry and a comma for the later ones.
    for (const auto& [name, times] : report.screens)
        out << std::exchange(separator, ", ") << name << " x" << times;
    out << "; houses entered:";
    separator = " ";
    for (const auto& [house, times] : report.houses)
        out << std::exchange(separator, ", ") << house << " x" << times;
    if (report.houses.empty()) out << " none";
    out << "\n";
    return report;
}

}  // namespace runner
