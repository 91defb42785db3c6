// Holds a car still at the scene's start while an extra camera shows it, then lets it
// roll: the level shows the car before handing it over.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/sequence/Sequence.h"

namespace world {

class carstop : public engine::Behaviour {
  public:
    // Carries the rigid body that is held.
    engine::Ref<engine::GameObject> car;
    // Seconds of game time the car is held.
    int time = 0;
    // Shown while the car is held; optional.
    engine::Ref<engine::Camera> cam;

    void Start() override;
    engine::Sequence stop();

    static void Describe(engine::ClassBuilder<carstop>& c) {
        c.field("car", &carstop::car);
        c.field("time", &carstop::time);
        c.field("cam", &carstop::cam);
    }
};

}  // namespace world
