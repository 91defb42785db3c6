// A circle collider: `radius` before the object's scale; an unevenly scaled object takes
// the larger of its x and y scales.
#pragma once

#include "engine/physics2d/Collider2D.h"
#include "engine/reflect/ClassBuilder.h"

namespace engine {

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;

    Shape shape() const override { return {ShapeKind::Circle, {radius, radius}}; }

    static void Describe(ClassBuilder<CircleCollider2D>& c);
};

}  // namespace engine
