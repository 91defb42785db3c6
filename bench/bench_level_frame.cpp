// A frame of each level as the player sees it once the level has started: scene "1" with
// the stored level, the start button pressed, then frames of 0.02 s with nobody touching
// anything (the player stands, the parked car waits, characters walk their rounds).
// - BM_LevelFrame/N: World::RunFrame(0.02) in level N, headless.
// - BM_LevelFrameWalkingIntoWall/N: the same while the stick is held toward a wall the
//   player has walked into, so the character controller is blocked every frame.
// N runs over every level the level chooser of scene "1" lists (its `lvls`), so a level
// added to the scene is measured without touching this program.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/Game.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "frontend/lvl.h"

namespace {

constexpr double kDt = 0.02;

runner::Game::Options HeadlessOptions() {
    runner::Game::Options options;
    options.memoryStore = true;
    options.handDrivenClock = true;
    options.ads = runner::Game::Options::Ads::Off;
    return options;
}

// The root objects of the levels, in the chooser's order (level n at index n - 1), read
// from a build of scene "1" that never goes live.
std::vector<std::string> ChooserLevels() {
    runner::Game game(HeadlessOptions());
    game.world().log().SetCapture(true);
    auto result = game.world().scenes().builder().BuildScene("1");
    std::vector<std::string> names;
    if (!result.scene) return names;
    std::function<const frontend::lvl*(const engine::GameObject&)> find =
        [&](const engine::GameObject& g) -> const frontend::lvl* {
        if (const auto* chooser = g.GetComponent<frontend::lvl>()) return chooser;
        for (const auto& child : g.children())
            if (const auto* chooser = find(*child)) return chooser;
        return nullptr;
    };
    for (const auto& root : result.scene->roots())
        if (const frontend::lvl* chooser = find(*root)) {
            for (const auto& level : chooser->lvls)
                names.push_back(level ? level->name() : std::string());
            break;
        }
    return names;
}

std::unique_ptr<runner::Game> StartLevel(int level, std::string& error) {
    auto game = std::make_unique<runner::Game>(HeadlessOptions());
    engine::World& world = game->world();
    world.log().SetCapture(true);
    game->store().SetInt("key", level);
    if (!world.scenes().LoadNow("1")) {
        error = "scene 1 did not load";
        return nullptr;
    }
    static const std::vector<std::string> levels = ChooserLevels();
    const auto index = static_cast<std::size_t>(level - 1);
    if (level < 1 || index >= levels.size() || levels[index].empty()) {
        error = "the level chooser lists no level " + std::to_string(level);
        return nullptr;
    }
    const std::string button = levels[index] + "/GameManager/PopCanvas/StartOKButton";
    // The level-start sequence (and a level's cutscene) ends in the start button.
    for (int i = 0; i < 3000; ++i) {
        world.RunFrame(kDt);
        if (engine::GameObject* b = world.Find(button)) {
            world.input().QueuePress(*b);
            for (int j = 0; j < 50; ++j)
                world.RunFrame(kDt);
            world.log().ClearLines();
            return game;
        }
    }
    error = "no start button in level " + std::to_string(level);
    return nullptr;
}

void RunFrames(benchmark::State& state, runner::Game& game) {
    engine::World& world = game.world();
    int frames = 0;
    for (auto _ : state) {
        world.RunFrame(kDt);
        // The log grows with every line a level writes; emptied untimed now and then.
        if (++frames % 1000 == 0) {
            state.PauseTiming();
            world.log().ClearLines();
            state.ResumeTiming();
        }
    }
}

// The level of the benchmark's argument, or null with the benchmark skipped.
std::unique_ptr<runner::Game> StartOrSkip(benchmark::State& state) {
    std::string error;
    auto game = StartLevel(static_cast<int>(state.range(0)), error);
    if (!game) state.SkipWithError(error.c_str());
    return game;
}

void BM_LevelFrame(benchmark::State& state) {
    if (auto game = StartOrSkip(state)) RunFrames(state, *game);
}

void BM_LevelFrameWalkingIntoWall(benchmark::State& state) {
    auto game = StartOrSkip(state);
    if (!game) return;
    engine::World& world = game->world();
    // Held long enough to reach whatever wall lies that way, then kept held.
    world.input().SetAxis("Horizontal", -1.0f);
    for (int i = 0; i < 500; ++i)
        world.RunFrame(kDt);
    RunFrames(state, *game);
}
}  // namespace

int main(int argc, char** argv) {
    const int levels = static_cast<int>(ChooserLevels().size());
    if (levels == 0) {
        std::fprintf(stderr, "scene 1 has no level chooser with levels\n");
        return 1;
    }
    benchmark::RegisterBenchmark("BM_LevelFrame", BM_LevelFrame)
        ->DenseRange(1, levels)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_LevelFrameWalkingIntoWall", BM_LevelFrameWalkingIntoWall)
        ->DenseRange(1, levels)
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
