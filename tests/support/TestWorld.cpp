/*
 * Steps a world by hand and loads scenes from JSON text. Loading parses, builds and then adopts,
 * and an error in the first two steps returns before the active scene is replaced.
 */
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include "app/runner/Game.h"
#include "engine/scene/JsonReader.h"

namespace testing_support {

const engine::Registry& GameRegistry() {
    return runner::Game::Classes();
}

TestWorld::TestWorld(const engine::Registry& registry)
    : world_(std::make_unique<engine::World>(registry)) {
    world_->log().SetCapture(true);
}

void TestWorld::Frames(int n, double dt) {
    for (int i = 0; i < n; ++i)
        world_->RunFrame(dt);
}

void TestWorld::RunFor(double seconds, double dt) {
    const double end = world_->time().time() + seconds;
    // The 1e-9 absorbs rounding: for 0.1 seconds at 0.02, a sum just short of the end after five
    // frames does not add a sixth. Game time must advance, or the loop does not end.
    while (world_->time().time() + 1e-9 < end)
        world_->RunFrame(dt);
}

std::vector<engine::LoadError> TestWorld::TryLoadSceneJson(const std::string& name,
                                                           const std::string& jsonText) {
    engine::JsonReader reader;
    auto parsed = reader.Parse(jsonText, name + ".json");
    if (!parsed.ok) return {{name + ".json", "", "", parsed.error}};
    auto result = world_->scenes().builder().BuildSceneFrom(name, parsed.value, name + ".json");
    if (!result.scene) return result.errors;
    world_->AdoptScene(std::move(result.scene));
    return {};
}

void TestWorld::LoadSceneJson(const std::string& name, const std::string& jsonText) {
    auto errors = TryLoadSceneJson(name, jsonText);
    // ADD_FAILURE does not stop the test, so every error is reported.
    for (const auto& e : errors)
        ADD_FAILURE() << e.Format();
}

engine::GameObject& TestWorld::Object(const std::string& path) {
    engine::GameObject* go = world_->Find(path, true);
    if (!go) throw std::runtime_error("test scene has no object '" + path + "'");
    return *go;
}

}  // namespace testing_support
