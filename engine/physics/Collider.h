// A collision volume on an object, following the object's transform. Solid colliders block
// rigid bodies and character controllers; a trigger blocks nothing and reports what overlaps
// it through OnTriggerEnter/Stay/Exit on both objects. The rules are in docs/physics.md.
#pragma once

#include <memory>
#include <span>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Behaviour {
  public:
    enum class ShapeKind { Box, Sphere, Capsule };
    // The volume in the object's own space, before the object's scale.
    struct Shape {
        ShapeKind kind = ShapeKind::Box;
        // Box: full size. Sphere: x is the radius. Capsule: x radius, y height (end to end).
        glm::vec3 dims{1.0f};
        bool operator==(const Shape&) const = default;
    };

    // Centre of the volume in the object's space.
    glm::vec3 center{0.0f};
    bool isTrigger = false;

    ~Collider() override;

    virtual Shape shape() const = 0;
    // The floats shape() is made of, in place, so that the physics world can tell each
    // step whether they changed without building the shape.
    virtual std::span<const float> shapeFields() const = 0;
    // The rigid body this collider is a solid part of, or null (triggers never are).
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    std::shared_ptr<PhysicsWorld> physics_;
};

}  // namespace engine
