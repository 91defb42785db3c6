// One world's 2D simulation, on Box2D (kept behind this header). It joins the world as a
// system: each fixed step, after FixedUpdate, it brings bodies and colliders that were
// added, changed or moved into the simulation, steps it, and writes the moving bodies back
// to their transforms. A collider whose size or scale is zero or not finite stays out of
// the simulation until it is valid (one warning per collider); nothing that is not finite
// reaches Box2D. Made on demand through For; see docs/physics.md.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/WorldSystem.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class World;

class PhysicsWorld2D : public WorldSystem, public std::enable_shared_from_this<PhysicsWorld2D> {
  public:
    // The world's 2D physics, made if there is none yet; it lives while someone holds it.
    static std::shared_ptr<PhysicsWorld2D> For(World& world);
    // The world's 2D physics, or null when nothing 2D exists.
    static PhysicsWorld2D* Find(const World& world);

    // Registers itself with the world as its 2D physics system and service. An owner that
    // makes one itself must keep it until the world's scenes are torn down.
    explicit PhysicsWorld2D(World& world);
    ~PhysicsWorld2D() override;
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    World& world() const { return world_; }
    // Metres per second squared; (0, -9.81) to begin with. One that is not finite is ignored.
    glm::vec2 gravity() const;
    void setGravity(glm::vec2 g);

    void FixedStep() override;
    void OnShutdown() override;

    // The collider a ray meets first where it crosses the collider's own z plane (the
    // object's world z), triggers included, within maxDistance along the ray: the nearest,
    // then the newest. Shapes are tested at their objects' current transforms, so a collider
    // added this frame is found too; one that is kept out of the simulation is not. With a
    // hit, *distance is how far along the (unit) direction it lies.
    Collider2D* Raycast(const glm::vec3& origin, const glm::vec3& direction,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        float* distance = nullptr) const;

    // Steps taken so far.
    std::int64_t stepCount() const { return steps_; }
    // Bodies and collider shapes in the simulation now (a collider's own static body, when
    // it has no Rigidbody2D, is not counted as a body).
    std::size_t bodyCount() const;
    std::size_t colliderCount() const;

  private:
    friend class Collider2D;
    friend class Rigidbody2D;
    struct Impl;

    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    glm::vec2 VelocityOf(const Rigidbody2D& rb) const;
    float AngularVelocityOf(const Rigidbody2D& rb) const;
    void SetVelocity(Rigidbody2D& rb, glm::vec2 v);
    void SetAngularVelocity(Rigidbody2D& rb, float degreesPerSecond);

    World& world_;
    std::unique_ptr<Impl> impl_;
    std::int64_t steps_ = 0;
};

}  // namespace engine
