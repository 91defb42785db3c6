// What waiting sequences cost a frame, and that a sequence step allocates nothing. The
// program counts every global operator new, so `allocs/frame` is exact.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/UpdateActors.h"
#include "engine/EngineClasses.h"
#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/reflect/Registry.h"

namespace {
std::atomic<std::uint64_t> g_allocations{0};

void* Allocate(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n == 0 ? 1 : n);
}
void* AllocateAligned(std::size_t n, std::align_val_t al) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(al);
    // aligned_alloc wants a size that is a multiple of the alignment.
    return std::aligned_alloc(a, (n + a - 1) / a * a);
}
// Out of line: inlined into a delete site, a bare free() looks to g++ like a mismatch
// with the operator new that made the pointer.
[[gnu::noinline]] void Release(void* p) noexcept {
    std::free(p);
}
}  // namespace

void* operator new(std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void* operator new(std::size_t n, std::align_val_t al) {
    if (void* p = AllocateAligned(n, al)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t al) {
    if (void* p = AllocateAligned(n, al)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    Release(p);
}

namespace {

constexpr int kCount = 10000;
constexpr double kDt = 0.02;
// Waits are for 1000 s of game time; a world is rebuilt (untimed) well before they fall
// due, so that no measured frame runs them.
constexpr double kRebuildAt = 900.0;

// No Update: the world has nothing to dispatch, only the waits are left.
class Waiter : public engine::Behaviour {
  public:
    std::int64_t steps = 0;
    engine::Sequence WaitLong() { co_await engine::Seconds(1000); }
    engine::Sequence EveryFrame() {
        while (true) {
            ++steps;
            co_await engine::NextFrame();
        }
    }
    engine::Sequence EveryFrameByTime() {
        while (true) {
            ++steps;
            co_await engine::Seconds(kDt);
        }
    }
};

const engine::Registry& BenchRegistry() {
    static const engine::Registry registry = [] {
        engine::Registry r;
        engine::RegisterEngineClasses(r);
        r.Add<Waiter>("bench::Waiter");
        bench::RegisterUpdateActors(r);
        return r;
    }();
    return registry;
}

using Body = engine::Sequence (Waiter::*)();

enum class Owners { OnePerSequence, OneForAll };

struct SequenceWorld {
    std::unique_ptr<engine::World> world;
    std::vector<Waiter*> owners;

    SequenceWorld(Owners layout, Body body, int count = kCount)
        : world(std::make_unique<engine::World>(BenchRegistry())) {
        for (int i = 0; i < count; ++i) {
            if (layout == Owners::OnePerSequence || owners.empty())
                owners.push_back(
                    world->CreateGameObject("Waiter" + std::to_string(i)).AddComponent<Waiter>());
            Waiter* w = owners.back();
            w->StartSequence((w->*body)());
        }
        // Starts run, queues reach their working size.
        for (int i = 0; i < 3; ++i)
            world->RunFrame(kDt);
    }
    std::int64_t Steps() const {
        std::int64_t n = 0;
        for (auto* w : owners)
            n += w->steps;
        return n;
    }
};

struct UpdateWorld {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>(BenchRegistry());
    UpdateWorld() {
        for (int i = 0; i < kCount; ++i)
            bench::AddUpdateActor(world->CreateGameObject("Actor" + std::to_string(i)), i);
        world->RunFrame(kDt);
    }
};

void ReportAllocs(benchmark::State& state, std::uint64_t allocations) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// A frame in which 10,000 sequences wait and none is due.
void BM_IdleWaits(benchmark::State& state, Owners layout) {
    auto s = std::make_unique<SequenceWorld>(layout, &Waiter::WaitLong);
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        if (s->world->time().time() > kRebuildAt) {
            state.PauseTiming();
            s.reset();
            s = std::make_unique<SequenceWorld>(layout, &Waiter::WaitLong);
            state.ResumeTiming();
        }
        const std::uint64_t before = g_allocations.load(std::memory_order_relaxed);
        s->world->RunFrame(kDt);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    if (s->world->scheduler().ActiveCount() != static_cast<std::size_t>(kCount))
        state.SkipWithError("a wait ended early");
    ReportAllocs(state, allocations);
}
BENCHMARK_CAPTURE(BM_IdleWaits, one_owner_each, Owners::OnePerSequence);
BENCHMARK_CAPTURE(BM_IdleWaits, one_owner_for_all, Owners::OneForAll);

// Idle waits against 10,000 Update calls, taking turns in one run; `ratio` is the idle
// frame as a share of the dispatch frame (target: at most 0.1).
void BM_IdleVsUpdateDispatch(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto idle = std::make_unique<SequenceWorld>(Owners::OnePerSequence, &Waiter::WaitLong);
    UpdateWorld updates;
    Clock::duration idleTime{}, updateTime{};
    for (auto _ : state) {
        if (idle->world->time().time() > kRebuildAt) {
            state.PauseTiming();
            idle.reset();
            idle = std::make_unique<SequenceWorld>(Owners::OnePerSequence, &Waiter::WaitLong);
            state.ResumeTiming();
        }
        auto t0 = Clock::now();
        idle->world->RunFrame(kDt);
        auto t1 = Clock::now();
        updates.world->RunFrame(kDt);
        auto t2 = Clock::now();
        idleTime += t1 - t0;
        updateTime += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    const double idleNs = std::chrono::duration<double, std::nano>(idleTime).count() / n;
    const double updateNs = std::chrono::duration<double, std::nano>(updateTime).count() / n;
    state.counters["idle_ns"] = idleNs;
    state.counters["update_ns"] = updateNs;
    state.counters["ratio"] = updateNs > 0 ? idleNs / updateNs : 0.0;
}
BENCHMARK(BM_IdleVsUpdateDispatch);

// Every sequence takes a step each frame; after warm-up the world must not allocate.
void BM_Steps(benchmark::State& state, Body body) {
    const int count = static_cast<int>(state.range(0));
    SequenceWorld s(Owners::OnePerSequence, body, count);
    const std::int64_t stepsBefore = s.Steps();
    const std::uint64_t before = g_allocations.load(std::memory_order_relaxed);
    for (auto _ : state)
        s.world->RunFrame(kDt);
    const std::uint64_t allocations = g_allocations.load(std::memory_order_relaxed) - before;
    const std::int64_t steps = s.Steps() - stepsBefore;
    if (steps != count * static_cast<std::int64_t>(state.iterations()))
        state.SkipWithError("not every sequence stepped once a frame");
    ReportAllocs(state, allocations);
    state.counters["steps/frame"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
    state.counters["per_step"] = benchmark::Counter(
        static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(steps);
}
BENCHMARK_CAPTURE(BM_Steps, next_frame, &Waiter::EveryFrame)->Arg(1)->Arg(kCount);
BENCHMARK_CAPTURE(BM_Steps, seconds_each_frame, &Waiter::EveryFrameByTime)->Arg(1)->Arg(kCount);

}  // namespace

BENCHMARK_MAIN();
