// The PNG and JPEG decoders on arbitrary bytes; what decodes must survive a PNG round trip,
// and the PNG fast path must give libpng's verdict and pixels.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/ImageCodecs.h"
#include "engine/render/Image.h"

namespace {

// Big pictures are legal but make every run slow: skip headers declaring more than this.
constexpr uint64_t kMaxFuzzPixels = 1u << 22;

uint32_t be(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
    return v;
}

bool declaresHugePicture(const uint8_t* data, size_t size) {
    if (engine::looksLikePng(data, size) && size >= 24)
        return uint64_t(be(data + 16, 4)) * be(data + 20, 4) > kMaxFuzzPixels;
    if (!engine::looksLikeJpeg(data, size)) return false;
    // Walk the marker segments up to the first frame header (SOF0..SOF15 but DHT, JPG, DAC).
    for (size_t i = 2; i + 9 < size;) {
        if (data[i] != 0xff) return false;
        uint8_t marker = data[i + 1];
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
            return uint64_t(be(data + i + 5, 2)) * be(data + i + 7, 2) > kMaxFuzzPixels;
        }
        i += 2 + be(data + i + 2, 2);
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogRecord::getInstance().setEchoToStderr(false);
    return 0;
}

// decodePng (the fast path, libpng for the rest) against libpng alone.
void checkFastPathAgainstLibpng(const uint8_t* data, size_t size) {
    if (!engine::looksLikePng(data, size)) return;
    std::vector<uint8_t> ours, theirs;
    auto into = [](std::vector<uint8_t>& v) {
        engine::PixelTarget target;
        target.allocate = [&v](int, int, size_t bytes) {
            v.assign(bytes, 0xa5);
            return v.data();
        };
        return target;
    };
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    std::string e1, e2;
    const bool ok1 = engine::decodePng(data, size, into(ours), w1, h1, e1);
    const bool ok2 = engine::decodePngGeneral(data, size, into(theirs), w2, h2, e2);
    if (ok1 != ok2 || e1 != e2) __builtin_trap();
    if (!ok1) return;
    const size_t bytes = size_t(w1) * size_t(h1) * 4;
    if (w1 != w2 || h1 != h2 || std::memcmp(ours.data(), theirs.data(), bytes) != 0) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (declaresHugePicture(data, size)) return 0;
    checkFastPathAgainstLibpng(data, size);
    engine::Image image;
    if (!image.initWithImageData(data, size, "fuzz")) return 0;
    if (image.getDataLen() != size_t(image.getWidth()) * image.getHeight() * 4) __builtin_trap();
    std::vector<uint8_t> png;
    std::string error;
    if (!engine::encodePng(image.getData(), image.getWidth(), image.getHeight(), true, png, error))
        __builtin_trap();
    engine::DecodedImage back;
    if (!engine::decodePng(png.data(), png.size(), back, error)) __builtin_trap();
    if (back.rgba.size() != image.getDataLen() ||
        std::memcmp(back.rgba.data(), image.getData(), back.rgba.size()) != 0) {
        __builtin_trap();
    }
    return 0;
}
