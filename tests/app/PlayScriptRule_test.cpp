// Playthrough scripts (play_*.txt) play as a player does: the rule refuses every other
// command, and a press of a button the player cannot see fails the run.
#include "app/runner/PlayScriptRule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner/Cli.h"
#include "app/runner/ScriptParser.h"
#include "app/runner/ScriptRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "tests/support/TestWorld.h"

namespace runner {
namespace {

// Parses and checks under the same file name, so each problem starts with "play_x.txt", the prefix
// the refusal tests compare. Parse errors are reported with EXPECT because ASSERT cannot be used
// in a function that returns a value.
std::vector<std::string> Problems(const std::string& text) {
    const ParseResult parsed = ScriptParser::Parse(text, "play_x.txt");
    EXPECT_TRUE(parsed.Ok()) << ::testing::PrintToString(parsed.errors);
    return PlayScriptRule::Check(parsed.commands, "play_x.txt");
}

// The rule goes by the start of the file name alone. "replay_level1.txt" contains "play_" but does
// not begin with it, and a folder called play_scripts does not bring its files under the rule.
// Nothing needs to follow the prefix, as "play_.txt" shows.
TEST(PlayScriptRuleTest, AppliesToScriptsNamedPlay) {
    EXPECT_TRUE(PlayScriptRule::AppliesTo("tests/scripts/play_level1.txt"));
    EXPECT_TRUE(PlayScriptRule::AppliesTo("play_.txt"));
    EXPECT_FALSE(PlayScriptRule::AppliesTo("tests/scripts/level3_playthrough.txt"));
    EXPECT_FALSE(PlayScriptRule::AppliesTo("tests/scripts/replay_level1.txt"));
    EXPECT_FALSE(PlayScriptRule::AppliesTo("tests/play_scripts/level1.txt"));
}

// The order inside this script matters: the store and load lines stand before "frames 2", since
// the same commands are refused once the game has started. The closing "dt 0.01" shows that the
// clock step, unlike those, may still change in mid-game. Comparing with an empty vector makes a
// failure print the problems found.
TEST(PlayScriptRuleTest, PlayerInputChecksAndTheClockAreAllowed) {
    EXPECT_EQ(Problems("dt 0.02\nseed 4\nstore set key 2\nstore set name \"Ana\"\nload 1\n"
                       "frames 2\nmove 0 1\nwait 1\ndrive 1\nsteer -0.5\nbrake on\nbrake off\n"
                       "key tap Return\ntouch @CP\npress Level1/HUD/ActionButton\n"
                       "expect log \"Task\"\nexpect nolog \"Null\"\nexpect scene 1\n"
                       "expect active @CP\nexpect inactive A\nexpect text A \"x\"\n"
                       "expect store key 2\ndt 0.01\n"),
              std::vector<std::string>{});
}

// The line is counted from 1, and the last field is a fragment of the message, so the wording
// around it may change without breaking a case.
struct Refusal {
    const char* script;
    int line;
    const char* says;
};

class PlayScriptRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(PlayScriptRefusalTest, NamesTheLineAndWhy) {
    const Refusal& r = GetParam();
    const auto problems = Problems(r.script);
    // ASSERT stops the test here because problems[0] below would read past the end of an empty
    // vector. Exactly one problem also proves that the permitted lines of the script are not
    // reported.
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    EXPECT_EQ(problems[0].rfind("play_x.txt:" + std::to_string(r.line) + ": ", 0), 0u)
        << problems[0];
    EXPECT_NE(problems[0].find(r.says), std::string::npos) << problems[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayScriptRefusalTest,
    ::testing::Values(
        Refusal{"frames 1\nsend @LevelManager onSuccess\n", 2, "'send' is not player input"},
        Refusal{"send @LevelManager onSuccess\nframes 1\n", 1, "'send' is not player input"},
        Refusal{"place @Player 1 0 2\n", 1, "'place' is not player input"},
        Refusal{"frames 1\nplace @Player at @CP\n", 2, "'place' is not player input"},
        // Stored progress and the chosen level belong before the game runs.
        Refusal{"store set key 1\nframes 1\nstore set openlevel 4\n", 3,
                "after the game has started"},
        Refusal{"load 1\nwait 0.5\nload 1\n", 3, "after the game has started"}));

// A canvas with buttons in each state a player can meet.
class PressProblemTest : public ::testing::Test {
  protected:
    // Each button fails for one reason only. Hidden is inactive itself, Ok is active but lies
    // under a disabled canvas, Locked is shown but not interactable, and Label has no button
    // component at all.
    void SetUp() override {
        world_.LoadSceneJson("ui", R"({"objects": [
            {"name": "HUD", "components": [{"type": "engine::Canvas"}], "children": [
                {"name": "Shown", "components": [{"type": "engine::Button"}]},
                {"name": "Hidden", "active": false, "components": [{"type": "engine::Button"}]},
                {"name": "Locked", "components": [
                    {"type": "engine::Button", "fields": {"interactable": false}}]},
                {"name": "Label"}]},
            {"name": "Popups", "components": [{"type": "engine::Canvas", "enabled": false}],
             "children": [{"name": "Ok", "components": [{"type": "engine::Button"}]}]}]})");
    }
    // An empty string means the press is allowed; otherwise the text is the reason for refusing
    // it.
    std::string Problem(const std::string& path) {
        return PlayScriptRule::PressProblem(world_.world(), world_.Object(path));
    }
    testing_support::TestWorld world_;
};

// Ok gets the same "is not shown" as Hidden, so the check must look at the canvas above a button
// and not just at the button's own active flag.
TEST_F(PressProblemTest, OnlyAShownPressableButtonCanBePressed) {
    EXPECT_EQ(Problem("HUD/Shown"), "");
    EXPECT_NE(Problem("HUD/Hidden").find("is not shown"), std::string::npos);
    EXPECT_NE(Problem("Popups/Ok").find("is not shown"), std::string::npos);
    EXPECT_NE(Problem("HUD/Locked").find("cannot be pressed"), std::string::npos);
    EXPECT_NE(Problem("HUD/Label").find("is not a button"), std::string::npos);
}

TEST_F(PressProblemTest, TheRunnerFailsAPressTheCheckRefuses) {
    const ParseResult parsed =
        ScriptParser::Parse("press HUD/Shown\nframes 1\npress HUD/Hidden\nframes 1\n", "p.txt");
    ASSERT_TRUE(parsed.Ok());
    ScriptRunner runner(world_.world(), "p.txt", 0.02);
    // The check has to be installed before Run. The lambda captures the fixture, which outlives
    // the local runner.
    runner.SetPressCheck([this](const engine::GameObject& button) {
        return PlayScriptRule::PressProblem(world_.world(), button);
    });
    EXPECT_FALSE(runner.Run(parsed.commands));
    EXPECT_NE(runner.failure().find("p.txt:3"), std::string::npos) << runner.failure();
    EXPECT_NE(runner.failure().find("'HUD/Hidden' is not shown"), std::string::npos)
        << runner.failure();
}

// Gives each test a real folder, since CheckFiles and the command line read scripts from disk. The
// folder is removed with its contents in TearDown, also after a failed expectation.
class PlayScriptFilesTest : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::create_directories(dir_); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The stream is a temporary that closes at the end of its statement, so the text is fully on
    // disk before the path is returned.
    std::string Write(const std::string& name, const std::string& text) {
        const auto path = dir_ / name;
        std::ofstream(path) << text;
        return path.string();
    }
    // One folder per test: ctest runs the tests of this fixture at the same time.
    std::filesystem::path dir_ =
        std::filesystem::temp_directory_path() /
        ("homeday_play_rule_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
};

TEST_F(PlayScriptFilesTest, CheckPlayLooksAtThePlayScriptsOfAFolder) {
    Write("play_good.txt", "store set key 1\nload 1\nframes 2\nmove 0 1\nwait 1\n");
    Write("play_bad.txt", "frames 2\nsend @LevelManager onSuccess\n");
    Write("level_helper.txt", "place @Player 0 0 0\n");  // not a playthrough: not checked
    std::ostringstream out;
    // The result is the number of problems. The summary counts two scripts because
    // level_helper.txt is passed over, although its "place" would be refused in a playthrough.
    EXPECT_EQ(PlayScriptRule::CheckFiles({dir_.string()}, out), 1) << out.str();
    EXPECT_NE(out.str().find("play_bad.txt:2: 'send' is not player input"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("2 play script(s) checked, 1 problem(s)"), std::string::npos)
        << out.str();
}

// Goes through the whole command line to show that the rule is applied by the headless runner
// itself and not only by a separate check.
TEST_F(PlayScriptFilesTest, TheHeadlessRunnerRefusesABadPlayScriptBeforeItRuns) {
    const std::string script = Write("play_cheat.txt", "frames 1\nplace @Player 0 0 0\n");
    std::string args[] = {"homeday", "--headless", "--memory-store", "--script", script};
    // Main takes writable char pointers, so they point into the strings of args, which must stay
    // alive and unchanged during the call.
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data()};
    std::ostringstream out, err;
    // The refusal ends with status 2 and its message goes to the error stream, while the ordinary
    // output must not report a run.
    EXPECT_EQ(Cli::Main(5, argv, out, err, {}), 2);
    EXPECT_NE(err.str().find("play_cheat.txt:2: 'place' is not player input"), std::string::npos)
        << err.str();
    EXPECT_EQ(out.str().find("ran "), std::string::npos) << out.str();  // nothing played
}

}  // namespace
}  // namespace runner
