// A level with the car kit for the car-entry tests: objectives "SitInCar", "GetOutofCar",
// "Drive"; the outcome counted by a probe. Helpers seat the player, hold the car at a
// speed and aim the player's look ray.
#pragma once

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "mission/CarEntryExit.h"
#include "mission/PlayerCarEntry.h"
#include "tests/support/LevelFixture.h"

namespace car_tests {

using mission::PlayerState;
using testing_support::Level;
using testing_support::LevelFixture;
using testing_support::LevelOptions;

// Keeps the car's body at a velocity, as driving would.
class HoldVelocity : public engine::Behaviour {
  public:
    engine::Ref<engine::Rigidbody> body;
    glm::vec3 velocity{0.0f};
    void FixedUpdate() override { body->setVelocity(velocity); }
};

inline LevelOptions CarLevel() {
    LevelOptions o;
    o.objectives = {{"SitInCar", "Get into the car", 60.0f, false},
                    {"GetOutofCar", "Get out at school", 60.0f, false},
                    {"Drive", "Drive home", 60.0f, false}};
    o.realGameManager = false;
    o.carKit = true;
    return o;
}

// The heading of a rotation, in degrees, from its forward direction laid flat.
inline float HeadingOf(const glm::quat& q) {
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
}

// The level and the helpers; a test fixture derives from it, a table of cases makes one
// per case.
class CarRig {
  public:
    // Built, started, and past the level's opening reveals (the HUD's, then the level-start
    // sequence's a second later), so that the fader is free.
    Level& Start(const LevelOptions& o = CarLevel()) {
        Build(o);
        return Begin();
    }
    Level& Build(const LevelOptions& o = CarLevel()) { return f.Build(o); }
    Level& Begin() {
        f.Begin();
        f.RunFor(2.1);
        return f.level();
    }

    // Straight into the car, as the level start does; then past the cool-down.
    void Seat() {
        f.level().playerEntry->startSitIn(f.level().car->transform());
        f.RunFor(1.1);
    }
    void HoldSpeed(const glm::vec3& v) {
        if (!hold) {
            hold = f.level().car->AddComponent<HoldVelocity>();
            hold->body = f.level().carBody;
        }
        hold->velocity = v;
        f.level().carBody->setVelocity(v);
        f.Frames(2);
    }
    void PressKey(const std::string& key = "F") {
        f.world().input().QueueKey(key, true);
        f.Frames(1);
        f.world().input().QueueKey(key, false);
    }
    void Press(engine::Button& b) {
        f.world().input().QueuePress(b.gameObject());
        f.Frames(1);
    }
    // The player at `from`, looking level toward the car's centre.
    void LookAtCarFrom(const glm::vec3& from) {
        engine::Transform& t = f.level().player->transform();
        t.setPosition(from);
        glm::vec3 to = f.level().car->transform().position();
        to.y = from.y;
        t.LookAt(to);
    }
    bool Seated() {
        const Level& L = f.level();
        return L.player->parent() == L.car && !L.player->activeSelf();
    }

    LevelFixture f;
    HoldVelocity* hold = nullptr;
};

}  // namespace car_tests
