#pragma once
// Textures by name, loaded once through the asset pack and shared. A name that cannot be
// loaded is reported missing once and yields null (callers then show an empty sprite); a file
// that was found but refused is not decoded again until its key is removed.
// Main thread only.
#include <map>
#include <set>
#include <string>
#include <vector>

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
    // Drops textures nothing else references. Those asked for since the purge before (the
    // screen being left) stay until the end of the frame (dropPurged): a screen built right
    // after the purge finds the pictures it shares with that one still decoded, and what it
    // does not ask for is gone before the next frame.
    void removeUnusedTextures();
    // Drops what the last purges marked and nobody asked for or took since. The director calls
    // it at the end of every tick.
    void dropPurged();
    void removeAllTextures();
    size_t size() const { return _textures.size(); }
    // The names addImage(name) gave a texture for since the last call, in the order first asked,
    // and forgets them: which pictures a screen's build used, to decode them ahead next time
    // (PictureWorker). A picture the worker decoded is taken from it instead of decoded here.
    std::vector<std::string> takeAskedNames();

private:
    struct Entry {
        RefPtr<Texture2D> texture;
        uint32_t asked = 0;  // the purge count when it was last asked for
    };
    Texture2D* keep(const std::string& key, const RefPtr<Texture2D>& texture);
    void noteAsked(const std::string& name);

    std::map<std::string, Entry> _textures;
    uint32_t _generation = 0;
    std::set<std::string> _refused;
    std::set<std::string> _purged;
    std::vector<std::string> _askedOrder;
    std::set<std::string> _asked;
};

}  // namespace engine
