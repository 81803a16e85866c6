/*
 * Parses skeleton text into a SkeletonData that is handed out as const, or logs one line and
 * returns null. readSkeletonJson checks the scale and gives the text to a one-shot Reader, which
 * reads bones, slots, skins and animations in that order, because each section looks up names from
 * the ones before it. Every step shares one Faults object: the failing step records the reason,
 * its callers add the skeleton part they were reading, and read() alone decides the outcome. Scale
 * is applied while reading, so the finished data holds scaled lengths.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/JsonFields.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

using namespace skeleton_json;

namespace {

// A mesh of 65535 vertices has 65534 as its highest index, which still fits uint16_t.
constexpr size_t kMaxMeshVertices = 65535;  // indices are 16 bits
// Far above any real skeleton (ours have tens of bones and slots, hundreds of attachments and
// keys): a file claiming more is refused rather than read at length.
constexpr size_t kMaxBones = 2000, kMaxSlots = 2000, kMaxSkins = 1000, kMaxAnimations = 1000;
// Unlike the four limits above, which bound one top-level list each, these two bound running
// totals over the whole file, so many small lists cannot add up past them.
constexpr size_t kMaxAttachments = 20000, kMaxKeys = 100000;

// Accepts both cases and gives 0 to 15, or -1 for any other character, so a caller must test for a
// negative before combining digits.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Holds the state of a single read. The faults, the two counters and the missing regions are not
// reset anywhere, so each text needs a fresh Reader.
class Reader {
public:
    Reader(std::shared_ptr<const Atlas> atlas, float scale, const std::string& name)
        : _atlas(std::move(atlas)), _scale(scale), _name(name) {}

    // Hands over the data only if no fault was recorded. After a failure the half-built data stays
    // behind in the Reader and goes away with it.
    std::shared_ptr<const SkeletonData> read(const std::string& text) {
        try {
            // With the last argument false, a syntax error gives a discarded value instead of an
            // exception. The catch below is for whatever else the library or an allocation throws
            // during the read.
            Json json = Json::parse(text, nullptr, false);
            if (json.is_discarded())
                _faults.fail("not JSON");
            else if (!json.is_object())
                _faults.fail("the top level is not an object");
            else
                readAll(json);
        } catch (const std::exception& e) {
            _faults.fail("unreadable (%s)", e.what());
        }
        // The result of readAll is not needed here: each failing path leaves its reason in
        // _faults, and that is what gets tested.
        if (!_faults.ok()) {
            log("skeleton", "skeleton %s rejected: %s", _name.c_str(), _faults.message().c_str());
            return nullptr;
        }
        // Regions are looked up only once the whole file is known to be good.
        for (const std::string& path : _missingRegions)
            MissingAssets::getInstance().report("region", _name + "/" + path);
        return _data;
    }

private:
    // Bones come first because slots, weights and bone timelines find them by name. Slots must be
    // complete before skins and animations, which look slots up and, for the draw order, count
    // them.
    bool readAll(const Json& json) {
        _data = std::make_shared<SkeletonData>();
        _data->name = _name;
        _data->atlas = _atlas;
        _data->scale = _scale;
        // Optional fields start out with their default and are overwritten only when present, so a
        // file with neither format nor version is read as amber-skeleton version 1.
        std::string format = "amber-skeleton";
        if (!optString(json, "format", format, _faults)) return false;
        if (format != "amber-skeleton")
            return _faults.fail("format \"%s\" is not amber-skeleton", format.c_str());
        int version = 1;
        if (!optInt(json, "version", 0, 1000, version, _faults)) return false;
        if (version != 1) return _faults.fail("version %d is not 1", version);
        const Json &bones = optArray(json, "bones", _faults), &slots = optArray(json, "slots", _faults),
                   &skins = optArray(json, "skins", _faults),
                   &animations = optArray(json, "animations", _faults);
        // The list sizes are checked before the first element is read, so an oversized file costs
        // no building work.
        if (!within(bones, kMaxBones, "bones") || !within(slots, kMaxSlots, "slots") ||
            !within(skins, kMaxSkins, "skins") || !within(animations, kMaxAnimations, "animations"))
            return false;
        for (const Json& b : bones)
            if (!readBone(b)) return false;
        for (const Json& s : slots)
            if (!readSlot(s)) return false;
        for (const Json& s : skins)
            if (!readSkin(s)) return false;
        for (const Json& a : animations)
            if (!readAnimation(a)) return false;
        // A section of the wrong type is recorded by optArray and gives nothing to loop over, so
        // the fault has to be picked up here.
        return _faults.ok();
    }

    // The limit itself is allowed: 2000 bones pass and 2001 are refused.
    bool within(const Json& list, size_t most, const char* what) {
        if (list.size() > most)
            return _faults.fail("%zu %s, more than the %zu allowed", list.size(), what, most);
        return true;
    }

    // --- Setup pose -------------------------------------------------------------------

    bool readBone(const Json& json) {
        if (!json.is_object()) return _faults.fail("a bone is not an object");
        BoneData bone;
        // The index is the position the bone will take in the list, so it must be taken before
        // addBone. It also names the bone in the message when the name itself is unreadable.
        bone.index = int(_data->bones.size());
        if (!needString(json, "name", bone.name, _faults))
            return _faults.in("bone " + std::to_string(bone.index));
        std::string parent;
        if (!optString(json, "parent", parent, _faults) || !optNumber(json, "length", bone.length, _faults) ||
            !optNumber(json, "x", bone.x, _faults) || !optNumber(json, "y", bone.y, _faults) ||
            !optNumber(json, "rotation", bone.rotation, _faults) ||
            !optNumber(json, "scaleX", bone.scaleX, _faults) ||
            !optNumber(json, "scaleY", bone.scaleY, _faults) ||
            !optNumber(json, "shearX", bone.shearX, _faults) ||
            !optNumber(json, "shearY", bone.shearY, _faults))
            return _faults.in("bone \"" + bone.name + "\"");
        // The parent is searched among the bones already added, so a bone cannot be its own
        // ancestor and parents precede their children in the list. That order lets a single
        // forward pass compute world transforms. Without a parent name the bone keeps the default
        // parent of BoneData.
        if (!parent.empty()) {
            bone.parent = _data->findBoneIndex(parent);
            if (bone.parent < 0)
                return _faults.fail("bone \"%s\": parent \"%s\" is not an earlier bone", bone.name.c_str(),
                                    parent.c_str());
        }
        // Only lengths and positions take the scale. Rotation, shear and the bone's own scale
        // factors are independent of size.
        bone.x *= _scale, bone.y *= _scale, bone.length *= _scale;
        // The bone is moved into the data on the next line, so its name is copied first for the
        // message about a duplicate.
        std::string name = bone.name;
        if (!_data->addBone(std::move(bone))) return _faults.fail("bone \"%s\" appears twice", name.c_str());
        return true;
    }

    // A missing key succeeds and leaves out untouched, which keeps the caller's default. Out is
    // also left alone on a fault, since it is written only after the whole string has been read.
    bool color(const Json& object, const char* key, Color4F& out) {
        const Json* v = member(object, key);
        if (!v) return true;
        if (!v->is_string()) return _faults.fail("%s is not a colour string", key);
        const std::string& s = v->get_ref<const std::string&>();
        // The length is checked first, so it is even and the loop can read s[i + 1] without
        // passing the end.
        if (s.size() != 6 && s.size() != 8)
            return _faults.fail("%s \"%s\" is not rrggbb or rrggbbaa", key, s.c_str());
        // Alpha starts at 1 and stays there for six digits. For example "ff800040" gives red
        // 255/255 = 1, green 128/255 = about 0.502, blue 0 and alpha 64/255 = about 0.251.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < s.size(); i += 2) {
            int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) return _faults.fail("%s \"%s\" is not hexadecimal", key, s.c_str());
            c[i / 2] = float(hi * 16 + lo) / 255.0f;
        }
        out = Color4F(c[0], c[1], c[2], c[3]);
        return true;
    }

    // The slot's bone must exist already, while its attachment name is only stored: skins are read
    // later, so the name cannot be checked here.
    bool readSlot(const Json& json) {
        if (!json.is_object()) return _faults.fail("a slot is not an object");
        SlotData slot;
        slot.index = int(_data->slots.size());
        std::string bone, blend = "normal";
        if (!needString(json, "name", slot.name, _faults))
            return _faults.in("slot " + std::to_string(slot.index));
        if (!needString(json, "bone", bone, _faults) || !color(json, "color", slot.color) ||
            !optString(json, "attachment", slot.attachmentName, _faults) ||
            !optString(json, "blend", blend, _faults))
            return _faults.in("slot \"" + slot.name + "\"");
        slot.bone = _data->findBoneIndex(bone);
        if (slot.bone < 0)
            return _faults.fail("slot \"%s\": no bone \"%s\"", slot.name.c_str(), bone.c_str());
        // Normal needs no assignment because SlotData keeps its default blend; any name other than
        // these two is a fault.
        if (blend == "additive")
            slot.blend = SlotBlend::Additive;
        else if (blend != "normal")
            return _faults.fail("slot \"%s\": blend \"%s\" is unknown", slot.name.c_str(), blend.c_str());
        std::string name = slot.name;
        if (!_data->addSlot(std::move(slot))) return _faults.fail("slot \"%s\" appears twice", name.c_str());
        return true;
    }

    // --- Skins and attachments --------------------------------------------------------

    bool readSkin(const Json& json) {
        if (!json.is_object()) return _faults.fail("a skin is not an object");
        std::string name;
        if (!needString(json, "name", name, _faults))
            return _faults.in("skin " + std::to_string(_data->skins.size()));
        // Testing the name before the attachments are read reports a duplicate at once, instead of
        // after reading a skin that would be thrown away.
        if (_data->findSkin(name)) return _faults.fail("skin \"%s\" appears twice", name.c_str());
        auto skin = std::make_unique<Skin>(name);
        for (const Json& a : optArray(json, "attachments", _faults))
            if (!readAttachment(a, *skin)) return _faults.in("skin \"" + name + "\"");
        // Catches an "attachments" value that is not an array; the loop above then has nothing to
        // run over and would pass silently.
        if (!_faults.ok()) return _faults.in("skin \"" + name + "\"");
        // Ownership moves into the data on the next line. The skin object itself stays where it is
        // on the heap, so this pointer remains good for defaultSkin.
        const Skin* added = skin.get();
        if (!_data->addSkin(std::move(skin))) return _faults.fail("skin \"%s\" appears twice", name.c_str());
        if (name == "default") _data->defaultSkin = added;
        return true;
    }

    // Reads the fields shared by all kinds, then lets the reader for the type build the object.
    // The attachment is stored under its slot and name together, so one name may serve several
    // slots in the same skin.
    bool readAttachment(const Json& json, Skin& skin) {
        if (!json.is_object()) return _faults.fail("an attachment is not an object");
        std::string slotName, name, type = "region";
        if (!needString(json, "slot", slotName, _faults) || !needString(json, "name", name, _faults) ||
            !optString(json, "type", type, _faults))
            return false;
        // The count runs on across skins: two skins with 15000 attachments each are refused during
        // the second one.
        if (++_attachments > kMaxAttachments)
            return _faults.fail("more than the %zu attachments allowed", kMaxAttachments);
        int slot = _data->findSlotIndex(slotName);
        if (slot < 0)
            return _faults.fail("attachment \"%s\": no slot \"%s\"", name.c_str(), slotName.c_str());
        std::unique_ptr<Attachment> attachment;
        if (type == "region")
            attachment = readRegion(json, name);
        else if (type == "mesh")
            attachment = readMesh(json, name);
        else if (type == "boundingbox")
            attachment = readBoundingBox(json, name);
        else
            return _faults.fail("attachment \"%s\": type \"%s\" is unknown", name.c_str(), type.c_str());
        // The type readers return null only after recording why, so this just adds which
        // attachment it was.
        if (!attachment) return _faults.in("attachment \"" + name + "\"");
        if (!skin.addAttachment(slot, name, std::move(attachment)))
            return _faults.fail("attachment \"%s\" appears twice for slot \"%s\"", name.c_str(),
                                slotName.c_str());
        return true;
    }

    // A null result is no fault: the attachment is kept without a picture. Missing paths are
    // collected for read() to report after success, and with no atlas at all nothing is collected,
    // as every path would be missing.
    const AtlasRegion* region(const std::string& path) {
        if (!_atlas) return nullptr;
        const AtlasRegion* r = _atlas->findRegion(path);
        if (!r) _missingRegions.push_back(path);
        return r;
    }

    // The picture path defaults to the attachment name, and the size to the region's original size
    // in the atlas, so the region must be found before width and height are read.
    std::unique_ptr<Attachment> readRegion(const Json& json, const std::string& name) {
        auto a = std::make_unique<RegionAttachment>(name);
        a->path = name;
        if (!optString(json, "path", a->path, _faults)) return nullptr;
        a->region = region(a->path);
        if (a->region) {
            a->width = float(a->region->originalWidth);
            a->height = float(a->region->originalHeight);
        }
        if (!optNumber(json, "x", a->x, _faults) || !optNumber(json, "y", a->y, _faults) ||
            !optNumber(json, "rotation", a->rotation, _faults) ||
            !optNumber(json, "scaleX", a->scaleX, _faults) ||
            !optNumber(json, "scaleY", a->scaleY, _faults) || !optNumber(json, "width", a->width, _faults) ||
            !optNumber(json, "height", a->height, _faults))
            return nullptr;
        // fail() gives a bool, which is no use as a pointer result, so the comma drops it and
        // returns null. The mesh reader does the same.
        if (a->width < 0 || a->height < 0) return _faults.fail("negative size"), nullptr;
        // The size is scaled whichever source it came from. With scale 0.5, a region originally
        // 100 wide becomes 50, and a width of 80 in the file becomes 40. finish() comes last so
        // that it works from these final values.
        a->x *= _scale, a->y *= _scale, a->width *= _scale, a->height *= _scale;
        a->finish();
        return a;
    }

    // Replaces whatever out held and stops at the first element that is not a number, so after a
    // failure out holds only the part before it.
    bool numbers(const Json& array, const char* what, std::vector<float>& out) {
        out.clear();
        out.reserve(array.size());
        for (const Json& v : array) {
            float f = 0;
            if (!toNumber(v, what, f, _faults)) return false;
            out.push_back(f);
        }
        return true;
    }

    // "vertices" (x, y pairs in the slot's bone space) or "weights" (per vertex, a list of
    // [bone name, x, y, weight]); exactly one of them.
    bool readVertices(const Json& json, VertexAttachment& a) {
        const Json* plain = member(json, "vertices");
        const Json* weighted = member(json, "weights");
        // The two negations are equal when both pointers are null or both are set, so this one
        // test refuses a shape with neither list as well as one with both.
        if (!plain == !weighted) return _faults.fail("needs either vertices or weights");
        if (plain) {
            std::vector<float> xy;
            if (!plain->is_array() || !numbers(*plain, "vertices", xy))
                return _faults.fail("vertices are not numbers");
            if (xy.size() % 2 != 0) return _faults.fail("vertices are not x, y pairs");
            // Two floats make one vertex, so the limit applies to half the list size.
            if (xy.size() / 2 > kMaxMeshVertices) return _faults.fail("too many vertices");
            for (float& v : xy) v *= _scale;
            a.setVertices(std::move(xy));
            return true;
        }
        if (!weighted->is_array()) return _faults.fail("weights is not an array");
        if (weighted->size() > kMaxMeshVertices) return _faults.fail("too many vertices");
        // Bindings of all vertices lie in one flat list, and start marks where each vertex begins:
        // vertex i owns the bindings from start[i] up to, but not including, start[i + 1]. Two
        // vertices with 2 and 1 bindings give start {0, 2, 3}, always one entry more than there
        // are vertices.
        std::vector<uint32_t> start{0};
        std::vector<VertexAttachment::Binding> bindings;
        for (const Json& vertex : *weighted) {
            // An empty list is refused, so each weighted vertex follows at least one bone.
            if (!vertex.is_array() || vertex.empty())
                return _faults.fail("a weighted vertex is not a list of bindings");
            for (const Json& b : vertex) {
                if (!b.is_array() || b.size() != 4 || !b[0].is_string())
                    return _faults.fail("a binding is not [bone, x, y, weight]");
                VertexAttachment::Binding binding{};
                binding.bone = _data->findBoneIndex(b[0].get<std::string>());
                if (binding.bone < 0)
                    return _faults.fail("binding: no bone \"%s\"", b[0].get<std::string>().c_str());
                if (!toNumber(b[1], "binding x", binding.x, _faults) ||
                    !toNumber(b[2], "binding y", binding.y, _faults) ||
                    !toNumber(b[3], "binding weight", binding.weight, _faults))
                    return false;
                // The offset is a length in the bone's space and is scaled; the weight is a
                // proportion and is not.
                binding.x *= _scale, binding.y *= _scale;
                bindings.push_back(binding);
            }
            start.push_back(uint32_t(bindings.size()));
        }
        a.setWeights(std::move(start), std::move(bindings));
        return true;
    }

    // Vertices are read first because their count n is the yardstick for the rest: there must be
    // 2n uv numbers, triangle indices must be below n, and the hull cannot exceed n.
    std::unique_ptr<Attachment> readMesh(const Json& json, const std::string& name) {
        auto a = std::make_unique<MeshAttachment>(name);
        a->path = name;
        if (!optString(json, "path", a->path, _faults) || !readVertices(json, *a)) return nullptr;
        size_t n = a->getVertexCount();
        const Json* uvs = member(json, "uvs");
        if (!uvs || !uvs->is_array() || !numbers(*uvs, "uvs", a->uvs))
            return _faults.fail("uvs are missing"), nullptr;
        // Drawing walks uvs and vertices with a single count, so a shorter uv list would be read
        // past its end. Four vertices need exactly 8 numbers.
        if (a->uvs.size() != 2 * n)
            return _faults.fail("%zu uvs for %zu vertices", a->uvs.size() / 2, n), nullptr;
        const Json* triangles = member(json, "triangles");
        if (!triangles || !triangles->is_array()) return _faults.fail("triangles are missing"), nullptr;
        if (triangles->size() % 3 != 0) return _faults.fail("triangles are not index triples"), nullptr;
        for (const Json& t : *triangles) {
            long long index = 0;
            // Indices run from 0 to n - 1, and readVertices has capped n at 65535, so the cast to
            // uint16_t below loses nothing. A mesh without vertices has an empty range and accepts
            // no index.
            if (!toInt(t, "triangle index", 0, (long long)n - 1, index, _faults)) return nullptr;
            a->triangles.push_back(uint16_t(index));
        }
        // Without a "hull" field every vertex counts as part of the hull.
        a->hull = int(n);
        if (!optInt(json, "hull", 0, (long long)n, a->hull, _faults)) return nullptr;
        // As for regions, the atlas size is only the default for width and height and has to be in
        // place before they are read. Uvs are fractions of the picture and take no scale.
        a->region = region(a->path);
        if (a->region) {
            a->width = float(a->region->originalWidth);
            a->height = float(a->region->originalHeight);
        }
        if (!optNumber(json, "width", a->width, _faults) || !optNumber(json, "height", a->height, _faults))
            return nullptr;
        if (a->width < 0 || a->height < 0) return _faults.fail("negative size"), nullptr;
        a->width *= _scale, a->height *= _scale;
        a->finish();
        return a;
    }

    // Takes only vertices, plain or weighted. It has no picture, so there is no atlas lookup and
    // nothing to report missing.
    std::unique_ptr<Attachment> readBoundingBox(const Json& json, const std::string& name) {
        auto a = std::make_unique<BoundingBoxAttachment>(name);
        if (!readVertices(json, *a)) return nullptr;
        return a;
    }

    // --- Animations -------------------------------------------------------------------

    bool curve(const Json& key, KeyCurve& out) {
        const Json* v = member(key, "curve");
        if (!v) return true;
        if (v->is_string()) {
            const std::string& s = v->get_ref<const std::string&>();
            if (s == "linear")
                out.kind = KeyCurve::Linear;
            else if (s == "stepped")
                out.kind = KeyCurve::Stepped;
            else
                return _faults.fail("curve \"%s\" is unknown", s.c_str());
            return true;
        }
        if (!v->is_array() || v->size() != 4)
            return _faults.fail("curve is not \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]");
        float c[4];
        for (size_t i = 0; i < 4; ++i)
            if (!toNumber((*v)[i], "curve", c[i], _faults)) return false;
        // With both control x values inside 0..1 the curve never runs backwards in time, so each
        // moment has one value. The y values are left free, so a curve may overshoot its keys.
        if (c[0] < 0 || c[0] > 1 || c[2] < 0 || c[2] > 1)
            return _faults.fail("curve control x lies outside 0..1");
        out = KeyCurve{KeyCurve::Bezier, c[0], c[1], c[2], c[3]};
        return true;
    }

    // The key's time, which must not go back.
    bool keyTime(const Json& key, float& previous, float& time) {
        if (!key.is_object()) return _faults.fail("a key is not an object");
        // The count covers every timeline of every animation, because the key readers all pass
        // through here.
        if (++_keys > kMaxKeys) return _faults.fail("more than the %zu keys allowed", kMaxKeys);
        time = 0;
        if (!optNumber(key, "time", time, _faults)) return false;
        if (time < 0) return _faults.fail("negative key time");
        // Equal times are allowed, so 0, 0.5, 0.5 passes. A key without a time counts as 0, so
        // after 0.5 it is refused. Callers start previous at 0 for each timeline, and the order
        // kept here makes the last key the latest one.
        if (time < previous) return _faults.fail("key times go back");
        previous = time;
        return true;
    }

    // Builds one timeline for one property of one bone. An empty key list succeeds without adding
    // a timeline, so those in out have at least one key.
    bool boneKeys(const Json& keys, BoneProperty property, int bone,
                  std::vector<std::unique_ptr<Timeline>>& out) {
        if (!keys.is_array()) return _faults.fail("keys are not an array");
        if (keys.empty()) return true;
        auto timeline = std::make_unique<BoneTimeline>(property, bone);
        float previous = 0, time = 0;
        // A field left out of a key means no change: factor 1 for scale and 0 for the others. A
        // scale key with only x = 2 therefore gives (2, 1).
        float fallback = property == BoneProperty::Scale ? 1.0f : 0.0f;
        for (const Json& key : keys) {
            KeyCurve c;
            if (!keyTime(key, previous, time) || !curve(key, c)) return false;
            float v[2] = {fallback, fallback};
            // Rotation has a single value, so v[1] just keeps its fallback.
            if (property == BoneProperty::Rotate) {
                if (!optNumber(key, "angle", v[0], _faults)) return false;
            } else if (!optNumber(key, "x", v[0], _faults) || !optNumber(key, "y", v[1], _faults)) {
                return false;
            }
            // Translation is the only bone property measured in length, and must shrink or grow
            // with the bone positions.
            if (property == BoneProperty::Translate) v[0] *= _scale, v[1] *= _scale;
            timeline->addKey(time, v, c);
        }
        out.push_back(std::move(timeline));
        return true;
    }

    // One entry may animate several properties of its bone, each becoming its own timeline. They
    // are added in the order of the table below, not the order in the file.
    bool boneTimelines(const Json& json, std::vector<std::unique_ptr<Timeline>>& out) {
        if (!json.is_object()) return _faults.fail("a bone timeline is not an object");
        std::string name;
        if (!needString(json, "bone", name, _faults)) return false;
        int bone = _data->findBoneIndex(name);
        if (bone < 0) return _faults.fail("no bone \"%s\"", name.c_str());
        static const std::pair<const char*, BoneProperty> kinds[] = {{"rotate", BoneProperty::Rotate},
                                                                     {"translate", BoneProperty::Translate},
                                                                     {"scale", BoneProperty::Scale},
                                                                     {"shear", BoneProperty::Shear}};
        for (const auto& [key, property] : kinds)
            if (const Json* keys = member(json, key))
                if (!boneKeys(*keys, property, bone, out))
                    return _faults.in(std::string(key) + " of \"" + name + "\"");
        return true;
    }

    // Attachment and colour changes of one slot are independent timelines, each with its own time
    // check, so their keys need not line up.
    bool slotTimelines(const Json& json, std::vector<std::unique_ptr<Timeline>>& out) {
        if (!json.is_object()) return _faults.fail("a slot timeline is not an object");
        std::string name;
        if (!needString(json, "slot", name, _faults)) return false;
        int slot = _data->findSlotIndex(name);
        if (slot < 0) return _faults.fail("no slot \"%s\"", name.c_str());
        if (const Json* keys = member(json, "attachment")) {
            if (!keys->is_array())
                return _faults.fail("attachment keys of \"%s\" are not an array", name.c_str());
            auto timeline = std::make_unique<AttachmentTimeline>(slot);
            float previous = 0, time = 0;
            for (const Json& key : *keys) {
                if (!keyTime(key, previous, time)) return _faults.in("attachment of \"" + name + "\"");
                const Json* n = member(key, "name");
                if (n && !n->is_null() && !n->is_string())
                    return _faults.fail("attachment key name is not a string or null");
                // A null name and an absent one are both stored as an empty string. The name is
                // not looked up here, so a misspelt one is no fault.
                timeline->addKey(time, n && n->is_string() ? n->get<std::string>() : std::string());
            }
            // A timeline without keys is dropped, because readAnimation asks each one it receives
            // for its last key time.
            if (!keys->empty()) out.push_back(std::move(timeline));
        }
        if (const Json* keys = member(json, "color")) {
            if (!keys->is_array())
                return _faults.fail("colour keys of \"%s\" are not an array", name.c_str());
            auto timeline = std::make_unique<ColorTimeline>(slot);
            float previous = 0, time = 0;
            for (const Json& key : *keys) {
                KeyCurve c;
                Color4F value;
                if (!keyTime(key, previous, time) || !curve(key, c) || !color(key, "color", value))
                    return _faults.in("color of \"" + name + "\"");
                float v[4] = {value.r, value.g, value.b, value.a};
                timeline->addKey(time, v, c);
            }
            if (!keys->empty()) out.push_back(std::move(timeline));
        }
        return true;
    }

    // Each key holds a complete order as slot indices, or an empty list when it has no "order"
    // field.
    bool drawOrderTimeline(const Json& keys, std::vector<std::unique_ptr<Timeline>>& out) {
        if (!keys.is_array()) return _faults.fail("drawOrder is not an array");
        if (keys.empty()) return true;
        auto timeline = std::make_unique<DrawOrderTimeline>();
        float previous = 0, time = 0;
        size_t slotCount = _data->slots.size();
        for (const Json& key : keys) {
            if (!keyTime(key, previous, time)) return false;
            std::vector<int> order;
            if (const Json* names = member(key, "order")) {
                if (!names->is_array()) return _faults.fail("order is not an array");
                std::vector<bool> seen(slotCount, false);
                for (const Json& n : *names) {
                    int slot = n.is_string() ? _data->findSlotIndex(n.get<std::string>()) : -1;
                    // No slot may repeat, and the count is checked after the loop; together these
                    // make the list a true permutation. With 3 slots, naming two different ones
                    // passes here and fails below.
                    if (slot < 0 || seen[size_t(slot)])
                        return _faults.fail("order names an unknown slot or one twice");
                    seen[size_t(slot)] = true;
                    order.push_back(slot);
                }
                if (order.size() != slotCount) return _faults.fail("order does not name every slot");
            }
            timeline->addKey(time, std::move(order));
        }
        out.push_back(std::move(timeline));
        return true;
    }

    // Timelines are collected locally and handed over at the end, when the duration is known.
    bool readAnimation(const Json& json) {
        if (!json.is_object()) return _faults.fail("an animation is not an object");
        std::string name;
        if (!needString(json, "name", name, _faults))
            return _faults.in("animation " + std::to_string(_data->animations.size()));
        if (_data->findAnimation(name)) return _faults.fail("animation \"%s\" appears twice", name.c_str());
        float duration = 0;
        // A field of the wrong type records its own fault and skips the sign test; either way the
        // check below stops the animation.
        if (optNumber(json, "duration", duration, _faults) && duration < 0) _faults.fail("negative duration");
        if (!_faults.ok()) return _faults.in("animation \"" + name + "\"");
        std::vector<std::unique_ptr<Timeline>> timelines;
        for (const Json& b : optArray(json, "bones", _faults))
            if (!boneTimelines(b, timelines)) return _faults.in("animation \"" + name + "\"");
        for (const Json& s : optArray(json, "slots", _faults))
            if (!slotTimelines(s, timelines)) return _faults.in("animation \"" + name + "\"");
        if (const Json* order = member(json, "drawOrder"))
            if (!drawOrderTimeline(*order, timelines)) return _faults.in("animation \"" + name + "\"");
        // Needed for a "bones" or "slots" value that is not an array, which leaves its loop
        // without a turn but does record a fault.
        if (!_faults.ok()) return _faults.in("animation \"" + name + "\"");
        // The duration never ends before the last key: 1.0 in the file with a key at 1.5 becomes
        // 1.5, while 2.0 stays and holds a pause at the end. This must run before the timelines
        // are moved away below.
        for (const auto& t : timelines) duration = std::max(duration, t->lastKeyTime());
        _data->addAnimation(
            std::make_unique<SkeletonAnimation>(name, duration, std::move(timelines), _data->bones.size()));
        return true;
    }

    std::shared_ptr<const Atlas> _atlas;
    float _scale;
    std::string _name;
    Faults _faults;
    std::shared_ptr<SkeletonData> _data;
    std::vector<std::string> _missingRegions;
    size_t _attachments = 0, _keys = 0;  // read so far, across the whole file
};

}  // namespace

std::shared_ptr<const SkeletonData> readSkeletonJson(const std::string& text,
                                                     std::shared_ptr<const Atlas> atlas, float scale,
                                                     const std::string& name) {
    // The finite test is needed for NaN, which compares false with everything and would slip past
    // both range checks. A scale of exactly 1000 is still accepted.
    if (!std::isfinite(scale) || scale <= 0 || scale > 1000) {
        log("skeleton", "skeleton %s rejected: scale %g is not positive", name.c_str(), double(scale));
        return nullptr;
    }
    // The Reader lives only for this expression; the result shares ownership of the data and so
    // outlives it.
    return Reader(std::move(atlas), scale, name).read(text);
}

}  // namespace engine
