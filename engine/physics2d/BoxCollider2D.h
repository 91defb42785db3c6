// A box collider: `size` is the full extent along the object's x and y axes.
#pragma once

#include "engine/physics2d/Collider2D.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class BoxCollider2D : public Collider2D {
  public:
    glm::vec2 size{1.0f};

    Shape shape() const override { return {ShapeKind::Box, size}; }

    static void Describe(ClassBuilder<BoxCollider2D>& c);
};

}  // namespace engine
