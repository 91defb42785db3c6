/*
 * Registers the sphere collider's centre, radius and trigger flag by name for reflection.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

void SphereCollider::Describe(ClassBuilder<SphereCollider>& c) {
    c.field("center", &SphereCollider::center);
    c.field("radius", &SphereCollider::radius);
    c.field("isTrigger", &SphereCollider::isTrigger);
}

}  // namespace engine
