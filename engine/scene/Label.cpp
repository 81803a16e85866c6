/*
 * Turns text into a single white texture and draws it as one tinted quad. A change of text, size
 * or alignment runs layout(), which splits the text into lines of code points, sizes an image by
 * the longest line and fills in the font's ink pixel by pixel. Colour stays out of the texture and
 * is multiplied in by draw(), so recolouring needs no rebuild. With no texture, draw() does
 * nothing.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/BitmapFont.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

constexpr uint32_t kBadByte = 0xFFFD;
// Limit for each side of the texture; text that does not fit is cut off, not shrunk.
constexpr int kMaxTexturePixels = 4096;

// Code points per line; malformed bytes become U+FFFD one by one.
std::vector<std::vector<uint32_t>> splitLines(const std::string& text) {
    // Starting with one line means a trailing newline adds an empty last line, which still takes
    // up height.
    std::vector<std::vector<uint32_t>> lines(1);
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = s[i];
        uint32_t cp = kBadByte;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else {
            int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
            // A sequence that runs past the end or lacks a continuation byte leaves len at 1, so
            // decoding resumes at the very next byte. For 0xC3 0xA9, extra is 1, the mask 0x1F
            // leaves 3, and 3·64 + 0x29 gives U+00E9.
            if (extra > 0 && i + size_t(extra) < n) {
                uint32_t v = c & (0x3Fu >> extra);
                bool ok = true;
                for (int k = 1; ok && k <= extra; ++k) {
                    unsigned char next = s[i + size_t(k)];
                    ok = (next & 0xC0) == 0x80;
                    v = (v << 6) | (next & 0x3Fu);
                }
                if (ok) {
                    cp = v;
                    len = size_t(extra) + 1;
                }
            }
        }
        i += len;
        // Carriage returns are dropped, so "\r\n" makes one line break.
        if (cp == '\n')
            lines.emplace_back();
        else if (cp != '\r')
            lines.back().push_back(cp);
    }
    return lines;
}

}  // namespace

bool Label::init(const std::string& text, float fontSize) {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _text = text;
    // std::clamp would let NaN through, so NaN is caught first and the default size stays.
    if (!std::isnan(fontSize)) _fontSize = std::clamp(fontSize, 1.0f, 512.0f);
    layout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    layout();
}

void Label::setSystemFontSize(float size) {
    if (std::isnan(size)) return;
    _fontSize = std::clamp(size, 1.0f, 512.0f);
    layout();
}

void Label::setTextColor(const Color4B& color) {
    _textColor = color;
}

void Label::setHorizontalAlignment(HAlignment alignment) {
    if (alignment == _alignment) return;
    _alignment = alignment;
    layout();
}

void Label::layout() {
    using namespace bitmap_font;
    const auto lines = splitLines(_text);
    size_t longest = 0;
    for (const auto& line : lines) longest = std::max(longest, line.size());
    const float scale = _fontSize / kCellHeight;
    const int width = std::min(kMaxTexturePixels, int(std::lround(double(longest) * kCellWidth * scale)));
    const int height =
        std::min(kMaxTexturePixels, int(std::lround(double(lines.size()) * kCellHeight * scale)));
    // Text made only of newlines has no width but keeps its height, so it still takes up room
    // without a texture.
    if (_text.empty() || width <= 0 || height <= 0) {
        _texture.reset();
        setContentSize(Size(0, _text.empty() ? 0 : float(height)));
        return;
    }
    RefPtr<Image> image(new Image());
    image->release();
    if (!image->initWithSize(width, height)) return;
    uint8_t* data = image->getData();
    const float cellW = kCellWidth * scale, cellH = kCellHeight * scale;
    for (int py = 0; py < height; ++py) {
        // Rounding can make the image slightly taller than its lines, so the index is held to the
        // last line.
        const size_t lineIndex = std::min(lines.size() - 1, size_t(float(py) / cellH));
        const auto& line = lines[lineIndex];
        const int gy = int((float(py) - float(lineIndex) * cellH) / scale);
        const float lineWidth = float(line.size()) * cellW;
        // When the width was capped the shift can be negative: a 5000-pixel line in 4096 pixels
        // gives −904 for RIGHT, which cuts off the start and keeps the end.
        const float shift = _alignment == HAlignment::LEFT     ? 0
                            : _alignment == HAlignment::CENTER ? (float(width) - lineWidth) / 2
                                                               : float(width) - lineWidth;
        for (int px = 0; px < width; ++px) {
            const float x = float(px) - shift;
            if (x < 0 || x >= lineWidth) continue;
            // An empty line has lineWidth 0 and never gets past the check above, so size() − 1
            // cannot wrap around here.
            const size_t column = std::min(line.size() - 1, size_t(x / cellW));
            const int gx = int((x - float(column) * cellW) / scale);
            if (ink(line[column], gx, gy)) {
                uint8_t* p = data + (size_t(py) * size_t(width) + size_t(px)) * 4;
                p[0] = p[1] = p[2] = p[3] = 255;
            }
        }
    }
    RefPtr<Texture2D> texture(new Texture2D());
    texture->release();
    if (!texture->initWithImage(image.get())) return;
    _texture = texture;
    setContentSize(Size(float(width), float(height)));
}

void Label::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    if (!_texture) return;
    TexturedQuad quad;
    quad.texture = _texture.get();
    quad.source = Rect(0, 0, float(_texture->getPixelsWide()), float(_texture->getPixelsHigh()));
    quad.dest = quad.source;
    const Color3B node = getDisplayedColor();
    // Multiplies two 0..255 values as fractions, rounding to nearest: 255 leaves the other value
    // unchanged, and 128 with 128 gives 64.
    auto times = [](uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * b + 127) / 255); };
    const Color3B color(times(node.r, _textColor.r), times(node.g, _textColor.g),
                        times(node.b, _textColor.b));
    renderer.drawTexture(quad, worldTransform, color, times(getDisplayedOpacity(), _textColor.a));
}

}  // namespace engine
