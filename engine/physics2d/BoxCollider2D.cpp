/*
 * Registers the box's size, offset and trigger flag by name for reflection.
 */
#include "engine/physics2d/BoxCollider2D.h"

namespace engine {

void BoxCollider2D::Describe(ClassBuilder<BoxCollider2D>& c) {
    c.field("size", &BoxCollider2D::size);
    c.field("offset", &BoxCollider2D::offset);
    c.field("isTrigger", &BoxCollider2D::isTrigger);
}

}  // namespace engine
