#pragma once
// A line or a few lines of text in the built-in pixel font: debug labels and placeholder
// text. The font size is the line height in points; the content size is the text's box.
// The text colour multiplies with the node's (cascaded) colour and opacity. Any font name is
// accepted and ignored. Main thread only.
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class Label : public Node {
public:
    enum class HAlignment { LEFT, CENTER, RIGHT };

    static Label* create() { return createObject<Label>(std::string(), 16.0f); }
    static Label* create(const std::string& text, float fontSize) {
        return createObject<Label>(text, fontSize);
    }
    static Label* createWithSystemFont(const std::string& text, const std::string& /*font*/, float fontSize) {
        return createObject<Label>(text, fontSize);
    }
    static Label* createWithTTF(const std::string& text, const std::string& /*fontFile*/, float fontSize) {
        return createObject<Label>(text, fontSize);
    }
    using Node::init;
    bool init(const std::string& text, float fontSize);

    // UTF-8; "\n" starts a new line, bytes that are not UTF-8 show as boxes.
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // Clamped to 1 … 512; NaN is ignored.
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _fontSize; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    void setHorizontalAlignment(HAlignment alignment);
    HAlignment getHorizontalAlignment() const { return _alignment; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;
    const char* getTypeName() const override { return "Label"; }

private:
    void layout();

    std::string _text;
    float _fontSize = 16;
    Color4B _textColor{255, 255, 255, 255};
    HAlignment _alignment = HAlignment::LEFT;
    RefPtr<Texture2D> _texture;  // white ink on transparent, rebuilt on change
};

}  // namespace engine
