// What recording a run costs the window each frame, on top of the frame itself: the
// recorder's work before and after a frame of level 1 once it has started, with nothing
// touched (the on-screen stick found once and watched), and while a key is tapped, the
// pointer moves and the view is dragged before every frame.
// - BM_RecorderIdleFrame: InputRecorder::BeginFrame + EndFrame, no input.
// - BM_RecorderBusyFrame: the same after a key tap, a pointer move and a drag.
// - BM_RecorderLookingForAStick: the menu, which has no stick, so every frame looks for one.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/runner/Game.h"
#include "app/runner/InputRecorder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"

namespace {

std::unique_ptr<runner::Game> Start(const std::string& scene) {
    runner::Game::Options options;
    options.memoryStore = true;
    options.handDrivenClock = true;
    options.ads = runner::Game::Options::Ads::Off;
    auto game = std::make_unique<runner::Game>(options);
    game->world().log().SetCapture(true);
    game->store().SetInt("key", 1);
    if (!game->world().scenes().LoadNow(scene)) return nullptr;
    engine::World& world = game->world();
    // Level 1 shows its stick once the start button is pressed.
    for (int i = 0; i < 3000; ++i) {
        world.RunFrame(0.02);
        if (engine::GameObject* b = world.Find("Level1/GameManager/PopCanvas/StartOKButton")) {
            world.input().QueuePress(*b);
            break;
        }
    }
    for (int i = 0; i < 50; ++i)
        world.RunFrame(0.02);
    return game;
}

void Record(benchmark::State& state, const std::string& scene, bool busy) {
    std::unique_ptr<runner::Game> game = Start(scene);
    if (!game) {
        state.SkipWithError(("scene " + scene + " did not load").c_str());
        return;
    }
    engine::World& world = game->world();
    runner::InputRecorder recorder(world, {scene, false, std::nullopt, {}, ""});
    float x = 0.0f;
    for (auto _ : state) {
        if (busy) {
            world.input().QueueKey("E", true);
            world.input().QueueKey("E", false);
            world.input().SetPointer({x += 1.0f, 300.0f});
            world.input().QueuePointerDrag({0.001f, 0.0f});
        }
        recorder.BeginFrame(0.0083);
        recorder.EndFrame();
        // The text grows with the run; taken untimed now and then, as the window writes it.
        if (recorder.text().size() > 1'000'000) {
            state.PauseTiming();
            recorder.TakeNew();
            state.ResumeTiming();
        }
    }
}

void BM_RecorderIdleFrame(benchmark::State& state) {
    Record(state, "1", false);
}
BENCHMARK(BM_RecorderIdleFrame);

void BM_RecorderBusyFrame(benchmark::State& state) {
    Record(state, "1", true);
}
BENCHMARK(BM_RecorderBusyFrame);

void BM_RecorderLookingForAStick(benchmark::State& state) {
    Record(state, "Menu", false);
}
BENCHMARK(BM_RecorderLookingForAStick);

}  // namespace

BENCHMARK_MAIN();
