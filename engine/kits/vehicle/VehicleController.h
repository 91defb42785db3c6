// The vehicle kit's car: a Bullet raycast vehicle on the object's rigid body, driven by the
// input axes ("Vertical" throttle, "Horizontal" steering, key "Space" brake) while it
// accepts driving input.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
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

    // Newtons per rear wheel are motorForce; brakeForce is per wheel in units of 50 N
    // (Bullet's brake impulse per 0.02 s step). The rest is the same for all four wheels.
    float maxReverseSpeed = 6.0f;
    // Degrees per second the front wheels turn toward the steering input.
    float steerSpeed = 150.0f;
    // Off the pedals with the engine on, in units per second squared: the tyres' rolling
    // resistance at any speed, plus the engine's braking, which fades in proportion below
    // engineBrakingSpeed so that a car on a slope still rolls (slowly) instead of being held.
    float rollingResistance = 0.3f;
    float engineBraking = 5.0f;
    float engineBrakingSpeed = 2.5f;
    // Parked (no driver or engine off): held like a hand brake.
    float parkDeceleration = 3.0f;
    float wheelRadius = 0.35f;
    float suspensionRestLength = 0.3f;
    float suspensionStiffness = 30.0f;
    float suspensionDamping = 4.0f;
    float wheelFriction = 2.5f;
    float halfTrack = 0.8f;
    float halfWheelbase = 1.35f;
    float connectionHeight = -0.3f;
    float rollInfluence = 0.1f;

    void StartEngine();
    void KillEngine();
    // Units per second, along the ground.
    float speed() const;
    // Along the car's heading; negative while it rolls backwards.
    float forwardSpeed() const;
    // The front wheels' angle now, in degrees; positive to the right.
    float steerAngle() const { return steer_; }
    // What the controls asked of the wheels in the last step.
    float throttle() const { return throttle_; }
    bool braking() const { return braking_; }
    // All four wheels on the ground after the last step.
    bool grounded() const { return grounded_; }

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;

    static void Describe(ClassBuilder<VehicleController>& c);

  private:
    void FindWheels();
    void PlaceWheels();

    // The visible wheels, FL FR RL RR, when the car has them, and their authored turn
    // relative to the car (a wheel model may lie on its side).
    Ref<Transform> wheels_[4];
    glm::quat wheelRest_[4];
    float steer_ = 0.0f;
    float throttle_ = 0.0f;
    bool braking_ = false;
    bool grounded_ = false;
};

}  // namespace engine
