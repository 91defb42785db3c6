// Costs that grow with what a file holds, at three sizes each, so that growth faster than
// linear shows as a per-item time that rises with the size:
//
// - BM_AnimatorAssetParse/N: reading an animator asset of one layer with N states
//   (each checked against the others for duplicates).
// - BM_PhysicsTeardown/N: tearing down a scene of N box colliders in a touching line,
//   the physics world with it (the game's shutdown). Sizes stop at 30,000: the untimed
//   first step that sets the line up grows faster than linearly inside Bullet.
// - BM_HudStarts/N: the frame in which N copies of the game's HUD template start; each
//   looks for the screen fader in use.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/runner/Game.h"
#include "engine/anim/AnimatorAsset.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/AssetFiles.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneManager.h"

namespace {

const engine::Registry& GameRegistry() {
    static const engine::Registry registry = [] {
        engine::Registry r;
        runner::Game::RegisterClasses(r);
        return r;
    }();
    return registry;
}

std::string AnimatorText(std::int64_t states) {
    std::string text = R"({"layers": [{"layer": 0, "name": "Base", "states": [)";
    for (std::int64_t i = 0; i < states; ++i)
        text += (i ? ",\"s" : "\"s") + std::to_string(i) + "\"";
    return text + "]}]}";
}

void BM_AnimatorAssetParse(benchmark::State& state) {
    const std::string text = AnimatorText(state.range(0));
    for (auto _ : state) {
        auto result = engine::AnimatorAsset::Parse(text, "animators/big.json");
        if (!result.asset) state.SkipWithError(result.error.c_str());
        benchmark::DoNotOptimize(result);
    }
    state.counters["per_state"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimatorAssetParse)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

void BM_PhysicsTeardown(benchmark::State& state) {
    const auto n = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<engine::World>(GameRegistry());
        for (std::int64_t i = 0; i < n; ++i) {
            engine::GameObject& go = world->CreateGameObject("Box" + std::to_string(i));
            // Half a metre apart, a metre wide: each overlaps its neighbours. Every other
            // one is a trigger, so that each pairs with the solid boxes beside it.
            go.transform().localPosition = {0.5f * static_cast<float>(i), 0.0f, 0.0f};
            go.SetActive(false);
            go.AddComponent<engine::BoxCollider>()->isTrigger = i % 2 == 0;
            go.SetActive(true);
        }
        world->RunFrame(0.02);
        state.ResumeTiming();
        world.reset();
    }
    state.counters["per_collider"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsTeardown)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(30'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_HudStarts(benchmark::State& state) {
    const auto n = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<engine::World>(GameRegistry());
        world->scenes().SetAssets(engine::AssetFiles(engine::AssetFiles::DefaultRoot()));
        world->log().SetCapture(true);
        for (std::int64_t i = 0; i < n; ++i)
            if (!world->scenes().InstantiateTemplate("hud")) state.SkipWithError("no hud");
        state.ResumeTiming();
        world->RunFrame(0.02);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["per_hud"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_HudStarts)
    ->Arg(100)
    ->Arg(1'000)
    ->Arg(2'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
