#pragma once
// An in-memory picture: straight (not premultiplied) RGBA8888, rows from the top down,
// 4·W·H bytes. Main thread only (the loaders themselves are reentrant).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Create.h"
#include "engine/core/Ref.h"
#include "engine/io/PixelRows.h"

namespace engine {

class Image : public Ref {
public:
    static Image* create() { return createObject<Image>(); }
    bool init() { return true; }

    // Loads a PNG or JPEG through the asset pack (a logical name) or, when the name is an
    // existing absolute or relative path outside the pack, from that file. Logs and returns
    // false on a missing or broken file, leaving the image empty.
    bool initWithImageFile(const std::string& name);
    // Decodes PNG or JPEG bytes; `source` names them in log lines.
    bool initWithImageData(const uint8_t* data, size_t length, const std::string& source = "memory");
    // Copies `width`·`height` straight RGBA pixels, rows top-down.
    bool initWithRawData(const uint8_t* rgba, int width, int height);
    // A transparent picture of the given size.
    bool initWithSize(int width, int height);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    uint8_t* getData() { return _data.data(); }
    const uint8_t* getData() const { return _data.data(); }
    size_t getDataLen() const { return _data.size(); }
    bool isEmpty() const { return _data.empty(); }
    // Always true: pixels are kept with alpha.
    bool hasAlpha() const { return true; }
    bool isPremultipliedAlpha() const { return false; }
    // Writes a PNG with alpha (or without, when `withAlpha` is false). Returns success.
    bool saveToFile(const std::string& path, bool withAlpha = true) const;

private:
    int _width = 0, _height = 0;
    PixelBytes _data;
};

}  // namespace engine
