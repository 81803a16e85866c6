#pragma once
// Textures by name, loaded once through the asset pack and shared. A name that cannot be
// loaded is reported missing once and yields null (callers then show an empty sprite); a file
// that was found but refused is not decoded again until its key is removed.
// Main thread only.
#include <map>
#include <set>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Image;

class TextureCache {
public:
    static TextureCache& getInstance();
    Texture2D* addImage(const std::string& name);
    // Adds an image under a key (replacing an older texture of that key).
    Texture2D* addImage(const Image* image, const std::string& key);
    Texture2D* getTextureForKey(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    // Drops textures nothing else references.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t size() const { return _textures.size(); }

private:
    std::map<std::string, RefPtr<Texture2D>> _textures;
    std::set<std::string> _refused;
};

}  // namespace engine
