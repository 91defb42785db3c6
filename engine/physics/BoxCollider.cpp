/*
 * Registers the box's centre, size and trigger flag with the reflection builder by name.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::Describe(ClassBuilder<BoxCollider>& c) {
    c.field("center", &BoxCollider::center);
    c.field("size", &BoxCollider::size);
    c.field("isTrigger", &BoxCollider::isTrigger);
}

}  // namespace engine
