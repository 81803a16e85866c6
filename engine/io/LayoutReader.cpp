/*
 * Turns layout JSON into a tree of scene nodes and writes such a tree back as JSON. Reading parses
 * the text, checks the shapes of known keys over the whole tree, and only then creates nodes, so a
 * refused layout leaves no partial tree. A table of node types handles the keys special to a type,
 * and one shared pass handles the rest. Writing runs the same builder on a type's own keys to get
 * a reference node, then records where the real node differs from it. The public readers put an
 * empty node in place of a layout that is missing or refused.
 */
#include "engine/io/LayoutReader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/io/AssetPack.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/LoadingBar.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

// Read into sorted maps (lookups stay logarithmic however many keys a file holds); written
// insertion-ordered, so files list the keys as the format document does.
using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

constexpr const char* kLogTag = "layout";
constexpr const char* kFormat = "amber-layout";
constexpr int kVersion = 1;
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

// --- Shape ------------------------------------------------------------------------------
// Every known key has one JSON shape; a value of another shape refuses the whole file, so a
// half-understood layout never reaches the screen. Unknown keys are left alone.

enum class Shape { String, Number, Bool, Pair, Color, Flip, Scale, Children };

struct KeyRule {
    const char* key;
    Shape shape;
};

// checkNode walks this table for each node, and the builder later converts and indexes values
// without testing their type. A key that the builder reads therefore needs its entry here first,
// or a value of the wrong type reaches those conversions.
constexpr KeyRule kKeys[] = {
    {"type", Shape::String},       {"name", Shape::String},       {"tag", Shape::Number},
    {"picture", Shape::String},    {"frame", Shape::String},      {"sheet", Shape::String},
    {"text", Shape::String},       {"fontSize", Shape::Number},   {"percent", Shape::Number},
    {"direction", Shape::String},  {"position", Shape::Pair},     {"anchor", Shape::Pair},
    {"size", Shape::Pair},         {"stretch", Shape::Bool},      {"scale", Shape::Scale},
    {"rotation", Shape::Number},   {"skew", Shape::Pair},         {"z", Shape::Number},
    {"visible", Shape::Bool},      {"opacity", Shape::Number},    {"color", Shape::Color},
    {"flip", Shape::Flip},         {"userInt", Shape::Number},    {"userFloat", Shape::Number},
    {"userString", Shape::String}, {"children", Shape::Children},
};

// Finite and representable as a float (every number ends up in one).
bool isFiniteNumber(const json& v) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    // The second test matters for a value such as 1e39: it is finite as a double but beyond the
    // largest float, about 3.4e38.
    return std::isfinite(d) && std::fabs(d) <= double(std::numeric_limits<float>::max());
}

bool isBool(const json& v) {
    return v.is_boolean();
}
bool isNumber(const json& v) {
    return v.is_number();
}

bool isArrayOf(const json& v, size_t count, bool (*element)(const json&)) {
    // The count is exact, so [1, 2, 3] fails as a pair; the indexing of elements 0, 1 and 2
    // further down relies on that.
    if (!v.is_array() || v.size() != count) return false;
    for (const json& e : v)
        if (!element(e)) return false;
    return true;
}

// Looks one array level deep, which is enough for pairs, colours and scales. Numbers inside child
// nodes are met when checkNode visits those nodes.
bool holdsNonFinite(const json& v) {
    if (v.is_number()) return !isFiniteNumber(v);
    if (v.is_array())
        for (const json& e : v)
            if (e.is_number() && !isFiniteNumber(e)) return true;
    return false;
}

// Empty when `v` has `shape`, otherwise what is wrong with it.
std::string shapeError(const json& v, Shape shape) {
    // Tested ahead of the shape, so a number that is too large gets this message even where a
    // number was not wanted at all.
    if (holdsNonFinite(v)) return "holds a number that is not finite";
    bool ok = false;
    const char* want = "";
    switch (shape) {
        case Shape::String:
            ok = v.is_string(), want = "a string";
            break;
        case Shape::Number:
            ok = v.is_number(), want = "a number";
            break;
        case Shape::Bool:
            ok = v.is_boolean(), want = "true or false";
            break;
        case Shape::Pair:
            ok = isArrayOf(v, 2, isNumber), want = "[x, y] numbers";
            break;
        case Shape::Color:
            ok = isArrayOf(v, 3, isNumber), want = "[r, g, b] numbers";
            break;
        case Shape::Flip:
            ok = isArrayOf(v, 2, isBool), want = "[bool, bool]";
            break;
        case Shape::Scale:
            ok = v.is_number() || isArrayOf(v, 2, isNumber), want = "a number or [sx, sy]";
            break;
        case Shape::Children:
            ok = v.is_array(), want = "an array of nodes";
            break;
    }
    return ok ? "" : std::string("must be ") + want;
}

// "root/panel[0]/[3]": the names (where given) and indexes from the root down.
std::string childPath(const std::string& parent, const json& child, size_t index) {
    std::string segment;
    // The path is made before the child itself is checked, so nothing about it can be assumed: a
    // child that is no object, or whose name is no string, still gets its index for the message.
    if (child.is_object())
        if (auto name = child.find("name"); name != child.end() && name->is_string())
            segment = name->get<std::string>();
    return parent + "/" + segment + "[" + std::to_string(index) + "]";
}

struct Refusal {
    std::string path, why;
};

// Goes depth first and hands the first refusal straight up, so one problem is reported per file.
// The root counts as depth 1, which makes kMaxDepth the deepest level accepted. This is also what
// bounds the recursion in Builder::build, which has no depth test of its own.
std::optional<Refusal> checkNode(const json& node, const std::string& path, int depth) {
    if (depth > LayoutReader::kMaxDepth)
        return Refusal{path,
                       "the tree is deeper than " + std::to_string(LayoutReader::kMaxDepth) + " levels"};
    if (!node.is_object()) return Refusal{path, "a node must be an object"};
    if (!node.contains("type")) return Refusal{path, "\"type\" is missing"};
    for (const KeyRule& desc : kKeys) {
        auto it = node.find(desc.key);
        if (it == node.end()) continue;
        if (std::string why = shapeError(*it, desc.shape); !why.empty())
            return Refusal{path, "\"" + std::string(desc.key) + "\" " + why};
    }
    // The table loop has already shown that "children" is an array, so it can be indexed here;
    // whether its elements are objects is settled by the recursive call.
    if (auto children = node.find("children"); children != node.end()) {
        for (size_t i = 0; i < children->size(); ++i) {
            const json& child = (*children)[i];
            if (auto refusal = checkNode(child, childPath(path, child, i), depth + 1)) return refusal;
        }
    }
    return std::nullopt;
}

// --- Values of a checked node -----------------------------------------------------------
// Shapes are known to be right here; ranges are not: a value out of range is logged and
// the key ignored.

class Values {
public:
    // With `quiet` set, warnings are dropped and file names skip the acceptance check. The writer
    // needs this because it feeds back JSON it has just produced from a live node.
    Values(const std::string& source, bool quiet) : _source(source), _quiet(quiet) {}

    void warn(const std::string& path, const char* key, const std::string& why) const {
        if (!_quiet)
            log(kLogTag, "%s: %s: ignoring \"%s\": %s", _source.c_str(), path.c_str(), key, why.c_str());
    }
    // Null means the key is absent. The typed readers below pass that on as nullopt, and the
    // builder then leaves the node's current value alone.
    static const json* find(const json& j, const char* key) {
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    }
    // The conversion throws if the value is not a string, so this and the readers like it may only
    // be used on nodes that passed checkNode or that the writer made.
    static std::optional<std::string> string(const json& j, const char* key) {
        const json* v = find(j, key);
        return v ? std::optional(v->get<std::string>()) : std::nullopt;
    }
    // A file the layout names: empty or refused (outside the pack) yields nullopt. The
    // writer's own reading (quiet) trusts the names of the program's nodes.
    std::optional<std::string> fileName(const json& j, const char* key, const char* kind) const {
        auto name = string(j, key);
        if (!name || name->empty()) return std::nullopt;
        if (!_quiet && !acceptNameFromAsset(*name, _source, kind)) return std::nullopt;
        return name;
    }
    static std::optional<float> number(const json& j, const char* key) {
        const json* v = find(j, key);
        return v ? std::optional(v->get<float>()) : std::nullopt;
    }
    static std::optional<bool> boolean(const json& j, const char* key) {
        const json* v = find(j, key);
        return v ? std::optional(v->get<bool>()) : std::nullopt;
    }
    static std::optional<Vec2> pair(const json& j, const char* key) {
        const json* v = find(j, key);
        return v ? std::optional(Vec2((*v)[0].get<float>(), (*v)[1].get<float>())) : std::nullopt;
    }
    static std::optional<int> wholeNumber(const json& v, int lo, int hi) {
        double d = v.get<double>();
        // The range is tested before the cast because converting a double that does not fit an int
        // is undefined. With the full int range 2.0 gives 2, while 2.5 and 3000000000 give
        // nullopt.
        if (d != std::floor(d) || d < lo || d > hi) return std::nullopt;
        return int(d);
    }
    std::optional<int> integer(const json& j, const char* key, const std::string& path, int lo,
                               int hi) const {
        const json* v = find(j, key);
        if (!v) return std::nullopt;
        auto value = wholeNumber(*v, lo, hi);
        if (!value)
            warn(path, key,
                 "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
        return value;
    }
    std::optional<float> numberIn(const json& j, const char* key, const std::string& path, float lo,
                                  float hi) const {
        auto value = number(j, key);
        // Both bounds are allowed: for a percent from 0 to 100, 100 is kept and 100.5 is ignored
        // with a warning. Putting the negation around the whole test would turn away a NaN as
        // well.
        if (value && !(*value >= lo && *value <= hi)) {
            char why[64];
            std::snprintf(why, sizeof why, "must be from %g to %g", double(lo), double(hi));
            warn(path, key, why);
            return std::nullopt;
        }
        return value;
    }

private:
    // Held by reference: the string must outlive this object. The writer passes a temporary, which
    // lasts just long enough because create() finishes within the same full expression.
    const std::string& _source;
    bool _quiet;
};

// --- Numbers written --------------------------------------------------------------------

// The float as the shortest decimal that reads back to the same float, so files stay short
// and a write-read cycle is exact.
ordered_json number(float f) {
    // Whole values become JSON integers, so 12.0f is written as 12 and not 12.0. The limit of 1e9
    // keeps the cast well inside int64_t.
    if (f == std::floor(f) && std::fabs(f) < 1e9f) return ordered_json(int64_t(f));
    char text[32];
    // Widening 0.1f directly would print about 0.10000000149. Formatting it as a float gives
    // "0.1", which is parsed as a double and printed as 0.1 again. It is used only if it narrows
    // back to the same float; otherwise the plain widened value is stored.
    auto written = std::to_chars(text, text + sizeof text, f);
    double d = 0;
    if (written.ec == std::errc() && std::from_chars(text, written.ptr, d).ec == std::errc() && float(d) == f)
        return ordered_json(d);
    return ordered_json(double(f));
}

ordered_json pairJson(float x, float y) {
    return ordered_json::array({number(x), number(y)});
}

// --- Node types -------------------------------------------------------------------------
// Each type builds a node from its own keys (the picture, the text …) and writes them back.
// Keys common to every node are handled once, below.

struct NodeType {
    // Reading finds an entry by `name`, writing by `matches`. `create` may return null, and
    // Builder::create then substitutes a plain node. `write` is called only on a node its own
    // entry matched, which is why the writers can static_cast without testing.
    const char* name;
    bool (*matches)(const Node* node);
    Node* (*create)(const json& j, const Values& values, const std::string& path);
    void (*write)(const Node* node, ordered_json& j);
};

// A frame's sheet is loaded the first time a layout names it.
void loadSheetFor(const json& j, const Values& values) {
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    auto sheet = values.fileName(j, "sheet", "sheet");
    if (sheet && !frames.isSpriteFramesWithFileLoaded(*sheet))
        frames.addSpriteFramesWithFile(*sheet);  // logs a missing or bad sheet itself
}

Node* createSprite(const json& j, const Values& values, const std::string&) {
    // A "frame" wins over a "picture": when both are given the picture is not read. The sheet is
    // loaded first so that its frames are there when one is asked for by name.
    if (auto frame = Values::string(j, "frame")) {
        loadSheetFor(j, values);
        return Sprite::createWithSpriteFrameName(*frame);
    }
    if (auto picture = values.fileName(j, "picture", "picture")) return Sprite::create(*picture);
    return Sprite::create();
}

// A sprite whose texture is cached under its picture name shows a picture; any other
// named sprite shows a frame (frame sheets cache their texture under the sheet's name).
void writeSprite(const Node* node, ordered_json& j) {
    auto* sprite = static_cast<const Sprite*>(node);
    const std::string& name = sprite->getPictureName();
    if (name.empty()) return;
    // With a texture path of "a.png", the name "a.png" is written as a picture and the name "ok"
    // as a frame. A sprite that has a name but no texture counts as a picture, so the name is not
    // lost.
    bool picture = !sprite->getTexture() || sprite->getTexture()->getPath() == name;
    j[picture ? "picture" : "frame"] = name;
}

Node* createLoadingBar(const json& j, const Values& values, const std::string& path) {
    LoadingBar* bar = nullptr;
    if (auto frame = Values::string(j, "frame")) {
        loadSheetFor(j, values);
        bar = LoadingBar::create(*frame, LoadingBar::TextureResType::PLIST);
    } else if (auto picture = values.fileName(j, "picture", "picture")) {
        bar = LoadingBar::create(*picture);
    } else {
        bar = LoadingBar::create();
    }
    // Builder::create puts a plain node in the bar's place, so "percent" and "direction" have
    // nothing to act on.
    if (!bar) return nullptr;
    if (auto percent = values.numberIn(j, "percent", path, 0, 100)) bar->setPercent(*percent);
    // The shape check proved only that this is a string. The allowed words are tested here, and
    // any other word leaves the bar's direction as it was created.
    if (auto direction = Values::string(j, "direction")) {
        if (*direction == "left")
            bar->setDirection(LoadingBar::Direction::LEFT);
        else if (*direction == "right")
            bar->setDirection(LoadingBar::Direction::RIGHT);
        else
            values.warn(path, "direction", "must be \"left\" or \"right\"");
    }
    return bar;
}

void writeLoadingBar(const Node* node, ordered_json& j) {
    auto* bar = static_cast<const LoadingBar*>(node);
    if (!bar->getTextureFile().empty())
        j[bar->getTextureResType() == LoadingBar::TextureResType::PLIST ? "frame" : "picture"] =
            bar->getTextureFile();
    if (bar->getPercent() != 0) j["percent"] = number(bar->getPercent());
    if (bar->getDirection() == LoadingBar::Direction::RIGHT) j["direction"] = "right";
}

Node* createText(const json& j, const Values& values, const std::string& path) {
    Label* label = Label::create();
    if (!label) return nullptr;
    // A size outside 1 to 512 is ignored with a warning, and the label keeps the size it was
    // created with.
    if (auto size = values.numberIn(j, "fontSize", path, 1, 512)) label->setSystemFontSize(*size);
    if (auto text = Values::string(j, "text")) label->setString(*text);
    return label;
}

void writeText(const Node* node, ordered_json& j) {
    auto* label = static_cast<const Label*>(node);
    if (!label->getString().empty()) j["text"] = label->getString();
    // The default font size is taken from a newly created label instead of being repeated here as
    // a number, so the two cannot drift apart. A text still at that size gets no "fontSize" key.
    RefPtr<Label> fresh(Label::create());
    if (fresh && label->getSystemFontSize() != fresh->getSystemFontSize())
        j["fontSize"] = number(label->getSystemFontSize());
}

// The order matters when writing, since nodeTypeOf takes the first match. "Node" matches
// everything and must stay last; an entry placed after it would never be chosen. An object of a
// class derived from Sprite that has no entry of its own is written as "Sprite".
const NodeType kNodeTypes[] = {
    {"Text", [](const Node* n) { return dynamic_cast<const Label*>(n) != nullptr; }, createText, writeText},
    {"LoadingBar", [](const Node* n) { return dynamic_cast<const LoadingBar*>(n) != nullptr; },
     createLoadingBar, writeLoadingBar},
    {"Sprite", [](const Node* n) { return dynamic_cast<const Sprite*>(n) != nullptr; }, createSprite,
     writeSprite},
    {"Node", [](const Node*) { return true; },
     [](const json&, const Values&, const std::string&) { return Node::create(); },
     [](const Node*, ordered_json&) {}},
};

const NodeType* findNodeType(const std::string& name) {
    for (const NodeType& type : kNodeTypes)
        if (name == type.name) return &type;
    return nullptr;
}

// The most derived type that describes the node (the table lists derived types first).
const NodeType& nodeTypeOf(const Node* node) {
    for (const NodeType& type : kNodeTypes)
        if (type.matches(node)) return type;
    // The last entry matches every node, so the loop returns before this; it gives the function a
    // result on every path.
    return kNodeTypes[std::size(kNodeTypes) - 1];
}

// Nodes whose content size comes from their picture or text. A sprite or bar whose picture
// is missing or refused has none (it is 0 x 0): it takes the layout's size, so that a button
// without its picture can still be touched.
bool hasOwnSize(const Node* node) {
    // A label counts even when its text is empty and its size is zero, unlike a sprite or bar,
    // which must have a non-zero size to qualify.
    if (dynamic_cast<const Label*>(node)) return true;
    return (dynamic_cast<const Sprite*>(node) || dynamic_cast<const LoadingBar*>(node)) &&
           node->getContentSize() != Size::ZERO;
}

// --- Building ---------------------------------------------------------------------------

class Builder {
public:
    Builder(const std::string& source, bool quiet = false) : _values(source, quiet) {}

    // Expects JSON that has passed checkNode. The path is carried along only for the texts of
    // warnings and is built the same way as in the check, so both name a node alike.
    Node* build(const json& j, const std::string& path) {
        Node* node = create(j, path);
        // Has to follow create(): applySize asks whether the node already has a size of its own,
        // and that depends on the picture or text set there.
        applyCommon(node, j, path);
        if (const json* children = Values::find(j, "children")) {
            for (size_t i = 0; i < children->size(); ++i) {
                const json& child = (*children)[i];
                // The child comes back complete, with its common keys and its own subtree, so its
                // name and "z" are already set when it is attached. Children are added in file
                // order.
                node->addChild(build(child, childPath(path, child, i)));
            }
        }
        return node;
    }

    // The node of the type with its own keys applied, before the common keys.
    Node* create(const json& j, const std::string& path) {
        const std::string type = Values::string(j, "type").value_or("Node");
        const NodeType* nodeType = findNodeType(type);
        if (!nodeType) {
            _values.warn(path, "type", "unknown type \"" + type + "\", building a plain Node");
            // An unknown type is not a reason to refuse the file: the plain node still receives
            // the common keys and the children, so the rest of the tree keeps its place.
            nodeType = findNodeType("Node");
        }
        Node* node = nodeType->create(j, _values, path);
        // A creator can return null, as createText does when no label could be made; the common
        // keys and children then go to a plain node.
        return node ? node : Node::create();
    }

private:
    // An absent key changes nothing on the node. The writer depends on this when it leaves out a
    // key whose value equals that of a freshly created node.
    void applyCommon(Node* node, const json& j, const std::string& path) {
        const Values& v = _values;
        if (auto name = v.string(j, "name")) node->setName(*name);
        if (auto tag = v.integer(j, "tag", path, kIntMin, kIntMax)) node->setTag(*tag);
        if (auto position = v.pair(j, "position")) node->setPosition(*position);
        if (auto anchor = v.pair(j, "anchor")) node->setAnchorPoint(*anchor);
        applySize(node, j, path);
        if (const json* scale = v.find(j, "scale")) {
            if (scale->is_number())
                node->setScale(scale->get<float>());
            else
                node->setScale((*scale)[0].get<float>(), (*scale)[1].get<float>());
        }
        if (auto rotation = v.number(j, "rotation")) node->setRotation(*rotation);
        if (auto skew = v.pair(j, "skew")) {
            node->setSkewX(skew->x);
            node->setSkewY(skew->y);
        }
        if (auto z = v.integer(j, "z", path, kIntMin, kIntMax)) node->setLocalZOrder(*z);
        if (auto visible = v.boolean(j, "visible")) node->setVisible(*visible);
        // The range check comes before the narrowing cast, which would otherwise wrap: 300 would
        // turn into 44.
        if (auto opacity = v.integer(j, "opacity", path, 0, 255)) node->setOpacity(uint8_t(*opacity));
        if (const json* color = v.find(j, "color")) {
            // The colour is applied whole or not at all: [255, 128, 300] leaves all three
            // components as they were.
            auto r = v.wholeNumber((*color)[0], 0, 255), g = v.wholeNumber((*color)[1], 0, 255),
                 b = v.wholeNumber((*color)[2], 0, 255);
            if (r && g && b)
                node->setColor(Color3B(uint8_t(*r), uint8_t(*g), uint8_t(*b)));
            else
                v.warn(path, "color", "components must be whole numbers from 0 to 255");
        }
        if (const json* flip = v.find(j, "flip")) {
            // On a node that is not a sprite, "flip" is passed over without a warning.
            if (auto* sprite = dynamic_cast<Sprite*>(node)) {
                sprite->setFlippedX((*flip)[0].get<bool>());
                sprite->setFlippedY((*flip)[1].get<bool>());
            }
        }
        if (auto userInt = v.integer(j, "userInt", path, kIntMin, kIntMax)) node->setUserInt(*userInt);
        if (auto userFloat = v.number(j, "userFloat")) node->setUserFloat(*userFloat);
        if (auto userString = v.string(j, "userString")) node->setUserString(*userString);
    }

    // A sprite, bar or text keeps its own size unless the layout asks to stretch it.
    void applySize(Node* node, const json& j, const std::string& path) {
        auto size = _values.pair(j, "size");
        if (!size) return;
        // A 64 x 64 picture with "size" [200, 50] stays 64 x 64 unless "stretch" is true. This
        // comes before the sign test, so a negative size that would not be used anyway is not
        // reported.
        if (hasOwnSize(node) && !_values.boolean(j, "stretch").value_or(false)) return;
        if (size->x < 0 || size->y < 0) {
            _values.warn(path, "size", "a size cannot be negative");
            return;
        }
        node->setContentSize(Size(size->x, size->y));
    }

    Values _values;
};

// Null: the caller builds the empty node (and a file's refusal counts as a missing layout).
Node* refuse(const std::string& source, const std::string& path, const std::string& why) {
    log(kLogTag, "%s: %s: %s; using an empty node", source.c_str(), path.c_str(), why.c_str());
    return nullptr;
}

Node* readLayout(const std::string& text, const std::string& sourceName) {
    // The last argument turns parse exceptions off; bad text comes back as a discarded value,
    // which is tested next.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return refuse(sourceName, "file", "not valid JSON");
    if (!doc.is_object()) return refuse(sourceName, "file", "not a JSON object");
    // "format" and "version" may both be left out; only a present value that differs refuses the
    // file. The version compares as a number, so 1.0 passes, but the string "1" does not.
    if (const json* format = Values::find(doc, "format"); format && *format != kFormat)
        return refuse(sourceName, "file", "\"format\" is not \"amber-layout\"");
    if (const json* version = Values::find(doc, "version"); version && *version != kVersion)
        return refuse(sourceName, "file", "only \"version\" 1 is understood");
    const json* root = Values::find(doc, "root");
    if (!root) return refuse(sourceName, "file", "\"root\" is missing");
    // The whole tree is checked before the first node exists, so a refusal has nothing to take
    // down. The starting depth of 1 matches the one the writer uses.
    if (auto refusal = checkNode(*root, "root", 1)) return refuse(sourceName, refusal->path, refusal->why);
    return Builder(sourceName).build(*root, "root");
}

// --- Writing ----------------------------------------------------------------------------

void writeCommon(const Node* n, const Node* fresh, ordered_json& j) {
    if (n->getName() != fresh->getName()) j["name"] = n->getName();
    if (n->getTag() != fresh->getTag()) j["tag"] = n->getTag();
    if (n->getPosition() != fresh->getPosition())
        j["position"] = pairJson(n->getPositionX(), n->getPositionY());
    if (n->getAnchorPoint() != fresh->getAnchorPoint())
        j["anchor"] = pairJson(n->getAnchorPoint().x, n->getAnchorPoint().y);
    if (n->getContentSize() != fresh->getContentSize()) {
        j["size"] = pairJson(n->getContentSize().width, n->getContentSize().height);
        // The reader ignores "size" on a node with its own size unless "stretch" is set, so the
        // two go together. A 64 x 64 picture resized to 200 x 50 gets both keys; one still at 64 x
        // 64 gets neither.
        if (hasOwnSize(fresh)) j["stretch"] = true;
    }
    // A change on either axis writes the key. Equal axes shorten to one number, which the reader
    // applies to both: 2 and 2 give 2, while 2 and 3 give [2, 3].
    if (n->getScaleX() != fresh->getScaleX() || n->getScaleY() != fresh->getScaleY())
        j["scale"] = n->getScaleX() == n->getScaleY() ? number(n->getScaleX())
                                                      : pairJson(n->getScaleX(), n->getScaleY());
    if (n->getRotation() != fresh->getRotation()) j["rotation"] = number(n->getRotation());
    if (n->getSkewX() != fresh->getSkewX() || n->getSkewY() != fresh->getSkewY())
        j["skew"] = pairJson(n->getSkewX(), n->getSkewY());
    if (n->getLocalZOrder() != fresh->getLocalZOrder()) j["z"] = n->getLocalZOrder();
    if (n->isVisible() != fresh->isVisible()) j["visible"] = n->isVisible();
    if (n->getOpacity() != fresh->getOpacity()) j["opacity"] = n->getOpacity();
    if (n->getColor() != fresh->getColor()) j["color"] = {n->getColor().r, n->getColor().g, n->getColor().b};
    if (auto* sprite = dynamic_cast<const Sprite*>(n)) {
        auto* freshSprite = static_cast<const Sprite*>(fresh);
        if (sprite->isFlippedX() != freshSprite->isFlippedX() ||
            sprite->isFlippedY() != freshSprite->isFlippedY())
            j["flip"] = {sprite->isFlippedX(), sprite->isFlippedY()};
    }
    if (n->getUserInt() != fresh->getUserInt()) j["userInt"] = n->getUserInt();
    if (n->getUserFloat() != fresh->getUserFloat()) j["userFloat"] = number(n->getUserFloat());
    if (n->getUserString() != fresh->getUserString()) j["userString"] = n->getUserString();
}

// `cut` is shared by the whole recursion and is only ever set to true, so after the outermost call
// it tells whether children were dropped anywhere in the tree.
ordered_json writeNode(const Node* n, int depth, bool& cut) {
    const NodeType& type = nodeTypeOf(n);
    ordered_json j = ordered_json::object();
    j["type"] = type.name;
    type.write(n, j);
    // What the reader makes of the type's own keys alone: every other key is written only
    // where the node differs from it.
    RefPtr<Node> fresh(Builder("(writer)", true).create(json(j), "root"));
    // Must run after the type's own keys are in `j`, because `fresh` was built from them: a size
    // that comes from the picture then appears on both sides and is not written.
    writeCommon(n, fresh.get(), j);
    const auto& children = n->getChildren();
    if (!children.empty()) {
        // Depth counts from 1 at the root, as in checkNode. A node on the deepest level is written
        // without its children, which keeps the result within the depth the reader accepts.
        if (depth >= LayoutReader::kMaxDepth) {
            cut = true;
        } else {
            // ordered_json stores its keys in a vector, so adding another key to `j` while `out`
            // is in use could leave the reference dangling. "children" is the last key added.
            ordered_json& out = j["children"] = ordered_json::array();
            for (const Node* child : children) out.push_back(writeNode(child, depth + 1, cut));
        }
    }
    return j;
}

}  // namespace

// A file that cannot be read and one that is refused are reported to MissingAssets by separate
// calls, and the caller gets an empty node in both cases.
Node* LayoutReader::createNodeWithFile(const std::string& csbName) {
    std::optional<std::string> text = AssetPack::getInstance().readText(csbName);
    if (!text) {
        MissingAssets::getInstance().report("layout", csbName);
        return Node::create();
    }
    if (Node* node = readLayout(*text, csbName)) return node;
    MissingAssets::getInstance().reportRefused("layout", csbName);
    return Node::create();
}

// Unlike the file version, a refusal here is only logged and not reported to MissingAssets.
// `sourceName` serves as the name in messages and in the check of file names.
Node* LayoutReader::createNodeWithJson(const std::string& text, const std::string& sourceName) {
    Node* node = readLayout(text, sourceName);
    return node ? node : Node::create();
}

std::string LayoutReader::writeLayoutJson(const Node* root) {
    bool cut = false;
    ordered_json doc = ordered_json::object();
    doc["format"] = kFormat;
    doc["version"] = kVersion;
    // A null root is written as a bare "Node", so the document has the "root" that the reader
    // insists on.
    doc["root"] = root ? writeNode(root, 1, cut) : ordered_json::object({{"type", "Node"}});
    if (cut) log(kLogTag, "writing a layout: children deeper than %d levels left out", kMaxDepth);
    // Strings held by nodes may contain invalid UTF-8, on which dump() throws by default; with
    // `replace` the bad bytes become the replacement character and a document is still produced.
    // Valid non-ASCII text is written as it is, not as escapes.
    return doc.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace engine
