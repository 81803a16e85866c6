// The frame-sheet reader on arbitrary bytes, as a sheet in a pack beside a 64 x 32 texture:
// every frame it accepts, turned or not, lies inside that texture, keeps a size it can be drawn
// at, and the sheet never reaches a texture outside the pack.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"
#include "engine/io/AssetPack.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"

namespace fs = std::filesystem;

namespace {

fs::path g_root, g_base;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogRecord::getInstance().setEchoToStderr(false);
    fs::path base = fs::temp_directory_path() / ("amber-fuzz-sheet-" + std::to_string(::getpid()));
    fs::create_directories(base / "pack");
    fs::create_directories(base / "outside");
    engine::Image image;
    image.initWithSize(64, 32);
    image.saveToFile((base / "pack/sheet.png").string());
    image.saveToFile((base / "pack/other.png").string());
    image.saveToFile((base / "outside/secret.png").string());
    g_root = fs::canonical(base / "pack");
    g_base = base;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_base, ec);
    });
    engine::AssetPack::getInstance().setRoot(g_root);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream file(g_root / "sheet.plist", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    cache.removeSpriteFrames();
    cache.addSpriteFramesWithFile("sheet.plist");
    for (const auto& [name, frame] : cache.getSpriteFrames()) {
        const engine::Texture2D* texture = frame->getTexture();
        if (!texture) __builtin_trap();
        if (texture->getPath() != "sheet.png" && texture->getPath() != "other.png") __builtin_trap();
        const engine::Rect& r = frame->getRect();
        float w = frame->isRotated() ? r.size.height : r.size.width;
        float h = frame->isRotated() ? r.size.width : r.size.height;
        if (!(r.origin.x >= 0 && r.origin.y >= 0 && w >= 0 && h >= 0 &&
              r.origin.x + w <= float(texture->getPixelsWide()) &&
              r.origin.y + h <= float(texture->getPixelsHigh())))
            __builtin_trap();
        if (!std::isfinite(frame->getOffset().x) || !std::isfinite(frame->getOffset().y)) __builtin_trap();
    }
    engine::AutoreleasePool::getInstance().clear();  // what a frame's end would free
    return 0;
}
