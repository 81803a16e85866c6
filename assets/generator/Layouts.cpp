/*
 * Validates a layout tree and splits it into what the generator and the pack need. A recursive
 * walk checks each node's keys, types and value ranges, sends paint hints to the shared picture
 * book and removes them from a copy of the JSON. Picture and frame names are only recorded as
 * refs, since their targets may be defined in sources read later; generatePack resolves them after
 * the files are emitted.
 */
#include "assets/generator/Layouts.h"

#include <cmath>

#include "assets/generator/View.h"

namespace assetgen {

namespace {

constexpr int kMaxDepth = 64;

void expectPair(const View& v) {
    v.pair();
}

// v and copy must describe the same node: v reads the untouched source, which keeps pointers and
// line numbers right for messages, while copy is the matching node of out.stripped and is the one
// modified.
void checkNode(const View& v, int depth, LayoutSource& out, PictureBook& book, Json& copy) {
    // Bounds the recursion. The root counts as level 1, so level 64 passes and level 65 fails.
    if (depth > kMaxDepth) v.fail("layout deeper than 64 levels");
    v.allowKeys({"type",      "name",      "tag",        "position", "anchor",  "size",  "scale",
                 "rotation",  "skew",      "z",          "visible",  "opacity", "color", "flip",
                 "userInt",   "userFloat", "userString", "picture",  "frame",   "sheet", "percent",
                 "direction", "text",      "fontSize",   "children", "stretch", "paint"});
    std::string type = v["type"].str();
    if (type != "Node" && type != "Sprite" && type != "LoadingBar" && type != "Text")
        v["type"].fail("type must be Node, Sprite, LoadingBar or Text, not \"" + type + "\"");
    // The values read in these loops are discarded; the typed accessors are called for the check
    // they make.
    for (const char* key : {"name", "userString", "picture", "frame", "sheet", "text", "direction"})
        if (v.has(key)) v[key].str();
    for (const char* key : {"tag", "z", "userInt"})
        if (v.has(key)) v[key].integer();
    for (const char* key : {"position", "anchor", "size", "skew"})
        if (v.has(key)) expectPair(v[key]);
    for (const char* key : {"rotation", "userFloat", "percent", "fontSize"})
        if (v.has(key)) v[key].num();
    for (const char* key : {"visible", "stretch"})
        if (v.has(key)) v[key].boolean();
    // scale takes two forms, one number for both axes or a pair.
    if (v.has("scale") && !v["scale"].json().is_number()) expectPair(v["scale"]);
    if (v.has("scale") && v["scale"].json().is_number()) v["scale"].num();
    if (v.has("opacity")) {
        int o = v["opacity"].integer();
        if (o < 0 || o > 255) v["opacity"].fail("opacity must be 0..255");
    }
    if (v.has("color")) {
        View c = v["color"];
        if (c.size() != 3) c.fail("color must be [r, g, b]");
        for (size_t i = 0; i < 3; ++i) {
            int x = c.at(i).integer();
            if (x < 0 || x > 255) c.at(i).fail("colour components are 0..255");
        }
    }
    if (v.has("flip")) {
        View f = v["flip"];
        if (f.size() != 2) f.fail("flip must be [x, y]");
        f.at(0).boolean();
        f.at(1).boolean();
    }
    if (v.has("direction") && v["direction"].str() != "left" && v["direction"].str() != "right")
        v["direction"].fail("direction must be \"left\" or \"right\"");
    bool pictured = type == "Sprite" || type == "LoadingBar";
    if (!pictured)
        for (const char* key : {"picture", "frame", "sheet", "paint"})
            if (v.has(key)) v[key].fail(std::string("\"") + key + "\" belongs to a Sprite or LoadingBar");
    // On two booleans != means exactly one of them is set.
    if (v.has("frame") != v.has("sheet")) v.fail("\"frame\" and \"sheet\" go together");
    if (v.has("frame") && v.has("picture")) v.fail("give either \"picture\" or \"frame\", not both");
    if (v.has("paint")) {
        if (!v.has("picture")) v["paint"].fail("a paint hint draws the node's \"picture\": name it");
        View pv = v["paint"];
        pv.allowKeys({"kind", "size", "color", "colors", "accent", "glyph", "label", "variant"});
        // The node's own size is the fallback for a hint without one, rounded to whole pixels:
        // [63.6, 40.2] becomes 64 by 40.
        std::optional<std::array<int, 2>> size;
        if (v.has("size")) {
            auto [w, h] = v["size"].pair();
            size = std::array<int, 2>{int(std::lround(w)), int(std::lround(h))};
        }
        if (!pv.has("size") && !size) pv.fail("a paint hint needs a \"size\" (or the node's size)");
        book.define(v["picture"].str(), readPictureDescription(pv, size, 0, std::nullopt),
                    Origin{v.file().name(), pv.line()});
        copy.erase("paint");
    }
    // Painted pictures are recorded as well. Exactly one of the two kinds of field is filled in a
    // ref, and the empty one tells generatePack which check to skip.
    if (v.has("picture")) out.refs.push_back({v["picture"].str(), "", "", v["picture"].pointer()});
    if (v.has("frame")) out.refs.push_back({"", v["sheet"].str(), v["frame"].str(), v["frame"].pointer()});
    if (v.has("children")) {
        View kids = v["children"];
        // The same index fits both trees because stripping erases object keys and leaves the
        // children arrays at their length.
        for (size_t i = 0; i < kids.size(); ++i)
            checkNode(kids.at(i), depth + 1, out, book, copy["children"][i]);
    }
}

}  // namespace

LayoutSource readLayout(const std::string& name, SourceFile file, PictureBook& book) {
    // file is moved from here, so everything below must go through out.file.
    LayoutSource out{name, std::move(file), Json(), {}};
    View root(out.file);
    root.allowKeys({"format", "version", "root"});
    if (root["format"].str() != "amber-layout") root["format"].fail("format must be \"amber-layout\"");
    if (root["version"].integer() != 1) root["version"].fail("only version 1 is known");
    // The full copy is taken first, then checkNode erases the hints from it in place.
    out.stripped = out.file.json();
    checkNode(root["root"], 1, out, book, out.stripped["root"]);
    return out;
}

}  // namespace assetgen
