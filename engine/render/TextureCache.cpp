/*
 * Keeps one shared texture per name and decides when it may go. addImage tries the map, the
 * refused names and the picture worker in turn, and decodes the file itself only when none of them
 * settles the matter. A purge marks unused textures that were asked for lately, and dropPurged
 * removes those still unused; an addImage in between takes the mark off.
 */
#include "engine/render/TextureCache.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/io/AssetPack.h"
#include "engine/render/Image.h"
#include "engine/render/PictureWorker.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache();  // lives until the process ends
    return *instance;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = _textures.find(name); it != _textures.end()) {
        it->second.asked = _generation;
        _purged.erase(name);
        noteAsked(name);
        return it->second.texture.get();
    }
    if (_refused.count(name)) return nullptr;
    RefPtr<Texture2D> texture(new Texture2D());
    // Gives up the reference that came with new, leaving the RefPtr as sole owner. Without this
    // the count would never fall to the 1 that the purges look for.
    texture->release();
    if (auto picture = PictureWorker::getInstance().take(name);
        picture && texture->initWithPixels(std::move(picture->pixels), picture->width, picture->height)) {
        noteAsked(name);
        return keep(name, texture);
    }
    if (!texture->initWithImageFile(name)) {
        // A name with no file behind it is not added to _refused, so a later call tries again.
        MissingAssets::getInstance().report("picture", name);
        // A file that is there but does not decode would fail the same way at every use.
        if (locateAsset(name)) _refused.insert(name);
        return nullptr;
    }
    noteAsked(name);
    return keep(name, texture);
}

void TextureCache::noteAsked(const std::string& name) {
    // The set stops repeats while the vector keeps the order: asking for a, b, a records a, b.
    if (_asked.insert(name).second) _askedOrder.push_back(name);
}

std::vector<std::string> TextureCache::takeAskedNames() {
    _asked.clear();
    return std::exchange(_askedOrder, {});
}

Texture2D* TextureCache::addImage(const Image* image, const std::string& key) {
    RefPtr<Texture2D> texture(new Texture2D());
    texture->release();
    if (!texture->initWithImage(image)) return nullptr;
    return keep(key, texture);
}

Texture2D* TextureCache::keep(const std::string& key, const RefPtr<Texture2D>& texture) {
    texture->setPath(key);
    _textures[key] = Entry{texture, _generation};
    _purged.erase(key);
    return texture.get();
}

// Neither loads nor refreshes the entry: a purge mark stays, so a caller must hold a reference to
// keep a marked texture past dropPurged.
Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = _textures.find(name);
    return it == _textures.end() ? nullptr : it->second.texture.get();
}

void TextureCache::removeTextureForKey(const std::string& name) {
    _textures.erase(name);
    _refused.erase(name);
    _purged.erase(name);
}

void TextureCache::removeUnusedTextures() {
    ++_generation;
    std::erase_if(_textures, [this](const auto& entry) {
        const auto& [name, e] = entry;
        if (e.texture->getReferenceCount() != 1) return false;
        // Asked for since the purge before: the screen being left had it, and the one built
        // next may well ask again within this frame.
        if (e.asked + 1 >= _generation) {
            // A texture last asked for at generation 4 stays when a purge raises the count to 5,
            // as 4 + 1 >= 5, but goes at the purge that makes it 6.
            _purged.insert(name);
            return false;
        }
        return true;
    });
}

void TextureCache::dropPurged() {
    for (const std::string& name : _purged) {
        auto it = _textures.find(name);
        // Taken since the purge (through getTextureForKey): in use again.
        if (it != _textures.end() && it->second.texture->getReferenceCount() == 1) _textures.erase(it);
    }
    _purged.clear();
}

void TextureCache::removeAllTextures() {
    _textures.clear();
    _refused.clear();
    _purged.clear();
    _asked.clear();
    _askedOrder.clear();
    PictureWorker::getInstance().clear();
}

}  // namespace engine
