// Per-frame Update dispatch: World::RunFrame over 10,000 behaviours of three classes,
// against a plain loop of virtual Update calls over the very same objects. The world's
// lifecycle bookkeeping is worth having only if it costs little more than that loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/UpdateActors.h"
#include "engine/EngineClasses.h"
#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"

namespace {

struct Actors {
    // The registry must outlive the world.
    engine::Registry registry;
    std::unique_ptr<engine::World> world;
    // The world's own objects, in the order the world calls them (creation order).
    std::vector<engine::Component*> all;

    explicit Actors(int count) {
        engine::RegisterEngineClasses(registry);
        bench::RegisterUpdateActors(registry);
        world = std::make_unique<engine::World>(registry);
        all.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            // One object each, classes interleaved: the call site sees all three targets.
            engine::GameObject& go = world->CreateGameObject("Actor" + std::to_string(i));
            all.push_back(bench::AddUpdateActor(go, i));
        }
        // Starts run in the first frame; after it the world only dispatches.
        world->RunFrame(0.02);
    }
};

void PerBehaviour(benchmark::State& state, int count) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
    state.counters["per_behaviour"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RunFrameUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Actors a(count);
    for (auto _ : state)
        a.world->RunFrame(0.02);
    PerBehaviour(state, count);
}
BENCHMARK(BM_RunFrameUpdate)->Arg(10000);

void BM_PlainVirtualLoop(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Actors a(count);
    for (auto _ : state) {
        for (engine::Component* c : a.all)
            c->Update();
        benchmark::ClobberMemory();
    }
    PerBehaviour(state, count);
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(10000);

// The fixed cost of a frame with nothing in it: what RunFrame adds on top of the calls.
void BM_RunFrameEmpty(benchmark::State& state) {
    Actors a(0);
    for (auto _ : state)
        a.world->RunFrame(0.02);
}
BENCHMARK(BM_RunFrameEmpty);

// Both in one run, frame and loop taking turns, so that noise from other work on the
// machine falls on both alike; `ratio` is the figure the target is about.
void BM_DispatchRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int count = static_cast<int>(state.range(0));
    Actors a(count);
    Clock::duration frame{}, loop{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        a.world->RunFrame(0.02);
        auto t1 = Clock::now();
        for (engine::Component* c : a.all)
            c->Update();
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        frame += t1 - t0;
        loop += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    const double frameUs = std::chrono::duration<double, std::micro>(frame).count() / n;
    const double loopUs = std::chrono::duration<double, std::micro>(loop).count() / n;
    state.counters["frame_us"] = frameUs;
    state.counters["loop_us"] = loopUs;
    state.counters["ratio"] = loopUs > 0 ? frameUs / loopUs : 0.0;
}
BENCHMARK(BM_DispatchRatio)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
