// A frame of each level as the player sees it once the level has started: scene "1" with
// the stored level, the start button pressed, then frames of 0.02 s with nobody touching
// anything (the player stands, the parked car waits, characters walk their rounds).
// - BM_LevelFrame/N: World::RunFrame(0.02) in level N, headless.
// - BM_LevelFrameWalkingIntoWall/N: the same while the stick is held toward a wall the
//   player has walked into, so the character controller is blocked every frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/runner/Game.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"

namespace {

constexpr double kDt = 0.02;

std::unique_ptr<runner::Game> StartLevel(int level, std::string& error) {
    runner::Game::Options options;
    options.memoryStore = true;
    options.handDrivenClock = true;
    options.ads = runner::Game::Options::Ads::Off;
    auto game = std::make_unique<runner::Game>(options);
    engine::World& world = game->world();
    world.log().SetCapture(true);
    game->store().SetInt("key", level);
    if (!world.scenes().LoadNow("1")) {
        error = "scene 1 did not load";
        return nullptr;
    }
    const std::string button =
        "Level" + std::to_string(level) + "/GameManager/PopCanvas/StartOKButton";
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
BENCHMARK(BM_LevelFrame)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_LevelFrameWalkingIntoWall)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
