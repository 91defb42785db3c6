// A flat collision shape in the world's x-y plane, on an object, following its transform
// (x, y and the angle about z; the object's world scale scales the shape). It is a solid
// part of the Rigidbody2D on its object or the nearest one above it, or stands still on
// its own. A trigger blocks nothing. A touch on the shape calls OnMouseDown on the
// components of its object. The rules are in docs/physics.md.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"

namespace engine {

class PhysicsWorld2D;

class Collider2D : public Behaviour {
  public:
    enum class ShapeKind { Circle, Box };
    // The shape in the object's own space, before its scale.
    struct Shape {
        ShapeKind kind = ShapeKind::Box;
        // Circle: x is the radius. Box: full size.
        glm::vec2 dims{1.0f};
        bool operator==(const Shape&) const = default;
    };

    // Centre of the shape in the object's space, before its scale.
    glm::vec2 offset{0.0f};
    bool isTrigger = false;

    Collider2D();
    ~Collider2D() override;

    virtual Shape shape() const = 0;
    // Creation order; of two shapes under a touch at the same depth the newer is hit.
    std::uint64_t creationOrder() const { return creation_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    std::shared_ptr<PhysicsWorld2D> physics_;
    std::uint64_t creation_ = 0;
};

}  // namespace engine
