/*
 * Parses the command line into one RunOptions and leads it to a single action: a file check, the
 * schema dump, a headless run with or without a picture, the autopilot or the window. Cli::Main
 * tests the combinations of options in a fixed order, and one it refuses ends with a line on err
 * and status 2 before a Game exists. GameOptions maps the options to those of a Game. RunHeadless
 * builds its own Game, plays the script through a ScriptRunner and works out the status, while
 * windows and pictures are reached only through the callbacks in Player.
 */
#include "app/runner/Cli.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>

#include "app/runner/AutoplayRun.h"
#include "app/runner/PlayScriptRule.h"
#include "app/runner/RecordingStart.h"
#include "app/runner/SceneCheck.h"
#include "app/runner/SchemaWriter.h"
#include "app/runner/ScriptParser.h"
#include "app/runner/ScriptRunner.h"
#include "engine/scene/SceneManager.h"

namespace runner {

namespace {

// The initial values are the real defaults, since CLI11 writes to a bound field only when its
// option was given. RunHeadless takes this by value, so a recording can replace the scene and the
// seed in its own copy.
struct RunOptions {
    std::string scene = Cli::kFirstScene;
    std::string script;
    // Zero depends on the mode: a headless run without commands still plays one frame, and the
    // window plays until it is closed.
    std::int64_t frames = 0;
    double dt = 0.02;
    std::optional<std::uint64_t> seed;
    std::string store;
    bool memoryStore = false;
    std::string assets;
    bool failOnError = false;
    std::string screenshot;
    int width = 1280, height = 720;
    std::string ads = "house";
    bool showNavMesh = false;
    std::string quizList;
    std::string record;
    // --scene, --store, --memory-store or --ads was given: a recording names its own.
    bool startGiven = false;
};

// Covers only what every way of playing shares. Callers set the clock, the log sink and
// adsFromStore on the result themselves.
Game::Options GameOptions(const RunOptions& o) {
    Game::Options options;
    options.storePath = o.store;
    options.memoryStore = o.memoryStore;
    // An empty text leaves the optional unset, and Game then makes no SetAssets call of its own
    // for a folder.
    if (!o.assets.empty()) options.assets = o.assets;
    // Text that is neither "scripted" nor "off" ends as House. The IsMember check on --ads keeps
    // other words from getting this far.
    options.ads = o.ads == "scripted" ? Game::Options::Ads::Scripted
                  : o.ads == "off"    ? Game::Options::Ads::Off
                                      : Game::Options::Ads::House;
    options.showNavMesh = o.showNavMesh;
    options.quizList = o.quizList;
    return options;
}

// The headless run; with a screenshot file, the final frame is then drawn into it. A
// failed script still gets its picture: it shows where the run stopped.
int RunHeadless(RunOptions o, const Cli::Player& player, std::ostream& out, std::ostream& err) {
    std::vector<Command> commands;
    if (!o.script.empty()) {
        // Parsed before the Game is built, so a script with errors returns 2 without opening a
        // store or loading a scene.
        ParseResult parsed = ScriptParser::ParseFile(o.script);
        if (!parsed.Ok()) {
            for (const auto& e : parsed.errors)
                err << e << "\n";
            return 2;
        }
        commands = std::move(parsed.commands);
    }
    // The rule works in two stages: Check goes over the commands here, before anything runs, and
    // PressProblem judges each button during the run, when the objects exist.
    const bool playRule = !o.script.empty() && PlayScriptRule::AppliesTo(o.script);
    if (playRule) {
        const std::vector<std::string> problems = PlayScriptRule::Check(commands, o.script);
        for (const auto& p : problems)
            err << p << "\n";
        if (!problems.empty()) return 2;
    }
    // A recording plays from where the recorded run began.
    const std::optional<RecordingStart> start = RecordingStart::Of(commands);
    // Refused rather than merged, since the recording's own start would silently replace what the
    // user asked for.
    if (start && o.startGiven) {
        err << "homeday: " << o.script
            << " is a recording: it names its own scene, store and adverts; drop --scene, "
               "--store, --memory-store and --ads\n";
        return 2;
    }
    // Runs before GameOptions and the seeding below, which read o. A seed in the recording beats
    // --seed; a recording without one leaves --seed in force, which is why --seed is not part of
    // startGiven.
    if (start) {
        o.scene = start->scene();
        if (start->seed()) o.seed = start->seed();
    }
    Game::Options options = GameOptions(o);
    // Has to follow GameOptions, which makes a new object and would drop whatever the recording
    // had set.
    if (start) start->ApplyTo(options);
    options.handDrivenClock = true;
    std::size_t errors = 0;
    // Set before the Game is built, so error lines from opening the store are counted too. The
    // lambda refers to errors, which is declared before game and so outlives it, including lines
    // logged while the game is torn down.
    options.logSink = [&](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Error) ++errors;
        out << engine::Log::Format(line) << "\n";
    };
    Game game(options);
    engine::World& world = game.world();
    game.screen().SetWindowSize(o.width, o.height);
    world.log().SetCapture(true);
    // Seeded before the scene loads, so numbers drawn during loading repeat from run to run as
    // well.
    if (o.seed) world.random().Seed(*o.seed);

    if (!world.scenes().LoadNow(o.scene)) return 1;
    ScriptRunner script(world, o.script, o.dt);
    // The handler refers to script, which is declared after game and so is destroyed first. It is
    // cleared again after the last frame, so that a quit asked for during teardown cannot reach a
    // dead object.
    game.platform().quitHandler = [&script] { script.RequestQuit(); };
    if (playRule)
        script.SetPressCheck([&world](const engine::GameObject& button) {
            return PlayScriptRule::PressProblem(world, button);
        });
    bool ok = script.Run(commands);
    // Without commands and without --frames one frame runs, so there is something to log and draw.
    // A script with commands and no --frames gets 0 extra frames; --frames 50 gives 50 in either
    // case. After a failed command no further frame runs.
    if (ok) script.RunFrames(commands.empty() && o.frames == 0 ? 1 : o.frames);
    game.platform().quitHandler = nullptr;
    if (script.quitRequested()) world.log().Print("runner: the game quit");
    out << "ran " << world.time().frameCount() << " frame(s), game time " << world.time().time()
        << " s, scene \"" << world.scenes().activeSceneName() << "\"\n";
    // A failed picture only sets the status here, so the script's failure and the error count
    // below are still reported.
    int status = 0;
    if (!o.screenshot.empty()) {
        std::string error;
        if (!player.screenshot(game, o.screenshot, o.width, o.height, &error)) {
            err << "homeday: no screenshot: " << error << "\n";
            status = 1;
        } else {
            out << "screenshot " << o.screenshot << " (" << o.width << "x" << o.height << ")\n";
        }
    }
    if (!ok) {
        err << script.failure() << "\n";
        return 1;
    }
    // Reached only when the script passed: a failed one has already returned 1 with its own
    // message.
    if (o.failOnError && errors > 0) {
        err << errors << " error line(s) in the log\n";
        return 1;
    }
    return status;
}

// "1280x720": each side 16 to 8192 pixels.
std::string ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first x: for "1280x720" it is at index 4, giving "1280" and "720". In
    // "1280x720x2" the second part is "720x2", which the digit test refuses.
    const auto x = text.find('x');
    auto side = [](const std::string& s, int& v) {
        // Tested before std::stoi, which throws on empty or too large text. At most five digits
        // means at most 99999, which fits an int, and the range test then does the rest.
        if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos)
            return false;
        v = std::stoi(s);
        return v >= 16 && v <= 8192;
    };
    // The npos test has to come first: npos + 1 wraps to 0, so a plain "720" would otherwise pass
    // as both sides. On an error width may already be overwritten, so the caller must not go on
    // with it.
    if (x == std::string::npos || !side(text.substr(0, x), width) ||
        !side(text.substr(x + 1), height))
        return "--size must be WIDTHxHEIGHT with each side 16 to 8192 pixels, such as "
               "1280x720, not '" +
               text + "'";
    return {};
}

// The whole text as a number, or nothing: no sign, spaces or trailing letters.
template <class T>
std::optional<T> ParseNumber(const std::string& text) {
    T value{};
    // std::from_chars itself accepts a leading minus, so the sign is refused by hand.
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An out-of-range value sets ec instead of wrapping, and the end test refuses leftovers. "1e3"
    // as an integer stops at the e and is refused, while as a double it is 1000.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Both are read as text and checked here: a number CLI11 would convert with wrapping or
// rounding, or a frame length of infinity, is refused instead.
std::string ParseFramesAndDt(const std::string& frames, const std::string& dt, RunOptions& o) {
    // An empty text stands for an option that was not given, and leaves the default in RunOptions
    // alone.
    if (!frames.empty()) {
        const auto n = ParseNumber<std::int64_t>(frames);
        // No lower bound is needed, as ParseNumber refuses a minus sign. 10000000 passes and
        // 10000001 does not.
        if (!n || *n > Cli::kMaxFrames)
            return "--frames must be a whole number from 0 to " + std::to_string(Cli::kMaxFrames) +
                   ", not '" + frames + "'";
        o.frames = *n;
    }
    if (!dt.empty()) {
        const auto s = ParseNumber<double>(dt);
        // std::from_chars also reads "inf" and "nan" as doubles, hence the finite test. Zero is
        // refused, since game time would stand still, and exactly 1 is accepted.
        if (!s || !std::isfinite(*s) || !(*s > 0.0) || *s > Cli::kMaxDt)
            return "--dt must be a frame length in seconds, more than 0 and at most 1, not '" + dt +
                   "'";
        o.dt = *s;
    }
    return {};
}

}  // namespace

// With the default Player both callbacks are empty, so asking for a window or a picture returns 2,
// while headless runs and the subcommands still work.
int Cli::Main(int argc, char** argv, std::ostream& out, std::ostream& err, const Player& player) {
    CLI::App app{
        "Homeday: a life-simulation game of household and family chores.\n"
        "Without --headless, --screenshot or a subcommand it opens the game window."};
    app.set_version_flag("--version", std::string("homeday ") + HOMEDAY_VERSION);

    // The options below are bound to this object and to the other locals by reference, so these
    // must stay alive until app.parse has returned.
    RunOptions o;
    bool headless = false;
    std::string size;
    app.add_flag("--headless", headless,
                 "Run without a window on the hand-driven clock and print the log");
    app.add_option("--screenshot", o.screenshot,
                   "Play as --headless does, then draw the last frame into this PNG file");
    app.add_option("--size", size,
                   "Screen size, WIDTHxHEIGHT (default 1280x720): of the screenshot and the screen "
                   "the game reports");
    app.add_flag("--show-navmesh", o.showNavMesh,
                 "Draw the walkable polygons of navigation meshes over the --screenshot");
    app.add_option("--scene", o.scene, "Scene to start in")->capture_default_str();
    app.add_option("--script", o.script, "Input script to play (docs/script-format.md)")
        ->check(CLI::ExistingFile);
    std::string framesText, dtText;
    app.add_option("--frames", framesText,
                   "Frames to run after the script (0 to 10000000); in the window, quit after "
                   "that many");
    // The pointer is kept for its count, which tells an explicit --dt 0.02 from the default. The
    // default_str is only help text; the value used comes from RunOptions::dt, and the two must
    // agree.
    CLI::Option* dt =
        app.add_option("--dt", dtText, "Frame length in seconds, more than 0 and at most 1")
            ->default_str("0.02");
    app.add_option("--seed", o.seed, "Seed of the game's random numbers");
    app.add_option("--store", o.store, "Store file (default: the user's data directory)");
    app.add_flag("--memory-store", o.memoryStore,
                 "Keep the store in memory: a fresh start, nothing saved");
    app.add_option("--assets", o.assets, "Assets folder (default: $HOMEDAY_ASSETS or the build's)");
    app.add_flag("--fail-on-error", o.failOnError, "Exit 1 when the log has an error line");
    // Kept for its count as well: an explicit --ads house must win over the player's stored
    // setting, though its text equals the default.
    CLI::Option* adsOption =
        app.add_option("--ads", o.ads,
                       "Adverts: house (the desktop simulation), scripted (the script's ads "
                       "commands; headless only) or off (none available)")
            ->check(CLI::IsMember({"house", "scripted", "off"}))
            ->capture_default_str();

    app.add_option("--record", o.record,
                   "In the window: record the run as a script that plays it again headless "
                   "(F9 starts and stops a recording too)");
    app.add_option("--quiz-list", o.quizList,
                   "Address every quiz fetches its question list from in this run, instead of "
                   "its own (http, https or file:///NAME in the assets)");

    std::string autoplayLevels;
    double soakMinutes = 0.0;
    CLI::Option* autoplayOption = app.add_option(
        "--autoplay", autoplayLevels,
        "With --headless: the autopilot plays this level (1 to 12, several joined by commas, "
        "or all) with a player's input, and fails where it gets stuck (docs/autoplay.md)");
    CLI::Option* soakOption =
        app.add_option("--soak", soakMinutes,
                       "With --autoplay: play the levels in a loop for this many minutes of real "
                       "time, checking memory and the log after each loop")
            ->check(CLI::Range(0.0, 24.0 * 60.0));

    std::vector<std::string> checkFiles;
    CLI::App* check = app.add_subcommand("check", "Check scene, template and sound files");
    check->add_option("files", checkFiles, "Files or folders")->required();
    std::vector<std::string> playFiles;
    CLI::App* checkPlay = app.add_subcommand(
        "check-play", "Check that playthrough scripts (play_*.txt) use player input only");
    checkPlay->add_option("files", playFiles, "Scripts or folders of them")->required();
    CLI::App* schema = app.add_subcommand("schema", "Print the JSON Schema of scene files");
    // At most one subcommand, and none at all means play.
    app.require_subcommand(0, 1);

    try {
        // CLI11 throws for --help and --version too. Its exit then prints to out and gives 0,
        // while a real error goes to err with a nonzero code of CLI11's own.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e, out, err);
    }

    if (std::string e = ParseFramesAndDt(framesText, dtText, o); !e.empty()) {
        err << "homeday: " << e << "\n";
        return 2;
    }
    // Counts the options instead of comparing values, because --scene with the default scene's
    // name would look the same as no --scene.
    o.startGiven = app.count("--scene") + app.count("--store") + app.count("--memory-store") +
                       adsOption->count() >
                   0;
    // The subcommands return before the tests of play options below, so those do not apply to
    // them.
    if (*check) return SceneCheck::Run(checkFiles, out) == 0 ? 0 : 1;
    if (*checkPlay) return PlayScriptRule::CheckFiles(playFiles, out) == 0 ? 0 : 1;
    if (*schema) {
        // Built from the same registry that a Game gives its world, so the schema covers the
        // component classes a scene can use.
        out << SchemaWriter::Make(Game::Classes()).dump(2) << "\n";
        return 0;
    }
    // Without --size the 1280x720 of RunOptions stands, and RunHeadless reports it to the game
    // even when no picture is drawn.
    if (!size.empty()) {
        if (o.screenshot.empty()) {
            err << "homeday: --size is the size of a --screenshot\n";
            return 2;
        }
        if (std::string e = ParseSize(size, o.width, o.height); !e.empty()) {
            err << "homeday: " << e << "\n";
            return 2;
        }
    }
    if (o.showNavMesh && o.screenshot.empty()) {
        err << "homeday: --show-navmesh draws over a --screenshot\n";
        return 2;
    }
    // After this test headless and a screenshot file are never both set, so each can be handled by
    // itself below.
    if (headless && !o.screenshot.empty()) {
        err << "homeday: --screenshot already runs without a window; drop --headless\n";
        return 2;
    }
    if (autoplayOption->count() > 0 && !o.screenshot.empty()) {
        err << "homeday: --autoplay plays by itself: it needs --headless and no --screenshot\n";
        return 2;
    }
    if (!o.record.empty() && (headless || !o.screenshot.empty())) {
        err << "homeday: --record records play in the window; drop --headless and --screenshot\n";
        return 2;
    }
    // The callback is tested before the run, so a whole script is not played only to find that
    // nothing can draw it.
    if (!o.screenshot.empty()) {
        if (!player.screenshot) {
            err << "homeday: this build cannot draw screenshots\n";
            return 2;
        }
        return RunHeadless(o, player, out, err);
    }
    if (autoplayOption->count() > 0) {
        // A screenshot was already refused above, which leaves a missing --headless or a --script
        // to rule out here.
        if (!headless || !o.script.empty()) {
            err << "homeday: --autoplay plays by itself: it needs --headless and no --script\n";
            return 2;
        }
        AutoplayRun::Options a;
        if (std::string e = AutoplayRun::ParseLevels(autoplayLevels, a.levels); !e.empty()) {
            err << "homeday: " << e << "\n";
            return 2;
        }
        // Stays 0 when --soak was not given.
        a.soakMinutes = soakMinutes;
        a.dt = o.dt;
        a.seed = o.seed;
        a.failOnError = o.failOnError;
        // Without --store the copy gets a memory store, with --store alone it uses that file, and
        // with --memory-store as well memory wins.
        RunOptions fresh = o;
        // A fresh start unless a store is named: the pilot must not touch a player's progress.
        fresh.memoryStore = o.store.empty() || o.memoryStore;
        a.game = GameOptions(fresh);
        return AutoplayRun::Run(a, out, err);
    }
    // The autoplay branch above returns on every path, so here --soak can only have come without
    // --autoplay.
    if (soakOption->count() > 0) {
        err << "homeday: --soak loops the levels of --autoplay\n";
        return 2;
    }
    // Everything past this line is for the window only.
    if (headless) return RunHeadless(o, player, out, err);

    // The window plays in real time: a frame length belongs to the hand-driven clock.
    if (dt->count() > 0 || o.failOnError) {
        err << "homeday: --dt and --fail-on-error need --headless or --screenshot\n";
        return 2;
    }
    if (o.ads == "scripted") {
        err << "homeday: --ads scripted is driven by a script: it needs --headless or "
               "--screenshot\n";
        return 2;
    }
    if (!player.window) {
        err << "homeday: this build has no window player; run with --headless (see --help)\n";
        return 2;
    }
    WindowRequest request;
    request.scene = o.scene;
    request.game = GameOptions(o);
    // Lets a stored "off" disable the house adverts only when --ads is absent from the command
    // line.
    request.game.adsFromStore = adsOption->count() == 0;
    request.seed = o.seed;
    request.frames = o.frames;
    request.record = o.record;
    if (!o.script.empty()) {
        // Parsed before the window is opened, so script errors end with status 2 and no window
        // appears.
        ParseResult parsed = ScriptParser::ParseFile(o.script);
        for (const auto& e : parsed.errors)
            err << e << "\n";
        if (!parsed.Ok()) return 2;
        request.scriptName = o.script;
        request.script = std::move(parsed.commands);
    }
    return player.window(request, out, err);
}

}  // namespace runner
