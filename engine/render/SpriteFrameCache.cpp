/*
 * Turns property-list sprite sheets into named frames that all share the sheet's texture. Reading
 * a sheet goes in stages: find and parse the list, settle its format, settle and load the texture,
 * then check the entries one by one and store those that pass. Two maps are kept in step: frames
 * by name, and for each sheet read the names it stored. Whatever takes frames out must also drop
 * the sheets that are no longer whole, or they would still count as loaded.
 */
#include "engine/render/SpriteFrameCache.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/AssetPack.h"
#include "engine/io/PropertyList.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

// The numbers of "{{x,y},{w,h}}" or "{x,y}", in order: exactly `count` finite numbers separated
// only by braces, commas and spaces.
bool parseNumbers(std::string_view text, float* out, int count) {
    // Braces are skipped like spaces, so nesting is not checked: "{{2,4},{30,40}}" gives 2, 4, 30,
    // 40, and so does "2 4 30 40".
    int found = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        char c = *p;
        if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t') {
            ++p;
            continue;
        }
        // One number too many fails here, before it could be written past the end of `out`.
        if (found == count) return false;
        if (c == '+') ++p;  // from_chars takes no plus sign
        float value = 0;
        auto [next, ec] = std::from_chars(p, end, value);
        // from_chars also accepts "inf" and "nan", hence the finite test.
        if (ec != std::errc() || !std::isfinite(value)) return false;
        out[found++] = value;
        p = next;
    }
    return found == count;
}

struct FrameEntry {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
    std::vector<std::string> aliases;
};

// Fills `desc` from one entry of "frames"; on failure says what is wrong in `why`.
bool readFrame(const PlistValue& entry, int format, FrameEntry& desc, std::string& why) {
    // The comma operator sets `why` and then returns false; the refusals below use the same form.
    if (!entry.isDict()) return why = "not a dict", false;
    if (format < 0) {  // no metadata: tell the layout by its keys
        format = entry.contains("textureRect") ? 3 : entry.contains("frame") ? 2 : 0;
    }
    auto text = [&](const char* key, float* out, int count) {
        const PlistValue* v = entry.get(key);
        if (!v) return why = std::string("no \"") + key + "\"", false;
        if (!parseNumbers(v->asString(), out, count)) return why = std::string("bad \"") + key + "\"", false;
        return true;
    };
    float r[4], o[2], s[2];
    if (format == 0) {
        const char* keys[] = {"x",       "y",       "width",         "height",
                              "offsetX", "offsetY", "originalWidth", "originalHeight"};
        float v[8];
        for (int i = 0; i < 8; ++i) {
            const PlistValue* item = entry.get(keys[i]);
            // A missing key becomes NAN, so it fails the same finite test as a bad value.
            double d = item ? item->asDouble(NAN) : NAN;
            if (!std::isfinite(d)) return why = std::string("no number \"") + keys[i] + "\"", false;
            v[i] = float(d);
        }
        desc.rect = Rect(v[0], v[1], v[2], v[3]);
        desc.offset = Vec2(v[4], v[5]);
        // The untrimmed size may carry a minus sign in this format; only its magnitude is kept, so
        // -64 gives 64.
        desc.original = Size(std::fabs(v[6]), std::fabs(v[7]));
    } else if (format == 1 || format == 2) {
        if (!text("frame", r, 4) || !text("offset", o, 2) || !text("sourceSize", s, 2)) return false;
        desc.rect = Rect(r[0], r[1], r[2], r[3]);
        desc.offset = Vec2(o[0], o[1]);
        desc.original = Size(s[0], s[1]);
        const PlistValue* rotated = entry.get("rotated");
        // In format 1 a "rotated" key is ignored.
        desc.rotated = format == 2 && rotated && rotated->asBool();
    } else if (format == 3) {
        if (!text("textureRect", r, 4) || !text("spriteOffset", o, 2) || !text("spriteSourceSize", s, 2))
            return false;
        desc.rect = Rect(r[0], r[1], r[2], r[3]);
        desc.offset = Vec2(o[0], o[1]);
        desc.original = Size(s[0], s[1]);
        const PlistValue* rotated = entry.get("textureRotated");
        desc.rotated = rotated && rotated->asBool();
        if (const PlistValue* aliases = entry.get("aliases")) {
            for (const PlistValue& alias : aliases->items()) desc.aliases.push_back(alias.asString());
        }
    } else {
        return why = "unknown format " + std::to_string(format), false;
    }
    // A width or height of zero passes; only negative ones are refused.
    if (desc.rect.size.width < 0 || desc.rect.size.height < 0) return why = "negative size", false;
    return true;
}

// A rotated frame keeps its drawn size in the rect; in the texture it lies on its side.
bool fitsTexture(const FrameEntry& desc, const Texture2D* texture) {
    // A 30 × 40 frame stored rotated at (100, 0) covers 40 across and 30 down, so the texture must
    // be at least 140 wide and 30 high. Ending exactly on the edge still fits.
    float w = desc.rotated ? desc.rect.size.height : desc.rect.size.width;
    float h = desc.rotated ? desc.rect.size.width : desc.rect.size.height;
    return desc.rect.origin.x >= 0 && desc.rect.origin.y >= 0 &&
           desc.rect.origin.x + w <= float(texture->getPixelsWide()) &&
           desc.rect.origin.y + h <= float(texture->getPixelsHigh());
}

// Keeps the slash, so the result can be put straight before a file name: "ui/menu.plist" gives
// "ui/", and a name without a folder gives "".
std::string folderOf(const std::string& name) {
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

// The texture named by a sheet lies beside the sheet: first by logical name (the sheet's
// folder joined with the texture's name), then beside the file that served the sheet.
// A name that would leave the pack yields "" (refused and logged).
std::string textureBeside(const std::string& plistName, const std::string& texture) {
    if (!acceptNameFromAsset(texture, plistName, "picture")) return "";
    std::string logical = folderOf(plistName) + texture;
    if (locateAsset(logical)) return logical;
    if (auto sheet = locateAsset(plistName)) {
        std::error_code ec;
        std::filesystem::path sibling = sheet->parent_path() / texture;
        // Beside a sheet the pack served, the texture stays inside the pack (no symlink out).
        const AssetPack& pack = AssetPack::getInstance();
        bool confined = !pack.contains(*sheet) || pack.contains(sibling);
        // With `ec` passed, a file system error counts as no file instead of throwing.
        if (confined && std::filesystem::is_regular_file(sibling, ec)) return sibling.string();
    }
    // Found in neither place: the logical name still goes back, so the failed load is logged under
    // it.
    return logical;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache* instance = new SpriteFrameCache();  // lives until the process ends
    return *instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    return addSpriteFramesWithFile(plistName, "");
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName, const std::string& textureName) {
    // Only the sheet's name is compared, so a different `textureName` for a sheet already loaded
    // has no effect.
    if (isSpriteFramesWithFileLoaded(plistName)) return true;
    if (readSheet(plistName, textureName)) return true;
    if (locateAsset(plistName))
        MissingAssets::getInstance().reportRefused("sheet", plistName);  // logged why
    else
        MissingAssets::getInstance().report("sheet", plistName);
    return false;
}

// Failures up to loading the texture leave both maps untouched. After that a bad entry is only
// skipped, and the sheet counts as read even if no entry passed.
bool SpriteFrameCache::readSheet(const std::string& plistName, const std::string& textureName) {
    if (!locateAsset(plistName)) return false;
    std::optional<PlistValue> sheet = loadPropertyList(plistName);
    if (!sheet) return false;  // already logged
    const PlistValue* frames = sheet->get("frames");
    if (!frames || !frames->isDict()) {
        log("frames", "%s: refused: no \"frames\" dict", plistName.c_str());
        return false;
    }
    const PlistValue* metadata = sheet->get("metadata");
    // Stays -1 only for a sheet without metadata; readFrame then tells the layout for each entry
    // separately. Metadata without a usable format is refused.
    int format = -1;
    std::string texture = textureName;
    if (metadata) {
        if (const PlistValue* f = metadata->get("format")) format = int(f->asInt(-1));
        if (format < 0 || format > 3) {
            log("frames", "%s: refused: unknown format %s", plistName.c_str(),
                metadata->get("format") ? metadata->get("format")->asString().c_str() : "(none)");
            return false;
        }
        // A texture name given by the caller wins over the metadata and is used as it stands, not
        // joined to the sheet's folder.
        if (texture.empty()) {
            const PlistValue* real = metadata->get("realTextureFileName");
            const PlistValue* plain = metadata->get("textureFileName");
            std::string named = real ? real->asString() : plain ? plain->asString() : "";
            if (!named.empty()) {
                texture = textureBeside(plistName, named);
                if (texture.empty()) return false;  // logged
            }
        }
    }
    if (texture.empty()) {
        size_t dot = plistName.rfind('.');
        // A dot in the folder is no extension: "ui/menu.plist" gives "ui/menu.png", but
        // "v1.2/menu" gives "v1.2/menu.png".
        bool hasExtension = dot != std::string::npos && dot > folderOf(plistName).size();
        texture = (hasExtension ? plistName.substr(0, dot) : plistName) + ".png";
    }
    Texture2D* atlas = TextureCache::getInstance().addImage(texture);
    if (!atlas) {
        log("frames", "%s: refused: its texture \"%s\" cannot be loaded", plistName.c_str(), texture.c_str());
        return false;
    }
    // Holds only names really stored; a refused entry listed here would make the sheet look
    // incomplete at the next removal.
    std::vector<std::string> names;
    for (const auto& [name, entry] : frames->entries()) {
        FrameEntry desc;
        std::string why;
        if (!readFrame(entry, format, desc, why)) {
            log("frames", "%s: frame \"%s\" refused: %s", plistName.c_str(), name.c_str(), why.c_str());
            continue;
        }
        if (!fitsTexture(desc, atlas)) {
            log("frames", "%s: frame \"%s\" refused: outside the %dx%d texture", plistName.c_str(),
                name.c_str(), atlas->getPixelsWide(), atlas->getPixelsHigh());
            continue;
        }
        SpriteFrame* frame =
            SpriteFrame::createWithTexture(atlas, desc.rect, desc.rotated, desc.offset, desc.original);
        if (!frame) continue;
        addSpriteFrame(frame, name);
        names.push_back(name);
        // Each alias gets a frame of its own, because addSpriteFrame writes the name into the
        // object and a shared one would keep only the last.
        for (const std::string& alias : desc.aliases) {
            addSpriteFrame(
                SpriteFrame::createWithTexture(atlas, desc.rect, desc.rotated, desc.offset, desc.original),
                alias);
            names.push_back(alias);
        }
    }
    _loadedSheets[plistName] = std::move(names);
    return true;
}

// A name already in use is taken over by the new frame, and the sheet that brought the old one
// still counts as complete.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frame->setName(name);
    _frames[name] = frame;
}

// The pointer is borrowed from the map: a caller that keeps it must take its own reference, or a
// later removal may destroy the frame.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    if (it == _frames.end()) {
        MissingAssets::getInstance().report("frame", name);
        return nullptr;
    }
    return it->second.get();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A count of 1 means only this map holds the frame. One just fetched and not yet retained goes
    // too.
    std::erase_if(_frames, [](const auto& e) { return e.second->getReferenceCount() == 1; });
    forgetIncompleteSheets();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    _frames.erase(name);
    forgetIncompleteSheets();
}

// One missing name is enough to forget a sheet. If it brought "a" and "b" and "a" is removed, "b"
// stays usable, but loading the sheet again reads the file and replaces both.
void SpriteFrameCache::forgetIncompleteSheets() {
    std::erase_if(_loadedSheets, [this](const auto& sheet) {
        return std::any_of(sheet.second.begin(), sheet.second.end(),
                           [this](const std::string& name) { return _frames.count(name) == 0; });
    });
}

// Both maps are emptied together, so no sheet counts as loaded without its frames.
void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _loadedSheets.clear();
}

}  // namespace engine
