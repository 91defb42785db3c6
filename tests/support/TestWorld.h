// The test harness: a world on a hand-driven clock with its log captured, the engine's
// and the game's classes registered, and small helpers to build scenes and run frames.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneManager.h"

namespace testing_support {

// All classes of the engine and the game, registered once per test binary.
const engine::Registry& GameRegistry();

class TestWorld {
  public:
    explicit TestWorld(const engine::Registry& registry = GameRegistry());

    engine::World& world() { return *world_; }
    engine::Log& log() { return world_->log(); }
    engine::World* operator->() { return world_.get(); }

    // Frames of `dt` seconds of real time each (scaled by the time scale).
    void Frames(int n, double dt = 0.02);
    // Runs frames of `dt` until `seconds` of game time have passed since the call.
    void RunFor(double seconds, double dt = 0.02);

    // Adopts a scene built from JSON text (the scene file format) as the active scene;
    // fails the test on build errors.
    void LoadSceneJson(const std::string& name, const std::string& jsonText);
    std::vector<engine::LoadError> TryLoadSceneJson(const std::string& name,
                                                    const std::string& jsonText);

    engine::GameObject& Object(const std::string& path);

  private:
    std::unique_ptr<engine::World> world_;
};

}  // namespace testing_support
