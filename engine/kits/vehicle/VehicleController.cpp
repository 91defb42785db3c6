/*
 * Turns pedal and steering input into wheel commands for a raycast vehicle at each physics step,
 * and moves the visible wheel models to match. FixedUpdate picks one of parking, braking, driving
 * or coasting, hands the result to DriveVehicle, then trims the velocity to the speed limit. Start
 * fills wheels_ and wheelRest_, which PlaceWheels needs before it can move a model. steer_ carries
 * over from step to step, while throttle_ and braking_ are worked out afresh; OnDisable clears all
 * three and removes the vehicle from the physics world.
 */
#include "engine/kits/vehicle/VehicleController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// The order is shared with wheels_, the wheel poses and the force arrays: indices 0 and 1 are the
// front wheels, 2 and 3 the rear.
constexpr const char* kWheelNames[4] = {"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"};
// Bullet's brake is an impulse per step; the field is written for 0.02 s steps.
constexpr float kBrakeUnit = 50.0f;
// Below this the car counts as standing, so the pedal that points away from the motion
// drives instead of braking.
constexpr float kStandingSpeed = 0.5f;
constexpr float kRearBrakeShare = 0.5f;
constexpr float kAntiLock = 0.6f;
constexpr float kGravity = 9.81f;

// Depth first: a child is tested before its own subtree, so the first match in that order wins
// when names repeat. The root itself is not tested.
GameObject* FindNamed(GameObject& root, const std::string& name) {
    for (const auto& child : root.children()) {
        if (child->name() == name) return child.get();
        if (GameObject* found = FindNamed(*child, name)) return found;
    }
    return nullptr;
}

// Two axes added together can reach 2, hence the clamp. NaN and infinity become 0, because a NaN
// that got into steer_ would stay there through every later step.
float Clamp1(float v) {
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}

}  // namespace

// Not enough to drive by itself: FixedUpdate also wants canControl.
void VehicleController::StartEngine() {
    engineRunning = true;
}

// From the next step the pedals are ignored and parkDeceleration holds the car, even if canControl
// is still true.
void VehicleController::KillEngine() {
    engineRunning = false;
}

// The vertical part is left out, so falling or bouncing on the springs does not count as speed.
float VehicleController::speed() const {
    const auto* rb = gameObject().GetComponent<Rigidbody>();
    if (!rb) return 0.0f;
    const glm::vec3 v = rb->velocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
}

float VehicleController::forwardSpeed() const {
    const auto* rb = gameObject().GetComponent<Rigidbody>();
    return rb ? glm::dot(rb->velocity(), transform().forward()) : 0.0f;
}

void VehicleController::Start() {
    if (!gameObject().GetComponent<Rigidbody>())
        world().log().Warning("VehicleController on '" + gameObject().Path() +
                              "' has no Rigidbody to drive");
    FindWheels();
}

void VehicleController::FindWheels() {
    // The wheel's turn is stored relative to the car, so it holds whichever way the car faces.
    // This has to run before PlaceWheels turns the models, or a rolled wheel would be taken as the
    // rest pose.
    const glm::quat carInverse = glm::inverse(transform().rotation());
    for (int i = 0; i < 4; ++i) {
        GameObject* w = FindNamed(gameObject(), kWheelNames[i]);
        wheels_[i] = w ? &w->transform() : nullptr;
        wheelRest_[i] = w ? carInverse * w->transform().rotation() : glm::quat(1, 0, 0, 0);
    }
}

void VehicleController::FixedUpdate() {
    auto* rb = gameObject().GetComponent<Rigidbody>();
    PhysicsWorld* physics = Physics::Find(world());
    if (!rb || !physics) return;
    const float dt = world().time().deltaTime();
    const Input& input = world().input();
    const bool driving = canControl && engineRunning;
    const float fwd = forwardSpeed();
    const float along = speed();

    // The arrow keys are the look keys on foot and drive as well as WASD in the car.
    const float throttle =
        driving ? Clamp1(input.GetAxis("Vertical") + input.KeyAxis("Down", "Up")) : 0.0f;
    const float steering =
        driving ? Clamp1(input.GetAxis("Horizontal") + input.KeyAxis("Left", "Right")) : 0.0f;
    const bool brakeHeld = driving && input.GetKey("Space");

    // Less lock at speed, so a full turn of the stick at the top speed does not spin it.
    const float fast = maxSpeed > 0 ? std::clamp(along / maxSpeed, 0.0f, 1.0f) : 0.0f;
    // At half of maxSpeed the lock is cut by a quarter: 30 degrees becomes 30 * (1 - 0.5 * 0.5) =
    // 22.5.
    const float target = steering * maxSteerAngle * (1.0f - 0.5f * fast);
    const float stepAngle = std::max(steerSpeed, 0.0f) * dt;
    // Moves at most steerSpeed * dt per step: 150 degrees per second at 0.02 s is 3 degrees. It
    // also runs with no driver, when the target is 0, so the wheels straighten. A negative
    // steerSpeed is raised to 0 above, since clamp needs its low bound not to exceed its high one.
    steer_ += std::clamp(target - steer_, -stepAngle, stepAngle);

    PhysicsWorld::WheelControls controls;
    controls.steering = glm::radians(steer_);
    const float mass = std::max(rb->mass, 1e-3f);
    // Like ABS: short of what the tyres hold, so a hard stop in a bend still steers.
    const float grip = kAntiLock * std::max(wheelFriction, 0.0f) * mass * kGravity / 4.0f;
    // With the default tuning and a mass of 1000, the brake asks for 120 * 50 = 6000 N, but grip
    // is 0.6 * 2.5 * 1000 * 9.81 / 4, about 3679 N, so grip wins.
    const float strongBrake = std::min(std::max(brakeForce, 0.0f) * kBrakeUnit, grip);
    // Rear wheels that lock first swing the tail round; front ones only lose the steering.
    auto brakeAll = [&](float newtons) {
        const float n = std::max(newtons, 0.0f);
        controls.brakeForce = {n, n, n * kRearBrakeShare, n * kRearBrakeShare};
    };
    // Slowing that is no pedal's: the same at each wheel, so it never turns the car.
    auto slowAll = [&](float deceleration) {
        // Force is mass times deceleration, split over four wheels, so cars of different mass slow
        // alike.
        const float n = std::max(deceleration, 0.0f) * mass / 4.0f;
        controls.brakeForce = {n, n, n, n};
    };
    auto drive = [&](float force) {
        controls.engineForce[2] = force;
        controls.engineForce[3] = force;
    };
    // Cleared first, so that only the branch taken below can set them.
    braking_ = false;
    throttle_ = 0.0f;
    // The order matters: parking overrides everything, and the brake key beats the throttle. A
    // pedal against the motion brakes until the car is down to kStandingSpeed, then falls through
    // to the driving branch and pulls the other way.
    if (!driving) {
        slowAll(parkDeceleration);
    } else if (brakeHeld) {
        brakeAll(strongBrake);
        braking_ = true;
    } else if (throttle > 0.0f && fwd < -kStandingSpeed) {
        brakeAll(strongBrake * throttle);
        braking_ = true;
    } else if (throttle < 0.0f && fwd > kStandingSpeed) {
        brakeAll(strongBrake * -throttle);
        braking_ = true;
    } else if (throttle != 0.0f) {
        // The pull fades over the last unit per second below the limit.
        const float room = throttle > 0 ? maxSpeed - fwd : maxReverseSpeed + fwd;
        // At 19.4 with a limit of 20 the room is 0.6, so 60% of the pull is left; beyond the limit
        // it is 0.
        const float fade = std::clamp(room, 0.0f, 1.0f);
        throttle_ = throttle * fade;
        drive(motorForce * throttle_);
    } else {
        // With the defaults, rolling at 1 gives a fade of 0.4 and a deceleration of 0.3 + 5 * 0.4
        // = 2.3. An engineBrakingSpeed of 0 means full engine braking at any speed and avoids
        // dividing by zero.
        const float fade = engineBrakingSpeed > 0.0f
                               ? std::clamp(std::abs(fwd) / engineBrakingSpeed, 0.0f, 1.0f)
                               : 1.0f;
        slowAll(std::max(rollingResistance, 0.0f) + std::max(engineBraking, 0.0f) * fade);
    }
    // Reached from every branch, so a parked car also gets its brakes and steering each step.
    physics->DriveVehicle(
        *rb,
        {wheelRadius, suspensionRestLength, suspensionStiffness, suspensionDamping, wheelFriction,
         halfTrack, halfWheelbase, connectionHeight, rollInfluence},
        controls);

    // Downhill or pushed, it still keeps to the limit along the ground.
    if (along > maxSpeed && along > 0.0f) {
        glm::vec3 v = rb->velocity();
        // At 25 with a limit of 20, k is 0.8. Scaling x and z alike keeps the heading, and y is
        // left to gravity and the suspension.
        const float k = std::max(maxSpeed, 0.0f) / along;
        v.x *= k;
        v.z *= k;
        rb->setVelocity(v);
    }
}

void VehicleController::Update() {
    PlaceWheels();
}

void VehicleController::PlaceWheels() {
    const auto* rb = gameObject().GetComponent<Rigidbody>();
    const PhysicsWorld* physics = Physics::Find(world());
    std::array<PhysicsWorld::WheelPose, 4> poses;
    if (!rb || !physics || !physics->VehicleWheels(*rb, poses)) {
        grounded_ = false;
        return;
    }
    // Starts true and is cleared by any wheel off the ground. A wheel without a model still
    // counts, as the test comes before the model lookup.
    grounded_ = true;
    for (int i = 0; i < 4; ++i) {
        const auto& p = poses[static_cast<std::size_t>(i)];
        grounded_ = grounded_ && p.grounded;
        if (Transform* t = wheels_[i].Get())
            t->SetPositionAndRotation(p.position, p.rotation * wheelRest_[i]);
    }
}

// Straightens the steering too, so a car enabled again does not start with its old lock.
void VehicleController::OnDisable() {
    auto* rb = gameObject().GetComponent<Rigidbody>();
    if (PhysicsWorld* physics = Physics::Find(world()); rb && physics) physics->RemoveVehicle(*rb);
    steer_ = 0.0f;
    throttle_ = 0.0f;
    braking_ = false;
}

// Only tuning and switches are registered; per-step state such as steer_ stays out.
void VehicleController::Describe(ClassBuilder<VehicleController>& c) {
    c.field("canControl", &VehicleController::canControl);
    c.field("engineRunning", &VehicleController::engineRunning);
    c.field("motorForce", &VehicleController::motorForce);
    c.field("brakeForce", &VehicleController::brakeForce);
    c.field("maxSteerAngle", &VehicleController::maxSteerAngle);
    c.field("maxSpeed", &VehicleController::maxSpeed);
    c.field("maxReverseSpeed", &VehicleController::maxReverseSpeed);
    c.field("steerSpeed", &VehicleController::steerSpeed);
    c.field("rollingResistance", &VehicleController::rollingResistance);
    c.field("engineBraking", &VehicleController::engineBraking);
    c.field("engineBrakingSpeed", &VehicleController::engineBrakingSpeed);
    c.field("parkDeceleration", &VehicleController::parkDeceleration);
    c.field("wheelRadius", &VehicleController::wheelRadius).heading("Wheels");
    c.field("suspensionRestLength", &VehicleController::suspensionRestLength);
    c.field("suspensionStiffness", &VehicleController::suspensionStiffness);
    c.field("suspensionDamping", &VehicleController::suspensionDamping);
    c.field("wheelFriction", &VehicleController::wheelFriction);
    c.field("halfTrack", &VehicleController::halfTrack);
    c.field("halfWheelbase", &VehicleController::halfWheelbase);
    c.field("connectionHeight", &VehicleController::connectionHeight);
    c.field("rollInfluence", &VehicleController::rollInfluence);
    c.op("StartEngine", &VehicleController::StartEngine);
    c.op("KillEngine", &VehicleController::KillEngine);
}

}  // namespace engine
