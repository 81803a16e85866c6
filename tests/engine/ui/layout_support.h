#pragma once
// Shared pieces of the layout tests: in-memory pictures and frames, a temporary pack folder,
// and a node-by-node comparison of two trees.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/io/AssetPack.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace layout_test {

// A blank picture of `w` × `h` cached under `name`, as if loaded from the pack.
inline engine::Texture2D* addPicture(const std::string& name, int w, int h) {
    engine::RefPtr<engine::Image> image(new engine::Image());
    image->release();
    image->initWithSize(w, h);
    return engine::TextureCache::getInstance().addImage(image.get(), name);
}

// A frame `name` cut from the sheet picture `sheetPicture`.
inline void addFrame(const std::string& name, const std::string& sheetPicture, engine::Rect rect) {
    engine::Texture2D* sheet = engine::TextureCache::getInstance().getTextureForKey(sheetPicture);
    if (!sheet) sheet = addPicture(sheetPicture, 64, 64);
    engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(sheet, rect);
    engine::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
}

// Forgets cached pictures and frames and the pack root between tests.
struct CacheScope {
    ~CacheScope() {
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::AssetPack::getInstance().clear();
    }
};

// A fresh folder under the build tree, removed at the end of the scope.
struct TempFolder {
    std::filesystem::path path;
    explicit TempFolder(const std::string& name)
        : path(std::filesystem::path(AMBER_BINARY_DIR) / "test-tmp" / name) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    void write(const std::string& relative, const std::string& text) const;
};

// Every property the layout format carries, then the children in order.
void expectSameTree(const engine::Node* expected, const engine::Node* actual,
                    const std::string& path = "root");

}  // namespace layout_test
