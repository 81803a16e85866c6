/*
 * Reads a skeleton file, settles a picture description for every drawn region, and builds the
 * packed page, its atlas text and the engine's JSON. Reading keeps two forms of the file: the
 * original, used for checks and error positions, and a copy without paint hints, which is what
 * gets written. The regions' order links both halves, since packed rectangles are matched to names
 * by index. The finished texts are finally parsed by the engine itself, and a rejection fails the
 * build with the engine's last log line.
 */
#include "assets/generator/Skeletons.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "assets/generator/Atlas.h"
#include "assets/generator/View.h"
#include "engine/core/Log.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonJson.h"

namespace assetgen {

SkeletonSource readSkeleton(const std::string& name, SourceFile file, const PictureBook& book) {
    SkeletonSource out{name, std::move(file), Json(), {}};
    out.stripped = out.file.json();
    View root(out.file);
    root.allowKeys({"format", "version", "bones", "slots", "skins", "animations"});
    if (root.has("format") && root["format"].str() != "amber-skeleton")
        root["format"].fail("format must be \"amber-skeleton\"");
    if (root.has("version") && root["version"].integer() != 1)
        root["version"].fail("only version 1 is known");

    struct Use {
        View at;
        std::optional<std::array<int, 2>> size;
    };
    // Hints are collected over the whole file before regions are resolved, so an attachment may
    // use a region that only a later one paints.
    std::map<std::string, PictureDescription> hinted;
    std::vector<std::pair<std::string, Use>> uses;  // region → first unhinted use
    std::vector<std::string> order;

    if (!root.has("skins")) return out;
    View skins = root["skins"];
    for (size_t s = 0; s < skins.size(); ++s) {
        View skin = skins.at(s);
        skin["name"].str();
        if (!skin.has("attachments")) continue;
        View atts = skin["attachments"];
        for (size_t a = 0; a < atts.size(); ++a) {
            View att = atts.at(a);
            att.expectObject();
            std::string attName = att["name"].str();
            att["slot"].str();
            std::string type = att.str("type", "region");
            if (type == "boundingbox") {
                if (att.has("paint")) att["paint"].fail("a bounding box is never drawn: no paint hint");
                continue;
            }
            if (type != "region" && type != "mesh") att["type"].fail("type is region, mesh or boundingbox");
            // Several attachments can share one region through the same path; without a path the
            // attachment's own name is the region.
            std::string region = att.str("path", attName);
            std::optional<std::array<int, 2>> size;
            if (att.has("width") && att.has("height"))
                size = std::array<int, 2>{int(std::lround(att["width"].num())),
                                          int(std::lround(att["height"].num()))};
            // Records each region once, by first appearance, which fixes the order of the output.
            if (std::find(order.begin(), order.end(), region) == order.end()) order.push_back(region);
            if (att.has("paint")) {
                View pv = att["paint"];
                pv.allowKeys({"kind", "size", "color", "colors", "accent", "glyph", "label", "variant"});
                if (!pv.has("size") && !size)
                    pv.fail("a paint hint needs a \"size\" (or the attachment's width and height)");
                PictureDescription desc = readPictureDescription(pv, size, 0, std::nullopt);
                auto it = hinted.find(region);
                // Repeating a hint for a region is accepted only if the description comes out
                // equal, because the region gets a single picture.
                if (it != hinted.end() && !(it->second == desc))
                    pv.fail("region \"" + region + "\" is painted differently by an earlier attachment");
                hinted[region] = desc;
                // The copy has the same skins and attachments at the same indices, and erasing a
                // key shifts none of them.
                out.stripped["skins"][s]["attachments"][a].erase("paint");
            } else {
                uses.push_back({region, Use{att, size}});
            }
        }
    }
    for (const auto& region : order) {
        auto it = hinted.find(region);
        if (it != hinted.end()) {
            out.regions.push_back({region, it->second});
            continue;
        }
        // A region without a hint falls back to the picture book, where names carry the ".png"
        // ending.
        const PictureDef* def = book.find(region + ".png");
        if (!def) {
            // The first recorded use supplies the position for the error. Since def is null here
            // and is read after the loop, this relies on fail not returning.
            for (const auto& [r, use] : uses)
                if (r == region)
                    use.at.fail("region \"" + region +
                                "\" has no picture: give the attachment a \"paint\" hint "
                                "or define \"" +
                                region + ".png\" in the manifest");
        }
        out.regions.push_back({region, def->desc});
    }
    return out;
}

namespace {

// Runs `check` with the engine's log lines captured; returns the last one.
template <class F>
std::string capturedLog(F check) {
    auto& record = engine::LogRecord::getInstance();
    bool echo = record.echoToStderr();
    std::string last;
    record.setEchoToStderr(false);
    record.setSink([&last](const std::string& line) { last = line; });
    check();
    // The sink captures the local string by reference, so it must be removed before this function
    // returns.
    record.setSink(nullptr);
    record.setEchoToStderr(echo);
    return last;
}

}  // namespace

BuiltSkeleton buildSkeleton(const SkeletonSource& sk) {
    BuiltSkeleton out;
    std::vector<PictureDescription> specs;
    // One description per region in the same order, so that rectangle i below belongs to region i.
    for (const auto& [region, desc] : sk.regions) specs.push_back(desc);
    PackedPage page = packPictures(specs);
    out.page = encodePng(page.page.get());

    Json regions = Json::array();
    for (size_t i = 0; i < sk.regions.size(); ++i) {
        const PackedRect& r = page.layout.rects[i];
        regions.push_back(
            Json{{"name", sk.regions[i].first}, {"x", r.x}, {"y", r.y}, {"width", r.w}, {"height", r.h}});
    }
    Json atlas{{"format", "amber-atlas"},
               {"version", 1},
               {"pages",
                Json::array({Json{{"file", sk.name + ".png"},
                                  {"size", {std::max(1, page.layout.width), std::max(1, page.layout.height)}},
                                  {"regions", regions}}})}};
    out.atlas = atlas.dump(1) + "\n";
    out.json = sk.stripped.dump(1) + "\n";

    // Stays false if either the atlas or the skeleton fails to parse. The skeleton is read against
    // the atlas just built, so the two texts are checked together.
    bool ok = false;
    std::string why = capturedLog([&] {
        auto parsed = engine::Atlas::parse(out.atlas, sk.name + ".atlas");
        if (parsed) ok = engine::readSkeletonJson(out.json, parsed, 1.0f, sk.name) != nullptr;
    });
    if (!ok) sk.file.fail(Pointer(), "the engine rejects this skeleton: " + why);
    return out;
}

}  // namespace assetgen
