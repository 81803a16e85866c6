#include "game/paint/DrawManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/io/AssetPack.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

// The first entry of that exact name, or a new entry loaded from the file.
Image* cachedPicture(std::vector<DrawImageIcon>& cache, const std::string& name) {
    for (const DrawImageIcon& icon : cache)
        if (icon.name == name) return icon.image.get();
    Image* image = Image::create();
    if (!image) return nullptr;
    // A file that cannot be loaded leaves an empty image: every point addresses nothing on it.
    if (!image->initWithImageFile(name) && !name.empty() && !locateAsset(name))
        MissingAssets::getInstance().report("picture", name);
    cache.push_back({name, image});
    return image;
}

}  // namespace

Image* DrawManager::getInitImageIcon(const std::string& name) {
    return cachedPicture(initImageIcons, name);
}

Image* DrawManager::getDrawImageIcon(const std::string& name) {
    return cachedPicture(drawImageIcons, name);
}

Image* DrawManager::getRangeImageIcon(const std::string& name) {
    if (name.find(".png") == std::string::npos) return nullptr;
    return cachedPicture(rangeImageIcons, name);
}

int64_t DrawManager::pixelOffset(const Image* image, int x, int y) {
    if (!image) return -1;
    const int64_t offset = 4 * (int64_t(x) + int64_t(image->getWidth()) * (int64_t(image->getHeight()) - y));
    if (offset < 0 || offset >= int64_t(image->getDataLen())) return -1;
    return offset;
}

const uint8_t* DrawManager::pixelAt(const Image* image, int x, int y) {
    if (!image || x < 0 || x >= image->getWidth() || y <= 0 || y > image->getHeight()) return nullptr;
    const int64_t offset = pixelOffset(image, x, y);
    return offset < 0 || size_t(offset) + 4 > image->getDataLen() ? nullptr : image->getData() + offset;
}

uint8_t* DrawManager::pixelAt(Image* image, int x, int y) {
    return const_cast<uint8_t*>(pixelAt(static_cast<const Image*>(image), x, y));
}

bool DrawManager::getIsRange(int x, int y) const {
    if (!_rangeImage) return true;
    const uint8_t* pixel = pixelAt(static_cast<const Image*>(_rangeImage), x, y);
    return !pixel || pixel[3] != 0;
}

int64_t DrawManager::paintOffset(int x, int y) const {
    const uint8_t* pixel = pixelAt(static_cast<const Image*>(_initImage), x, y);
    if (!pixel || !_drawImage) return -1;
    const int64_t offset = pixel - _initImage->getData();
    return size_t(offset) + 4 <= _drawImage->getDataLen() ? offset : -1;
}

void DrawManager::addSpriteTexture() {
    if (!isChanged || !drawSprite || !_initImage) return;
    Texture2D* texture = Texture2D::create();
    if (!texture || !texture->initWithImage(_initImage)) {
        log("paint", "canvas of %dx%d pixels cannot become a texture", _initImage->getWidth(),
            _initImage->getHeight());
        return;
    }
    for (const DrawImageIcon& icon : initImageIcons)
        if (icon.image.get() == _initImage) texture->setPath(kPaintedPrefix + icon.name);
    drawSprite->setTexture(texture);
}

void DrawManager::clearDrawImage(const std::string& name) {
    for (DrawImageIcon& icon : initImageIcons) {
        if (icon.name != name) continue;
        icon.image->initWithImageFile(name);
        if (icon.image.get() == _initImage) pendingList.clear();
    }
}
