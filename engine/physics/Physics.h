// Entry points to a world's physics. The physics world is made on demand: the first
// collider or rigid body that comes alive makes it, and it goes with the last one.
#pragma once

#include <limits>
#include <memory>

#include <glm/glm.hpp>

#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class GameObject;
class PhysicsWorld;
class World;

class Physics {
  public:
    // The world's physics, made if there is none yet; it lives while someone holds it.
    static std::shared_ptr<PhysicsWorld> For(World& world);
    // The world's physics, or null when nothing physical exists.
    static PhysicsWorld* Find(const World& world);

    // The nearest collider the ray meets within maxDistance, or null. Triggers are passed
    // through unless hitTriggers. The caller finds the object it belongs to by walking up
    // from hit.collider->gameObject().
    static Collider* Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction,
                             float maxDistance, RaycastHit& hit, bool hitTriggers = false);
    static Collider* Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction,
                             float maxDistance = std::numeric_limits<float>::infinity());
    // A sphere swept along a ray; see PhysicsWorld::SphereCast.
    static Collider* SphereCast(World& world, const glm::vec3& origin, float radius,
                                const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                                const GameObject* ignore = nullptr);
};

}  // namespace engine
