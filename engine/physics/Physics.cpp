/*
 * Forwards static calls to the PhysicsWorld registered as a service of the given World. Only For
 * makes one; the casts go through Find and return null when there is none, so a query never
 * creates physics.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

std::shared_ptr<PhysicsWorld> Physics::For(World& world) {
    if (PhysicsWorld* existing = world.Service<PhysicsWorld>()) {
        if (auto owned = existing->weak_from_this().lock()) return owned;
        // Made and owned by someone else (the game's own set-up): shared without owning.
        return std::shared_ptr<PhysicsWorld>(std::shared_ptr<PhysicsWorld>(), existing);
    }
    // The constructor registers the new object as the world's service, so the next For finds it;
    // dropping the last pointer unregisters it again.
    return std::make_shared<PhysicsWorld>(world);
}

PhysicsWorld* Physics::Find(const World& world) {
    return world.Service<PhysicsWorld>();
}

Collider* Physics::Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction,
                           float maxDistance, RaycastHit& hit, bool hitTriggers) {
    // PhysicsWorld::Raycast writes the hit only when it returns a collider, so without this a miss
    // would leave the caller's previous result.
    hit = {};
    PhysicsWorld* physics = Find(world);
    return physics ? physics->Raycast(origin, direction, maxDistance, &hit, hitTriggers) : nullptr;
}

Collider* Physics::Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction,
                           float maxDistance) {
    PhysicsWorld* physics = Find(world);
    // The default infinite distance is cut to 1e6 there, keeping the ray's end finite.
    return physics ? physics->Raycast(origin, direction, maxDistance, nullptr) : nullptr;
}

Collider* Physics::SphereCast(World& world, const glm::vec3& origin, float radius,
                              const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                              const GameObject* ignore) {
    hit = {};
    PhysicsWorld* physics = Find(world);
    return physics ? physics->SphereCast(origin, radius, direction, maxDistance, &hit, ignore)
                   : nullptr;
}

}  // namespace engine
