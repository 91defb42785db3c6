// A sphere collider. Under a non-uniform scale the largest axis scales the radius.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;

    Shape shape() const override { return {ShapeKind::Sphere, {radius, 0.0f, 0.0f}}; }

    std::span<const float> shapeFields() const override { return {&radius, 1}; }

    static void Describe(ClassBuilder<SphereCollider>& c);
};

}  // namespace engine
