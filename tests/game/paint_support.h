#pragma once
// Small pictures for the painting tests: made in memory or written as PNG files into a
// temporary asset pack, and pixels read back with canvas addressing (origin bottom left, y up).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/io/AssetPack.h"
#include "engine/render/Image.h"
#include "game/paint/DrawImageManager.h"
#include "tests/support/TempDir.h"

namespace paint_test {

using Rgba = std::array<uint8_t, 4>;
// The colour of canvas point (x, y), x from the left, y from the bottom (1 … H).
using Painter = std::function<Rgba(int x, int y)>;

// An image of the given colours (autoreleased; the returned pointer keeps it).
inline engine::RefPtr<engine::Image> makeImage(int width, int height, const Painter& paint) {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            Rgba c = paint(x, height - row);
            std::copy(c.begin(), c.end(), rgba.begin() + (size_t(row) * size_t(width) + size_t(x)) * 4);
        }
    engine::Image* image = engine::Image::create();
    image->initWithRawData(rgba.data(), width, height);
    return image;
}

inline Painter solid(Rgba c) {
    return [c](int, int) { return c; };
}

// The four bytes of canvas point (x, y); {} when the point addresses nothing.
inline Rgba pixelAt(const engine::Image* image, int x, int y) {
    int64_t offset = DrawManager::pixelOffset(image, x, y);
    if (offset < 0) return {};
    const uint8_t* p = image->getData() + offset;
    return {p[0], p[1], p[2], p[3]};
}

// A temporary asset pack; pictures go to pictures/<name> behind index.json entries.
class PicturePack {
public:
    PicturePack() { engine::AssetPack::getInstance().setRoot(_dir.path()); }
    ~PicturePack() { engine::AssetPack::getInstance().clear(); }
    PicturePack(const PicturePack&) = delete;
    PicturePack& operator=(const PicturePack&) = delete;

    void add(const std::string& name, int width, int height, const Painter& paint) {
        std::string file = "pictures/" + std::to_string(_index.size()) + ".png";
        std::filesystem::create_directories(_dir / "pictures");
        makeImage(width, height, paint)->saveToFile((_dir / file).string());
        _index[name] = file;
        std::string json = "{";
        for (const auto& [key, value] : _index)
            json += (json.size() > 1 ? ",\"" : "\"") + key + "\":\"" + value + "\"";
        _dir.write("index.json", json + "}");
        engine::AssetPack::getInstance().setRoot(_dir.path());
    }
    // Changes the file behind a name already added (a canvas reset must read the file again).
    void replace(const std::string& name, int width, int height, const Painter& paint) {
        makeImage(width, height, paint)->saveToFile((_dir / _index.at(name)).string());
    }

private:
    testing_support::TempDir _dir;
    std::map<std::string, std::string> _index;
};

// The chain with its lists open to the tests, for driving sweeps without the stroke driver.
class OpenDraw : public DrawImageManager {
public:
    static OpenDraw* create() { return engine::createObject<OpenDraw>(); }
    using DrawManager::drawList;
    using DrawManager::drawSprite;
    using DrawManager::isChanged;
    using DrawManager::pendingList;
};

}  // namespace paint_test
