// A box collider: `size` is the full extent along the object's axes.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class BoxCollider : public Collider {
  public:
    glm::vec3 size{1.0f};

    Shape shape() const override { return {ShapeKind::Box, size}; }

    std::span<const float> shapeFields() const override { return {&size.x, 3}; }

    static void Describe(ClassBuilder<BoxCollider>& c);
};

}  // namespace engine
