/*
 * Pins down the script language through parseLine, parseScript and stripComment, with no session
 * or scene running. The line tests look at the fields of the parsed Command or at the error text;
 * the script tests look at line numbers and at what is kept when a line is bad. Errors are matched
 * by a part of their text, so the wording around it may change.
 */
#include <gtest/gtest.h>

#include <string>

#include "runner/Script.h"

using namespace runner;
using Kind = Command::Kind;

TEST(ScriptParse, EveryCommand) {
    // `points` counts targets, not numbers: a node reference is one point and so is an x y pair.
    // "drag @item 100 200 0.5" therefore has two points, and its last number is the duration.
    struct Case {
        const char* line;
        Kind kind;
        size_t points;
    } cases[] = {
        {"wait 0.5", Kind::Wait, 0},
        {"tap 10 20", Kind::Tap, 1},
        {"tap @start", Kind::Tap, 1},
        {"down @menu/photo", Kind::Down, 1},
        {"move -5 1e2", Kind::Move, 1},
        {"up 3 4", Kind::Up, 1},
        {"drag @item 100 200 0.5", Kind::Drag, 2},
        {"drag 1 2 @shelf 0", Kind::Drag, 2},
        {"hold @item 1.5", Kind::Hold, 1},
        {"key back", Kind::KeyBack, 0},
        {"host reward true 2", Kind::HostReward, 0},
        {"host banner", Kind::HostBanner, 0},
        {"background", Kind::Background, 0},
        {"foreground", Kind::Foreground, 0},
        {"seed 7", Kind::Seed, 0},
        {"shot title", Kind::Shot, 0},
        {"dump out/state.json", Kind::Dump, 0},
        {"expect /game/house == 14", Kind::Expect, 0},
        {"expect @begin2_start:/scale/0 >= 0.5", Kind::Expect, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        auto command = parseLine(c.line, 7, &error);
        // Stops before the checks below dereference a command that was not parsed.
        ASSERT_TRUE(command.has_value()) << c.line << ": " << error;
        EXPECT_EQ(command->kind, c.kind) << c.line;
        EXPECT_EQ(command->points.size(), c.points) << c.line;
        // The line number passed in must come back on the command, because run errors are reported
        // by it.
        EXPECT_EQ(command->line, 7);
    }
}

TEST(ScriptParse, ArgumentsAreKept) {
    std::string error;
    auto drag = parseLine("  drag @a/b 1.5 -2 0.25   # slide it", 1, &error);
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->points[0].node->path, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(drag->points[1].xy, engine::Vec2(1.5f, -2));
    EXPECT_DOUBLE_EQ(drag->seconds, 0.25);
    // The kept source has lost the indentation, the comment and the spaces before it.
    EXPECT_EQ(drag->source, "drag @a/b 1.5 -2 0.25");

    auto reward = parseLine("host reward false 3", 1, &error);
    ASSERT_TRUE(reward);
    EXPECT_FALSE(reward->ready);
    EXPECT_EQ(reward->count, 3);

    // The first # lies inside a JSON string and belongs to the value; the second, after the
    // closing quote, starts a comment.
    auto expect = parseLine(R"(expect @start:/userString != "a # b" # not part of it)", 1, &error);
    ASSERT_TRUE(expect) << error;
    EXPECT_EQ(expect->query.node->path, std::vector<std::string>{"start"});
    EXPECT_EQ(expect->query.pointer, "/userString");
    EXPECT_EQ(expect->op, CompareOp::NotEqual);
    EXPECT_EQ(expect->value, "a # b");

    auto array = parseLine("expect /window == [768, 1024]", 1, &error);
    ASSERT_TRUE(array);
    EXPECT_EQ(array->value, nlohmann::json::array({768, 1024}));

    // Nothing after the colon is a valid query for the whole node, whereas "@x:nopointer" in the
    // bad lines fails because a pointer has to begin with a slash.
    auto whole = parseLine("expect @start: != null", 1, &error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->query.pointer, "");
}

TEST(ScriptParse, BadLinesSayWhy) {
    // Some rows are well formed but out of range: "wait nan" and "wait -1" hold numbers that are
    // no duration, and "shot ../up" names a path outside the folder. "/a~2" fails because a JSON
    // pointer allows only 0 or 1 after a tilde.
    struct Case {
        const char* line;
        const char* message;  // part of the error
    } cases[] = {
        {"jump 1 2", "unknown command"},
        {"tap 10", "bad point"},
        {"tap ten 20", "bad point"},
        {"tap", "point is missing"},
        {"tap @", "bad node reference"},
        {"tap @a//b", "bad node reference"},
        {"tap 1 2 3", "unexpected"},
        {"wait", "wait wants seconds"},
        {"wait -1", "wait wants seconds"},
        {"wait nan", "wait wants seconds"},
        {"drag 1 2 3 4", "drag wants"},
        {"hold @a", "hold wants"},
        {"key home", "only key"},
        {"host reward yes 1", "READY"},
        {"host reward true many", "COUNT"},
        {"host call", "host wants"},
        {"shot", "shot wants"},
        {"shot ../up", "shot wants"},
        {"dump", "dump wants"},
        {"seed -1", "seed wants"},
        {"seed", "seed wants"},
        {"expect /a ==", "expect wants"},
        {"expect a == 1", "bad query"},
        {"expect /a~2 == 1", "bad query"},
        {"expect @x:nopointer == 1", "bad query"},
        {"expect /a =~ 1", "bad operator"},
        {"expect /a == {oops", "bad JSON"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseLine(c.line, 1, &error)) << c.line;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << " → " << error;
    }
}

TEST(ScriptParse, ScriptsStopAtTheFirstBadLine) {
    // One text covers a comment, a blank line, a carriage return, indentation, trailing spaces and
    // a last line with no newline.
    ParsedScript ok = parseScript("# a comment\n\nwait 1\r\n  tap 1 2  \nkey back");
    EXPECT_FALSE(ok.error);
    EXPECT_EQ(ok.commands.size(), 3u);
    EXPECT_EQ(ok.commands[2].line, 5);

    ParsedScript bad = parseScript("wait 1\n\ntap 1 2\nfly away\nwait 2\n");
    ASSERT_TRUE(bad.error);
    EXPECT_EQ(bad.error->line, 4);
    // The commands before the bad line are kept, here "wait 1" and "tap 1 2"; "wait 2" after it is
    // not parsed.
    EXPECT_EQ(bad.commands.size(), 2u);
}

TEST(ScriptParse, CommentsEndOutsideStringsOnly) {
    EXPECT_EQ(stripComment("tap 1 2 # there"), "tap 1 2");
    EXPECT_EQ(stripComment("# all"), "");
    EXPECT_EQ(stripComment(R"(expect /a == "x#y")"), R"(expect /a == "x#y")");
    // An escaped quote does not end the string, so the # right after it is still part of the
    // value.
    EXPECT_EQ(stripComment(R"(expect /a == "q\"#" # c)"), R"(expect /a == "q\"#")");
}
