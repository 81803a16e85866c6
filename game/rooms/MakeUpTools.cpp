/*
 * Holds the fixed data for each kind of painting tool and the helpers that read node names.
 * toolFor picks a row by the text inside a name; drawFileFor and tipOf then work from that row.
 * The number readers return -1 when no usable number is found, which callers check before building
 * a name with numbered.
 */
#include "game/rooms/MakeUpTools.h"

#include <cstdio>
#include <string>

#include "engine/scene/Sprite.h"
#include "game/interaction/GameOther.h"

namespace makeup_tools {

namespace {

constexpr float kHalf = 0.5f, kCos30 = 0.8660254f, kDiag = 0.70710677f;
constexpr float kSin35 = 0.57357645f, kCos35 = 0.81915206f;

constexpr Tool kTools[] = {
    {"eyeliner_pencil", "eyeliner_kongbai", "", "", 0, kDiag, kDiag, 0, 0, 0, 0},
    {"eyebrowpencil", "eyebrows_guanka2", "eyebrows_guanka2.png", "eyebrows%d_guanka2.png", 15, kDiag, kDiag,
     0, 0, 0, 0},
    {"browbrush", "brow_kongbai", "brow_kongbai.png", "brow%d.png", 15, kSin35, kCos35, 10, 5, 0, 0},
    {"eye_shadow_brush", "eye_shadow_kongbai", "eye_shadow_kongbai.png", "eye_shadow%d.png", 15, kDiag, kDiag,
     10, 5, 0, 0},
    {"yinni_brush", "yinni_kongbai_guanka2", "yinni_kongbai_guanka2.png", "yinni%d_guanka2.png", 30, kHalf,
     kCos30, 0, 0, 5, 20},
    {"lipstick", "mouth_kongbai", "mouth_kongbai.png", "mouth%d.png", 10, kHalf, kCos30, 0, 0, 0, 0},
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

const Tool* toolFor(const std::string& name) {
    for (const Tool& tool : kTools)
        if (name.find(tool.text) != std::string::npos) return &tool;
    return nullptr;
}

std::string drawFileFor(const Tool& tool, const std::string& name) {
    char file[96];
    std::snprintf(file, sizeof file, tool.drawFile, GameOther::getStrNumber(name, tool.text));
    return file;
}

engine::Vec2 tipOf(const Tool& tool, engine::Vec2 touch, engine::Sprite* icon) {
    if (!icon) return touch;
    // The icon's height above its anchor: 200 high with the anchor at 0.5 gives 100. With all
    // scales 1, leanX 0.5, iconOffX 5 and no window offset, the tip lies 45 left of the touch.
    const float up = icon->getContentSize().height * (1 - icon->getAnchorPoint().y);
    const engine::Vec2 s = GameOther::getNodeToParentScale(icon);
    const float k = GameOther::getWindowSmallScale(), g = icon->getScale();
    return {touch.x - (up * tool.leanX * s.x - tool.windowOffX * k - tool.iconOffX * g),
            touch.y + (up * tool.leanY * s.y - tool.windowOffY * k - tool.iconOffY * g)};
}

std::string numbered(const char* pattern, int n) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

int trailingNumber(const std::string& name, size_t singleDigitLength) {
    const size_t digits = name.size() == singleDigitLength ? 1 : 2;
    // Keeps the subtraction in the loop below from wrapping around on a very short name.
    if (name.size() < digits) return -1;
    // Only the digits that end the name count ("_3" reads 3, "le" nothing).
    size_t from = name.size();
    while (from > name.size() - digits && isDigit(name[from - 1])) --from;
    if (from == name.size()) return -1;
    int n = 0;
    for (size_t i = from; i < name.size(); ++i) n = n * 10 + (name[i] - '0');
    return n;
}

int numberAfter(const std::string& name, const char* text) {
    size_t at = name.find(text);
    if (at == std::string::npos) return -1;
    size_t from = at + std::char_traits<char>::length(text);
    // At most nine digits are accepted, so the int cannot overflow. "browbrushtong7" gives 7; a
    // name ending at the text gives -1.
    if (from == name.size() || name.size() - from > 9) return -1;
    int n = 0;
    for (size_t i = from; i < name.size(); ++i) {
        // The digits must run to the end of the name: "browbrushtong7_1" is refused, not read as
        // 7.
        if (!isDigit(name[i])) return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

}  // namespace makeup_tools
