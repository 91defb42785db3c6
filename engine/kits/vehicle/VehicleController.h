// The vehicle kit's car: a Bullet raycast vehicle on the object's rigid body, driven by the
// input axes ("Vertical" throttle, "Horizontal" steering, key "Space" brake) while it
// accepts driving input.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class VehicleController : public Behaviour {
  public:
    // Driving input is read only while this is true.
    bool canControl = false;
    bool engineRunning = false;

    // Tuning, per car.
    float motorForce = 2500.0f;
    float brakeForce = 120.0f;
    float maxSteerAngle = 30.0f;  // degrees
    float maxSpeed = 20.0f;       // units per second

    void StartEngine();
    void KillEngine();
    // Units per second, along the ground.
    float speed() const;

    static void Describe(ClassBuilder<VehicleController>& c);
};

}  // namespace engine
