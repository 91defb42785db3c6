// The commands that name the game's classes (`expect field`, `expect enabled`, `call`,
// `expect result`) are checked against the class descriptions before a script runs, and
// at run time see what a player sees: fields, switched-off components, positions, the
// time scale, animator states, log counts and marks, and the adverts asked for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runner/ScriptParser.h"
#include "app/runner/ScriptRunner.h"
#include "engine/anim/Animator.h"
#include "engine/core/Camera.h"
#include "engine/kits/ads/ScriptedAds.h"
#include "tests/support/TestWorld.h"
#include "tests/support/ValueProbe.h"

namespace runner {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing_support::TestWorld;
using testing_support::ValueProbe;

// The names run from the outermost object inwards, so `A/B` in a script is P({"A", "B"}).
Target P(std::vector<std::string> names) {
    return Target::ByPath(std::move(names));
}
Target T(std::string tag) {
    return Target::ByTag(std::move(tag));
}
// Wraps the items as one list value. The expected commands use it wherever the script writes
// square brackets, so that a list of one, L({{7}}), stays distinct from the plain value {7}.
Literal L(LiteralList items) {
    return Literal{std::move(items)};
}

// Passing the class descriptions is what lets the parser check class, field and operation names,
// and choose the type of each value from the field or parameter it is meant for.
ParseResult Parse(const std::string& text) {
    return ScriptParser::Parse(text, "t.txt", ValueProbe::Classes());
}

// The text may hold more than one line because `expect result` takes its type from the `call`
// before it and cannot be checked alone.
struct GoodCase {
    std::string text;  // the last line is the command checked
    CommandBody expected;
};

// The type of an expected value comes from the field, not from how the value is written: `2` is
// the double 2.0 for speed, while `42` is the text "42" for title. Quotes matter for objects: a
// bare `none` means no object, but `"none"` is a path to an object of that name. List items follow
// the same rule, so `[1,2,3]` holds doubles for offset and `[7]` holds an int for counts.
const std::vector<GoodCase> kGoodCases = {
    {"expect field @P test::ValueProbe lives 3",
     ExpectField{T("P"), "test::ValueProbe", "lives", {3}}},
    {"expect field @P test::ValueProbe lives -2",
     ExpectField{T("P"), "test::ValueProbe", "lives", {-2}}},
    {"expect field @P test::ValueProbe speed 1.5",
     ExpectField{T("P"), "test::ValueProbe", "speed", {1.5}}},
    {"expect field @P test::ValueProbe speed 2",
     ExpectField{T("P"), "test::ValueProbe", "speed", {2.0}}},
    {"expect field @P test::ValueProbe title \"Two words\"",
     ExpectField{T("P"), "test::ValueProbe", "title", {std::string("Two words")}}},
    {"expect field @P test::ValueProbe title 42",
     ExpectField{T("P"), "test::ValueProbe", "title", {std::string("42")}}},
    {"expect field @P test::ValueProbe title \"\"",
     ExpectField{T("P"), "test::ValueProbe", "title", {std::string()}}},
    {"expect field @P test::ValueProbe ready true",
     ExpectField{T("P"), "test::ValueProbe", "ready", {true}}},
    {"expect field @P test::ValueProbe mood Busy",
     ExpectField{T("P"), "test::ValueProbe", "mood", {std::string("Busy")}}},
    {"expect field @P test::ValueProbe mood \"Calm\"",
     ExpectField{T("P"), "test::ValueProbe", "mood", {std::string("Calm")}}},
    {"expect field @P test::ValueProbe target none",
     ExpectField{T("P"), "test::ValueProbe", "target", {NoObject{}}}},
    {"expect field @P test::ValueProbe target Level1/\"HUD Canvas\"",
     ExpectField{T("P"), "test::ValueProbe", "target", {P({"Level1", "HUD Canvas"})}}},
    {"expect field @P test::ValueProbe target \"none\"",
     ExpectField{T("P"), "test::ValueProbe", "target", {P({"none"})}}},
    {"expect field @P test::ValueProbe target @Player",
     ExpectField{T("P"), "test::ValueProbe", "target", {T("Player")}}},
    {"expect field @P test::ValueProbe offset [1, 2.5, -3]",
     ExpectField{T("P"), "test::ValueProbe", "offset", L({{1.0}, {2.5}, {-3.0}})}},
    {"expect field @P test::ValueProbe offset [1,2,3]",
     ExpectField{T("P"), "test::ValueProbe", "offset", L({{1.0}, {2.0}, {3.0}})}},
    {"expect field @P test::ValueProbe offset [ 1 , 2 , 3 ]",
     ExpectField{T("P"), "test::ValueProbe", "offset", L({{1.0}, {2.0}, {3.0}})}},
    {"expect field @P test::ValueProbe counts []",
     ExpectField{T("P"), "test::ValueProbe", "counts", L({})}},
    {"expect field @P test::ValueProbe counts [7]",
     ExpectField{T("P"), "test::ValueProbe", "counts", L({{7}})}},
    {"call @P test::ValueProbe Reset", Call{T("P"), "test::ValueProbe", "Reset", {}}},
    {"call @P test::ValueProbe Add 2 -3", Call{T("P"), "test::ValueProbe", "Add", {{2}, {-3}}}},
    {"call @P test::ValueProbe Join [a, \"b c\", \"\"] \"-\"",
     Call{T("P"),
          "test::ValueProbe",
          "Join",
          {L({{std::string("a")}, {std::string("b c")}, {std::string()}}), {std::string("-")}}}},
    {"call @P test::ValueProbe Aim [0, 1, 0] @Player",
     Call{T("P"), "test::ValueProbe", "Aim", {L({{0.0}, {1.0}, {0.0}}), {T("Player")}}}},
    {"call @P test::ValueProbe Aim [0, 1, 0] none",
     Call{T("P"), "test::ValueProbe", "Aim", {L({{0.0}, {1.0}, {0.0}}), {NoObject{}}}}},
    {"call @P test::ValueProbe SetMood Busy",
     Call{T("P"), "test::ValueProbe", "SetMood", {{std::string("Busy")}}}},
    {"call @P test::ValueProbe Add 1 2\nexpect result 3", ExpectResult{{3}}},
    {"call @P test::ValueProbe Half 3\nexpect result 1.5", ExpectResult{{1.5}}},
    {"call @P test::ValueProbe Target\nexpect result none", ExpectResult{{NoObject{}}}},
    {"call @P test::ValueProbe Target\nexpect result A/B", ExpectResult{{P({"A", "B"})}}},
    {"call @P test::ValueProbe Join [a] x\nexpect result \"a\"", ExpectResult{{std::string("a")}}},
    {"call @P test::ValueProbe Add 1 2\nexpect result 3\nexpect result 3", ExpectResult{{3}}},
    {"expect enabled HUD test::ValueProbe", ExpectEnabled{P({"HUD"}), "test::ValueProbe", true}},
};

// Each line is checked in both directions: the text must parse to the expected command, and the
// expected command written by FormatCommand must parse to an equal one. A new literal form
// therefore needs matching support in both the parser and the formatter, above all for quoting, as
// in "Two words", "none" and the empty text.
TEST(ScriptTypedTest, GoodLinesParseToTheirCommandAndFormatBack) {
    for (const GoodCase& c : kGoodCases) {
        SCOPED_TRACE(c.text);
        const ParseResult result = Parse(c.text);
        ASSERT_THAT(result.errors, ::testing::IsEmpty());
        // Guards the back() below, which is undefined on an empty vector.
        ASSERT_FALSE(result.commands.empty());
        EXPECT_TRUE(result.commands.back().body == c.expected)
            << "got: " << FormatCommand(result.commands.back().body)
            << "\nwant: " << FormatCommand(c.expected);

        // Written back after the lines before it, the command reads the same.
        std::string written;
        // Stops one short of the end, because the last command is written from c.expected instead.
        // For the case of a call followed by two `expect result 3` lines, the call and the first
        // check come from the parse and the second check from the table. Leaving out the call
        // would leave the result with no operation to take its type from.
        for (std::size_t i = 0; i + 1 < result.commands.size(); ++i)
            written += FormatCommand(result.commands[i].body) + "\n";
        written += FormatCommand(c.expected);
        const ParseResult again = Parse(written);
        // The streamed text is evaluated only when the assertion fails, so errors[0] is not
        // touched when the parse succeeded and the list is empty.
        ASSERT_TRUE(again.Ok()) << written << "\n" << again.errors[0];
        EXPECT_TRUE(again.commands.back().body == c.expected) << written;
    }
}

// The position is where the message must point, and the fragment is a piece of its wording, so the
// rest of the message may change without breaking the case.
struct BadCase {
    std::string text;
    std::string position;  // "LINE:COLUMN"
    std::string fragment;
};

// Columns count from 1 and point at the offending word or character. In `expect field @P
// ValueProbe lives 3` the class starts at column 17. When something is missing the column is one
// past the end of the line: `... lives` ends at column 38, so the missing VALUE is reported at 39.
// Inside a list the item itself is named: in `offset [1, x, 3]` the bracket is at 41 and the x at
// 45. An error on a result is on the second line, hence 2:15.
const std::vector<BadCase> kBadCases = {
    // Classes, fields and operations the descriptions do not know.
    {"expect field @P ValueProbe lives 3", "1:17",
     "unknown class 'ValueProbe'; did you mean 'test::ValueProbe'?"},
    {"expect field @P test::Nothing lives 3", "1:17", "unknown class 'test::Nothing'"},
    {"expect field @P test::ValueProbe live 3", "1:34",
     "test::ValueProbe has no field 'live'; did you mean 'lives'? (fields: lives, speed,"},
    {"expect field @P test::ValueProbe records []", "1:34",
     "field 'records' of test::ValueProbe holds Objectives[], which a script cannot write"},
    {"expect field @P test::ValueProbe lives", "1:39", "missing VALUE"},
    {"expect field @P test::ValueProbe lives 3 4", "1:42", "unexpected '4'"},
    {"call @P test::ValueProbe Ad 1 2", "1:26", "has no operation 'Ad'; did you mean 'Add'?"},
    {"call @P ValueProbe Nothing 1 2", "1:9", "unknown class 'ValueProbe'"},
    {"call @P test::ValueProbe", "1:25", "missing OPERATION"},
    // Values of the wrong kind.
    {"expect field @P test::ValueProbe lives 1.5", "1:40",
     "VALUE must be a whole number, not '1.5'"},
    {"expect field @P test::ValueProbe lives \"3\"", "1:40", "VALUE must be a whole number"},
    {"expect field @P test::ValueProbe lives 9999999999", "1:40", "VALUE is out of range"},
    {"expect field @P test::ValueProbe speed fast", "1:40", "VALUE must be a number, not 'fast'"},
    {"expect field @P test::ValueProbe speed 1e3", "1:40", "VALUE must be a number"},
    {"expect field @P test::ValueProbe ready 1", "1:40", "VALUE must be true or false, not '1'"},
    {"expect field @P test::ValueProbe ready \"true\"", "1:40", "must be true or false"},
    {"expect field @P test::ValueProbe mood Sleepy", "1:39",
     "VALUE must be one of Calm, Busy, not 'Sleepy'"},
    {"expect field @P test::ValueProbe mood 1", "1:39", "must be one of Calm, Busy"},
    {"expect field @P test::ValueProbe target A//B", "1:43", "empty name in path"},
    {"expect field @P test::ValueProbe target [A]", "1:41", "VALUE must be an object"},
    {"expect field @P test::ValueProbe offset 1", "1:41", "VALUE must be a list of 3 of a number"},
    {"expect field @P test::ValueProbe offset [1, 2]", "1:41",
     "VALUE must be a list of 3 of a number, not a list of 2"},
    {"expect field @P test::ValueProbe offset [1, x, 3]", "1:45",
     "VALUE must be a number, not 'x'"},
    {"expect field @P test::ValueProbe offset [1, 2, 3", "1:49", "unterminated list: missing ']'"},
    {"expect field @P test::ValueProbe offset [1 2 3]", "1:44", "expected ',' or ']' in the list"},
    {"expect field @P test::ValueProbe offset [1,,3]", "1:44", "missing a value in the list"},
    {"expect field @P test::ValueProbe offset [1, 2, 3]x", "1:50",
     "unexpected text after the list"},
    {"expect field @P test::ValueProbe offset [1, 2, 3] 4", "1:51", "unexpected '4'"},
    {"expect field @P test::ValueProbe counts [[1]]", "1:42", "must be a whole number, not a list"},
    // Arguments.
    {"call @P test::ValueProbe Add 1", "1:31", "missing argument 2 of Add (it takes 2: int, int)"},
    {"call @P test::ValueProbe Add 1 2 3", "1:34", "unexpected '3'"},
    {"call @P test::ValueProbe Add 1 x", "1:32",
     "argument 2 of Add must be a whole number, not 'x'"},
    {"call @P test::ValueProbe Reset 1", "1:32", "unexpected '1'"},
    {"call @P test::ValueProbe SetMood Sleepy", "1:34",
     "argument 1 of SetMood must be one of Calm, Busy"},
    {"call @P test::ValueProbe Join a b", "1:31", "argument 1 of Join must be a list of a text"},
    // Results.
    {"call @P test::ValueProbe Reset\nexpect result 1", "2:15", "Reset returns nothing"},
    {"call @P test::ValueProbe Add 1 2\nexpect result x", "2:15", "VALUE must be a whole number"},
    {"call @P test::ValueProbe Half 1\nexpect result true", "2:15", "VALUE must be a number"},
    {"call @P test::ValueProbe Add 1 2\nexpect result", "2:14", "missing VALUE"},
};

TEST(ScriptTypedTest, BadLinesReportPositionAndCause) {
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.text);
        const ParseResult result = Parse(c.text);
        // One bad line leaves no commands at all, even when the line before it was good, as with a
        // correct `call` followed by a wrong `expect result`.
        EXPECT_THAT(result.commands, ::testing::IsEmpty());
        // Exactly one message is wanted per case, so a mistake must not set off further ones. The
        // ASSERT also protects the errors[0] reads below.
        ASSERT_EQ(result.errors.size(), 1u) << ::testing::PrintToString(result.errors);
        // The colon and space after the position keep a shorter column from matching by accident:
        // an expected 1:4 would otherwise accept 1:40.
        EXPECT_THAT(result.errors[0], StartsWith("t.txt:" + c.position + ": "));
        EXPECT_THAT(result.errors[0], HasSubstr(c.fragment));
    }
}

// Once the class or operation is unknown, there are no types to judge the arguments or a following
// `expect result` by. Those must stay silent, so that the writer sees the one real cause and not a
// message for each value after it.
TEST(ScriptTypedTest, AnUnknownClassOrOperationGivesOneMessage) {
    for (const char* text : {"call @P test::Nothing Op 1 [2, 3] x\nexpect result 4",
                             "call @P test::ValueProbe Nope 1 2\nexpect result 4",
                             "expect field @P test::Nothing lives [1, 2]"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Parse(text).errors.size(), 1u) << ::testing::PrintToString(Parse(text).errors);
    }
}

// A small level: a probe pointing at the player, a camera switched off, a checkpoint that
// goes away and an animator.
class ScriptRunTest : public ::testing::Test {
  protected:
    // The later tests depend on these numbers. Player at (1, 0, 2) and CP1 at (1, 0, 5) are
    // exactly 3 apart, and the turn of 90 degrees about the vertical makes Probe face along +x.
    // Only target and mood are set on the ValueProbe, so the other fields hold what the component
    // gives itself, such as lives 3 and offset (1, 2, 3).
    void SetUp() override {
        world.LoadSceneJson("run", R"({"objects": [
            {"name": "Player", "tag": "Player", "position": [1, 0, 2], "components": [
                {"type": "engine::Animator"}]},
            {"name": "Probe", "tag": "Probe", "rotation": [0, 90, 0], "components": [
                {"type": "test::ValueProbe", "fields": {"target": "Player", "mood": "Busy"}},
                {"type": "engine::Camera", "enabled": false}]},
            {"name": "Checkpoints", "children": [
                {"name": "CP1", "tag": "CP", "position": [1, 0, 5]}]}]})");
    }

    // The failure message, or "" when the script ran to its end.
    std::string Run(const std::string& text) {
        const ParseResult parsed = ScriptParser::Parse(text, "run.txt", ValueProbe::Classes());
        EXPECT_TRUE(parsed.Ok()) << ::testing::PrintToString(parsed.errors);
        // The same runner serves each Run of a test, so a `log mark` set by one script still
        // counts in the next. The failure does not carry over: a script that passes after a failed
        // one gives "" again.
        runner.Run(parsed.commands);
        return runner.failure();
    }

    // Declared before the runner, which is built from world.world(); members are initialised in
    // the order of their declaration, so swapping the two would hand the runner a world not yet
    // built.
    TestWorld world{ValueProbe::Classes()};
    ScriptRunner runner{world.world(), "run.txt", 0.02};
};

// Numbers with a fraction compare with a small tolerance: 1.5000001 passes for a speed of 1.5, but
// 1.5001 does not. Text is compared with its case, and an object may be named by tag or by path,
// since what counts is that both lead to the same object.
TEST_F(ScriptRunTest, FieldsCompareByKind) {
    EXPECT_EQ(Run("expect field Probe test::ValueProbe lives 3\n"
                  "expect field Probe test::ValueProbe speed 1.5\n"
                  "expect field Probe test::ValueProbe speed 1.5000001\n"
                  "expect field Probe test::ValueProbe title Probe\n"
                  "expect field Probe test::ValueProbe ready false\n"
                  "expect field Probe test::ValueProbe mood Busy\n"
                  "expect field Probe test::ValueProbe target @Player\n"
                  "expect field Probe test::ValueProbe target Player\n"
                  "expect field Probe test::ValueProbe offset [1, 2, 3]\n"
                  "expect field Probe test::ValueProbe counts [1, 2]\n"),
              "");
    struct Case {
        const char* line;
        const char* failure;
    };
    // These lines all parse, because the class and field exist and the value has the right type.
    // Whether an object is there or carries the component is known only at run time, so `target
    // Nobody` must fail with the missing object and not as a plain mismatch.
    for (const Case& c : {
             Case{"expect field Probe test::ValueProbe lives 4",
                  "run.txt:1: expected test::ValueProbe.lives on Probe to be 4, it is 3"},
             Case{"expect field Probe test::ValueProbe speed 1.5001", "it is 1.5"},
             Case{"expect field Probe test::ValueProbe title probe",
                  "to be \"probe\", it is \"Probe\""},
             Case{"expect field Probe test::ValueProbe mood Calm", "it is \"Busy\""},
             Case{"expect field Probe test::ValueProbe target none",
                  "to be none, it is \"Player\""},
             Case{"expect field Probe test::ValueProbe target Checkpoints/CP1", "it is \"Player\""},
             Case{"expect field Probe test::ValueProbe target Nobody", "no object Nobody"},
             Case{"expect field Probe test::ValueProbe counts [1, 2, 3]", "it is [1, 2]"},
             Case{"expect field Player test::ValueProbe lives 3", "Player has no test::ValueProbe"},
         }) {
        SCOPED_TRACE(c.line);
        // A runner for each case, so that no state from an earlier failure can reach the next one;
        // the world is shared, which is fine as these lines only read it.
        ScriptRunner fresh(world.world(), "run.txt", 0.02);
        const ParseResult parsed = ScriptParser::Parse(c.line, "run.txt", ValueProbe::Classes());
        ASSERT_TRUE(parsed.Ok()) << parsed.errors[0];
        EXPECT_FALSE(fresh.Run(parsed.commands));
        EXPECT_THAT(fresh.failure(), HasSubstr(c.failure));
    }
}

// The effects of a call are read back through other commands. Aim is given the position and CP1 by
// path, then `expect field` sees offset [0, 0, 9] and Target returns the same object, this time
// named by its tag. Passing `none` must reach the operation as no object, which the next Target
// call confirms.
TEST_F(ScriptRunTest, CallPassesEveryArgumentAndKeepsTheResult) {
    EXPECT_EQ(Run("call Probe test::ValueProbe Add 40 2\nexpect result 42\n"
                  "call Probe test::ValueProbe Join [a, \"b c\"] +\nexpect result \"a+b c\"\n"
                  "call Probe test::ValueProbe Aim [0, 0, 9] Checkpoints/CP1\n"
                  "expect field Probe test::ValueProbe offset [0, 0, 9]\n"
                  "call Probe test::ValueProbe Target\nexpect result @CP\n"
                  "call Probe test::ValueProbe Aim [0, 0, 0] none\n"
                  "call Probe test::ValueProbe Target\nexpect result none\n"
                  "call Probe test::ValueProbe SetMood Calm\n"
                  "expect field Probe test::ValueProbe mood Calm\n"),
              "");
    EXPECT_THAT(Run("call Probe test::ValueProbe Add 1 1\nexpect result 3\n"),
                HasSubstr("run.txt:2: expected the result of line 1 to be 3, it is 2"));
}

// Two different objects can be missing: the one the call is made on, and one passed as an
// argument. Both are found at run time and stop the script.
TEST_F(ScriptRunTest, ACallOnAMissingObjectOrComponentFails) {
    EXPECT_THAT(Run("call Nobody test::ValueProbe Reset\n"), HasSubstr("no object Nobody"));
    ScriptRunner again(world.world(), "run.txt", 0.02);
    const ParseResult parsed = ScriptParser::Parse(
        "call Probe test::ValueProbe Aim [0, 0, 0] Nobody", "run.txt", ValueProbe::Classes());
    EXPECT_FALSE(again.Run(parsed.commands));
    EXPECT_THAT(again.failure(), HasSubstr("no object Nobody"));
    // Aim would have set the offset to (0, 0, 0). Finding (1, 2, 3) proves that the arguments are
    // resolved before the operation is called, so a call with a missing object leaves nothing half
    // done.
    EXPECT_EQ(world.Object("Probe").GetComponent<ValueProbe>()->offset, glm::vec3(1, 2, 3));
}

// Limits are inclusive: Player passes at distance 0 from its own position and at exactly 3 from
// CP1. Facing is an angle in degrees, and the direction need not have length 1: (1, 0, 1) lies 45
// degrees from Probe's +x and passes with a limit of 45. `expect gone` also holds for an object
// that never existed, such as CP2.
TEST_F(ScriptRunTest, GoneEnabledNearAndFacing) {
    EXPECT_EQ(Run("expect gone Checkpoints/CP2\nexpect gone @Nobody\n"
                  "expect disabled Probe engine::Camera\n"
                  "expect enabled Probe test::ValueProbe\n"
                  "expect near @Player 1 0 2 0\nexpect near @Player at @CP 3\n"
                  "expect facing Probe 1 0 0 0.5\nexpect facing Probe 1 0 1 45\n"),
              "");
    // The target is a tag, so the message adds the path of the object found, which tells the
    // reader which one is still there.
    EXPECT_THAT(Run("expect gone @CP\n"),
                HasSubstr("expected @CP to be gone, it is still there ('Checkpoints/CP1')"));
    // From here on CP1 is out of the scene, so the cases below must not use it. The check is made
    // after a frame has run, by tag and by path, as both lookups have to stop finding the object.
    world->Destroy(world.Object("Checkpoints/CP1"));
    world.Frames(1);
    EXPECT_EQ(Run("expect gone @CP\nexpect gone Checkpoints/CP1\n"), "");

    struct Case {
        const char* line;
        const char* failure;
    };
    // A component that is absent is not the same as one switched off, so `expect disabled` on
    // Player fails with "has no engine::Camera". The distances and angles miss by a known amount:
    // (1, 0, 3) is 1.0 from Player against a limit of 0.5, and +z is 90 degrees from where Probe
    // faces against a limit of 80.
    for (const Case& c : {
             Case{"expect enabled Probe engine::Camera",
                  "expected engine::Camera on Probe to be enabled"},
             Case{"expect disabled Player engine::Camera", "Player has no engine::Camera"},
             Case{"expect near @Player 1 0 3 0.5", "it is at (1.0, 0.0, 2.0), 1.0 away"},
             Case{"expect near @Player at Probe 2", "within 2.0 of Probe"},
             Case{"expect facing Probe 0 0 1 80", "it faces (1.0, 0.0, "},
             Case{"expect near @Player at Nobody 1", "no object Nobody"},
         }) {
        SCOPED_TRACE(c.line);
        ScriptRunner fresh(world.world(), "run.txt", 0.02);
        const ParseResult parsed = ScriptParser::Parse(c.line, "run.txt", ValueProbe::Classes());
        ASSERT_TRUE(parsed.Ok()) << parsed.errors[0];
        EXPECT_FALSE(fresh.Run(parsed.commands));
        EXPECT_THAT(fresh.failure(), HasSubstr(c.failure));
    }
}

TEST_F(ScriptRunTest, TimeScaleAnimStateAndLogs) {
    // Wave plays on layer 5 and nothing on layer 0, so the script must find the state per layer;
    // the empty name stands for a layer that plays nothing.
    world.Object("Player").GetComponent<engine::Animator>()->Play("Wave", 5);
    EXPECT_EQ(Run("expect timescale 1\nexpect animstate @Player 5 Wave\n"
                  "expect animstate @Player 0 \"\"\n"),
              "");
    // A value this close to zero separates a nearly stopped game from a paused one: it must match
    // 0.00001 and must not pass for 0, so the comparison cannot use a wide tolerance.
    world->time().setTimeScale(0.00001f);
    EXPECT_EQ(Run("expect timescale 0.00001\n"), "");
    EXPECT_THAT(Run("expect timescale 0\n"), HasSubstr("expected the time scale to be 0.0"));
    EXPECT_THAT(Run("expect animstate @Player 5 Idle\n"),
                HasSubstr("expected @Player to play \"Idle\" on layer 5, it plays \"Wave\""));
    EXPECT_THAT(Run("expect animstate Probe 0 Idle\n"), HasSubstr("Probe has no animator"));

    // Clears what the setup and the scripts above may have logged, so the counts below start from
    // nothing.
    world.log().ClearLines();
    world.log().Print("door opened");
    world.log().Print("door opened");
    // The mark is set after both "door opened" lines, so they count for `logcount`, which gives 2,
    // but not for the check since the mark.
    EXPECT_EQ(Run("expect logcount \"door opened\" 2\nexpect logcount closed 0\nlog mark\n"
                  "expect nolog since mark door\n"),
              "");
    world.log().Print("door closed");
    // Relies on the mark from the previous script, held by the shared runner. Only "door closed"
    // was printed after it, so "closed" is found and "opened" is not.
    EXPECT_EQ(Run("expect log since mark closed\nexpect nolog since mark opened\n"), "");
    // `logcount` looks at the whole log whatever the mark, and wants the exact number: 2 lines
    // fail against 1.
    EXPECT_THAT(Run("expect logcount \"door opened\" 1\n"),
                HasSubstr("expected 1 log line(s) containing \"door opened\", found 2"));
    // A second mark replaces the first. "door closed" now lies before it and no longer satisfies
    // the check.
    EXPECT_THAT(Run("log mark\nexpect log since mark closed\n"),
                HasSubstr("expected a log line containing \"closed\" since the mark"));
}

TEST_F(ScriptRunTest, AdvertsUnderScriptControl) {
    // Runs before any ScriptedAds is set on the world, so the command must fail and say which
    // option supplies it.
    EXPECT_THAT(Run("ads ready 0 on\n"),
                HasSubstr("ads ready needs the scripted adverts: run with --ads scripted"));
    engine::ScriptedAds ads(&world.log());
    world->SetService<engine::AdsSdk>(&ads);
    int paid = 0;
    // Counts the rewards paid out, which lets the test tell a completed video from a command that
    // only reported something.
    ads.SubscribeRewardedVideoCompleted([&] { ++paid; });

    ScriptRunner script(world.world(), "ads.txt", 0.02);
    auto run = [&](const char* text) {
        const ParseResult parsed = ScriptParser::Parse(text, "ads.txt", ValueProbe::Classes());
        EXPECT_TRUE(parsed.Ok());
        script.Run(parsed.commands);
        return script.failure();
    };
    EXPECT_EQ(run("ads ready 2 on\n"), "");
    // Readiness is kept per placement: switching on 2 leaves 0 as it was.
    EXPECT_TRUE(ads.IsRewardedVideoReady(2));
    EXPECT_FALSE(ads.IsRewardedVideoReady(0));
    EXPECT_THAT(run("ads complete\n"), HasSubstr("ads complete: no rewarded video is showing"));
    // A refused `ads complete` must not pay the reward.
    EXPECT_EQ(paid, 0);

    // Made before the two adverts are asked for, so both requests fall within this runner's life
    // and `expect ad` can find them without a mark.
    ScriptRunner fresh(world.world(), "ads.txt", 0.02);
    ads.ShowInterstitial(1);
    ads.ShowRewardedVideo(2);
    auto runFresh = [&](const char* text) {
        const ParseResult parsed = ScriptParser::Parse(text, "ads.txt", ValueProbe::Classes());
        EXPECT_TRUE(parsed.Ok());
        fresh.Run(parsed.commands);
        return fresh.failure();
    };
    EXPECT_EQ(runFresh("expect ad interstitial 1\nexpect ad rewarded 2\nads complete\n"), "");
    EXPECT_EQ(paid, 1);
    // The video ended with the first `ads complete`, so a second one has nothing to complete and
    // the reward stays at one.
    EXPECT_THAT(runFresh("ads complete\n"), HasSubstr("no rewarded video is showing"));
    EXPECT_EQ(paid, 1);
    // `log mark` also limits `expect ad`: the interstitial at placement 1 was asked for earlier,
    // so after the mark the list of requests is empty.
    ScriptRunner marked(world.world(), "ads.txt", 0.02);
    const ParseResult parsed = ScriptParser::Parse("log mark\nexpect ad interstitial 1\n",
                                                   "ads.txt", ValueProbe::Classes());
    EXPECT_FALSE(marked.Run(parsed.commands));
    EXPECT_THAT(marked.failure(),
                HasSubstr("expected a request for the interstitial advert at placement 1 since "
                          "the mark; asked for: none"));
    // The world belongs to the fixture and outlives the local ads object, so the service is taken
    // off before ads is destroyed, or the world would keep a dangling pointer. The checks above
    // use EXPECT and not ASSERT, so a failed one does not return before this line.
    world->SetService<engine::AdsSdk>(nullptr);
}

}  // namespace
}  // namespace runner
