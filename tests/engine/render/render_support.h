#pragma once
// Helpers of the renderer tests: pictures made in memory, drawing the running scene into an
// image, reading pixels in world coordinates and comparing frames with reference PNGs in
// tests/golden/ (AMBER_RECORD_GOLDEN=1 rewrites them; a mismatch leaves the actual picture
// and a difference picture in <build>/golden-failures/).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Director.h"

namespace render_test {

inline engine::RefPtr<engine::Image> adopt(engine::Image* image) {
    engine::RefPtr<engine::Image> ref(image);
    image->release();
    return ref;
}

// A picture whose pixel (x, y from the top) is `colour(x, y)` (straight RGBA).
inline engine::RefPtr<engine::Image> makeImage(int w, int h,
                                               const std::function<engine::Color4B(int, int)>& colour) {
    auto image = adopt(new engine::Image());
    image->initWithSize(w, h);
    uint8_t* p = image->getData();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += 4) {
            engine::Color4B c = colour(x, y);
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return image;
}

// An autoreleased texture from the picture.
inline engine::Texture2D* makeTexture(int w, int h, const std::function<engine::Color4B(int, int)>& colour) {
    auto image = makeImage(w, h, colour);
    engine::Texture2D* texture = engine::Texture2D::create();
    texture->initWithImage(image.get());
    return texture;
}

inline engine::Texture2D* solidTexture(int w, int h, engine::Color4B c) {
    return makeTexture(w, h, [c](int, int) { return c; });
}

// Four quadrants, red top left, green top right, blue bottom left, white bottom right (so
// that every flip and rotation is told apart).
inline engine::Texture2D* quadrantTexture(int side) {
    return makeTexture(side, side, [side](int x, int y) {
        bool right = x >= side / 2, bottom = y >= side / 2;
        if (!bottom) return right ? engine::Color4B(0, 255, 0, 255) : engine::Color4B(255, 0, 0, 255);
        return right ? engine::Color4B(255, 255, 255, 255) : engine::Color4B(0, 0, 255, 255);
    });
}

// Draws the running scene and returns the frame.
inline engine::RefPtr<engine::Image> drawFrame() {
    engine::Director* d = engine::Director::getInstance();
    d->drawFrame();
    return adopt(d->getRenderer()->newFrameImage());
}

// The pixel covering world point (x + 0.5, y + 0.5), y up.
inline engine::Color4B worldPixel(const engine::Image& image, int x, int y) {
    const uint8_t* p =
        image.getData() + (size_t(image.getHeight() - 1 - y) * size_t(image.getWidth()) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

inline std::string hex(engine::Color4B c) {
    char text[16];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
    return text;
}

inline std::filesystem::path goldenDir() {
    return std::filesystem::path(AMBER_SOURCE_DIR) / "tests" / "golden";
}

// Compares `actual` with tests/golden/<name>.png: every channel within `tolerance`, and at
// most `outliers` pixels beyond it (bilinear rounding differs by a unit between builds).
inline ::testing::AssertionResult matchesGolden(const engine::Image& actual, const std::string& name,
                                                int tolerance = 2, int outliers = 0) {
    namespace fs = std::filesystem;
    const fs::path reference = goldenDir() / (name + ".png");
    const char* record = std::getenv("AMBER_RECORD_GOLDEN");
    if (record && std::string(record) == "1") {
        fs::create_directories(goldenDir());
        if (!actual.saveToFile(reference.string(), true))
            return ::testing::AssertionFailure() << "could not record " << reference;
        return ::testing::AssertionSuccess() << "recorded " << reference;
    }
    auto expected = adopt(new engine::Image());
    if (!expected->initWithImageFile(reference.string()))
        return ::testing::AssertionFailure()
               << "no reference " << reference << " (run with AMBER_RECORD_GOLDEN=1)";
    const fs::path failures = fs::path(AMBER_BINARY_DIR) / "golden-failures";
    if (expected->getWidth() != actual.getWidth() || expected->getHeight() != actual.getHeight()) {
        fs::create_directories(failures);
        actual.saveToFile((failures / (name + ".actual.png")).string(), true);
        return ::testing::AssertionFailure()
               << name << ": size " << actual.getWidth() << "x" << actual.getHeight() << ", reference "
               << expected->getWidth() << "x" << expected->getHeight();
    }
    auto diff = adopt(new engine::Image());
    diff->initWithSize(actual.getWidth(), actual.getHeight());
    int bad = 0, worst = 0;
    const uint8_t* a = actual.getData();
    const uint8_t* e = expected->getData();
    uint8_t* d = diff->getData();
    for (size_t i = 0; i < actual.getDataLen(); i += 4) {
        int delta = 0;
        for (int k = 0; k < 4; ++k) delta = std::max(delta, std::abs(int(a[i + k]) - int(e[i + k])));
        worst = std::max(worst, delta);
        if (delta > tolerance) ++bad;
        const uint8_t shade = uint8_t(std::min(255, delta * 8));
        d[i] = shade, d[i + 1] = delta > tolerance ? 0 : shade, d[i + 2] = 0, d[i + 3] = 255;
    }
    if (bad <= outliers) return ::testing::AssertionSuccess();
    fs::create_directories(failures);
    actual.saveToFile((failures / (name + ".actual.png")).string(), true);
    diff->saveToFile((failures / (name + ".diff.png")).string(), true);
    return ::testing::AssertionFailure() << name << ": " << bad << " pixels differ by more than " << tolerance
                                         << " (worst " << worst << "); see " << failures;
}

}  // namespace render_test
