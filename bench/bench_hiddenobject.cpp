// Building a hidden-object round of 2,000 grid copies (a 50 × 40 grid, three target copies
// with touch circles): BM_BuildRound is KelmGameController::CreateLevel, the copies made
// from six templates (each a KelmHiddenObject, an Animation and a sprite child), placed,
// scaled, turned and put in the container. BM_ThrowRound is ClearObjects on such a round:
// a Rigidbody2D and a throw for every copy. Removing the copies between runs is outside the
// timings; per_copy is one grid copy.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/runner/Game.h"
#include "engine/anim/Animation.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "hiddenobject/KelmAnimateColors.h"
#include "hiddenobject/KelmGameController.h"
#include "hiddenobject/KelmHiddenObject.h"

namespace {

constexpr int kColumns = 50;
constexpr int kRows = 40;

struct Round {
    engine::World world{runner::Game::Classes()};
    hiddenobject::KelmGameController* controller = nullptr;
    engine::GameObject* container = nullptr;

    Round() {
        engine::GameObject& root = world.CreateGameObject("GameController");
        root.setTag("GameController");
        controller = root.AddComponent<hiddenobject::KelmGameController>();
        auto edge = [&](const char* name, glm::vec3 at) {
            engine::GameObject& g = world.CreateGameObject(name);
            g.transform().setPosition(at);
            return &g;
        };
        // A width of 49.5 gives 50 columns, a height of 39 gives 40 rows.
        container = edge("EdgeTop", {0, 19.5f, 0});
        controller->edgeTop = container;
        controller->edgeBottom = edge("EdgeBottom", {0, -19.5f, 0});
        controller->edgeLeft = edge("EdgeLeft", {-24.75f, 0, 0});
        controller->edgeRight = edge("EdgeRight", {24.75f, 0, 0});
        engine::GameObject& bar = world.CreateGameObject("TopBar");
        engine::GameObject& base = world.CreateGameObject("Base", &bar);
        world.CreateGameObject("GlassIcon", &base);
        for (const char* name : {"FindObjectText", "TimerText"}) {
            engine::GameObject& text = world.CreateGameObject(name, &base);
            text.AddComponent<engine::TextMesh>();
            world.CreateGameObject("Shadow", &text).AddComponent<engine::TextMesh>();
        }
        engine::GameObject& clock = world.CreateGameObject("TimerClock", &base);
        clock.AddComponent<engine::SpriteRenderer>();
        clock.AddComponent<hiddenobject::KelmAnimateColors>()->colorList = {glm::vec4(1)};
        controller->topBar = &bar;
        controller->hiddenObjectsRange = {3, 3};

        engine::GameObject& shelf = world.CreateGameObject("Templates");
        shelf.SetActive(false);
        for (const char* name : {"Apple", "Star", "Heart", "Key", "Cup", "Ball"}) {
            engine::GameObject& t = world.CreateGameObject(name, &shelf);
            t.AddComponent<hiddenobject::KelmHiddenObject>();
            t.AddComponent<engine::Animation>();
            world.CreateGameObject("Art", &t).AddComponent<engine::SpriteRenderer>();
            controller->objectList.emplace_back(&t);
        }
        world.random().Seed(1);
        world.RunFrame(0.02);  // the controller's start builds the first round
        Clear();
    }
    void Clear() {
        std::vector<engine::GameObject*> copies;
        for (const auto& child : container->children())
            copies.push_back(child.get());
        for (engine::GameObject* copy : copies)
            world.Destroy(*copy);
        world.RunFrame(0.02);
    }
};

void BM_BuildRound(benchmark::State& state) {
    Round round;
    for (auto _ : state) {
        round.controller->CreateLevel();
        state.PauseTiming();
        if (round.container->childCount() != kColumns * kRows + 3)
            state.SkipWithError("the round is not 2,000 copies and 3 targets");
        round.Clear();
        state.ResumeTiming();
    }
    state.counters["per_copy"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kColumns * kRows,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildRound)->Unit(benchmark::kMillisecond);

void BM_ThrowRound(benchmark::State& state) {
    Round round;
    for (auto _ : state) {
        state.PauseTiming();
        round.controller->CreateLevel();
        state.ResumeTiming();
        round.controller->ClearObjects();
        state.PauseTiming();
        round.Clear();
        state.ResumeTiming();
    }
    state.counters["per_copy"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kColumns * kRows,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ThrowRound)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
