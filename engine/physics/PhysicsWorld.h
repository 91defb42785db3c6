// One world's rigid-body simulation and collision queries, on Bullet. It joins the world
// as a system: each fixed step, after FixedUpdate, it brings colliders and kinematic
// bodies to their transforms, steps, writes dynamic bodies back to their transforms and
// then delivers the trigger events of the step. Made through Physics::For; see
// docs/physics.md for the rules.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/WorldSystem.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class CharacterController;
class Collider;
class GameObject;
class Rigidbody;
class World;

class PhysicsWorld : public WorldSystem, public std::enable_shared_from_this<PhysicsWorld> {
  public:
    // Registers itself with the world as its physics system and service. An owner that
    // makes one itself must keep it until the world's scenes are torn down.
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    World& world() const { return world_; }
    // Metres per second squared; (0, -9.81, 0) to begin with.
    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& g);

    void FixedStep() override;
    // Empties the simulation in one go, without trigger exits: removed one by one, Bullet
    // walks every pair of the world for each collider.
    void OnShutdown() override;
    // Brings the simulation's copy of every collider and kinematic body to its transform.
    // Each step begins with it; queries between steps see the poses of the last step
    // unless the caller syncs first.
    void SyncTransforms();

    Collider* Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      RaycastHit* hit, bool hitTriggers = false, const Collider* ignore = nullptr);
    // A sphere of `radius` swept from `origin` along `direction`: the first solid collider it
    // meets within maxDistance, or null. hit->distance is how far the centre got, so the
    // sphere there touches and does not overlap. Triggers are passed through, and so are the
    // colliders of `ignore` and of the objects below it (the one the sweep starts inside).
    Collider* SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                         float maxDistance, RaycastHit* hit, const GameObject* ignore = nullptr);

    // A raycast vehicle: four wheels under a dynamic body, front left, front right, rear
    // left, rear right. Lengths in the body object's space (unscaled), metres.
    struct WheelSetup {
        float radius = 0.35f;
        float suspensionRestLength = 0.3f;
        // Per unit of the body's mass: each wheel pushes stiffness x compression x mass.
        float suspensionStiffness = 30.0f;
        float suspensionDamping = 4.0f;
        // Grip: the most a wheel holds, as a multiple of the load on it.
        float friction = 2.5f;
        float halfTrack = 0.8f;
        float halfWheelbase = 1.35f;
        // Where the suspension is fixed, below (negative) the body's origin.
        float connectionHeight = -0.3f;
        // 0 keeps side forces from rolling the body over, 1 is physical.
        float rollInfluence = 0.1f;
        bool operator==(const WheelSetup&) const = default;
    };
    struct WheelControls {
        // Newtons along each wheel's heading; negative drives backwards.
        std::array<float, 4> engineForce{};
        // Newtons of braking at each wheel.
        std::array<float, 4> brakeForce{};
        // Radians, front wheels; positive turns toward the body's right (+X).
        float steering = 0.0f;
    };
    struct WheelPose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool grounded = false;
    };

    // Makes the body a vehicle on the first call (again when the setup changes) and sets
    // its controls for the next step. False, and no vehicle, while the body is not in the
    // simulation or is kinematic. The vehicle goes with the body.
    bool DriveVehicle(Rigidbody& rb, const WheelSetup& setup, const WheelControls& controls);
    void RemoveVehicle(Rigidbody& rb);
    bool HasVehicle(const Rigidbody& rb) const;
    // A car that stood still for two seconds sleeps, casting no wheel rays, until a force,
    // a teleport, a change of its controls, a touch or the ground changing near it.
    bool VehicleAsleep(const Rigidbody& rb) const;
    // World poses of the wheels where the last step left the body; false without a vehicle.
    bool VehicleWheels(const Rigidbody& rb, std::array<WheelPose, 4>& wheels) const;

    // Steps taken so far.
    std::int64_t stepCount() const { return steps_; }
    // Colliders in the simulation (solid, triggers and characters).
    std::size_t colliderCount() const;
    // Trigger overlaps standing after the last step.
    std::size_t overlapCount() const;

  private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;
    struct Impl;
    struct Event;

    struct SweepHit {
        bool hit = false;
        float distance = 0.0f;
        glm::vec3 normal{0.0f};
        glm::vec3 point{0.0f};
    };

    void AddCollider(Collider& c);
    // With events, each overlap the collider was part of ends with OnTriggerExit at once.
    void RemoveCollider(Collider& c, bool events);
    Rigidbody* AttachedBody(const Collider& c) const;

    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    glm::vec3 VelocityOf(const Rigidbody& rb) const;
    glm::vec3 AngularVelocityOf(const Rigidbody& rb) const;
    void SetVelocity(Rigidbody& rb, const glm::vec3& v);
    void SetAngularVelocity(Rigidbody& rb, const glm::vec3& w);

    // The character's capsule centre in the world, its shape brought up to date.
    glm::vec3 CharacterCenter(CharacterController& cc);
    // The capsule's radius and half its height, caps included, in world units.
    glm::vec2 CharacterSize(const CharacterController& cc) const;
    // The capsule swept from `from` by `delta` against solid colliders other than itself;
    // surfaces it moves away from are passed through.
    SweepHit SweepCharacter(const CharacterController& cc, const glm::vec3& from,
                            const glm::vec3& delta) const;
    // Pushes the capsule at `center` out of solid colliders it overlaps.
    glm::vec3 Depenetrate(const CharacterController& cc, glm::vec3 center);
    // Moves the character's object so that its capsule centre goes from `from` to `to`.
    void PlaceCharacter(CharacterController& cc, const glm::vec3& from, const glm::vec3& to);

    // One trigger event to the live components of one side's object, guarded.
    void Deliver(const Event& ev, bool triggerSide);

    World& world_;
    std::unique_ptr<Impl> impl_;
    std::int64_t steps_ = 0;
};

}  // namespace engine
