// The property-list reader and writer: what well-formed lists become, what malformed ones are
// refused for, and that written lists read back equal.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/PropertyList.h"
#include "tests/support/Harness.h"

using namespace engine;
using V = PlistValue;

namespace {

// The body goes in as markup, unescaped, so callers write entities themselves.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>";
}

// Depth counts the arrays alone, without the plist element around them. The limit is tested from
// both sides: kMaxPlistDepth arrays must parse and one more must be refused.
std::string nested(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) open += "<array>", close += "</array>";
    return wrap(open + close);
}

}  // namespace

TEST(PropertyList, WellFormedListsBecomeTheirValues) {
    // The name of a case also serves as the source name given to the parser. Types count in the
    // comparison too: a real written as "7" is expected as a real, not as an integer.
    struct Case {
        const char* what;
        std::string xml;
        V expected;
    } cases[] = {
        {"dict keeps file order",
         wrap("<dict><key>z</key><integer>1</integer><key>a</key><string>x</string></dict>"),
         V::dict({{"z", V::integer(1)}, {"a", V::string("x")}})},
        {"numbers",
         wrap("<array><integer> -42 </integer><real>2.5</real><real>1e3</real><real>7</real></array>"),
         V::array({V::integer(-42), V::real(2.5), V::real(1000), V::real(7)})},
        {"booleans", wrap("<array><true/><false></false></array>"),
         V::array({V::boolean(true), V::boolean(false)})},
        {"escapes and CDATA", wrap("<string>a &lt;b&gt; &amp; <![CDATA[<c>]]></string>"),
         V::string("a <b> & <c>")},
        {"white space of a string is kept", wrap("<string>  two  </string>"), V::string("  two  ")},
        {"empty string", wrap("<string/>"), V::string("")},
        {"date as written", wrap("<date>2024-01-31T12:00:00Z</date>"), V::date("2024-01-31T12:00:00Z")},
        {"data without white space", wrap("<data>\n  aGVs\n  bG8=\n</data>"), V::data("aGVsbG8=")},
        {"nested empty containers", wrap("<dict><key>k</key><array>\n</array><key>d</key><dict/></dict>"),
         V::dict({{"k", V::array()}, {"d", V::dict()}})},
        {"doctype and comments are skipped",
         "<?xml version=\"1.0\"?><!DOCTYPE plist SYSTEM \"x.dtd\"><!-- c "
         "--><plist><integer>3</integer></plist>",
         V::integer(3)},
        {"deepest allowed nesting", nested(kMaxPlistDepth), V()},
    };
    for (auto& c : cases) {
        auto value = parsePropertyList(c.xml, c.what);
        // Stops before the dereference below when parsing failed.
        ASSERT_TRUE(value) << c.what;
        // For this case it is enough that parsing succeeds; its expected value is an empty V and
        // is not meant to match.
        if (std::string(c.what) == "deepest allowed nesting") continue;
        EXPECT_EQ(*value, c.expected) << c.what;
    }
}

TEST(PropertyList, MalformedListsAreRefusedWithOneLineNamingTheSource) {
    testing_support::QuietLog quiet;
    // Some of these would slip through common number parsing: strtod accepts "nan" and stops
    // quietly at trailing letters, and 99999999999999999999 is beyond the 64-bit maximum of about
    // 9.2e18. The source must turn up in the logged line.
    struct Case {
        const char* source;
        std::string xml;
    } cases[] = {
        {"not-xml", "<plist><dict>"},
        {"not-a-plist", "<dict/>"},
        {"empty-plist", wrap("")},
        {"two-values", wrap("<true/><false/>")},
        {"key-without-value", wrap("<dict><key>a</key></dict>")},
        {"key-followed-by-key", wrap("<dict><key>a</key><key>b</key><true/></dict>")},
        {"value-without-key", wrap("<dict><true/></dict>")},
        {"duplicate-key", wrap("<dict><key>a</key><true/><key>a</key><false/></dict>")},
        {"unknown-element", wrap("<array><float>1</float></array>")},
        {"bad-integer", wrap("<integer>12abc</integer>")},
        {"integer-overflow", wrap("<integer>99999999999999999999</integer>")},
        {"bad-real", wrap("<real>nan</real>")},
        {"empty-real", wrap("<real></real>")},
        {"text-in-true", wrap("<true>yes</true>")},
        {"stray-text-in-dict", wrap("<dict>junk<key>a</key><true/></dict>")},
        {"element-in-string", wrap("<string>a<b/>c</string>")},
        {"element-in-key", wrap("<dict><key><b/></key><true/></dict>")},
        {"bad-base64", wrap("<data>ab*c</data>")},
        {"too-deep", nested(kMaxPlistDepth + 1)},
    };
    for (auto& c : cases) {
        // Emptied for each case, so the count below covers this one parse.
        LogRecord::getInstance().clear();
        EXPECT_FALSE(parsePropertyList(c.xml, c.source)) << c.source;
        auto lines = LogRecord::getInstance().recentLines();
        // Exactly one line: an error found deep inside nested elements must not be reported again
        // by each level around it.
        ASSERT_EQ(lines.size(), 1u) << c.source;
        EXPECT_NE(lines[0].find(c.source), std::string::npos) << lines[0];
    }
}

TEST(PropertyList, WrittenListsReadBackEqual) {
    V value = V::dict();
    // set changes the value in place and returns it, which allows the chain. The entries are the
    // hard ones for XML: all five special characters in a key, both ends of the 64-bit range, and
    // 0.1, which needs enough digits to give back the same double.
    value
        .set("frames",
             V::dict().set(
                 "a<b>&\"c'.png",
                 V::dict().set("frame", V::string("{{0,0},{16,16}}")).set("rotated", V::boolean(true))))
        .set("numbers",
             V::array({V::integer(INT64_MIN), V::integer(INT64_MAX), V::real(0.1), V::real(-1e-300)}))
        .set("text", V::string(" lead, trail \n two\r\nlines\r, \x01 ünïcödé "))
        .set("empty", V::string(""))
        .set("when", V::date("2024-01-31T12:00:00Z"))
        .set("blob", V::data("aGVsbG8="))
        .set("nothing", V::array());
    // XML readers turn a bare carriage return, or one before a newline, into a newline, and XML
    // 1.0 does not allow the character 0x01. The text entry therefore returns intact only if the
    // writer encodes these instead of writing them raw.
    std::string xml = writePropertyList(value);
    auto back = parsePropertyList(xml, "written");
    ASSERT_TRUE(back) << xml;
    EXPECT_EQ(*back, value) << xml;
}

TEST(PropertyList, LenientReadsConvertBetweenScalarsAndFallBackOtherwise) {
    // The fallbacks passed below are "fb", -1, -1 and false, so a -1 among the expected numbers
    // means no conversion was possible. Reals become integers by dropping the fraction, toward
    // zero: 3.75 gives 3 and -2.5 gives -2. A number other than zero is true.
    struct Case {
        V value;
        std::string asString;
        int64_t asInt;
        double asDouble;
        bool asBool;
    } cases[] = {
        {V::string("12"), "12", 12, 12, false},  // not a boolean word: the fallback
        {V::string(" 3.75 "), " 3.75 ", 3, 3.75, false},
        {V::string("YES"), "YES", -1, -1, true},
        {V::integer(0), "0", 0, 0, false},
        {V::real(-2.5), "-2.5", -2, -2.5, true},
        {V::boolean(true), "true", 1, 1, true},
        {V::array({V::integer(1)}), "fb", -1, -1, false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.value.asString("fb"), c.asString);
        EXPECT_EQ(c.value.asInt(-1), c.asInt) << c.asString;
        EXPECT_DOUBLE_EQ(c.value.asDouble(-1), c.asDouble) << c.asString;
        EXPECT_EQ(c.value.asBool(false), c.asBool) << c.asString;
    }
    V dict = V::dict({{"a", V::integer(1)}});
    EXPECT_TRUE(dict.contains("a"));
    // An absent key gives a null pointer, not an error, and so does asking a value that is not a
    // dict.
    EXPECT_EQ(dict.get("b"), nullptr);
    EXPECT_EQ(V::integer(1).get("a"), nullptr);  // not a dict
}
