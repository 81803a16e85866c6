#pragma once
// Test harness for the engine: a clean director with a chosen frame size, fixed 1/60 s
// frames, and touch and key injection that goes through the real input queue.
#include <string>

#include "engine/core/Geometry.h"
#include "engine/runtime/Event.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace testing_support {

class Harness {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Resets the director, sets the frame size and runs a fresh empty scene.
    explicit Harness(engine::Size frameSize = engine::Size(768, 1024));
    ~Harness();

    engine::Scene* scene() const;
    // Runs `scene` now instead of the empty one.
    void runScene(engine::Scene* scene);

    void frames(int count);
    // Advances at least `seconds`, in whole 1/60 s frames.
    void seconds(float seconds);

    // Touch input (window points, y up); each call is delivered during the next frame, and
    // these helpers run that frame.
    void touchDown(engine::Vec2 p, int id = 0);
    void touchMove(engine::Vec2 p, int id = 0);
    void touchUp(engine::Vec2 p, int id = 0);
    void touchCancel(engine::Vec2 p, int id = 0);
    void tap(engine::Vec2 p, int id = 0);
    // Down, a move every frame along the straight line for `seconds`, up.
    void drag(engine::Vec2 from, engine::Vec2 to, float seconds, int id = 0);
    void key(engine::EventKeyboard::KeyCode code);
    // The centre of the node's world bounding box.
    static engine::Vec2 centreOf(const engine::Node* node);
};

// Mutes stderr echo of the log for the scope (expected error lines in tests).
class QuietLog {
public:
    QuietLog();
    ~QuietLog();

private:
    bool _was;
};

}  // namespace testing_support
