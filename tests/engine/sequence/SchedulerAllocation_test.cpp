// Steady frames of waiting sequences allocate nothing. Counted with a replaced global
// operator new that only forwards to malloc; left out under the sanitizers, which bring
// their own allocator.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/EngineClasses.h"
#include "engine/core/World.h"
#include "engine/sequence/Awaitables.h"
#include "tests/support/TestWorld.h"

#if defined(__SANITIZE_ADDRESS__)
#define HOMEDAY_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested under the defined() test because a preprocessor without __has_feature could not parse the
// call in the same condition.
#define HOMEDAY_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef HOMEDAY_COUNT_ALLOCATIONS
#define HOMEDAY_COUNT_ALLOCATIONS 1
#endif

namespace {
// Constant-initialized, so allocations made during static construction are counted properly too.
// Atomic because operator new can run on several threads; relaxed order is enough for a plain
// total.
std::atomic<long> allocations{0};
}  // namespace

#if HOMEDAY_COUNT_ALLOCATIONS
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request takes
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    // Forwards to the single-object form, which does the counting, so an array counts once.
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
// The memory comes from malloc, so the replaced delete forms must all give it back with free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
#endif

namespace engine {
namespace {

class Ticker : public Behaviour {
  public:
    void Update() override { ++updates; }
    int updates = 0;
};

const Registry& Classes() {
    static const Registry registry = [] {
        Registry r;
        RegisterEngineClasses(r);
        r.Add<Ticker>("test::Ticker");
        return r;
    }();
    return registry;
}

Sequence EveryFrame(long* steps) {
    for (;;) {
        co_await NextFrame();
        ++*steps;
    }
}

Sequence Pulse(long* steps) {
    for (;;) {
        // Two frames of 0.02 seconds; the EndOfFrame wait then finishes within the same frame. A
        // pulse therefore makes one step every two frames.
        co_await Seconds(0.04);
        ++*steps;
        co_await EndOfFrame();
    }
}

TEST(SchedulerAllocationTest, SteadyFramesOfWaitingSequencesAllocateNothing) {
    // Without the replaced operators the count stays 0: the main check would pass without proving
    // anything and the last one would fail.
    if (!HOMEDAY_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted here";
    testing_support::TestWorld world(Classes());
    auto* ticker = world->CreateGameObject("Host").AddComponent<Ticker>();
    long steps = 0;
    for (int i = 0; i < 1000; ++i)
        ticker->StartSequence(EveryFrame(&steps));
    for (int i = 0; i < 100; ++i)
        ticker->StartSequence(Pulse(&steps));
    world.Frames(10);  // the queues grow to their working size

    const long before = allocations.load();
    const long stepsBefore = steps;
    world.Frames(20);
    EXPECT_EQ(allocations.load() - before, 0);
    // Proves that the sequences really ran while nothing was allocated: 20 steps from each of 1000
    // and 10 from each of 100, 21000 in all.
    EXPECT_EQ(steps - stepsBefore, 20 * 1000 + 10 * 100);
    EXPECT_EQ(ticker->updates, 30);

    // The count does see allocations: a new sequence's frame is one.
    const long beforeStart = allocations.load();
    ticker->StartSequence(EveryFrame(&steps));
    EXPECT_GT(allocations.load(), beforeStart);
}

}  // namespace
}  // namespace engine
