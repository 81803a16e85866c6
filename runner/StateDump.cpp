/*
 * Builds one JSON snapshot of the program by asking the engine's singletons for their state at the
 * moment of the call. stateDump assembles the top-level object and hands the running scene to
 * describeNode, which walks the tree depth first. Each node gets its common fields first, then the
 * keys of its engine type, then whatever the registered describers add. Absent sources turn into
 * null or empty values, so the top-level keys stay the same from dump to dump. The describer list
 * is the one piece of state kept here and has no lock.
 */
#include "runner/StateDump.h"

#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Settings.h"
#include "engine/native/RecordingHost.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LoadingBar.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/SkeletonNode.h"
#include "runner/NodeRef.h"

namespace runner {
namespace {

// The list is built on first use, so a describer registered during another source file's static
// initialisation finds it ready.
std::vector<NodeDescriber>& describers() {
    static std::vector<NodeDescriber> list;
    return list;
}

// The floats widen to double on the way into JSON, so 0.1f is written as 0.10000000149011612;
// compare with a tolerance.
Json pair(float a, float b) {
    return Json::array({a, b});
}

Json audioObject() {
    // These four keys exist whichever audio engine runs. "musicPaused", "musicVolume" and
    // "effectsVolume" are added only for a recording engine, so readers must treat them as
    // optional.
    Json audio = {{"music", nullptr},
                  {"loopEffects", Json::array()},
                  {"played", Json::array()},
                  {"effects", Json::array()}};
    // The cast gives null both for another kind of audio engine and for no engine at all, and
    // either way the defaults are returned.
    auto* recording = dynamic_cast<engine::RecordingAudio*>(engine::AudioEngine::getInstance());
    if (!recording) return audio;
    std::string music = recording->music();
    // An empty name leaves "music" as null.
    if (!music.empty()) audio["music"] = music;
    audio["musicPaused"] = recording->isMusicPaused();
    audio["loopEffects"] = recording->loopEffects();
    audio["played"] = recording->played();
    for (const auto& e : recording->playingEffects()) {
        audio["effects"].push_back({{"id", e.id}, {"file", e.file}, {"loop", e.loop}, {"paused", e.paused}});
    }
    audio["musicVolume"] = recording->getBackgroundMusicVolume();
    audio["effectsVolume"] = recording->getEffectsVolume();
    return audio;
}

Json hostArray(const engine::RecordingHost* host) {
    Json calls = Json::array();
    if (!host) return calls;
    for (const auto& c : host->calls()) {
        calls.push_back({{"method", c.method}, {"time", c.time}, {"class", c.className}, {"found", c.found}});
    }
    return calls;
}

// What the settings file holds (values set but not yet flushed are not stored yet).
Json settingsObject() {
    Json out = Json::object();
    auto path = engine::Settings::getInstance().getFilePath();
    // With the error code, a failing file system query counts as "no file" and does not throw.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return out;
    // A missing, unreadable or unparsable file yields the same empty object, so the dump does not
    // tell these apart.
    auto bytes = engine::readWholeFile(path);
    if (!bytes) return out;
    auto values = engine::parseSettings(bytes->data(), bytes->size(), path.string());
    if (!values) return out;
    for (const auto& entry : *values) {
        // The visitor is compiled for each type the variant can hold, so a stored value keeps its
        // own JSON type, and a new alternative must convert to Json.
        std::visit([&out, &entry](const auto& v) { out[entry.first] = v; }, entry.second);
    }
    return out;
}

// The atlas region an attachment shows (skins differ here while the attachment name does
// not), or null.
Json regionOf(const engine::Attachment* attachment) {
    // A null attachment is fine here: both casts then give null and the result is null, which
    // skeletonObject relies on for empty slots.
    if (auto* region = dynamic_cast<const engine::RegionAttachment*>(attachment)) return region->path;
    if (auto* mesh = dynamic_cast<const engine::MeshAttachment*>(attachment)) return mesh->path;
    return nullptr;
}

Json skeletonObject(const engine::SkeletonNode& node) {
    std::string animation = node.getAnimationName(0);
    Json slots = Json::object();
    if (const engine::Skeleton* skeleton = node.getSkeleton()) {
        for (const engine::Slot& slot : skeleton->getSlots()) {
            const engine::Attachment* attachment = slot.getAttachment();
            const engine::Color4F& c = slot.getColor();
            // Slots are keyed by name, so a later slot of the same name would replace an earlier
            // one. Both arms of the conditional are wrapped in Json because they need a common
            // type.
            slots[slot.getName()] = {{"attachment", attachment ? Json(attachment->getName()) : Json(nullptr)},
                                     {"region", regionOf(attachment)},
                                     {"color", Json::array({c.r, c.g, c.b, c.a})}};
        }
    }
    return {{"name", node.getSkeletonName()},
            {"skin", node.getSkinName().empty() ? Json(nullptr) : Json(node.getSkinName())},
            {"animation", animation.empty() ? Json(nullptr) : Json(animation)},
            {"timeScale", node.getTimeScale()},
            {"slots", std::move(slots)}};
}

// The keys the engine's own special nodes add.
void describeEngineTypes(const engine::Node& node, Json& object) {
    // Separate tests, not an else chain, so a node that matches several types gets the keys of
    // each.
    if (auto* skeleton = dynamic_cast<const engine::SkeletonNode*>(&node))
        object["skeleton"] = skeletonObject(*skeleton);
    if (auto* bar = dynamic_cast<const engine::LoadingBar*>(&node)) object["percent"] = bar->getPercent();
    if (auto* label = dynamic_cast<const engine::Label*>(&node)) object["text"] = label->getString();
}

}  // namespace

void addNodeDescriber(NodeDescriber describer) {
    // An empty function would throw when describeNode calls it, so it is dropped here. Nothing
    // filters duplicates: a describer added twice runs twice per node.
    if (describer) describers().push_back(std::move(describer));
}

Json describeNode(const engine::Node& node, bool withChildren) {
    engine::Rect world = worldBox(&node);
    // Stays null for nodes that are not sprites and for sprites without a picture name.
    Json picture = nullptr;
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(&node);
        sprite && !sprite->getPictureName().empty()) {
        picture = sprite->getPictureName();
    }
    const engine::Color3B& color = node.getColor();
    Json object = {
        {"type", node.getTypeName()},
        {"name", node.getName()},
        {"tag", node.getTag()},
        {"z", node.getLocalZOrder()},
        {"position", pair(node.getPositionX(), node.getPositionY())},
        {"anchor", pair(node.getAnchorPoint().x, node.getAnchorPoint().y)},
        {"scale", pair(node.getScaleX(), node.getScaleY())},
        {"rotation", node.getRotation()},
        {"size", pair(node.getContentSize().width, node.getContentSize().height)},
        {"visible", node.isVisible()},
        {"opacity", node.getOpacity()},
        {"color", Json::array({color.r, color.g, color.b})},
        {"userInt", node.getUserInt()},
        {"userFloat", node.getUserFloat()},
        {"userString", node.getUserString()},
        {"picture", picture},
        {"world", Json::array({world.origin.x, world.origin.y, world.size.width, world.size.height})},
        {"actions", node.getNumberOfRunningActions()},
    };
    describeEngineTypes(node, object);
    // Describers run in order of registration, after the engine keys are in place, so they can
    // read or overwrite these.
    for (const auto& describe : describers()) describe(node, object);
    if (withChildren) {
        Json children = Json::array();
        // The recursion uses the default withChildren, so the whole subtree follows. A leaf gets
        // an empty "children" list, while a call without children leaves the key out.
        for (const engine::Node* child : node.getChildren()) children.push_back(describeNode(*child));
        object["children"] = std::move(children);
    }
    return object;
}

Json stateDump(const DumpSources& sources) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    // The game's callback runs before the rest is read, so changes it makes to the scene or audio
    // show up in this same dump. A null result becomes an empty object below.
    Json game = sources.game ? sources.game() : Json::object();
    return {
        {"time", director->getTotalTime()},
        {"frame", director->getTotalFrames()},
        {"window", pair(director->getWinSize().width, director->getWinSize().height)},
        {"scene", scene ? describeNode(*scene) : Json(nullptr)},
        {"audio", audioObject()},
        {"host", hostArray(sources.host)},
        {"settings", settingsObject()},
        {"log", engine::LogRecord::getInstance().recentLines()},
        {"missing", engine::MissingAssets::getInstance().names()},
        {"game", game.is_null() ? Json::object() : game},
    };
}

}  // namespace runner
