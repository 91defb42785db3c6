// A capsule collider along the object's Y axis; `height` runs end to end, caps included.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;

    Shape shape() const override { return {ShapeKind::Capsule, {radius, height, 0.0f}}; }

    // radius and height, declared next to each other.
    std::span<const float> shapeFields() const override { return {&radius, 2}; }

    static void Describe(ClassBuilder<CapsuleCollider>& c);
};

}  // namespace engine
