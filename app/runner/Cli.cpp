#include "app/runner/Cli.h"

#include <CLI/CLI.hpp>

#include "app/runner/Game.h"
#include "app/runner/SceneCheck.h"
#include "app/runner/SchemaWriter.h"
#include "app/runner/ScriptParser.h"
#include "app/runner/ScriptRunner.h"
#include "engine/scene/SceneManager.h"

namespace runner {

namespace {

struct HeadlessOptions {
    std::string scene = "demo";
    std::string script;
    std::int64_t frames = 0;
    double dt = 0.02;
    std::optional<std::uint64_t> seed;
    std::string store;
    bool memoryStore = false;
    std::string assets;
    bool failOnError = false;
};

int RunHeadless(const HeadlessOptions& o, std::ostream& out, std::ostream& err) {
    std::vector<Command> commands;
    if (!o.script.empty()) {
        ParseResult parsed = ScriptParser::ParseFile(o.script);
        if (!parsed.Ok()) {
            for (const auto& e : parsed.errors)
                err << e << "\n";
            return 2;
        }
        commands = std::move(parsed.commands);
    }
    Game::Options options;
    options.storePath = o.store;
    options.memoryStore = o.memoryStore;
    options.handDrivenClock = true;
    if (!o.assets.empty()) options.assets = o.assets;
    Game game(options);
    engine::World& world = game.world();
    world.log().SetCapture(true);
    std::size_t errors = 0;
    world.log().AddSink([&](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Error) ++errors;
        out << engine::Log::Format(line) << "\n";
    });
    if (o.seed) world.random().Seed(*o.seed);

    if (!world.scenes().LoadNow(o.scene)) return 1;
    ScriptRunner script(world, o.script, o.dt);
    bool ok = script.Run(commands);
    if (ok) script.RunFrames(commands.empty() && o.frames == 0 ? 1 : o.frames);
    out << "ran " << world.time().frameCount() << " frame(s), game time " << world.time().time()
        << " s, scene \"" << world.scenes().activeSceneName() << "\"\n";
    if (!ok) {
        err << script.failure() << "\n";
        return 1;
    }
    if (o.failOnError && errors > 0) {
        err << errors << " error line(s) in the log\n";
        return 1;
    }
    return 0;
}

}  // namespace

int Cli::Main(int argc, char** argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Homeday: a life-simulation game of household and family chores."};
    app.set_version_flag("--version", std::string("homeday ") + HOMEDAY_VERSION);

    HeadlessOptions o;
    bool headless = false;
    app.add_flag("--headless", headless,
                 "Run without a window on the hand-driven clock and print the log");
    app.add_option("--scene", o.scene, "Scene to start in")->capture_default_str();
    app.add_option("--script", o.script, "Input script to play (docs/script-format.md)")
        ->check(CLI::ExistingFile);
    app.add_option("--frames", o.frames, "Frames to run after the script")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--dt", o.dt, "Frame length in seconds")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--seed", o.seed, "Seed of the game's random numbers");
    app.add_option("--store", o.store, "Store file (default: the user's data directory)");
    app.add_flag("--memory-store", o.memoryStore,
                 "Keep the store in memory: a fresh start, nothing saved");
    app.add_option("--assets", o.assets, "Assets folder (default: $HOMEDAY_ASSETS or the build's)");
    app.add_flag("--fail-on-error", o.failOnError, "Exit 1 when the log has an error line");

    std::vector<std::string> checkFiles;
    CLI::App* check = app.add_subcommand("check", "Check scene and template files");
    check->add_option("files", checkFiles, "Files or folders")->required();
    CLI::App* schema = app.add_subcommand("schema", "Print the JSON Schema of scene files");
    app.require_subcommand(0, 1);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e, out, err);
    }

    if (*check) return SceneCheck::Run(checkFiles, out) == 0 ? 0 : 1;
    if (*schema) {
        out << SchemaWriter::Make(Game::Classes()).dump(2) << "\n";
        return 0;
    }
    if (!headless) {
        err << "This build has no window player yet: run with --headless (see --help).\n";
        return 2;
    }
    return RunHeadless(o, out, err);
}

}  // namespace runner
