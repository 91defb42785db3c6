// A garage door that opens while the player is in its trigger in the way the garage is
// for: driving the car, or walking on foot. The door's state is its animator integer
// "door" (1 open, 0 closed).
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/ClassBuilder.h"
#include "mission/LevelManager.h"

namespace flow {

class GarageDoorController : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> GarageDoor;
    engine::Ref<engine::Animator> anim;
    engine::Ref<mission::LevelManager> LM;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Describe(engine::ClassBuilder<GarageDoorController>& c) {
        c.field("GarageDoor", &GarageDoorController::GarageDoor);
        c.field("anim", &GarageDoorController::anim).runtime();
        c.field("LM", &GarageDoorController::LM).runtime();
    }

  private:
    // The character on foot while the player walks, the car while the player drives.
    bool Admitted(const engine::Collider& other);
};

}  // namespace flow
