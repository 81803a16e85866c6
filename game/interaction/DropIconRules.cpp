/*
 * Chooses how a drag icon looks and at what angle it is held, from the dragged item's name. The
 * answers come from constant tables, so no state is kept between calls. A look needs the whole
 * name to match, while a tilt row says whether a part is enough. For tilts, usesMakeupTilts first
 * picks the table and its answer goes into tiltFor, which does not consult the other table.
 */
#include "game/interaction/DropIconRules.h"

#include "game/app/House.h"

namespace drop_icon {

namespace {

struct NamedLook {
    const char* name;
    Look look;
};

constexpr NamedLook kLooks[] = {
    {"shower2_mask", {Source::Picture, "_shower2_mask.png"}},
    {"lemon1_mask", {Source::Picture, "lemon1_mask.png"}},
    {"lemon2_mask", {Source::Picture, "lemon2_mask.png"}},
    {"yanmo1_mask", {Source::Picture, "pouch5_mask.png"}},
    {"yanmo2_mask", {Source::Picture, "pouch_5_mask.png"}},
    {"_juanfajuan_guanka4", {Source::Picture, "juanfajuan_guanka4.png"}},
    {"dingxingshui_1_guanka4", {Source::Clone, nullptr}},
    {"_3bangtui_guanka5", {Source::Picture, "3bangtui_guanka5.png"}},
};

// Contains accepts the text anywhere in the name, so "brush6_mask" also matches a longer name
// around it; Is needs the whole name.
enum class Match { Contains, Is };

struct Tilt {
    Match match;
    const char* text;
    float degrees;
};

// Pencils and brushes are held at the slant they are used at.
constexpr Tilt kMakeupTilts[] = {
    {Match::Contains, "eyebrowpencil", -45}, {Match::Contains, "eyeliner_pencil", -40},
    {Match::Contains, "browbrush", -35},     {Match::Contains, "yinni_brush", -30},
    {Match::Contains, "lipstick", -30},
    // Its tip is worked out for a brush slanted by 45 degrees; held upright, the shadow would
    // land beside the bristles.
    {Match::Contains, "eye_shadow_brush", -45},
};

// A tilt of 0 is a real rule: "brush6_mask" turns upright whatever its rotation in the layout,
// while a name without a row keeps the rotation it had there.
constexpr Tilt kOtherTilts[] = {
    {Match::Contains, "niezi_3_mask.png", 45}, {Match::Contains, "acne_needle3_mask", 45},
    {Match::Contains, "mianqian3_mask", 45},   {Match::Contains, "brush6_mask", 0},
    {Match::Is, "shuzi_guanka4", 0},           {Match::Is, "2yaogao_2_guanka5", -30},
    {Match::Is, "4zhen_guanka5", 29},
};

// Templated because the two tables have different lengths, and a reference to the array keeps the
// length the loop needs.
template <class Table>
std::optional<float> firstTilt(const Table& table, const std::string& name) {
    for (const Tilt& t : table) {
        bool hit = t.match == Match::Is ? name == t.text : name.find(t.text) != std::string::npos;
        if (hit) return t.degrees;
    }
    return std::nullopt;
}

}  // namespace

Look lookFor(const std::string& targetName) {
    for (const NamedLook& entry : kLooks)
        if (targetName == entry.name) return entry.look;
    // Unlisted names are normal; their icon is drawn from the item's own texture.
    return {Source::OwnTexture, nullptr};
}

bool usesMakeupTilts(int houseType, const std::string& targetName) {
    return houseType == kHouseMakeup || targetName.find("spone2_mask") != std::string::npos;
}

// The same name can tilt differently by room: "brush6_mask" gives 0 under the general rules but no
// tilt under the makeup rules.
std::optional<float> tiltFor(const std::string& targetName, bool makeupRules) {
    return makeupRules ? firstTilt(kMakeupTilts, targetName) : firstTilt(kOtherTilts, targetName);
}

}  // namespace drop_icon
