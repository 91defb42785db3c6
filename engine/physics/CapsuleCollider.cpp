/*
 * Registers the capsule's centre, radius, height and trigger flag with the reflection builder,
 * each under its member's name.
 */
#include "engine/physics/CapsuleCollider.h"

namespace engine {

void CapsuleCollider::Describe(ClassBuilder<CapsuleCollider>& c) {
    c.field("center", &CapsuleCollider::center);
    c.field("radius", &CapsuleCollider::radius);
    c.field("height", &CapsuleCollider::height);
    c.field("isTrigger", &CapsuleCollider::isTrigger);
}

}  // namespace engine
