// Drawing a level: a street of 1,000 mesh renderers (houses, cars, people, trees, lamps,
// props) with the in-level HUD on top, into a 1280 x 720 offscreen target, waiting for the
// GPU each frame. Needs a display (run it under tests/with_display.sh). With
// HOMEDAY_BENCH_SCREENSHOT=FILE the last frame of the first benchmark is written as a PNG.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "app/runner/Game.h"
#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/platform/AssetFiles.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/OffscreenTarget.h"
#include "engine/render/gl/PngFile.h"
#include "engine/render/gl/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"

namespace {

using engine::PrimitiveMesh;

constexpr int kWidth = 1280, kHeight = 720;

// Takes degrees. glm applies the turn about x first, then y, then z: Euler(50, -30, 0) tilts by 50
// and then swings that tilt round the vertical axis.
glm::quat Euler(float x, float y, float z) {
    return glm::quat(glm::radians(glm::vec3(x, y, z)));
}

// Builds scenery into a World it only refers to, so the World must outlive it. count_ grows in
// Shape alone, once for each MeshRenderer added; the nodes from Group carry no renderer and are
// not counted, which lets BuildStreet fill up to an exact number.
class Street {
  public:
    explicit Street(engine::World& world) : world_(world) {}

    int count() const { return count_; }

    void Shape(engine::GameObject* parent, PrimitiveMesh mesh, glm::vec3 position, glm::vec3 scale,
               glm::vec4 colour, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
        // With a parent, position and rotation are relative to it; with nullptr the part stands on
        // its own in world space. The default rotation is glm's identity, w first.
        engine::GameObject& go = world_.CreateGameObject("Part", parent);
        go.transform().localPosition = position;
        go.transform().localScale = scale;
        go.transform().localRotation = rotation;
        auto* r = go.AddComponent<engine::MeshRenderer>();
        r->mesh = mesh;
        r->color = colour;
        ++count_;
    }
    engine::GameObject& Group(const std::string& name, glm::vec3 position, float yaw = 0) {
        engine::GameObject& go = world_.CreateGameObject(name);
        go.transform().localPosition = position;
        go.transform().localRotation = Euler(0, yaw, 0);
        return go;
    }

    // 10 parts.
    void House(glm::vec3 at, float yaw, glm::vec4 walls) {
        // The front faces local -Z. The walls end at z = -2.5 and the door and windows are centred
        // at -2.51, so they stand just proud of the wall. Yaw -90 turns the front to +X and yaw 90
        // to -X, which makes both rows face the road.
        engine::GameObject& h = Group("House", at, yaw);
        Shape(&h, PrimitiveMesh::Box, {0, 1.5f, 0}, {6, 3, 5}, walls);
        Shape(&h, PrimitiveMesh::Box, {0, 3.6f, 0}, {6.4f, 0.3f, 5.4f}, {0.55f, 0.25f, 0.2f, 1});
        Shape(&h, PrimitiveMesh::Box, {0, 4.4f, 0}, {5, 1.4f, 4}, {0.65f, 0.3f, 0.22f, 1});
        Shape(&h, PrimitiveMesh::Box, {1.8f, 4.8f, 1}, {0.5f, 1.4f, 0.5f}, {0.5f, 0.45f, 0.45f, 1});
        Shape(&h, PrimitiveMesh::Box, {0, 1, -2.51f}, {1.1f, 2, 0.05f}, {0.45f, 0.28f, 0.15f, 1});
        Shape(&h, PrimitiveMesh::Box, {-1.9f, 1.8f, -2.51f}, {1.2f, 1, 0.05f}, {0.7f, 0.85f, 1, 1});
        Shape(&h, PrimitiveMesh::Box, {1.9f, 1.8f, -2.51f}, {1.2f, 1, 0.05f}, {0.7f, 0.85f, 1, 1});
        Shape(&h, PrimitiveMesh::Box, {0, 0.05f, -3.5f}, {1.4f, 0.1f, 2}, {0.75f, 0.72f, 0.68f, 1});
        Shape(&h, PrimitiveMesh::Box, {-2.5f, 0.4f, -3.4f}, {1, 0.8f, 1}, {0.3f, 0.6f, 0.3f, 1});
        Shape(&h, PrimitiveMesh::Box, {2.5f, 0.4f, -3.4f}, {1, 0.8f, 1}, {0.3f, 0.6f, 0.3f, 1});
    }
    // 8 parts.
    void Car(glm::vec3 at, float yaw, glm::vec4 paint) {
        engine::GameObject& c = Group("Car", at, yaw);
        Shape(&c, PrimitiveMesh::Box, {0, 0.6f, 0}, {1.8f, 0.7f, 4.2f}, paint);
        Shape(&c, PrimitiveMesh::Box, {0, 1.2f, -0.2f}, {1.6f, 0.6f, 2.2f}, paint * 0.9f);
        Shape(&c, PrimitiveMesh::Box, {0, 1.2f, -0.2f}, {1.62f, 0.45f, 2.0f},
              {0.5f, 0.7f, 0.9f, 0.6f});
        Shape(&c, PrimitiveMesh::Box, {0, 0.7f, 2.11f}, {1.2f, 0.2f, 0.02f}, {1, 1, 0.8f, 1});
        // Two x by two z gives four wheels. The 90 degree roll lays the cylinder's axis along x,
        // so the 0.25 scale becomes the width of the tyre.
        for (float x : {-0.85f, 0.85f})
            for (float z : {-1.3f, 1.3f})
                Shape(&c, PrimitiveMesh::Cylinder, {x, 0.35f, z}, {0.7f, 0.25f, 0.7f},
                      {0.1f, 0.1f, 0.1f, 1}, Euler(0, 0, 90));
    }
    // 4 parts.
    void Person(glm::vec3 at, glm::vec4 shirt) {
        engine::GameObject& p = Group("Person", at);
        Shape(&p, PrimitiveMesh::Capsule, {0, 0.85f, 0}, {0.45f, 0.45f, 0.35f}, shirt);
        Shape(&p, PrimitiveMesh::Sphere, {0, 1.7f, 0}, {0.35f, 0.35f, 0.35f},
              {0.95f, 0.8f, 0.65f, 1});
        Shape(&p, PrimitiveMesh::Capsule, {-0.12f, 0.3f, 0}, {0.15f, 0.3f, 0.15f},
              {0.2f, 0.25f, 0.5f, 1});
        Shape(&p, PrimitiveMesh::Capsule, {0.12f, 0.3f, 0}, {0.15f, 0.3f, 0.15f},
              {0.2f, 0.25f, 0.5f, 1});
    }
    // 3 parts.
    void Tree(glm::vec3 at) {
        engine::GameObject& t = Group("Tree", at);
        Shape(&t, PrimitiveMesh::Cylinder, {0, 1, 0}, {0.35f, 2, 0.35f}, {0.45f, 0.3f, 0.18f, 1});
        Shape(&t, PrimitiveMesh::Sphere, {0, 2.6f, 0}, {2, 2, 2}, {0.25f, 0.6f, 0.25f, 1});
        Shape(&t, PrimitiveMesh::Sphere, {0.4f, 3.4f, 0.2f}, {1.3f, 1.3f, 1.3f},
              {0.3f, 0.68f, 0.3f, 1});
    }
    // 2 parts.
    void Lamp(glm::vec3 at) {
        engine::GameObject& l = Group("Lamp", at);
        Shape(&l, PrimitiveMesh::Cylinder, {0, 1.75f, 0}, {0.15f, 3.5f, 0.15f},
              {0.3f, 0.3f, 0.32f, 1});
        Shape(&l, PrimitiveMesh::Sphere, {0, 3.6f, 0}, {0.45f, 0.45f, 0.45f}, {1, 0.95f, 0.7f, 1});
    }
    // 1 part.
    void Prop(glm::vec3 at, int kind) {
        static const glm::vec4 colours[] = {
            {0.2f, 0.4f, 0.8f, 1}, {0.85f, 0.3f, 0.2f, 1}, {0.9f, 0.75f, 0.2f, 1}};
        // The remainder picks the shape and, below, the colour. It indexes a table of three, so
        // kind must not be negative.
        PrimitiveMesh mesh = kind % 3 == 0   ? PrimitiveMesh::Box
                             : kind % 3 == 1 ? PrimitiveMesh::Cylinder
                                             : PrimitiveMesh::Sphere;
        // Raised by 0.35, half the 0.7 height, so that the prop rests at the given y.
        Shape(nullptr, mesh, at + glm::vec3(0, 0.35f, 0), glm::vec3(0.6f, 0.7f, 0.6f),
              colours[kind % 3]);
    }

  private:
    engine::World& world_;
    int count_ = 0;
};

// The street runs along +Z; houses on both sides, cars parked and driving, people on the
// pavements, trees and lamps between the houses, props filling up to exactly 1,000.
void BuildStreet(engine::World& world) {
    Street s(world);
    s.Shape(nullptr, PrimitiveMesh::Plane, {0, 0, 100}, {120, 1, 240}, {0.45f, 0.7f, 0.35f, 1});
    // Heights are layered to keep faces apart: the road's top is at 0.01 + 0.01 = 0.02 over the
    // ground at 0, and the pavements reach 0.08 + 0.08 = 0.16, the y at which people are placed
    // below.
    s.Shape(nullptr, PrimitiveMesh::Box, {0, 0.01f, 100}, {8, 0.02f, 240}, {0.3f, 0.3f, 0.33f, 1});
    for (float x : {-5.0f, 5.0f})
        s.Shape(nullptr, PrimitiveMesh::Box, {x, 0.08f, 100}, {2, 0.16f, 240},
                {0.7f, 0.7f, 0.68f, 1});
    const glm::vec4 walls[] = {{0.95f, 0.9f, 0.8f, 1},
                               {0.8f, 0.88f, 0.95f, 1},
                               {0.95f, 0.8f, 0.75f, 1},
                               {0.85f, 0.95f, 0.8f, 1}};
    const glm::vec4 paints[] = {{0.8f, 0.15f, 0.15f, 1},
                                {0.15f, 0.35f, 0.8f, 1},
                                {0.95f, 0.95f, 0.95f, 1},
                                {0.2f, 0.6f, 0.3f, 1},
                                {0.95f, 0.7f, 0.1f, 1}};
    int i = 0;
    // z runs from 0 to 190: 20 rounds of 41 renderers (two houses 20, tree 3, lamp 2, car 8, two
    // people 8), plus a second car in the 10 even rounds. That is 820 + 80 = 900, or 904 with the
    // four ground pieces.
    for (float z = 0; z < 200; z += 10, ++i) {
        s.House({-12, 0, z}, -90, walls[i % 4]);
        s.House({12, 0, z}, 90, walls[(i + 1) % 4]);
        s.Tree({-7.5f, 0, z + 5});
        s.Lamp({7.5f, 0, z + 5});
        s.Car({2, 0, z + 3}, 0, paints[i % 5]);
        if (i % 2 == 0) s.Car({-2, 0, z + 7}, 180, paints[(i + 2) % 5]);
        s.Person({-5, 0.16f, z + 2}, paints[(i + 1) % 5]);
        s.Person({5, 0.16f, z + 8}, paints[(i + 3) % 5]);
    }
    // A prop adds exactly one, so the count cannot step over 1,000 as long as the pieces above
    // stay below it: from 904 it takes 96 props. Sides alternate while the distance cycles, so x
    // goes 8.5, -9.5, 10.5, -8.5.
    for (int k = 0; s.count() < 1000; ++k)
        s.Prop({(k % 2 ? -1.0f : 1.0f) * (8.5f + static_cast<float>(k % 3)), 0,
                static_cast<float>(k) * 1.3f},
               k);

    engine::GameObject& sun = world.CreateGameObject("Sun");
    sun.transform().localRotation = Euler(50, -30, 0);
    sun.AddComponent<engine::Light>();
    engine::GameObject& eye = world.CreateGameObject("Main Camera");
    eye.transform().localPosition = {0, 6, -12};
    eye.transform().localRotation = Euler(15, 0, 0);
    eye.AddComponent<engine::Camera>();
}

// Member order matters: target is declared after context, so it is destroyed first, while the
// context still exists. If either creation fails, target stays null, so callers need to test only
// that.
struct Setup {
    std::unique_ptr<engine::GlContext> context;
    std::unique_ptr<engine::OffscreenTarget> target;
    std::string error;

    Setup() {
        engine::GlContext::Options options;
        options.hidden = true;
        options.vsync = false;
        options.width = kWidth;
        options.height = kHeight;
        context = engine::GlContext::Create(options, &error);
        if (context) target = engine::OffscreenTarget::Create(kWidth, kHeight, &error);
    }
};

Setup& Gl() {
    // Built on the first call and kept until the program ends. The library may call a benchmark
    // function several times to settle its iteration count; those runs share this context, and a
    // failed setup is not tried again.
    static Setup setup;
    return setup;
}

void RenderLevel(benchmark::State& state, bool hud) {
    Setup& gl = Gl();
    if (!gl.target) {
        state.SkipWithError(("no OpenGL ES 3 context: " + gl.error).c_str());
        return;
    }
    engine::AssetFiles assets;
    engine::World world(runner::Game::Classes());
    BuildStreet(world);
    // Null also when no HUD is wanted, hence the test of both below.
    engine::GameObject* hudRoot =
        hud ? world.scenes().InstantiateTemplate("hud", nullptr) : nullptr;
    if (hud && !hudRoot) {
        state.SkipWithError("the hud template did not build");
        return;
    }
    // Three seconds of play: past the level's opening fade, the HUD as the player sees it.
    for (int i = 0; i < 150; ++i)
        world.RunFrame(0.02);
    // Without a level running the game manager keeps its canvases hidden; show the
    // in-play ones (timer, objectives, minimap, pause, the on-foot controls).
    for (const char* path : {"HUD", "PlayerControls"})
        if (engine::GameObject* canvas = hudRoot ? hudRoot->Find(path) : nullptr) {
            canvas->SetActive(true);
            if (auto* c = canvas->GetComponent<engine::Canvas>()) c->setEnabled(true);
        }
    // Gives the canvases just switched on a frame before they are drawn. The world does not
    // advance after this, so the timed draws all show the same moment, 151 frames of 0.02 s in.
    world.RunFrame(0.02);
    engine::Renderer renderer(assets);
    // Draw is given no target, so this one has to be bound first.
    gl.target->Bind();
    renderer.Draw(world, kWidth, kHeight);  // uploads meshes and fonts outside the timing
    glFinish();
    for (auto _ : state) {
        renderer.Draw(world, kWidth, kHeight);
        // Waits for the GPU; without it the loop would time little more than issuing the commands.
        glFinish();
    }
    state.SetLabel(gl.context->Version());
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["ui_draw_calls"] = renderer.stats().uiDrawCalls;
    state.counters["meshes_drawn"] = renderer.stats().meshes;
    state.counters["meshes_culled"] = renderer.stats().culled;
    state.counters["ui_elements"] =
        static_cast<double>(engine::UiLayout::Compute(world, {kWidth, kHeight}).nodes().size());
    // Iterations over elapsed time: 300 frames in 2 s read as 150.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (const char* file = std::getenv("HOMEDAY_BENCH_SCREENSHOT"); file) {
        // The pixels are read back after the loop, outside the timing. A failed write is only
        // printed; the results stand.
        std::string error;
        if (!engine::PngFile::Write(file, {kWidth, kHeight, gl.target->ReadPixels()}, &error))
            std::fprintf(stderr, "%s\n", error.c_str());
    }
    // Shut down while the renderer and assets still exist; the locals are then destroyed in
    // reverse order, the renderer before the world.
    world.Shutdown();
}

void BM_RenderLevelWithHud(benchmark::State& state) {
    RenderLevel(state, true);
}
void BM_RenderLevelSceneOnly(benchmark::State& state) {
    RenderLevel(state, false);
}

// Real time, because a thread blocked in glFinish may use little CPU time, which would make frames
// look cheaper than they are.
BENCHMARK(BM_RenderLevelWithHud)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderLevelSceneOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
