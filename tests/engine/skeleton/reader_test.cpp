// Reading skeleton and atlas files: the documented examples read as documented, and every
// kind of broken input is rejected with exactly one log line that names the file.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "tests/engine/skeleton/skeleton_support.h"

using namespace engine;
using skeleton_test::LogCapture;

namespace {

// The JSON block under "## Example" of a format document.
std::string documentedExample(const char* doc) {
    // A file that cannot be opened leaves the text empty, so none of the markers below is found
    // and the result is an empty string. The same goes for a document without the heading or the
    // fence. The caller's ASSERT_TRUE on the parsed result then stops the test, as empty text is
    // refused by both readers.
    std::ifstream in(std::string(AMBER_SOURCE_DIR) + "/docs/formats/" + doc);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    size_t example = s.find("## Example");
    size_t start = s.find("```json\n", example);
    // The opening fence, its json tag and the newline are 8 characters, so the search for the
    // closing fence begins behind them. Begun at start, it would match the opening fence itself
    // and the length would come out wrong.
    size_t end = s.find("```", start + 8);
    // The positions are checked together only here. A missing heading makes the next search start
    // at npos, which finds nothing, and start + 8 then wraps to a small number, so end alone may
    // look valid.
    if (example == std::string::npos || start == std::string::npos || end == std::string::npos) return "";
    return s.substr(start + 8, end - start - 8);
}

// One row of a rejection table, shared by the skeleton and atlas tests. The text is a std::string
// because many rows are put together at run time by the helpers below.
struct Broken {
    const char* what;
    std::string text;
};

// Finishes an object whose only bone is root. The argument is spliced in after a comma, so it has
// to be one or more complete members without a trailing comma; otherwise a row would fail on JSON
// syntax and not on the fault it is named for.
std::string withBone(const std::string& rest) {
    return R"({"bones": [{"name": "root"}], )" + rest + "}";
}
// As withBone, with one slot s on root as well, so attachments and slot keys have a valid slot,
// index 0, to refer to.
std::string withSlot(const std::string& rest) {
    return R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}], )" + rest + "}";
}
// Wraps the fields in a mesh attachment m on slot s. Everything around them is valid, so what is
// wrong in a row lies in the fields alone.
std::string mesh(const std::string& fields) {
    return withSlot(
        R"("skins": [{"name": "default", "attachments": [{"slot": "s", "name": "m", "type": "mesh", )" +
        fields + "}]}]");
}
// The argument is the whole value of rotate, brackets included, which lets a row pass something
// that is not an array.
std::string rotateKeys(const std::string& keys) {
    return withBone(R"("animations": [{"name": "a", "bones": [{"bone": "root", "rotate": )" + keys + "}]}]");
}

}  // namespace

TEST(SkeletonReader, DocumentedExamplesReadAsDocumented) {
    auto atlas = Atlas::parse(documentedExample("atlas.md"), "stick.atlas");
    ASSERT_TRUE(atlas);
    const AtlasRegion* arm = atlas->findRegion("arm");
    ASSERT_TRUE(arm && arm->rotated);
    // Stored turned clockwise: the picture's top-left corner is the top-right of its page
    // rectangle (x 16..23, y 0..23), its bottom-right corner the bottom-left.
    EXPECT_EQ(arm->pageUV(0, 0), Vec2(24 / 64.0f, 0));
    // Picture x runs down the page and picture y runs back towards the left: 24 along x gives page
    // y 24, and 8 down gives page x 24 − 8 = 16. The page is 64 × 32, so the quotients 0.25 and
    // 0.75 are exact in a float and can be compared with EXPECT_EQ.
    EXPECT_EQ(arm->pageUV(24, 8), Vec2(16 / 64.0f, 24 / 32.0f));
    const AtlasRegion* hat = atlas->findRegion("hat");
    EXPECT_EQ(hat->originalWidth, 24);
    EXPECT_EQ(hat->offsetY, 3);

    auto data = readSkeletonJson(documentedExample("skeleton.md"), nullptr, 1, "stick");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->bones.size(), 3u);
    // A parent is an index into the bones array, so the third bone hangs from the second.
    EXPECT_EQ(data->bones[2].parent, 1);
    EXPECT_NEAR(data->slots[1].color.a, 0xc0 / 255.0f, 1e-6);
    EXPECT_EQ(data->skins.size(), 3u);
    EXPECT_EQ(data->getDefaultSkin(), data->findSkin("default"));
    EXPECT_FLOAT_EQ(data->findAnimation("daiji")->getDuration(), 1);
    EXPECT_FLOAT_EQ(data->findAnimation("blink")->getDuration(), 0.25f);
}

TEST(SkeletonReader, MissingRegionIsReportedButTheSkeletonStillReads) {
    // The registry is shared by the whole process; without clearing it, an entry left by another
    // test could satisfy the check below.
    MissingAssets::getInstance().clear();
    // Placed before both reads, so the count at the end also covers the atlas: a page without
    // regions has to read without a word.
    LogCapture log;
    auto atlas = Atlas::parse(R"({"pages": [{"file": "p.png", "size": [8, 8], "regions": []}]})", "p.atlas");
    auto data = readSkeletonJson(withSlot(R"("skins": [{"name": "default", "attachments": [
        {"slot": "s", "name": "r", "path": "gone", "width": 4, "height": 2}]}])"),
                                 atlas, 1, "hero");
    ASSERT_TRUE(data);
    // The key joins the skeleton name to the attachment's path, gone, not to its name r.
    EXPECT_TRUE(MissingAssets::getInstance().contains("region", "hero/gone"));
    auto* r = data->getDefaultSkin()->getAttachment(0, "r");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->getWidth(), 4);  // still measurable for hit tests
    EXPECT_EQ(log.lines().size(), 1u);
}

// Less plain rows: 1e300 is a valid double but far above the largest float, about 3.4e38. The hull
// 18446744073709551615 is 2^64 − 1, where adding one in 64 bits wraps to 0, so a bounds check
// using such a sum would accept it. Four uv numbers make two vertices against the three given, and
// index 3 is one past the last of three vertices.
TEST(SkeletonReader, BrokenSkeletonsAreRejectedWithOneLine) {
    // The brackets balance, so this is well-formed JSON. Its 3000 levels must end in an ordinary
    // refusal, not in a stack overflow of a recursive parser.
    std::string deep(3000, '[');
    deep += std::string(3000, ']');
    const Broken cases[] = {
        {"empty", ""},
        {"truncated", R"({"bones": [{"name": "root"})"},
        {"deep nesting", deep},
        {"top level not an object", "[]"},
        {"other format", R"({"format": "spine"})"},
        {"other version", R"({"version": 2})"},
        {"bones not an array", R"({"bones": {}})"},
        {"bone not an object", R"({"bones": [1]})"},
        {"bone without name", R"({"bones": [{"x": 1}]})"},
        {"bone with empty name", R"({"bones": [{"name": ""}]})"},
        {"duplicate bone", R"({"bones": [{"name": "a"}, {"name": "a"}]})"},
        {"parent after child", R"({"bones": [{"name": "b", "parent": "a"}, {"name": "a"}]})"},
        {"number as string", R"({"bones": [{"name": "a", "x": "1"}]})"},
        {"number out of range", R"({"bones": [{"name": "a", "x": 1e300}]})"},
        {"null number", R"({"bones": [{"name": "a", "rotation": null}]})"},
        {"slot on unknown bone", withBone(R"("slots": [{"name": "s", "bone": "nope"}])")},
        {"slot colour too short", withBone(R"("slots": [{"name": "s", "bone": "root", "color": "fffff"}])")},
        {"slot colour not hex", withBone(R"("slots": [{"name": "s", "bone": "root", "color": "gggggg"}])")},
        {"unknown blend", withBone(R"("slots": [{"name": "s", "bone": "root", "blend": "multiply"}])")},
        {"duplicate slot",
         withBone(R"("slots": [{"name": "s", "bone": "root"}, {"name": "s", "bone": "root"}])")},
        {"attachment on unknown slot",
         withSlot(R"("skins": [{"name": "x", "attachments": [{"slot": "t", "name": "a"}]}])")},
        {"unknown attachment type",
         withSlot(
             R"("skins": [{"name": "x", "attachments": [{"slot": "s", "name": "a", "type": "path"}]}])")},
        {"duplicate attachment",
         withSlot(
             R"("skins": [{"name": "x", "attachments": [{"slot": "s", "name": "a"}, {"slot": "s", "name": "a"}]}])")},
        {"duplicate skin", withSlot(R"("skins": [{"name": "x"}, {"name": "x"}])")},
        {"negative region size",
         withSlot(R"("skins": [{"name": "x", "attachments": [{"slot": "s", "name": "a", "width": -1}]}])")},
        {"mesh uvs do not match",
         mesh(R"("uvs": [0, 0, 1, 1], "vertices": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2])")},
        {"mesh index out of range",
         mesh(R"("uvs": [0, 0, 1, 0, 1, 1], "vertices": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 3])")},
        {"mesh index not whole",
         mesh(R"("uvs": [0, 0, 1, 0, 1, 1], "vertices": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 1.5])")},
        {"mesh triangles not triples",
         mesh(R"("uvs": [0, 0, 1, 0, 1, 1], "vertices": [0, 0, 1, 0, 1, 1], "triangles": [0, 1])")},
        {"mesh with both vertex forms",
         mesh(R"("uvs": [0, 0], "vertices": [0, 0], "weights": [[["root", 0, 0, 1]]], "triangles": [])")},
        {"mesh without vertices", mesh(R"("uvs": [0, 0], "triangles": [])")},
        {"weight on unknown bone",
         mesh(R"("uvs": [0, 0], "weights": [[["nope", 0, 0, 1]]], "triangles": [])")},
        {"binding of wrong shape", mesh(R"("uvs": [0, 0], "weights": [[["root", 0, 0]]], "triangles": [])")},
        {"hull beyond the vertices",
         mesh(R"("uvs": [0, 0], "vertices": [0, 0], "triangles": [], "hull": 18446744073709551615)")},
        {"animation on unknown bone",
         withBone(R"("animations": [{"name": "a", "bones": [{"bone": "nope", "rotate": []}]}])")},
        {"key times going back", rotateKeys(R"([{"time": 1}, {"time": 0.5}])")},
        {"negative key time", rotateKeys(R"([{"time": -1}])")},
        {"unknown curve", rotateKeys(R"([{"time": 0, "curve": "ease"}])")},
        {"bezier control outside 0..1", rotateKeys(R"([{"time": 0, "curve": [1.5, 0, 1, 1]}])")},
        {"bezier of three numbers", rotateKeys(R"([{"time": 0, "curve": [0, 0, 1]}])")},
        {"keys not an array", rotateKeys(R"({"time": 0})")},
        {"negative duration", withBone(R"("animations": [{"name": "a", "duration": -1}])")},
        {"duplicate animation", withBone(R"("animations": [{"name": "a"}, {"name": "a"}])")},
        {"slot key on unknown slot",
         withSlot(R"("animations": [{"name": "a", "slots": [{"slot": "t", "color": []}]}])")},
        {"attachment key name a number",
         withSlot(R"("animations": [{"name": "a", "slots": [{"slot": "s", "attachment": [{"name": 3}]}]}])")},
        {"draw order missing a slot",
         withSlot(R"("animations": [{"name": "a", "drawOrder": [{"order": []}]}])")},
        {"draw order naming a slot twice",
         withSlot(R"("animations": [{"name": "a", "drawOrder": [{"order": ["s", "s"]}]}])")},
    };
    for (const auto& c : cases) {
        // A fresh capture for each row keeps the lines of earlier rows out of the count.
        LogCapture log;
        EXPECT_FALSE(readSkeletonJson(c.text, nullptr, 1, "hero")) << c.what;
        // This has to be an ASSERT, since the next line reads lines()[0], which does not exist
        // when nothing was logged. It ends the test at the first row with a wrong count.
        ASSERT_EQ(log.lines().size(), 1u) << c.what << "\n" << log.joined();
        // No row's text contains the word hero, so a match can only come from the name passed in.
        EXPECT_NE(log.lines()[0].find("hero"), std::string::npos) << log.lines()[0];
    }
    LogCapture log;
    EXPECT_FALSE(readSkeletonJson("{}", nullptr, 0, "hero"));
    // NaN makes every ordered comparison false, so a check written as scale <= 0 would let it
    // through. One capture spans both calls, hence two lines.
    EXPECT_FALSE(readSkeletonJson("{}", nullptr, NAN, "hero"));
    EXPECT_EQ(log.lines().size(), 2u);
}

// Lists of n entries made by `entry(i)`, joined by commas.
std::string repeated(size_t n, const std::function<std::string(size_t)>& entry) {
    std::string out;
    // The parentheses are needed because + binds tighter than ?:. The comma goes before every
    // entry but the first, as JSON allows none at the end.
    for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + entry(i);
    return out;
}

// Files far bigger than any real skeleton are refused with one line before they are read at
// length; at the caps they still read.
TEST(SkeletonReader, CountsAboveTheCapsAreRefused) {
    // The root counts towards n, so n − 1 more bones follow, b0 to b(n − 2). Needs n of at least
    // 2: with 1 the comma after root would be left dangling, and with 0 the subtraction wraps.
    auto bones = [](size_t n) {
        return R"({"bones": [{"name": "root"},)" +
               repeated(n - 1,
                        [](size_t i) {
                            return R"({"name": "b)" + std::to_string(i) + R"(", "parent": "root"})";
                        }) +
               "]}";
    };
    auto slots = [](size_t n) {
        return withBone(
            R"("slots": [)" +
            repeated(
                n, [](size_t i) { return R"({"name": "s)" + std::to_string(i) + R"(", "bone": "root"})"; }) +
            "]");
    };
    // All attachments share one slot and one skin, so their names must differ or the duplicate
    // check would refuse the text before the cap matters.
    auto attachments = [](size_t n) {
        return withSlot(
            R"("skins": [{"name": "x", "attachments": [)" +
            repeated(n,
                     [](size_t i) { return R"({"slot": "s", "name": "a)" + std::to_string(i) + R"("})"; }) +
            "]}]");
    };
    // Every key may sit at time 0, because key times may repeat and only going back is an error.
    auto keys = [](size_t n) {
        return rotateKeys("[" + repeated(n, [](size_t) { return R"({"time": 0})"; }) + "]");
    };
    // Here cap is the largest count that must still read. For bones, 2000 including the root pass
    // and 2001 are refused, so a changed limit in the reader has to be changed here too.
    const struct {
        const char* what;
        std::function<std::string(size_t)> make;
        size_t cap;
    } cases[] = {{"bones", bones, 2000},
                 {"slots", slots, 2000},
                 {"attachments", attachments, 20000},
                 {"keys", keys, 100000}};
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_TRUE(readSkeletonJson(c.make(c.cap), nullptr, 1, "hero")) << c.what << "\n" << log.joined();
        EXPECT_FALSE(readSkeletonJson(c.make(c.cap + 1), nullptr, 1, "hero")) << c.what;
        // The word tells a refusal by count from one for another reason, such as a generated text
        // that is malformed.
        EXPECT_NE(log.joined().find("allowed"), std::string::npos) << c.what << "\n" << log.joined();
    }
}

TEST(SkeletonReader, BrokenAtlasesAreRejectedWithOneLine) {
    // Puts the regions on a page of 32 × 16, the size the bounds rows are measured against.
    auto page = [](const std::string& regions) {
        return R"({"pages": [{"file": "p.png", "size": [32, 16], "regions": [)" + regions + "]}]}";
    };
    // Worked numbers: x 30 plus width 4 reaches 34, beyond 32. The turned 20 × 4 region takes 4 ×
    // 20 on the page, taller than 16, though it would fit upright. Offset 1 plus width 4 is 5,
    // beyond an original width of 4. The duplicate regions lie side by side, so only their name
    // clashes.
    const Broken cases[] = {
        {"empty", ""},
        {"not an object", "3"},
        {"other format", R"({"format": "libgdx"})"},
        {"pages not an array", R"({"pages": {}})"},
        {"page without file", R"({"pages": [{"size": [4, 4]}]})"},
        {"page without size", R"({"pages": [{"file": "p.png"}]})"},
        {"page of zero size", R"({"pages": [{"file": "p.png", "size": [0, 4]}]})"},
        {"region without x", page(R"({"name": "r", "y": 0, "width": 4, "height": 4})")},
        {"region of zero width", page(R"({"name": "r", "x": 0, "y": 0, "width": 0, "height": 4})")},
        {"region outside its page", page(R"({"name": "r", "x": 30, "y": 0, "width": 4, "height": 4})")},
        {"rotated region outside its page",
         page(R"({"name": "r", "x": 0, "y": 0, "width": 20, "height": 4, "rotate": true})")},
        {"rotate not a bool", page(R"({"name": "r", "x": 0, "y": 0, "width": 4, "height": 4, "rotate": 1})")},
        {"offset beyond the original",
         page(
             R"({"name": "r", "x": 0, "y": 0, "width": 4, "height": 4, "offset": [1, 0], "original": [4, 4]})")},
        {"duplicate region",
         page(
             R"({"name": "r", "x": 0, "y": 0, "width": 4, "height": 4}, {"name": "r", "x": 4, "y": 0, "width": 4, "height": 4})")},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(Atlas::parse(c.text, "hero.atlas")) << c.what;
        // As for skeletons, the exact count guards the access to lines()[0] below.
        ASSERT_EQ(log.lines().size(), 1u) << c.what << "\n" << log.joined();
        EXPECT_NE(log.lines()[0].find("hero.atlas"), std::string::npos) << log.lines()[0];
    }
}
