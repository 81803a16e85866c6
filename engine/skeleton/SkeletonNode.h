#pragma once
// A skeleton in the scene graph: one posed Skeleton plus the AnimationState that plays it.
// Each frame it advances by dt × its time scale, applies the animations and updates the
// world transforms; it draws region and mesh attachments in draw order, tinted by the slot
// colour × the node's displayed colour and opacity. The skeleton's origin is the node's
// origin (content size stays 0). A missing or broken file gives an empty node (no bones, no
// slots, nothing drawn) after one log line. Its atlas pages are loaded when it is made, so
// that its first draw decodes nothing. Unknown animation, skin, slot, bone or
// attachment names do nothing, answer null / false and are reported missing as
// "animation", "skin", … with "skeleton/name". Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

class Atlas;

class SkeletonNode : public Node {
public:
    using Listener = TrackEntry::Listener;

    // name + ".json" and name + ".atlas".
    static SkeletonNode* createWithFile(const std::string& name, float scale = 1) {
        return createObject<SkeletonNode>(name + ".json", name + ".atlas", scale);
    }
    static SkeletonNode* createWithFile(const std::string& jsonFile, const std::string& atlasFile,
                                        float scale) {
        return createObject<SkeletonNode>(jsonFile, atlasFile, scale);
    }
    static SkeletonNode* createWithFile(const std::string& jsonFile, std::shared_ptr<const Atlas> atlas,
                                        float scale) {
        return createObject<SkeletonNode>(jsonFile, std::move(atlas), scale);
    }
    static SkeletonNode* createWithData(std::shared_ptr<const SkeletonData> data) {
        return createObject<SkeletonNode>(std::move(data));
    }

    SkeletonNode();
    ~SkeletonNode() override;
    using Node::init;
    bool init(const std::string& jsonFile, const std::string& atlasFile, float scale);
    bool init(const std::string& jsonFile, std::shared_ptr<const Atlas> atlas, float scale);
    // Null data gives an empty node.
    bool init(std::shared_ptr<const SkeletonData> data);

    Skeleton* getSkeleton() const { return _skeleton.get(); }
    AnimationState* getState() const { return _state.get(); }
    // True when the file could not be read (the node then stays empty and quiet).
    bool isEmpty() const { return _failed; }
    // The skeleton's name ("Chris"), "" for an empty node.
    const std::string& getSkeletonName() const;

    // --- Playback ---------------------------------------------------------------------
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    TrackEntry* getCurrent(int track = 0) const { return _state->getCurrent(track); }
    // The name of the current animation of a track, "" when it is empty.
    std::string getAnimationName(int track = 0) const;
    void clearTrack(int track = 0) { _state->clearTrack(track); }
    void clearTracks() { _state->clearTracks(); }
    void setMix(const std::string& from, const std::string& to, float seconds);
    void setDefaultMix(float seconds) { _state->setDefaultMix(seconds); }
    // Multiplies dt; 0 freezes the pose (update(0) still applies it).
    void setTimeScale(float scale) { _state->setTimeScale(scale); }
    float getTimeScale() const { return _state->getTimeScale(); }
    // Called after the state changed, from update(); may set or queue animations.
    void setStartListener(Listener l) { _state->setStartListener(std::move(l)); }
    void setCompleteListener(Listener l) { _state->setCompleteListener(std::move(l)); }
    void setEndListener(Listener l) { _state->setEndListener(std::move(l)); }
    void setTrackStartListener(TrackEntry* entry, Listener l);
    void setTrackCompleteListener(TrackEntry* entry, Listener l);
    void setTrackEndListener(TrackEntry* entry, Listener l);

    // Advances the animations by dt × the time scale (0 poses at once) and updates the
    // world transforms. Called every frame while the node is on stage.
    void update(float dt) override;
    void updateWorldTransform() { _skeleton->updateWorldTransform(); }

    // --- Pose, skins and parts --------------------------------------------------------
    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    // Whether the slot exists, without reporting a miss.
    bool hasSlot(const std::string& name) const;
    bool setSkin(const std::string& name);
    // "" when no skin is set.
    const std::string& getSkinName() const;
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    // Current skin first, then the default skin; null (and nothing reported) when absent.
    const Attachment* getAttachment(const std::string& slotName, const std::string& attachmentName) const;
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();

    // Mirrors the skeleton about the node's origin, as a node scale of −1 would.
    void setFlippedX(bool flip);
    void setFlippedY(bool flip);
    bool isFlippedX() const { return _skeleton->getFlipX(); }
    bool isFlippedY() const { return _skeleton->getFlipY(); }

    // The box around every shown region and mesh attachment's world vertices, in node space
    // (getBoundingBox stays the node's empty content box).
    Rect getSkeletonBounds() const { return _skeleton->getBounds(); }

    void onEnter() override;
    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;
    const char* getTypeName() const override { return "Skeleton"; }

private:
    std::unique_ptr<Skeleton> _skeleton;
    std::unique_ptr<AnimationState> _state;
    bool _failed = false;
    std::vector<float> _vertices;  // scratch for meshes
};

}  // namespace engine
