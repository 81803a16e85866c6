/*
 * Loads and caches the pictures a stroke works on, translates canvas points into byte offsets, and
 * brings painted pixels to the sprite. A sweep first calls prepareDirty to size the tile record,
 * then writes pixels at the offsets found here and marks the tiles it touched. addSpriteTexture
 * then either uploads just those tiles into the texture it made earlier or builds a new texture
 * from the whole canvas. Setting _shownCanvas to null is how the other methods force that full
 * rebuild.
 */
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
    // Stored even after a failed load, so the file is neither tried nor reported again while the
    // entry stays.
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

// Rows are stored from the top while y counts up. With W = 4 and H = 3, point (1, 2) gives 4 · (1
// + 4 · 1) = 20, and y = 0 gives 48, the data's length, hence -1. x is not checked: (4, 3) gives
// 16, the first pixel of the next row.
int64_t DrawManager::pixelOffset(const Image* image, int x, int y) {
    if (!image) return -1;
    const int64_t offset = 4 * (int64_t(x) + int64_t(image->getWidth()) * (int64_t(image->getHeight()) - y));
    if (offset < 0 || offset >= int64_t(image->getDataLen())) return -1;
    return offset;
}

const uint8_t* DrawManager::pixelAt(const Image* image, int x, int y) {
    // Checked before the offset is computed, because an x past the edge would land on a
    // neighbouring row.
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
    // The canvas's offset is used for the draw image as it stands, so both show the same point
    // only when their widths match. Offset 20 is x = 1 of the second row at width 4, but x = 0 at
    // width 5.
    const int64_t offset = pixel - _initImage->getData();
    return size_t(offset) + 4 <= _drawImage->getDataLen() ? offset : -1;
}

void DrawManager::prepareDirty() {
    const int width = _initImage ? _initImage->getWidth() : 0,
              height = _initImage ? _initImage->getHeight() : 0;
    // Marks not yet shown survive when the size is unchanged. The size starts at -1, so the first
    // call gets past this test.
    if (width == _dirtyWidth && height == _dirtyHeight) return;
    // Another canvas size: what was marked belonged to another canvas, so the next refresh
    // shows the whole canvas.
    _shownCanvas = nullptr;
    _dirtyWidth = width;
    _dirtyHeight = height;
    // Rounded up so that a partial tile counts: a width of 100 gives 115 / 16 = 7 columns, the
    // last one 4 pixels wide.
    _dirtyColumns = (width + kDirtyTile - 1) / kDirtyTile;
    _dirtyTiles.assign(size_t(_dirtyColumns) * size_t((height + kDirtyTile - 1) / kDirtyTile), 0);
}

void DrawManager::markDirtyRect(const DrawRect& rect) {
    // Clamping keeps the tile indexes inside the record; a footprint wholly off the canvas leaves
    // an empty range.
    const int64_t x0 = std::max<int64_t>(rect.minX, 0), x1 = std::min<int64_t>(rect.maxX, _dirtyWidth - 1);
    const int64_t y0 = std::max<int64_t>(rect.minY, 1), y1 = std::min<int64_t>(rect.maxY, _dirtyHeight);
    if (x0 > x1 || y0 > y1) return;
    // Tile rows from the top: row H − y1 holds the footprint's top, H − y0 its bottom.
    for (int64_t row = (_dirtyHeight - y1) / kDirtyTile; row <= (_dirtyHeight - y0) / kDirtyTile; ++row) {
        uint8_t* tiles = _dirtyTiles.data() + size_t(row) * size_t(_dirtyColumns);
        // The end is exclusive, hence the + 1: x from 10 to 40 marks tiles 0 to 2.
        std::fill(tiles + x0 / kDirtyTile, tiles + x1 / kDirtyTile + 1, uint8_t(1));
    }
    _anyDirty = true;
}

void DrawManager::refreshDirtyTiles(Texture2D& texture) {
    const int width = _initImage->getWidth(), height = _initImage->getHeight();
    const int columns = _dirtyColumns, rows = int(_dirtyTiles.size()) / std::max(columns, 1);
    // The tile indexes hold only for the size they were recorded at.
    if (width != _dirtyWidth || height != _dirtyHeight) return;
    for (int row = 0; row < rows; ++row) {
        const uint8_t* tiles = _dirtyTiles.data() + size_t(row) * size_t(columns);
        // Neighbouring dirty tiles of a row go as one rectangle: longer runs, fewer calls.
        for (int first = 0; first < columns;) {
            if (!tiles[first]) {
                ++first;
                continue;
            }
            int last = first;
            while (last + 1 < columns && tiles[last + 1]) ++last;
            // The last column and row are cut to the canvas: at width 100, tiles 5 and 6 start at
            // 80 and give 112 cut to 100, so 20 pixels.
            texture.updateFromImage(_initImage, first * kDirtyTile, row * kDirtyTile,
                                    std::min((last + 1) * kDirtyTile, width) - first * kDirtyTile,
                                    std::min(kDirtyTile, height - row * kDirtyTile));
            first = last + 1;
        }
    }
}

void DrawManager::addSpriteTexture() {
    // Returning here leaves the marks in place for a later refresh.
    if (!isChanged || !drawSprite || !_initImage) return;
    Texture2D* shown = drawSprite->getTexture();
    // The data address is compared too, since an image object can stay the same while its pixels
    // move.
    const bool inPlace = shown && shown->getUniqueId() == _shownTexture && _shownCanvas == _initImage &&
                         _shownData == _initImage->getData() &&
                         shown->getPixelsWide() == _initImage->getWidth() &&
                         shown->getPixelsHigh() == _initImage->getHeight();
    if (inPlace) {
        if (_anyDirty) refreshDirtyTiles(*shown);
    } else {
        showWholeCanvas();
    }
    std::fill(_dirtyTiles.begin(), _dirtyTiles.end(), uint8_t(0));
    _anyDirty = false;
}

void DrawManager::showWholeCanvas() {
    Texture2D* texture = Texture2D::create();
    if (!texture || !texture->initWithImage(_initImage)) {
        log("paint", "canvas of %dx%d pixels cannot become a texture", _initImage->getWidth(),
            _initImage->getHeight());
        // The sprite keeps its old texture and the _shown fields stay as they were.
        return;
    }
    for (const DrawImageIcon& icon : initImageIcons)
        if (icon.image.get() == _initImage) texture->setPath(kPaintedPrefix + icon.name);
    drawSprite->setTexture(texture);
    // Set only once the sprite has the new texture; addSpriteTexture compares against these three
    // to choose the in-place path.
    _shownTexture = texture->getUniqueId();
    _shownCanvas = _initImage;
    _shownData = _initImage->getData();
}

void DrawManager::clearDrawImage(const std::string& name) {
    for (DrawImageIcon& icon : initImageIcons) {
        if (icon.name != name) continue;
        // Reloading into the same object keeps borrowed pointers such as _initImage valid.
        icon.image->initWithImageFile(name);
        if (icon.image.get() == _initImage) pendingList.clear();
        // The reloaded pixels were not written by the brush: the next refresh shows all of them.
        if (icon.image.get() == _shownCanvas) _shownCanvas = nullptr;
    }
}
