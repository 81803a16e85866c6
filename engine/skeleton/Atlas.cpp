/*
 * Turns atlas JSON into pages and named regions, and maps picture pixels to page texture
 * coordinates. Parsing walks the pages and each page's regions with one shared fault record; the
 * first fault ends the walk and discards the whole result, so callers get either the finished
 * atlas or null. Regions hold a plain pointer to their page and sit in one list that a name index
 * points into. Parsing loads no picture: a page asks the texture cache on first request and
 * remembers the outcome.
 */
#include "engine/skeleton/Atlas.h"

#include "engine/core/Log.h"
#include "engine/io/AssetPack.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/JsonFields.h"

namespace engine {

using namespace skeleton_json;

namespace {

// Bounds every integer read from the atlas, so sums such as x + width stay within 32768 and cannot
// overflow an int.
constexpr int kMaxPagePixels = 16384;

// A missing key is a fault only when `required`; otherwise it succeeds with x and y untouched, so
// callers set defaults beforehand.
bool intPair(const Json& object, const char* key, bool required, int low, int high, int& x, int& y,
             Faults& faults) {
    const Json* v = member(object, key);
    if (!v) return !required || faults.fail("%s is missing", key);
    if (!v->is_array() || v->size() != 2) return faults.fail("%s is not a pair of integers", key);
    long long a = 0, b = 0;
    // Both elements go through temporaries, so a bad second number does not leave x changed and y
    // stale.
    if (!toInt((*v)[0], key, low, high, a, faults) || !toInt((*v)[1], key, low, high, b, faults))
        return false;
    x = int(a);
    y = int(b);
    return true;
}

// optInt accepts a missing key, hence the separate presence test first.
bool needInt(const Json& object, const char* key, int low, int high, int& out, Faults& faults) {
    if (!member(object, key)) return faults.fail("%s is missing", key);
    return optInt(object, key, low, high, out, faults);
}

// The page's size must already be read, because the bounds check below uses it. The region keeps
// the page's address, so the page must not move afterwards.
bool readRegion(const Json& json, const AtlasPage& page, AtlasRegion& region, Faults& faults) {
    if (!json.is_object()) return faults.fail("a region is not an object");
    if (!needString(json, "name", region.name, faults)) return false;
    region.page = &page;
    if (!needInt(json, "x", 0, kMaxPagePixels, region.x, faults) ||
        !needInt(json, "y", 0, kMaxPagePixels, region.y, faults) ||
        !needInt(json, "width", 1, kMaxPagePixels, region.width, faults) ||
        !needInt(json, "height", 1, kMaxPagePixels, region.height, faults) ||
        !optBool(json, "rotate", region.rotated, faults) ||
        !intPair(json, "offset", false, 0, kMaxPagePixels, region.offsetX, region.offsetY, faults))
        return faults.in("region \"" + region.name + "\"");
    // Defaults for a missing "original", which assume nothing was trimmed on the right or bottom:
    // width 60 with offset 4 gives 64.
    region.originalWidth = region.width + region.offsetX;
    region.originalHeight = region.height + region.offsetY;
    if (!intPair(json, "original", false, 1, kMaxPagePixels, region.originalWidth, region.originalHeight,
                 faults))
        return faults.in("region \"" + region.name + "\"");
    // A rotated 30 × 50 region covers 50 × 30 page pixels, so at x = 20 on a page 64 wide it
    // reaches 70 and is rejected.
    int coverW = region.rotated ? region.height : region.width;
    int coverH = region.rotated ? region.width : region.height;
    if (region.x + coverW > page.width || region.y + coverH > page.height)
        return faults.fail("region \"%s\" lies outside its page", region.name.c_str());
    // Keeps the right and bottom trims from going negative; RegionAttachment::finish derives its
    // bottom trim from these numbers.
    if (region.offsetX + region.width > region.originalWidth ||
        region.offsetY + region.height > region.originalHeight)
        return faults.fail("region \"%s\" is larger than its original size", region.name.c_str());
    return true;
}

}  // namespace

Texture2D* AtlasPage::getTexture() const {
    if (!_looked) {
        // Set before the load, so a failed lookup is remembered as null and not tried again.
        _looked = true;
        _texture = TextureCache::getInstance().addImage(file);
    }
    return _texture.get();
}

void Atlas::loadPages() const {
    for (const auto& page : _pages) page->getTexture();
}

// For a rotated 30 × 50 region at (10, 20) on a 100 × 100 page, picture point (0, 0) maps to (0.6,
// 0.2) and (0, 50) to (0.1, 0.2). Without a page, or with a zero size, the divisor is 1, which
// avoids dividing by zero.
Vec2 AtlasRegion::pageUV(float px, float py) const {
    float w = page && page->width > 0 ? float(page->width) : 1.0f;
    float h = page && page->height > 0 ? float(page->height) : 1.0f;
    // Turned clockwise, the picture's left edge runs along the top of its page rectangle.
    if (rotated) return Vec2((float(x) + float(height) - py) / w, (float(y) + px) / h);
    return Vec2((float(x) + px) / w, (float(y) + py) / h);
}

std::shared_ptr<const Atlas> Atlas::parse(const std::string& text, const std::string& source) {
    Faults faults;
    auto atlas = std::make_shared<Atlas>();
    atlas->_source = source;
    try {
        // With exceptions switched off here, malformed text comes back as a discarded value.
        Json json = Json::parse(text, nullptr, false);
        if (json.is_discarded()) {
            faults.fail("not JSON");
        } else if (!json.is_object()) {
            faults.fail("the top level is not an object");
        } else {
            std::string format = "amber-atlas";
            optString(json, "format", format, faults);
            if (faults.ok() && format != "amber-atlas")
                faults.fail("format \"%s\" is not amber-atlas", format.c_str());
            const Json& pages = optArray(json, "pages", faults);
            for (const Json& p : pages) {
                // Stops after a wrong format or a fault in the previous page's regions, since the
                // inner break leaves only the region loop.
                if (!faults.ok()) break;
                if (!p.is_object()) {
                    faults.fail("a page is not an object");
                    break;
                }
                // Allocated separately so that its address survives growth of the page list;
                // regions already point to it.
                auto page = std::make_unique<AtlasPage>();
                if (!needString(p, "file", page->file, faults) ||
                    !intPair(p, "size", true, 1, kMaxPagePixels, page->width, page->height, faults))
                    break;
                // A page outside the pack draws nothing, like a missing one.
                if (!page->file.empty() && !acceptNameFromAsset(page->file, source, "picture"))
                    page->file.clear();
                for (const Json& r : optArray(p, "regions", faults)) {
                    AtlasRegion region;
                    if (!readRegion(r, *page, region, faults)) break;
                    // The index stored is the list size before the push below, which is where the
                    // region lands. Names must be unique across all pages, not just within one.
                    if (!atlas->_byName.emplace(region.name, atlas->_regions.size()).second) {
                        faults.fail("region \"%s\" appears twice", region.name.c_str());
                        break;
                    }
                    atlas->_regions.push_back(std::move(region));
                }
                atlas->_pages.push_back(std::move(page));
            }
        }
    } catch (const std::exception& e) {
        faults.fail("unreadable (%s)", e.what());
    }
    if (!faults.ok()) {
        log("skeleton", "atlas %s rejected: %s", source.c_str(), faults.message().c_str());
        return nullptr;
    }
    return atlas;
}

const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : &_regions[it->second];
}

}  // namespace engine
