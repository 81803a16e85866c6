#pragma once
// The house's backdrop under the room: its background layout (child tag 1) and, for three
// houses, an animated skeleton inside it. Accepts every touch without swallowing it so
// touches on bare background still count as begun. Main thread only.
#include "engine/runtime/EventListener.h"
#include "engine/scene/Scene.h"

namespace engine {
class SkeletonNode;
}

class GameBGLayer : public engine::Layer {
public:
    // Stores `houseType` in _houseIndex, then builds the layer for it.
    static GameBGLayer* create(int houseType);

    // The house the layer was last created for, and the layer last built (not owned).
    static int _houseIndex;
    static GameBGLayer* gameBGLayer;

    ~GameBGLayer() override;
    bool init() override;
    void onEnter() override;

    // Skeleton `name` (+".json", +".atlas") looping "animation" at the frame's centre
    // (384, 512) of `parent`, posed at once so the first frame shows it.
    engine::SkeletonNode* initSkeleton(engine::Node* parent, const std::string& name);

    engine::Node* getBackgroundRoot() const { return getChildByTag(1); }
    engine::SkeletonNode* getBgSkeleton() const { return _bgSkeleton; }

private:
    engine::SkeletonNode* _bgSkeleton = nullptr;              // child of the background root
    engine::EventListenerTouchOneByOne* _listener = nullptr;  // owned by the dispatcher
};
