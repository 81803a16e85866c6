#include "engine/render/SpriteFrameCache.h"

#include "engine/core/Log.h"

namespace engine {

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache* instance = new SpriteFrameCache();  // lives until the process ends
    return *instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    return addSpriteFramesWithFile(plistName, "");
}

// Sheet parsing arrives with the property-list reader.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string&, const std::string&) { return false; }

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frame->setName(name);
    _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    if (it == _frames.end()) {
        MissingAssets::getInstance().report("frame", name);
        return nullptr;
    }
    return it->second.get();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    std::erase_if(_frames, [](const auto& e) { return e.second->getReferenceCount() == 1; });
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _loadedSheets.clear();
}

}  // namespace engine
