// Making and removing copies in a live world: batches of instances of a template with
// three components (one holding a reference inside the template), then the same from a
// live object. A batch is: make N, mark them all for removal, run one frame (their Starts,
// then the removals). N = 2,000 is the figure that counts; 250 shows how cost per copy
// grows with the number of roots.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/Game.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TempAssets.h"

namespace {

// A crate: a log line, a button that calls it, an objective table.
constexpr const char* kTemplate = R"({
  "name": "Crate",
  "tag": "Pickup",
  "position": [1, 0, 2],
  "components": [
    { "type": "engine::DebugLog", "fields": { "text": "crate opened" } },
    { "type": "engine::Button",
      "fields": { "onClick": [ { "target": "", "function": "Print" } ] } },
    { "type": "mission::ObjectiveManager",
      "fields": { "objectives": [
        { "ObjectiveName": "OpenCrate", "ObjectiveDescription": "Open the crate",
          "ObjectiveTime": 20 } ] } }
  ]
})";

struct Bench {
    testing_support::TempAssets assets;
    engine::World world{runner::Game::Classes()};
    Bench() {
        assets.Template("crate", kTemplate);
        world.scenes().SetAssets(assets.files());
    }
};

using Clock = std::chrono::steady_clock;

// Per batch and per copy, with the batch split into its make and remove parts.
void Report(benchmark::State& state, int batch, Clock::duration make, Clock::duration remove) {
    const double n = static_cast<double>(state.iterations());
    state.counters["make_ms"] = std::chrono::duration<double, std::milli>(make).count() / n;
    state.counters["remove_ms"] = std::chrono::duration<double, std::milli>(remove).count() / n;
    state.counters["per_copy"] = benchmark::Counter(
        batch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * batch);
}

template <class Make>
void RunBatches(benchmark::State& state, Bench& b, Make make) {
    const int batch = static_cast<int>(state.range(0));
    std::vector<engine::GameObject*> copies(static_cast<std::size_t>(batch));
    Clock::duration makeTime{}, removeTime{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (auto& c : copies)
            c = make();
        auto t1 = Clock::now();
        for (auto* c : copies)
            if (c) b.world.Destroy(*c);
        b.world.RunFrame(0.02);
        auto t2 = Clock::now();
        makeTime += t1 - t0;
        removeTime += t2 - t1;
    }
    if (b.world.activeScene().roots().size() > 1) state.SkipWithError("copies were left behind");
    if (!b.world.log().Lines().empty())
        state.SkipWithError(b.world.log().Lines().front().text.c_str());
    Report(state, batch, makeTime, removeTime);
}

void BM_InstantiateTemplate(benchmark::State& state) {
    Bench b;
    b.world.log().SetCapture(true);
    // The first use reads and parses the file; later ones reuse the parsed template.
    engine::GameObject* first = b.world.scenes().InstantiateTemplate("crate");
    if (!first) {
        state.SkipWithError("template did not build");
        return;
    }
    b.world.Destroy(*first);
    b.world.RunFrame(0.02);
    RunBatches(state, b, [&] { return b.world.scenes().InstantiateTemplate("crate"); });
}
BENCHMARK(BM_InstantiateTemplate)->Arg(2000)->Arg(250)->Unit(benchmark::kMillisecond);

// A copy of a live object: it is written out and built again, references remapped.
void BM_InstantiateLiveObject(benchmark::State& state) {
    Bench b;
    b.world.log().SetCapture(true);
    engine::GameObject* original = b.world.scenes().InstantiateTemplate("crate");
    if (!original) {
        state.SkipWithError("template did not build");
        return;
    }
    b.world.RunFrame(0.02);
    RunBatches(state, b, [&] { return b.world.scenes().Instantiate(*original); });
}
BENCHMARK(BM_InstantiateLiveObject)->Arg(2000)->Arg(250)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
