#pragma once
// Named sprite frames loaded from frame-sheet property lists (the usual ".plist" formats 0-3:
// "frames" → name → frame/offset/rotated/sourceSize, "metadata" → textureFileName).
// Main thread only.
#include <map>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();
    // Loads every frame of the sheet; the texture is the sheet's "textureFileName" (beside
    // the plist) or, when absent, the plist's name with ".png". Logs and returns false on a
    // missing or malformed sheet. Loading a sheet twice is a no-op while all its frames are
    // still cached; once one has been removed the sheet is read again.
    bool addSpriteFramesWithFile(const std::string& plistName);
    bool addSpriteFramesWithFile(const std::string& plistName, const std::string& textureName);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null (and one missing-asset line) when unknown.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // Whether a frame of that name is known, without reporting a miss.
    bool hasSpriteFrame(const std::string& name) const { return _frames.count(name) > 0; }
    bool isSpriteFramesWithFileLoaded(const std::string& plistName) const {
        return _loadedSheets.count(plistName) > 0;
    }
    const std::map<std::string, RefPtr<SpriteFrame>>& getSpriteFrames() const { return _frames; }
    void removeSpriteFrameByName(const std::string& name);
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t size() const { return _frames.size(); }

private:
    // Adds the frames of one sheet; false (with a log line, unless the file is absent) when
    // the sheet cannot be used.
    bool readSheet(const std::string& plistName, const std::string& textureName);
    // Forgets the sheets that have lost a frame, so that loading them again reads them.
    void forgetIncompleteSheets();

    std::map<std::string, RefPtr<SpriteFrame>> _frames;
    std::map<std::string, std::vector<std::string>> _loadedSheets;  // each sheet's frame names
};

}  // namespace engine
