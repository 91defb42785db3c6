/*
 * Registers the circle's radius, offset and trigger flag under their names for reflection.
 */
#include "engine/physics2d/CircleCollider2D.h"

namespace engine {

void CircleCollider2D::Describe(ClassBuilder<CircleCollider2D>& c) {
    c.field("radius", &CircleCollider2D::radius);
    c.field("offset", &CircleCollider2D::offset);
    c.field("isTrigger", &CircleCollider2D::isTrigger);
}

}  // namespace engine
