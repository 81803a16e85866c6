#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/io/AssetPack.h"
#include "engine/render/Image.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache();  // lives until the process ends
    return *instance;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = _textures.find(name); it != _textures.end()) return it->second.get();
    if (_refused.count(name)) return nullptr;
    RefPtr<Texture2D> texture(new Texture2D());
    texture->release();
    if (!texture->initWithImageFile(name)) {
        MissingAssets::getInstance().report("picture", name);
        // A file that is there but does not decode would fail the same way at every use.
        if (locateAsset(name)) _refused.insert(name);
        return nullptr;
    }
    texture->setPath(name);
    _textures[name] = texture;
    return texture.get();
}

Texture2D* TextureCache::addImage(const Image* image, const std::string& key) {
    RefPtr<Texture2D> texture(new Texture2D());
    texture->release();
    if (!texture->initWithImage(image)) return nullptr;
    texture->setPath(key);
    _textures[key] = texture;
    return texture.get();
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = _textures.find(name);
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& name) {
    _textures.erase(name);
    _refused.erase(name);
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(_textures, [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
}

void TextureCache::removeAllTextures() {
    _textures.clear();
    _refused.clear();
}

}  // namespace engine
