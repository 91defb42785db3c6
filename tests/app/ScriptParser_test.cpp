/*
 * Checks how script text turns into commands or into error messages with a position. Two tables
 * feed ScriptParser::Parse one line at a time: kGoodCases pairs a line with its command and also
 * sends that command through FormatCommand and back, while kBadCases pairs a line with the place
 * and cause of its one error. The tests after them use longer texts for line counting, for the
 * order and cap of errors and for the size limits. ScriptFileTest then goes through ParseFile with
 * files in a temporary folder, and ScriptFormatDocTest parses the examples of the format document.
 * Wherever errors are expected and the commands are checked too, the command list must be empty.
 */
#include "app/runner/ScriptParser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/Script.h"

namespace runner {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Takes names that are already split, so "Start/Go" stays one name with a slash in it and "@Odd"
// stays a plain name, not a tag.
Target P(std::vector<std::string> names) {
    return Target::ByPath(std::move(names));
}
// Takes the tag without its '@' and without quotes: the script word @"a/b" is written here as
// T("a/b").
Target T(std::string tag) {
    return Target::ByTag(std::move(tag));
}

// One valid line and the exact command it must give. The line is also the trace label, so a
// failure names its row.
struct GoodCase {
    std::string line;
    CommandBody expected;
};

// The type of a value matters as much as its amount: after "send X Op", 3 must be an int, 3.0 a
// float, "3" in quotes a string, and a missing argument is written {}. Keywords count by their
// place: in "place at at at" the first and last "at" are object names and the middle one is the
// keyword. Likewise "expect log since" looks for the text "since", and "since mark" becomes a
// keyword pair once another word follows. Add a row for each new form of a command; the format
// check then covers it as well.
const std::vector<GoodCase> kGoodCases = {
    {"frames 10", Frames{10}},
    {"frames 0", Frames{0}},
    {"frames 007", Frames{7}},
    {"frames 9223372036854775807", Frames{std::numeric_limits<std::int64_t>::max()}},
    {"wait 2", Wait{2.0}},
    {"wait 0.5", Wait{0.5}},
    {"wait 0", Wait{0.0}},
    {"dt 0.02", Dt{0.02}},
    {"dt 1", Dt{1.0}},
    {"press Level1/HUD/StartButton", Press{P({"Level1", "HUD", "StartButton"})}},
    {"press @CP", Press{T("CP")}},
    {"press Start", Press{P({"Start"})}},
    {"touch @\"Player Vehicle\"", Touch{T("Player Vehicle")}},
    {"touch @\"a/b\"", Touch{T("a/b")}},
    {"press Level1/\"HUD Canvas\"/\"Start/Go\"", Press{P({"Level1", "HUD Canvas", "Start/Go"})}},
    {"press \"@Odd\"/Child", Press{P({"@Odd", "Child"})}},
    {"press A/@B", Press{P({"A", "@B"})}},
    {"press \"#1\"/\"say \\\"hi\\\"\"", Press{P({"#1", "say \"hi\""})}},
    {"touch Café/Größe", Touch{P({"Café", "Größe"})}},
    {"key down A", Key{KeyAction::Down, "A"}},
    {"key up escape", Key{KeyAction::Up, "Escape"}},
    {"key tap f12", Key{KeyAction::Tap, "F12"}},
    {"key tap z", Key{KeyAction::Tap, "Z"}},
    {"key tap 7", Key{KeyAction::Tap, "7"}},
    {"key down Back", Key{KeyAction::Down, "Back"}},
    {"key up RETURN", Key{KeyAction::Up, "Return"}},
    {"place @Player 1 2.5 -3", Place{T("Player"), {1.0f, 2.5f, -3.0f}}},
    {"place Car -0.0 0 100000.125", Place{P({"Car"}), {-0.0f, 0.0f, 100000.125f}}},
    {"place Car at @CP", PlaceAt{P({"Car"}), T("CP")}},
    {"place at at at", PlaceAt{P({"at"}), P({"at"})}},
    {"send @LevelManager onSuccess", Send{T("LevelManager"), "onSuccess", {}}},
    {"send @GameManager SetLives 3", Send{T("GameManager"), "SetLives", 3}},
    {"send X Op -7", Send{P({"X"}), "Op", -7}},
    {"send X Op 2147483647", Send{P({"X"}), "Op", 2147483647}},
    {"send X Op -2147483648", Send{P({"X"}), "Op", std::numeric_limits<int>::min()}},
    {"send X Op 0.25", Send{P({"X"}), "Op", 0.25f}},
    {"send X Op 3.0", Send{P({"X"}), "Op", 3.0f}},
    {"send X Op true", Send{P({"X"}), "Op", true}},
    {"send X Op false", Send{P({"X"}), "Op", false}},
    {"send X Op \"true\"", Send{P({"X"}), "Op", std::string("true")}},
    {"send X Op \"42\"", Send{P({"X"}), "Op", std::string("42")}},
    {"send X Op \"@Y\"", Send{P({"X"}), "Op", std::string("@Y")}},
    {"send X Op Checkpoint3", Send{P({"X"}), "Op", std::string("Checkpoint3")}},
    {"send X Op True", Send{P({"X"}), "Op", std::string("True")}},
    {"send X Op -", Send{P({"X"}), "Op", std::string("-")}},
    {"send X Op \"\"", Send{P({"X"}), "Op", std::string()}},
    {"send X Op \"two words\"", Send{P({"X"}), "Op", std::string("two words")}},
    {"load Loading", Load{"Loading"}},
    {"load 1", Load{"1"}},
    {"load \"Level 2\"", Load{"Level 2"}},
    {"load \"a \\\"b\\\" c\\\\d\"", Load{"a \"b\" c\\d"}},
    {"load back\\slash", Load{"back\\slash"}},
    {"expect log \"Level complete\"", ExpectLog{"Level complete", true}},
    {"expect log \"#1 done\"", ExpectLog{"#1 done", true}},
    {"expect nolog Error", ExpectLog{"Error", false}},
    {"expect scene 1", ExpectScene{"1"}},
    {"expect active Level1/HUD", ExpectActive{P({"Level1", "HUD"}), true}},
    {"expect inactive @CP", ExpectActive{T("CP"), false}},
    {"expect store Coins 150", ExpectStore{"Coins", 150}},
    {"expect store Volume 0.5", ExpectStore{"Volume", 0.5f}},
    {"expect store Name \"Ana\"", ExpectStore{"Name", std::string("Ana")}},
    {"expect store Name Ana", ExpectStore{"Name", std::string("Ana")}},
    {"expect store Flag \"true\"", ExpectStore{"Flag", std::string("true")}},
    {"store set key 3", StoreSet{"key", 3}},
    {"expect text HUD/Message \"you need to be in the vehicle\"",
     ExpectText{Target::ByPath({"HUD", "Message"}), "you need to be in the vehicle"}},
    {"store set Volume -0.25", StoreSet{"Volume", -0.25f}},
    {"store set Name \"Ana Maria\"", StoreSet{"Name", std::string("Ana Maria")}},
    {"seed 42", Seed{42}},
    {"seed 18446744073709551615", Seed{std::numeric_limits<std::uint64_t>::max()}},
    {"move 0 1", Move{0.0f, 1.0f}},
    {"move -0.5 0.25", Move{-0.5f, 0.25f}},
    {"move 0 0", Move{0.0f, 0.0f}},
    {"move -1 -1.0", Move{-1.0f, -1.0f}},
    {"drive 1", Drive{1.0f}},
    {"drive -0.75", Drive{-0.75f}},
    {"steer 0.5", Steer{0.5f}},
    {"steer -1", Steer{-1.0f}},
    {"brake on", Brake{true}},
    {"brake off", Brake{false}},
    {"expect text HUD/Message \"\"", ExpectText{Target::ByPath({"HUD", "Message"}), ""}},
    {"expect gone Level1/Checkpoints/CP1", ExpectGone{P({"Level1", "Checkpoints", "CP1"})}},
    {"expect gone @CP", ExpectGone{T("CP")}},
    {"expect enabled HUD engine::Canvas", ExpectEnabled{P({"HUD"}), "engine::Canvas", true}},
    {"expect disabled Cam engine::Camera", ExpectEnabled{P({"Cam"}), "engine::Camera", false}},
    {"expect near @Player 1 -2 3.5 0.5", ExpectNear{T("Player"), {1.0f, -2.0f, 3.5f}, 0.5}},
    {"expect near @Player 0 0 0 0", ExpectNear{T("Player"), {0.0f, 0.0f, 0.0f}, 0.0}},
    {"expect near Car at @CP 2", ExpectNearAt{P({"Car"}), T("CP"), 2.0}},
    {"expect facing @Player 0 0 -1 10", ExpectFacing{T("Player"), {0.0f, 0.0f, -1.0f}, 10.0}},
    {"expect facing @Player 1 0 0 180", ExpectFacing{T("Player"), {1.0f, 0.0f, 0.0f}, 180.0}},
    {"expect timescale 0.00001", ExpectTimeScale{0.00001}},
    {"expect timescale 1", ExpectTimeScale{1.0}},
    {"expect animstate @Player 5 Brushing", ExpectAnimState{T("Player"), 5, "Brushing"}},
    {"expect animstate @Player 0 \"\"", ExpectAnimState{T("Player"), 0, ""}},
    {"expect logcount \"Task completed\" 2", ExpectLogCount{"Task completed", 2}},
    {"expect logcount Error 0", ExpectLogCount{"Error", 0}},
    {"log mark", LogMark{}},
    {"expect log since mark Resumed", ExpectLogSince{"Resumed", true}},
    {"expect nolog since mark \"sound: x\"", ExpectLogSince{"sound: x", false}},
    // Words that were a text before stay a text.
    {"expect log since", ExpectLog{"since", true}},
    {"expect log mark", ExpectLog{"mark", true}},
    {"expect log since mark mark", ExpectLogSince{"mark", true}},
    {"ads ready 0 on", AdsReady{0, true}},
    {"ads ready 3 off", AdsReady{3, false}},
    {"ads complete", AdsComplete{}},
    {"expect ad interstitial 1", ExpectAd{AdKind::Interstitial, 1}},
    {"expect ad rewarded 0", ExpectAd{AdKind::Rewarded, 0}},
    // The steps of a recorded run.
    {"frame 0.0083", Frame{0.0083}},
    {"frame 1", Frame{1.0}},
    {"frame 0.016666666666666666", Frame{1.0 / 60.0}},
    {"pointer at 640.5 -12", PointerAt{{640.5f, -12.0f}}},
    {"pointer press", PointerPress{}},
    {"drag -0.0123 0.5", Drag{{-0.0123f, 0.5f}}},
    {"drag 0 0", Drag{{0.0f, 0.0f}}},
    {"touch @CP exactly", Touch{T("CP"), true}},
    {"touch exactly", Touch{P({"exactly"}), false}},
    {"advert wait 0.25", AdvertWait{0.25}},
    {"screen 2560 1440", ScreenSize{2560, 1440}},
    {"stick HUD/Joystick -60 12.5", Stick{P({"HUD", "Joystick"}), {-60.0f, 12.5f}}},
    {"advert close", AdvertClose{}},
    {"start scene levelselecion", StartScene{"levelselecion"}},
    {"start scene \"Level 2\"", StartScene{"Level 2"}},
    {"start ads house", StartAds{true}},
    {"start ads off", StartAds{false}},
    {"start seed 18446744073709551615", StartSeed{18446744073709551615u}},
    {"start store music_volume 0.7", StartStore{"music_volume", 0.7f}},
    {"start store key 3", StartStore{"key", 3}},
    {"start store name \"Ana Maria\"", StartStore{"name", std::string("Ana Maria")}},
    // Layout around a command.
    {"frames 5 # five frames", Frames{5}},
    {"frames 5 #five", Frames{5}},
    {"frames 5\t# tab before the comment", Frames{5}},
    {"frames\t3", Frames{3}},
    {"   wait 1   ", Wait{1.0}},
    {"frames 4\r", Frames{4}},
};

// Each row is checked in two directions: the line must give the expected command, and the text
// written from that command must parse to an equal one.
TEST(ScriptParserTest, GoodLinesParseToTheirCommandAndFormatBack) {
    for (const GoodCase& c : kGoodCases) {
        SCOPED_TRACE(c.line);
        const ParseResult result = ScriptParser::Parse(c.line, "t.txt");
        // Matching the list itself, instead of asking Ok(), makes a failure print the parser's
        // messages. Being an ASSERT, it also ends the test before commands[0] is read from an
        // empty list.
        ASSERT_THAT(result.errors, ::testing::IsEmpty());
        ASSERT_EQ(result.commands.size(), 1u);
        EXPECT_EQ(result.commands[0].line, 1);
        // The comparison is made outside the matcher, so both sides are printed with FormatCommand
        // to make a mismatch readable.
        EXPECT_TRUE(result.commands[0].body == c.expected)
            << "got: " << FormatCommand(result.commands[0].body)
            << "\nwant: " << FormatCommand(c.expected);

        // The runner and recorders write commands back; what they write must read the same.
        const std::string written = FormatCommand(c.expected);
        // The written text may differ from the row's line: "key up escape" is stored as "Escape"
        // and "frames 007" as 7. So the second result is compared with the command, not with the
        // original spelling.
        const ParseResult again = ScriptParser::Parse(written, "t.txt");
        // The message after << is evaluated only when the assertion fails, so errors[0] is not
        // touched on success, when the list is empty.
        ASSERT_TRUE(again.Ok()) << written << "\n" << again.errors[0];
        // For numbers this asks for enough written digits: the frame of 1.0 / 60.0 has to come
        // back as an equal double, not as a rounded 0.0167. The at() call throws on an empty list,
        // which fails the test instead of reading past the end.
        EXPECT_TRUE(again.commands.at(0).body == c.expected) << written;
    }
}

// One line that must be refused with exactly one error, where that error must point, and a piece
// of its message.
struct BadCase {
    std::string line;
    // Both numbers start at 1, and columns count characters, not bytes. In "load é\xff" the bad
    // byte is the eighth byte, but é takes two bytes and one column, so the row expects 1:7.
    std::string position;  // "LINE:COLUMN"
    // Matched as a substring, so a row can give the whole message or only the part that tells its
    // cause apart, such as "more than 0".
    std::string fragment;
};

// A missing argument is reported just after the last word: "frames" has six letters, so 1:7, and
// "frames   # none" gives 1:7 too because spaces and comment do not move it. A wrong argument is
// reported where its word starts: in "place @P 1 x 3" the x stands at column 12. Faults inside a
// word point at the character itself, as the second slash of "press A//B" at column 9. The row
// with a NUL byte gives its length, 7, because a string built from the bare literal would stop at
// that byte.
const std::vector<BadCase> kBadCases = {
    // Command names.
    {"fram 10", "1:1", "unknown command 'fram'; did you mean 'frame'?"},
    {"framess 10", "1:1", "unknown command 'framess'; did you mean 'frames'?"},
    {"Frames 10", "1:1", "did you mean 'frames'?"},
    {"exepct log x", "1:1", "did you mean 'expect'?"},
    {"\"frames\" 1", "1:1", "expected a command, found \"frames\""},
    {"frames\"1\"", "1:7", "a quote may only start a word"},
    {std::string(100, 'x'), "1:1", "unknown command 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'"},
    {"key", "1:4", "missing what follows 'key' (key takes: down, up, tap)"},
    {"key dwon A", "1:5", "unknown command 'key dwon'; did you mean 'key down'?"},
    {"key press A", "1:5", "unknown command 'key press' (key takes: down, up, tap)"},
    {"expect", "1:7", "missing what follows 'expect'"},
    {"expect lgo x", "1:8", "did you mean 'expect log'?"},
    {"expect \"log\" x", "1:8", "expected one of log, nolog, scene, active, inactive, text, store"},
    // Argument count.
    {"frames", "1:7", "missing N (usage: frames N)"},
    {"frames   # none", "1:7", "missing N"},
    {"frames 1 2", "1:10", "unexpected '2' (usage: frames N)"},
    {"press", "1:6", "missing TARGET (usage: press TARGET)"},
    {"key down", "1:9", "missing NAME (usage: key down NAME)"},
    {"place @P 1 2", "1:13", "missing Z (usage: place TARGET X Y Z, or place TARGET at TARGET2)"},
    {"place @P at", "1:12", "missing TARGET2"},
    {"place @P 1 2 3 4", "1:16", "unexpected '4'"},
    {"place @P at @Q 1", "1:16", "unexpected '1'"},
    {"send @X", "1:8", "missing OPERATION"},
    // Sticks and pedals.
    {"move 0", "1:7", "missing V (usage: move H V)"},
    {"move 1.5 0", "1:6", "H must be from -1 to 1, not '1.5'"},
    {"move 0 -2", "1:8", "V must be from -1 to 1, not '-2'"},
    {"move 0 1 0", "1:10", "unexpected '0'"},
    {"drive", "1:6", "missing T (usage: drive T)"},
    {"drive 1.01", "1:7", "T must be from -1 to 1"},
    {"drive full", "1:7", "T must be a number, not 'full'"},
    {"drive \"1\"", "1:7", "T must be a number"},
    {"steer -1.5", "1:7", "S must be from -1 to 1"},
    {"steer .5", "1:7", "S must be a number"},
    {"steer 99999999999999999999999999999999999999999", "1:7", "S is out of range"},
    {"brake", "1:6", "missing on|off (usage: brake on|off)"},
    {"brake yes", "1:7", "expected on or off, not 'yes'"},
    {"brake ON", "1:7", "expected on or off"},
    {"brake \"on\"", "1:7", "expected on or off"},
    {"brake on off", "1:10", "unexpected 'off'"},
    {"send @X Op 1 2", "1:14", "unexpected '2'"},
    {"load Level 2", "1:12", "unexpected '2' (usage: load SCENE); quote text that contains spaces"},
    {"expect log Level complete", "1:18", "quote text that contains spaces"},
    {"expect store Coins", "1:19", "missing VALUE"},
    {"store set key", "1:14", "missing VALUE"},
    {"expect store Name Ana Maria", "1:23", "quote text that contains spaces"},
    // Numbers.
    {"frames -1", "1:8", "N must be 0 or more, not '-1'"},
    {"frames 1.5", "1:8", "N must be a whole number, not '1.5'"},
    {"frames abc", "1:8", "N must be a whole number, not 'abc'"},
    {"frames \"10\"", "1:8", "N must be a whole number, not \"10\""},
    {"frames 9223372036854775808", "1:8", "N is out of range"},
    {"wait -1", "1:6", "S must be a number of 0 or more, not '-1'"},
    {"wait .5", "1:6", "S must be a number of 0 or more"},
    {"wait 5.", "1:6", "S must be a number"},
    {"wait 1e3", "1:6", "S must be a number"},
    {"wait 1,5", "1:6", "S must be a number"},
    {"wait inf", "1:6", "S must be a number"},
    {"wait nan", "1:6", "S must be a number"},
    {"wait 0x10", "1:6", "S must be a number"},
    {"dt 0", "1:4", "S must be a number more than 0, not '0'"},
    {"dt 0.000", "1:4", "more than 0"},
    {"dt -0.5", "1:4", "more than 0"},
    {"place @P 1 x 3", "1:12", "Y must be a number, not 'x'"},
    {"place @P 1 2 " + std::string(50, '9') + ".0", "1:14", "Z is out of range"},
    {"seed -1", "1:6", "N must be 0 or more"},
    {"seed 18446744073709551616", "1:6", "N is out of range"},
    {"send @X Op 2147483648", "1:12", "ARG is out of range for an int"},
    {"send @X Op 1e5", "1:12", "ARG is not a number: '1e5'"},
    {"send @X Op .5", "1:12", "ARG is not a number"},
    {"send @X Op +1", "1:12", "ARG is not a number"},
    {"send @X Op 12abc", "1:12", "ARG is not a number"},
    {"send @X Op @Y", "1:12", "kept for object values"},
    {"expect store Coins 1e2", "1:20", "VALUE is not a number"},
    {"expect store Flag true", "1:19", "the store holds no true/false"},
    // Targets.
    {"press A//B", "1:9", "empty name in path"},
    {"press /A", "1:7", "empty name in path"},
    {"press A/", "1:8", "path ends with '/'"},
    {"press \"\"", "1:7", "empty name in path"},
    {"press A/\"\"", "1:9", "empty name in path"},
    {"press A\"B\"", "1:8", "a quoted name must be a whole path segment"},
    {"press \"A\"B", "1:10", "expected '/' or a space after the closing quote"},
    {"press é/\"A\"x", "1:12", "expected '/' or a space"},
    {"press @", "1:7", "missing tag name after '@'"},
    {"press @CP/x", "1:10", "a tag target names one object"},
    {"press @\"\"", "1:8", "empty tag name"},
    {"press @CP\"x\"", "1:10", "a quote may only start a word"},
    {"press @\"CP\"x", "1:12", "expected a space after the closing quote"},
    // Keys.
    {"key down Esc", "1:10", "unknown key 'Esc'; did you mean 'Escape'?"},
    {"key down Enter", "1:10",
     "unknown key 'Enter' (keys: A-Z, 0-9, Escape, Space, Return, Left, Right, Up, Down, F1-F12, "
     "Back)"},
    {"key tap F13", "1:9", "unknown key 'F13' (keys:"},
    {"key up Spcae", "1:8", "did you mean 'Space'?"},
    {"key up \"\"", "1:8", "unknown key \"\""},
    // Text.
    {"load \"\"", "1:6", "SCENE must not be empty"},
    {"expect log \"\"", "1:12", "TEXT must not be empty"},
    {"send @X \"\"", "1:9", "OPERATION must not be empty"},
    {"load \"abc\"def", "1:11", "expected a space after the closing quote"},
    {"load ab\"c\"", "1:8", "a quote may only start a word (quote the whole text)"},
    // Comments.
    {"frames 5#five", "1:9", "'#' right after a word: put a space before a comment"},
    {"load Level#2", "1:11", "quote text that contains '#'"},
    {"load \"A\"# comment", "1:9", "'#' right after a word"},
    // Quotes and escapes.
    {"load \"Level 2", "1:6", "unterminated quote"},
    {"load \"ends in backslash\\\"", "1:6", "unterminated quote"},
    {"load \"a\\nb\"", "1:8", "unknown escape '\\n' (only \\\" and \\\\ are escapes)"},
    {"load \"a\\éb\"", "1:8", "unknown escape '\\é'"},
    // Bytes.
    {"load \xff", "1:6", "invalid UTF-8 (byte 0xFF)"},
    {"load é\xff", "1:7", "invalid UTF-8 (byte 0xFF)"},
    {"load Caf\xc3", "1:9", "invalid UTF-8 (sequence starting with byte 0xC3)"},
    {"load Caf\xc3x", "1:9", "sequence starting with byte 0xC3"},
    {"load \x80", "1:6", "invalid UTF-8 (byte 0x80)"},
    {"load \xc0\xaf", "1:6", "invalid UTF-8 (byte 0xC0)"},
    {"load \xe0\x80\xaf", "1:6", "sequence starting with byte 0xE0"},
    {"load \xed\xa0\x80", "1:6", "sequence starting with byte 0xED"},
    {"load \xf4\x90\x80\x80", "1:6", "sequence starting with byte 0xF4"},
    {"load \xf5\x80\x80\x80", "1:6", "invalid UTF-8 (byte 0xF5)"},
    {"frames 1 # caf\xe9", "1:15", "invalid UTF-8"},
    {std::string("load \0x", 7), "1:6", "control character U+0000 is not allowed"},
    {"frames\x01 1", "1:7", "control character U+0001"},
    {"frames 1\rx", "1:9", "control character U+000D"},
    {"load \x7f", "1:6", "control character U+007F"},
    {"load \xc2\x85", "1:6", "control character U+0085"},
    // Commands that see what a player sees.
    {"expect gone", "1:12", "missing TARGET (usage: expect gone TARGET)"},
    {"expect gone A B", "1:15", "unexpected 'B'"},
    {"expect enabled HUD", "1:19", "missing COMPONENT"},
    {"expect enabled HUD Canvas", "1:20", "unknown class 'Canvas'; did you mean 'engine::Canvas'?"},
    {"expect enabled HUD engine::Canvs", "1:20", "did you mean 'engine::Canvas'?"},
    {"expect disabled HUD engine::Transform", "1:21",
     "engine::Transform is not a behaviour: it is never enabled or disabled"},
    {"expect near @P 1 2 3", "1:21", "missing R (usage: expect near TARGET X Y Z R"},
    {"expect near @P 1 2 3 -1", "1:22", "R must be a number of 0 or more"},
    {"expect near @P at @Q", "1:21", "missing R"},
    {"expect near @P at @Q x", "1:22", "R must be a number of 0 or more"},
    {"expect facing @P 0 0 0 5", "1:18", "the direction X Y Z must not be 0 0 0"},
    {"expect facing @P 0 0 1 181", "1:24", "DEG must be from 0 to 180, not '181'"},
    {"expect facing @P 0 0 1", "1:23", "missing DEG"},
    {"expect timescale -1", "1:18", "V must be a number of 0 or more"},
    {"expect timescale", "1:17", "missing V"},
    {"expect animstate @P x Idle", "1:21", "LAYER must be a whole number"},
    {"expect animstate @P -1 Idle", "1:21", "LAYER must be 0 or more"},
    {"expect animstate @P 2147483648 Idle", "1:21", "LAYER is out of range"},
    {"expect animstate @P 0", "1:22", "missing STATE"},
    {"expect logcount Error", "1:22", "missing N"},
    {"expect logcount Error -1", "1:23", "N must be 0 or more"},
    {"expect logcount \"\" 1", "1:17", "TEXT must not be empty"},
    {"log", "1:4", "missing what follows 'log' (log takes: mark)"},
    {"log mark now", "1:10", "unexpected 'now' (usage: log mark)"},
    {"log mrak", "1:5", "did you mean 'log mark'?"},
    {"expect log since mark", "1:18", "unexpected 'mark'"},
    {"expect log since mark \"\"", "1:23", "TEXT must not be empty"},
    {"ads", "1:4", "missing what follows 'ads' (ads takes: ready, complete)"},
    {"ads ready 0", "1:12", "missing on|off"},
    {"ads ready -1 on", "1:11", "PLACEMENT must be 0 or more"},
    {"ads ready x on", "1:11", "PLACEMENT must be a whole number"},
    {"ads complete 0", "1:14", "unexpected '0'"},
    {"expect ad banner 0", "1:11", "expected interstitial or rewarded, not 'banner'"},
    {"expect ad rewarded", "1:19", "missing PLACEMENT"},
    {"expect result 3", "1:15", "expect result checks the last call: no call comes before"},
    // The steps of a recorded run.
    {"frame", "1:6", "missing S (usage: frame S)"},
    {"frame 0", "1:7", "S must be a number more than 0"},
    {"frame -0.02", "1:7", "more than 0"},
    {"frame 0.02 2", "1:12", "unexpected '2'"},
    {"pointer", "1:8", "missing what follows 'pointer' (pointer takes: at, press)"},
    {"pointer at 1", "1:13", "missing Y (usage: pointer at X Y)"},
    {"pointer at x 1", "1:12", "X must be a number, not 'x'"},
    {"pointer press 1", "1:15", "unexpected '1'"},
    {"drag 0.1", "1:9", "missing DY (usage: drag DX DY)"},
    {"drag 1e3 0", "1:6", "DX must be a number"},
    {"touch @CP exact", "1:11", "unexpected 'exact'"},
    {"advert wait 0", "1:13", "S must be a number more than 0"},
    {"stick HUD/Joystick 1", "1:21", "missing Y (usage: stick TARGET X Y)"},
    {"stick 1 2", "1:10", "missing Y"},
    {"screen 1280", "1:12", "missing H (usage: screen W H)"},
    {"screen 1280.5 720", "1:8", "W must be a whole number"},
    {"advert", "1:7", "missing what follows 'advert' (advert takes: wait, close)"},
    {"advert close now", "1:14", "unexpected 'now'"},
    {"start", "1:6", "missing what follows 'start'"},
    {"start scene", "1:12", "missing NAME"},
    {"start ads scripted", "1:11", "expected house or off, not 'scripted'"},
    {"start seed -1", "1:12", "N must be 0 or more"},
    {"start store key", "1:16", "missing VALUE"},
};

// Besides position and cause, this holds the parser to one message per fault: a bad word must not
// set off further errors about the rest of its line.
TEST(ScriptParserTest, BadLinesReportPositionAndCause) {
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.line);
        const ParseResult result = ScriptParser::Parse(c.line, "bad.txt");
        EXPECT_THAT(result.commands, ::testing::IsEmpty());
        // Guards the errors[0] reads below and prints all messages when there are none or too
        // many.
        ASSERT_EQ(result.errors.size(), 1u) << ::testing::PrintToString(result.errors);
        // The closing ": " is part of the match. Without it an expected 1:1 would also accept an
        // error at 1:12.
        EXPECT_THAT(result.errors[0], StartsWith("bad.txt:" + c.position + ": "));
        EXPECT_THAT(result.errors[0], HasSubstr(c.fragment));
    }
}

// A suggestion is wanted when a single known name is near. These words have either no near name or
// several equally near ones.
TEST(ScriptParserTest, SuggestsOnlyWhenOneNameIsClose) {
    // "G1" is one edit away from the keys G, 1 and F1, and "AB" from A and B, so picking one would
    // be a guess.
    for (const char* line : {"jump 1", "x", "zz 1", "key tap AB", "key tap G1"}) {
        SCOPED_TRACE(line);
        const ParseResult result = ScriptParser::Parse(line, "t.txt");
        ASSERT_EQ(result.errors.size(), 1u);
        EXPECT_THAT(result.errors[0], Not(HasSubstr("did you mean")));
    }
}

// A bad argument does not stop the line: X and Z are both reported in one pass, while the valid Y
// between them gives no message. In "place @P x 2 y" the x is at column 10 and the y at column 14.
TEST(ScriptParserTest, ReportsEveryBadArgumentOfALine) {
    const ParseResult result = ScriptParser::Parse("place @P x 2 y", "t.txt");
    ASSERT_EQ(result.errors.size(), 2u);
    EXPECT_THAT(result.errors[0], StartsWith("t.txt:1:10: X must be a number"));
    EXPECT_THAT(result.errors[1], StartsWith("t.txt:1:14: Z must be a number"));
}

// Lines without a command must still be counted, or the line stored in a command, and the one
// shown in an error, would point at the wrong place.
TEST(ScriptParserTest, CountsLinesAcrossCommentsBlanksAndLineEndings) {
    const std::string text =
        "\xEF\xBB\xBF# a test\n"
        "\n"
        "frames 1\r\n"
        "   \t \n"
        "  # indented comment\n"
        "wait 2 # trailing\n"
        "key tap Space";  // no newline at the end
    const ParseResult result = ScriptParser::Parse(text, "t.txt");
    ASSERT_TRUE(result.Ok()) << result.errors[0];
    ASSERT_EQ(result.commands.size(), 3u);
    // Command equality takes in the line number as well as the body. A CRLF counted as two line
    // ends would leave this 3 alone but move the next two commands to 7 and 8.
    EXPECT_EQ(result.commands[0], (Command{3, Frames{1}}));
    EXPECT_EQ(result.commands[1], (Command{6, Wait{2.0}}));
    EXPECT_EQ(result.commands[2], (Command{7, Key{KeyAction::Tap, "Space"}}));
}

// The mark takes no column: the x of "frames x" is the eighth character. Counting the mark as one
// character would give 9, and counting its three bytes would give 11.
TEST(ScriptParserTest, ColumnsCountCharactersAfterTheByteOrderMark) {
    // The literal has to stay split after \xBF. A hex escape takes in every hex digit that
    // follows, so the f of "frames" would become part of the escape.
    const ParseResult result = ScriptParser::Parse(
        "\xEF\xBB\xBF"
        "frames x",
        "t.txt");
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_THAT(result.errors[0], StartsWith("t.txt:1:8: "));
}

// A script with nothing to do is valid. Ok() therefore says that there were no errors, not that
// there is a command to run.
TEST(ScriptParserTest, EmptyScriptHasNoCommandsAndNoErrors) {
    for (const char* text : {"", "\n\n", "# only a comment\n"}) {
        const ParseResult result = ScriptParser::Parse(text, "t.txt");
        EXPECT_TRUE(result.Ok());
        EXPECT_TRUE(result.commands.empty());
    }
}

// The parser goes on after a bad line and gives its messages in the order of the lines, so one run
// shows all that must be corrected.
TEST(ScriptParserTest, ErrorFileReportsEveryErrorInOrderAndNoCommands) {
    const std::string text =
        "load Menu\n"
        "fram 2\n"
        "# fine\n"
        "wait x\n"
        "press A//B\n"
        "frames 1\n"
        "load \"Level 2\n"
        "key tap Enter\n"
        "expect log done\n";
    const ParseResult result = ScriptParser::Parse(text, "level.txt");
    // The four valid commands are withheld too. It is all or nothing, so a caller cannot run the
    // good half of a broken script.
    EXPECT_TRUE(result.commands.empty());
    ASSERT_EQ(result.errors.size(), 5u) << ::testing::PrintToString(result.errors);
    EXPECT_THAT(result.errors[0], StartsWith("level.txt:2:1: unknown command 'fram'"));
    EXPECT_THAT(result.errors[1], StartsWith("level.txt:4:6: S must be a number"));
    EXPECT_THAT(result.errors[2], StartsWith("level.txt:5:9: empty name in path"));
    EXPECT_THAT(result.errors[3], StartsWith("level.txt:7:6: unterminated quote"));
    EXPECT_THAT(result.errors[4], StartsWith("level.txt:8:9: unknown key 'Enter'"));
}

// Output for a hopeless file stays bounded: the first errors are listed and the rest are given as
// a number.
TEST(ScriptParserTest, ManyErrorsAreListedUpToTheCapAndCounted) {
    std::string text;
    // One unknown command per line gives 150 errors, each at column 1 of its own line.
    for (int i = 0; i < 150; ++i)
        text += "x\n";
    const ParseResult result = ScriptParser::Parse(text, "t.txt");
    // The extra entry is the closing summary, so once the cap is passed the size of the list is no
    // longer the number of errors.
    ASSERT_EQ(result.errors.size(), ScriptParser::kMaxErrors + 1);
    EXPECT_THAT(result.errors.front(), StartsWith("t.txt:1:1: "));
    EXPECT_THAT(result.errors[ScriptParser::kMaxErrors - 1], StartsWith("t.txt:100:1: "));
    // 150 errors less the 100 listed leaves 50. The summary belongs to no single line, so it
    // carries the file name but no position.
    EXPECT_EQ(result.errors.back(), "t.txt: 50 more errors not shown");
}

// Covers both sides of the line limit, and shows that refusing one line does not end the check of
// the file.
TEST(ScriptParserTest, LongLineIsRefusedAndTheRestStillChecked) {
    // "expect log " is 11 bytes long, so with a limit of 4096 there are 4085 letters and the line
    // is exactly as long as allowed.
    const std::string longest = "expect log " + std::string(ScriptParser::kMaxLineBytes - 11, 'a');
    ASSERT_TRUE(ScriptParser::Parse(longest, "t.txt").Ok());

    const std::string text = "frames 1\n" + longest + "a\r\n" + "fram 1\n";
    const ParseResult result = ScriptParser::Parse(text, "t.txt");
    EXPECT_TRUE(result.commands.empty());
    ASSERT_EQ(result.errors.size(), 2u);
    // The count is 4097 although the line ends in \r\n: neither byte of the line end is charged to
    // its length.
    EXPECT_EQ(result.errors[0], "t.txt:2:1: line is 4097 bytes long; the limit is 4096");
    EXPECT_THAT(result.errors[1], StartsWith("t.txt:3:1: unknown command"));
}

// The limit is inclusive: a script of exactly 1048576 bytes is accepted and one more byte is
// refused.
TEST(ScriptParserTest, FileSizeIsCappedAtOneMebibyte) {
    std::string text;
    // Each comment line is 100 bytes: the '#', 98 dashes and the newline. The text needs many
    // short lines because a single long one would break the line limit first.
    const std::string comment = "#" + std::string(98, '-') + "\n";
    // Stops at 10485 lines, which is 1048500 bytes, since another 100 would pass the limit. 76
    // bytes remain for the last line.
    while (text.size() + comment.size() <= ScriptParser::kMaxFileBytes)
        text += comment;
    // A command at the very end proves that the whole text was read. The space after the 1 is
    // needed, as a '#' directly after a word is an error.
    text += "frames 1 ";
    // The command takes 9 of the 76 bytes, so 67 '#' characters follow as a comment and bring the
    // text to the limit exactly.
    text.resize(ScriptParser::kMaxFileBytes, '#');
    const ParseResult atLimit = ScriptParser::Parse(text, "t.txt");
    ASSERT_TRUE(atLimit.Ok()) << atLimit.errors[0];
    ASSERT_EQ(atLimit.commands.size(), 1u);

    // Even a bare newline counts towards the size, though it adds nothing to the script.
    text += "\n";
    const ParseResult over = ScriptParser::Parse(text, "t.txt");
    EXPECT_TRUE(over.commands.empty());
    // An oversized text is refused as a whole, with one error at 1:1 and without the command that
    // parsed a moment ago.
    ASSERT_EQ(over.errors.size(), 1u);
    EXPECT_EQ(over.errors[0],
              "t.txt:1:1: script is 1048577 bytes; the limit is 1 MiB (1048576 bytes)");
}

// Guards the command table itself: no name twice, a usage text that fits each name, and a known
// number of rows.
TEST(ScriptParserTest, CommandsListsEveryRowOnce) {
    std::set<std::string_view> names;
    for (const ScriptParser::CommandInfo& info : ScriptParser::Commands()) {
        // insert() reports false in second when the name is already in the set, so a duplicate row
        // fails here and is named.
        EXPECT_TRUE(names.insert(info.name).second) << info.name;
        // Usage texts end up in error messages, as in "missing N (usage: frames N)", so each must
        // open with the command it explains.
        EXPECT_THAT(std::string(info.usage), StartsWith(std::string(info.name)));
    }
    // Change this number together with the table. It makes adding or losing a row a deliberate
    // step.
    EXPECT_EQ(names.size(), 51u);
}

// Gives each test an empty folder of its own and removes it afterwards. Tests that need a file
// create it with Write().
class ScriptFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test name in the path keeps the tests of this fixture out of each other's folders.
        dir_ =
            std::filesystem::temp_directory_path() /
            ("homeday_script_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name. It does no harm when
        // there is nothing to remove, since remove_all does not treat a missing path as an error.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    // Runs after a failed ASSERT in the test body too, so the folder does not stay behind.
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Returns the full path, which the tests need both for ParseFile and for the start of the
    // expected message.
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        std::filesystem::path path = dir_ / name;
        // Binary mode keeps line ends as given on every platform, so byte counts hold. The stream
        // is a temporary that closes at the end of this statement, so the file is complete before
        // anyone reads it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path dir_;
};

// ParseFile takes no separate name for its messages, so they must use the path it was given.
TEST_F(ScriptFileTest, ReadsAFileAndNamesItInErrors) {
    const auto good = Write("good.txt", "load Menu\nframes 2\n");
    const ParseResult ok = ScriptParser::ParseFile(good);
    ASSERT_TRUE(ok.Ok());
    EXPECT_EQ(ok.commands.size(), 2u);

    const auto bad = Write("bad.txt", "load Menu\nframes x\n");
    const ParseResult failed = ScriptParser::ParseFile(bad);
    ASSERT_EQ(failed.errors.size(), 1u);
    // The whole path is expected, not just "bad.txt". The x is the eighth character of the second
    // line.
    EXPECT_THAT(failed.errors[0], StartsWith(bad.string() + ":2:8: "));
}

// A file that cannot be opened has no line to point at, so the message goes from the path straight
// to the reason.
TEST_F(ScriptFileTest, MissingFileIsOneClearError) {
    const auto missing = dir_ / "missing.txt";
    const ParseResult result = ScriptParser::ParseFile(missing);
    EXPECT_TRUE(result.commands.empty());
    ASSERT_EQ(result.errors.size(), 1u);
    // The match is exact, and its ending is the usual POSIX wording for a missing file, so it
    // depends on the platform's error text.
    EXPECT_EQ(result.errors[0],
              missing.string() + ": cannot open the script: No such file or directory");
}

// On Linux a directory can be opened for reading and fails only at the read. Hence it has a
// message of its own instead of passing for an empty script.
TEST_F(ScriptFileTest, DirectoryIsRefused) {
    const ParseResult result = ScriptParser::ParseFile(dir_);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0], dir_.string() + ": cannot read the script: it is a directory");
}

// The file is one line of 3 MiB, so it breaks the line limit as well. A single error shows that
// the size decides first.
TEST_F(ScriptFileTest, OversizedFileIsRefused) {
    const auto big = Write("big.txt", std::string(3 * ScriptParser::kMaxFileBytes, '#'));
    const ParseResult result = ScriptParser::ParseFile(big);
    EXPECT_TRUE(result.commands.empty());
    ASSERT_EQ(result.errors.size(), 1u);
    // The size named after "script is " is left open here. The exact wording for a text given to
    // Parse is checked in FileSizeIsCappedAtOneMebibyte.
    EXPECT_THAT(result.errors[0], StartsWith(big.string() + ":1:1: script is "));
    EXPECT_THAT(result.errors[0], HasSubstr("the limit is 1 MiB"));
}

// The device yields zero bytes without end, so a reader that waits for the end of the file would
// hang this test. Reading has to stop once the limit is passed.
TEST_F(ScriptFileTest, EndlessDeviceIsRefusedWithoutReadingItAll) {
    // A platform without this device skips the test instead of failing on a missing file.
    if (!std::filesystem::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero here";
    const ParseResult result = ScriptParser::ParseFile("/dev/zero");
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_THAT(result.errors[0], HasSubstr("the limit is 1 MiB"));
}

// The format document is the contract: each command has a usage line there, and every
// example in it parses, together covering every kind of command.
class ScriptFormatDocTest : public ::testing::Test {
  protected:
    // Loads the document once per test into doc_, which both tests search.
    void SetUp() override {
        // ctest runs from the source folder; __FILE__ may be relative to the build folder
        // (a compiler cache rewrites it).
        auto path = std::filesystem::path("docs/script-format.md");
        // Tries the working folder first. The fallback climbs from tests/app two levels up to the
        // folder that holds docs.
        if (!std::filesystem::exists(path))
            path = std::filesystem::path(__FILE__).parent_path() / "../../docs/script-format.md";
        std::ifstream in(path, std::ios::binary);
        // A fatal failure in SetUp keeps the test body from running, so the tests do not go on to
        // search a document that was not opened.
        ASSERT_TRUE(in) << "cannot open " << path;
        std::stringstream buffer;
        buffer << in.rdbuf();
        doc_ = buffer.str();
    }

    // Collects the text between each opening script fence and the next closing fence, in document
    // order and without the fences.
    std::vector<std::string> ScriptBlocks() const {
        std::vector<std::string> blocks;
        // The newline belongs to the pattern, so fences with another language, or with more after
        // the word, are passed over.
        const std::string open = "```script\n";
        // The position does two jobs: it is where a fence was found and, after the body has moved
        // it, where the next search starts.
        for (std::size_t at = doc_.find(open); at != std::string::npos; at = doc_.find(open, at)) {
            // Steps over the fence to the first character of the script. For a document that
            // starts with a script fence around "wait 1", this is 10, the closing fence is at 17,
            // and the block is the 7 characters with their newline.
            at += open.size();
            const std::size_t end = doc_.find("```", at);
            // A fence that is never closed ends the search, and its text is not returned as an
            // example.
            if (end == std::string::npos) break;
            blocks.push_back(doc_.substr(at, end - at));
            // Goes on from the closing fence, so the text of this block is not searched again.
            at = end;
        }
        return blocks;
    }

    // The raw bytes of the document. Filled by SetUp and not changed afterwards.
    std::string doc_;
};

// Searches the document for the name of each row in the parser's table, so a new command cannot go
// in without being described.
TEST_F(ScriptFormatDocTest, EveryCommandHasAUsageLine) {
    for (const ScriptParser::CommandInfo& info : ScriptParser::Commands()) {
        // A command without arguments stands alone in its backquotes.
        const std::string name(info.name);
        // The space after the name matters: "`frames N`" must not pass for the command "frame".
        // The form without a space is accepted only where usage and name are equal, as with "log
        // mark"; a command with arguments has to be shown with them.
        EXPECT_TRUE(doc_.find("`" + name + " ") != std::string::npos ||
                    (info.name == info.usage && doc_.find("`" + name + "`") != std::string::npos))
            << info.name;
    }
}

// Keeps examples and parser in step from both sides: each example must parse, and together they
// must use every kind of command.
TEST_F(ScriptFormatDocTest, EveryExampleParsesAndAllCommandsAreShown) {
    const std::vector<std::string> blocks = ScriptBlocks();
    // With no blocks the loop would check nothing, so a changed fence style is reported here and
    // not as missing commands.
    ASSERT_FALSE(blocks.empty());
    std::set<std::size_t> kinds;
    for (const std::string& block : blocks) {
        // Each block is parsed as a script of its own. Line numbers in its errors count from the
        // start of the block, not of the document, which is why the block is printed with them.
        const ParseResult result = ScriptParser::Parse(block, "docs/script-format.md");
        EXPECT_TRUE(result.Ok()) << block << "\n" << ::testing::PrintToString(result.errors);
        // The index tells which alternative of the variant a command holds, so repeated uses of
        // one kind count once in the set.
        for (const Command& command : result.commands)
            kinds.insert(command.body.index());
    }
    // Compares with the number of alternatives in CommandBody, so a new command type fails here
    // until an example shows it. It counts types, not table rows: down, up and tap of "key" all
    // share the one index of Key.
    EXPECT_EQ(kinds.size(), std::variant_size_v<CommandBody>);
}

}  // namespace
}  // namespace runner
