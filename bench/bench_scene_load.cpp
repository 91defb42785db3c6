// Loading a scene file of 5,000 objects: parsing, building, adopting (Awake and OnEnable
// of everything), tearing down, and LoadNow, which does a teardown, a build and an
// adoption in one; and building scenes of growing size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "app/runner/Game.h"
#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TempAssets.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kRooms = 100;
constexpr int kItemsPerRoom = 49;  // 100 rooms of 1 + 49 objects: 5,000
constexpr int kObjects = kRooms * (1 + kItemsPerRoom);

class Follower : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> target;
    float speed = 1.0f;
    static void Describe(engine::ClassBuilder<Follower>& c) {
        c.field("target", &Follower::target);
        c.field("speed", &Follower::speed);
    }
};

class Spinner : public engine::Behaviour {
  public:
    glm::vec3 axis{0.0f, 1.0f, 0.0f};
    float degreesPerSecond = 90.0f;
    void Update() override { angle += degreesPerSecond * 0.02f; }
    static void Describe(engine::ClassBuilder<Spinner>& c) {
        c.field("axis", &Spinner::axis);
        c.field("degreesPerSecond", &Spinner::degreesPerSecond);
    }

  private:
    float angle = 0.0f;
};

const engine::Registry& BenchRegistry() {
    static const engine::Registry registry = [] {
        engine::Registry r;
        // The game's one list of classes.
        runner::Game::RegisterClasses(r);
        r.Add<Follower>("bench::Follower");
        r.Add<Spinner>("bench::Spinner");
        return r;
    }();
    return registry;
}

std::string Room(int i) {
    return "Room" + std::to_string(i);
}

// Rooms hold a log and an objective table; their items have one or two components, and
// two in five refer to another object (a button to its room, a follower to the same
// item of the next room).
json MakeScene() {
    json objects = json::array();
    for (int r = 0; r < kRooms; ++r) {
        json items = json::array();
        for (int i = 0; i < kItemsPerRoom; ++i) {
            json comps = json::array();
            json spinner = {{"type", "bench::Spinner"},
                            {"fields", {{"degreesPerSecond", 30 + i}, {"axis", {0, 1, 0}}}}};
            json log = {{"type", "engine::DebugLog"},
                        {"fields", {{"text", "item " + std::to_string(i)}}}};
            switch (i % 5) {
                case 0:
                    comps.push_back(
                        {{"type", "engine::Button"},
                         {"fields",
                          {{"onClick", {{{"target", Room(r)}, {"function", "Print"}}}}}}});
                    break;
                case 1:
                    comps.push_back(spinner);
                    comps.push_back(
                        {{"type", "bench::Follower"},
                         {"fields",
                          {{"target", Room((r + 1) % kRooms) + "/Item" + std::to_string(i)},
                           {"speed", 2.5}}}});
                    break;
                case 2:
                    comps.push_back(spinner);
                    break;
                case 3:
                    comps.push_back(log);
                    break;
                default:
                    comps.push_back(log);
                    comps.push_back(spinner);
                    break;
            }
            items.push_back({{"name", "Item" + std::to_string(i)},
                             {"position", {i % 7, 0, i / 7}},
                             {"components", comps}});
        }
        objects.push_back(
            {{"name", Room(r)},
             {"position", {r * 10, 0, 0}},
             {"rotation", {0, 90, 0}},
             {"components",
              {{{"type", "engine::DebugLog"}, {"fields", {{"text", "entered " + Room(r)}}}},
               {{"type", "mission::ObjectiveManager"},
                {"fields",
                 {{"objectives",
                   {{{"ObjectiveName", "Tidy" + Room(r)},
                     {"ObjectiveDescription", "Tidy up the room"},
                     {"ObjectiveTime", 60}}}}}}}}},
             {"children", items}});
    }
    return {{"orientation", "landscape"}, {"objects", objects}};
}

struct Bench {
    testing_support::TempAssets assets;
    engine::World world{BenchRegistry()};
    Bench() {
        assets.Scene("big", MakeScene().dump(2));
        world.scenes().SetAssets(assets.files());
        world.log().SetCapture(true);
    }
    engine::SceneBuilder& builder() { return world.scenes().builder(); }
};

void PerObject(benchmark::State& state) {
    state.counters["per_object"] = benchmark::Counter(
        kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kObjects);
}

bool Check(benchmark::State& state, const engine::SceneBuilder::SceneResult& r) {
    if (r.scene && r.scene->ObjectCount() == static_cast<std::size_t>(kObjects)) return true;
    state.SkipWithError(r.errors.empty() ? "wrong object count"
                                         : r.errors.front().Format().c_str());
    return false;
}

void BM_ParseSceneFile(benchmark::State& state) {
    Bench b;
    state.counters["file_kb"] =
        static_cast<double>(fs::file_size(b.assets.root() / "scenes" / "big.json")) / 1024.0;
    for (auto _ : state) {
        std::vector<engine::LoadError> errors;
        auto doc = b.builder().ReadJson("scenes/big.json", errors);
        if (!doc) {
            state.SkipWithError("parse failed");
            break;
        }
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    PerObject(state);
}
BENCHMARK(BM_ParseSceneFile)->Unit(benchmark::kMillisecond);

// Read, parse, build and resolve references; the scene is not live, no hook runs.
void BM_BuildScene(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        auto result = b.builder().BuildScene("big");
        if (!Check(state, result)) break;
        state.PauseTiming();
        result.scene.reset();
        state.ResumeTiming();
    }
    PerObject(state);
}
BENCHMARK(BM_BuildScene)->Unit(benchmark::kMillisecond);

// The build, then the world adopts it: Awake and OnEnable of every component.
void BM_BuildAndAdopt(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Bench b;
    Clock::duration build{}, adopt{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto result = b.builder().BuildScene("big");
        if (!Check(state, result)) break;
        auto t1 = Clock::now();
        b.world.AdoptScene(std::move(result.scene));
        auto t2 = Clock::now();
        build += t1 - t0;
        adopt += t2 - t1;
        state.PauseTiming();
        b.world.RunFrame(0.02);  // the Starts, as the first frame of the scene runs them
        b.world.AdoptScene(std::make_unique<engine::Scene>("Empty"));
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["build_ms"] = std::chrono::duration<double, std::milli>(build).count() / n;
    state.counters["adopt_ms"] = std::chrono::duration<double, std::milli>(adopt).count() / n;
    PerObject(state);
}
BENCHMARK(BM_BuildAndAdopt)->Unit(benchmark::kMillisecond);

// Only the teardown of a live scene of 5,000 objects (OnDisable, OnDestroy, freeing).
void BM_TeardownScene(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        state.PauseTiming();
        auto result = b.builder().BuildScene("big");
        if (!Check(state, result)) {
            state.ResumeTiming();
            break;
        }
        b.world.AdoptScene(std::move(result.scene));
        b.world.RunFrame(0.02);  // Starts, so that the scene is as a running game has it
        state.ResumeTiming();
        b.world.AdoptScene(std::make_unique<engine::Scene>("Empty"));
    }
    PerObject(state);
}
BENCHMARK(BM_TeardownScene)->Unit(benchmark::kMillisecond);

// The whole switch a running game makes: the old scene goes, the new one is built and
// comes alive.
void BM_LoadNow(benchmark::State& state) {
    Bench b;
    if (!b.world.scenes().LoadNow("big")) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state)
        if (!b.world.scenes().LoadNow("big")) {
            state.SkipWithError("load failed");
            break;
        }
    PerObject(state);
}
BENCHMARK(BM_LoadNow)->Unit(benchmark::kMillisecond);

// Building scenes of 1,000 to 20,000 objects: N/2 rooms of one item, each item following
// the item of a room far away. With references resolved through an index, the time per
// object stays flat as the scene grows (a scan of the roots per reference made it grow
// with N).
json MakeRooms(int objects) {
    const int rooms = objects / 2;
    json list = json::array();
    for (int r = 0; r < rooms; ++r) {
        const int other = static_cast<int>((static_cast<long long>(r) * 7919 + 13) % rooms);
        list.push_back({{"name", Room(r)},
                        {"children",
                         {{{"name", "Item"},
                           {"components",
                            {{{"type", "bench::Follower"},
                              {"fields", {{"target", Room(other) + "/Item"}}}}}}}}}});
    }
    return {{"objects", list}};
}

void BM_BuildSceneOfSize(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    testing_support::TempAssets assets;
    engine::World world{BenchRegistry()};
    assets.Scene("rooms", MakeRooms(objects).dump());
    world.scenes().SetAssets(assets.files());
    world.log().SetCapture(true);
    for (auto _ : state) {
        auto result = world.scenes().builder().BuildScene("rooms");
        if (!result.scene || result.scene->ObjectCount() != static_cast<std::size_t>(objects)) {
            state.SkipWithError("build failed");
            break;
        }
        state.PauseTiming();
        result.scene.reset();
        state.ResumeTiming();
    }
    state.counters["per_object"] = benchmark::Counter(
        objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildSceneOfSize)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The level scene the game ships, as starting or retrying a level loads it: built on its
// own, and LoadNow over an earlier load of it (teardown, build, Awake and OnEnable).
runner::Game::Options LevelGameOptions() {
    runner::Game::Options o;
    o.memoryStore = true;
    o.handDrivenClock = true;
    o.ads = runner::Game::Options::Ads::Off;
    return o;
}

void BM_BuildLevelScene(benchmark::State& state) {
    runner::Game game(LevelGameOptions());
    game.world().log().SetCapture(true);
    for (auto _ : state) {
        auto result = game.world().scenes().builder().BuildScene("1");
        if (!result.scene) {
            state.SkipWithError(result.errors.empty() ? "build failed"
                                                      : result.errors.front().Format().c_str());
            break;
        }
        state.PauseTiming();
        result.scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildLevelScene)->Unit(benchmark::kMillisecond);

void BM_ReloadLevelScene(benchmark::State& state) {
    runner::Game game(LevelGameOptions());
    game.world().log().SetCapture(true);
    if (!game.world().scenes().LoadNow("1")) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state)
        if (!game.world().scenes().LoadNow("1")) {
            state.SkipWithError("load failed");
            break;
        }
}
BENCHMARK(BM_ReloadLevelScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
