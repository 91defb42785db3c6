// A level with a checkpoint chain: the level of LevelFixture (with an OutcomeProbe in the
// game manager's place by default), a "Checkpoints" parent whose children are the chain
// in play order, each a 2 m trigger box with a "Marker" first child, and box colliders on
// the player (tagged "Player") and the car ("PlayerVehicle") that tests walk into the
// checkpoints through real physics steps.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "mission/CheckPointSystem.h"
#include "tests/support/LevelFixture.h"

namespace testing_support {

// Checked references: a test that reads a removed checkpoint gets an error, not freed memory.
struct Checkpoint {
    engine::Ref<engine::GameObject> object;
    engine::Ref<mission::CheckPointSystem> cp;
    engine::Ref<engine::GameObject> marker;
    glm::vec3 at{0.0f};
};

class CheckpointFixture {
  public:
    CheckpointFixture();

    // An OutcomeProbe in the game manager's place: the chain's tests watch outcomes only.
    static LevelOptions Options() {
        LevelOptions o;
        o.realGameManager = false;
        return o;
    }
    // Builds the level and the empty chain; the level stays inactive until Begin.
    Level& Build(LevelOptions options = Options());
    // Appends a checkpoint to the chain at `at` (only the first one starts active).
    Checkpoint& Add(const std::string& name, glm::vec3 at,
                    const std::function<void(mission::CheckPointSystem&)>& configure = {});
    // Activates the level, runs its opening (the start fades end after 2 s) and shows the
    // HUD as the confirmed start does, so that the controls are there to be taken away.
    void Begin();

    // Puts the object at `to` and runs one frame (one physics step at the default 0.02 s).
    void MoveTo(engine::GameObject& who, glm::vec3 to);
    void Enter(engine::GameObject& who, const Checkpoint& c) { MoveTo(who, c.at); }
    // Far from every checkpoint.
    void Leave(engine::GameObject& who) { MoveTo(who, kAway); }

    // Frame by frame until `holds` is true after a frame: the game time then, or infinity
    // after `limit` seconds.
    double RunUntil(const std::function<bool()>& holds, double limit = 30.0);
    double Now() { return f.Now(); }

    // The chain's checkpoints that exist and are active, by name, in order.
    std::vector<std::string> ActiveChain() const;
    // Lines of the log that contain `fragment`.
    std::size_t LogCount(const std::string& fragment) { return f.log().Count(fragment); }
    engine::Button& ActionButton() { return *L->hud->ActionButton; }

    static constexpr glm::vec3 kAway{0.0f, 0.0f, -50.0f};

    LevelFixture f;
    Level* L = nullptr;
    engine::GameObject* chain = nullptr;
    engine::GameObject* dialogue = nullptr;
    engine::BoxCollider* playerBody = nullptr;
    engine::BoxCollider* carBody = nullptr;
    // Stable addresses: tests keep references while adding more.
    std::deque<Checkpoint> checkpoints;
};

}  // namespace testing_support
