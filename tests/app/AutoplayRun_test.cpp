// The autopilot's command line: the levels it takes, the refusals, and a level played to
// its end in the real scene, printing its tasks and time.
#include "app/runner/AutoplayRun.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/runner/Cli.h"

namespace runner {
namespace {

// Holds what one call of the command line leaves behind: its exit status and the two streams as
// text, kept apart so that a test can tell output from complaints.
struct CliRun {
    int status = 0;
    std::string out, err;
};

// Builds an argv as a C main receives it, with the program's name in front. The pointers refer to
// the buffers of the strings in args, so args must be complete before the first one is taken and
// stay unchanged until Main returns.
CliRun Call(std::vector<std::string> args) {
    args.insert(args.begin(), "homeday");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    std::ostringstream out, err;
    CliRun r;
    r.status = Cli::Main(static_cast<int>(argv.size()), argv.data(), out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

TEST(AutoplayRunTest, TakesALevelSeveralOrAll) {
    struct Case {
        const char* text;
        std::vector<int> levels;  // empty: refused
    };
    const Case cases[] = {
        {"1", {1}},  {"12", {12}}, {"2,5,8", {2, 5, 8}}, {"0", {}},           {"13", {}},
        {"-1", {}},  {"", {}},     {"1,", {}},           {",1", {}},          {"1,,2", {}},
        {"one", {}}, {"1 2", {}},  {"007", {}},          {"99999999999", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<int> levels;
        const std::string error = AutoplayRun::ParseLevels(c.text, levels);
        // An empty list marks a refusal, so a row cannot stand for text that is accepted but names
        // no level.
        if (c.levels.empty()) {
            EXPECT_NE(error.find("--autoplay takes a level from 1 to 12"), std::string::npos)
                << error;
        } else {
            EXPECT_EQ(error, "");
            EXPECT_EQ(levels, c.levels);
        }
    }
    std::vector<int> all;
    EXPECT_EQ(AutoplayRun::ParseLevels("all", all), "");
    EXPECT_EQ(all.size(), 12u);
    EXPECT_EQ(all.back(), 12);
}

TEST(AutoplayRunTest, RefusesWhatItCannotPlay) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    for (const Case& c : {
             Case{{"--autoplay", "1"}, "--autoplay plays by itself: it needs --headless"},
             Case{{"--autoplay", "1", "--screenshot", "a.png"}, "no --screenshot"},
             Case{{"--headless", "--autoplay", "13"}, "from 1 to 12"},
             Case{{"--headless", "--soak", "3"}, "--soak loops the levels of --autoplay"},
         }) {
        const CliRun r = Call(c.args);
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
}

TEST(AutoplayRunTest, PlaysALevelToItsSuccessPrintingEachTask) {
    // With --fail-on-error, status 0 asks for more than a won level: an error line in the log
    // fails the run too.
    const CliRun r = Call({"--headless", "--fail-on-error", "--autoplay", "8"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("autoplay: level 8 won in "), std::string::npos) << r.out;
}

TEST(AutoplayRunTest, ResidentMemoryIsRead) {
    // The floor is 1 MiB, 1048576 bytes, so a reading of zero fails.
    EXPECT_GT(AutoplayRun::ResidentBytes(), 1024u * 1024u);
}

}  // namespace
}  // namespace runner
