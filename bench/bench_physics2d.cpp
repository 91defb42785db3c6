// A hidden-object round thrown away: 2,000 copies on a grid get Rigidbody2D bodies with a
// throw (a velocity and a spin of their own) and fall for 3 s (150 fixed steps).
//
// - BM_EngineRound2D: PhysicsWorld2D::FixedStep on copies built from components: taking in
//   the bodies added since the last step, the settings and hand moves check, Box2D's step
//   and the write-back of x, y and the z angle to every transform.
// - BM_Box2DRound: b2World::Step on the same bodies built with Box2D alone, with no
//   bookkeeping.
// - BM_RoundRatio2D: one of each in turn; `ratio` is engine / Box2D. The target is at most
//   1.2.
// The argument is 1 when each copy also carries a 1 m box collider (which the thrown copies
// of the game do not). Building the copies is outside the timings, which are this thread's
// CPU time (steadier than a wall clock on a shared machine); per_step is one step.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/EngineClasses.h"
#include "engine/core/World.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/reflect/Registry.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kCopies = 2000;
constexpr int kSteps = 150;
constexpr float kRadPerDeg = 0.017453292519943295f;

// This thread's CPU time: the machine's other work does not stretch it as it does a clock
// on the wall.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Throw {
    glm::vec2 position;
    glm::vec2 velocity;
    float degreesPerSecond;
};

// A 50 x 40 grid, each copy thrown up and sideways with a spin; the same every round.
std::vector<Throw> Throws() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> side(-4.0f, 4.0f), up(2.0f, 8.0f), spin(-360, 360);
    std::vector<Throw> out;
    for (int i = 0; i < kCopies; ++i)
        out.push_back({{static_cast<float>(i % 50) * 1.2f, static_cast<float>(i / 50) * 1.2f},
                       {side(rng), up(rng)},
                       spin(rng)});
    return out;
}

struct EngineRound {
    engine::Registry registry;
    std::unique_ptr<engine::World> world;
    std::shared_ptr<engine::PhysicsWorld2D> physics;

    explicit EngineRound(bool colliders) {
        engine::RegisterEngineClasses(registry);
        world = std::make_unique<engine::World>(registry);
        physics = engine::PhysicsWorld2D::For(*world);
        int n = 0;
        for (const Throw& t : Throws()) {
            engine::GameObject& go = world->CreateGameObject("Copy" + std::to_string(n++));
            go.transform().setPosition({t.position, 1.0f});
            if (colliders) go.AddComponent<engine::BoxCollider2D>();
            auto* rb = go.AddComponent<engine::Rigidbody2D>();
            rb->SetVelocity(t.velocity);
            rb->SetAngularVelocity(t.degreesPerSecond);
        }
    }
    ~EngineRound() { world->Shutdown(); }
};

struct Box2DRound {
    b2World world{b2Vec2(0.0f, -9.81f)};

    explicit Box2DRound(bool colliders) {
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        for (const Throw& t : Throws()) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(t.position.x, t.position.y);
            def.linearVelocity.Set(t.velocity.x, t.velocity.y);
            def.angularVelocity = t.degreesPerSecond * kRadPerDeg;
            b2Body* body = world.CreateBody(&def);
            if (colliders) body->CreateFixture(&box, 1.0f);
            b2MassData md{1.0f, b2Vec2(0.0f, 0.0f), 1.0f / 6.0f};
            body->SetMassData(&md);
        }
    }
};

double EngineSeconds(bool colliders) {
    EngineRound round(colliders);
    const double start = CpuSeconds();
    for (int i = 0; i < kSteps; ++i)
        round.physics->FixedStep();
    const double end = CpuSeconds();
    benchmark::DoNotOptimize(round.world.get());
    return end - start;
}

double Box2DSeconds(bool colliders) {
    Box2DRound round(colliders);
    const double start = CpuSeconds();
    for (int i = 0; i < kSteps; ++i)
        round.world.Step(kStep, 8, 3);
    const double end = CpuSeconds();
    benchmark::DoNotOptimize(round.world.GetBodyList());
    return end - start;
}

void Report(benchmark::State& state, double seconds, std::int64_t rounds) {
    state.counters["per_step"] = benchmark::Counter(
        seconds / static_cast<double>(rounds * kSteps) * 1e6, benchmark::Counter::kDefaults);
    state.SetLabel("per_step in us");
}

void Rounds(benchmark::State& state, double (*round)(bool)) {
    double total = 0;
    for (auto _ : state) {
        const double s = round(state.range(0) != 0);
        state.SetIterationTime(s);
        total += s;
    }
    Report(state, total, state.iterations());
}

void BM_EngineRound2D(benchmark::State& state) {
    Rounds(state, EngineSeconds);
}
BENCHMARK(BM_EngineRound2D)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Box2DRound(benchmark::State& state) {
    Rounds(state, Box2DSeconds);
}
BENCHMARK(BM_Box2DRound)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RoundRatio2D(benchmark::State& state) {
    double engine = 0, box2d = 0;
    for (auto _ : state) {
        const double e = EngineSeconds(state.range(0) != 0);
        const double b = Box2DSeconds(state.range(0) != 0);
        state.SetIterationTime(e + b);
        engine += e;
        box2d += b;
    }
    const double steps = static_cast<double>(state.iterations() * kSteps);
    state.counters["engine_us"] = engine / steps * 1e6;
    state.counters["box2d_us"] = box2d / steps * 1e6;
    state.counters["ratio"] = box2d > 0 ? engine / box2d : 0.0;
}
BENCHMARK(BM_RoundRatio2D)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
