#include "engine/physics/Collider.h"

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::~Collider() {
    // Normally gone with OnDisable; this covers objects freed without their hooks.
    if (physics_) physics_->RemoveCollider(*this, false);
}

void Collider::OnEnable() {
    if (!physics_) physics_ = Physics::For(world());
    physics_->AddCollider(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->RemoveCollider(*this, true);
}

Rigidbody* Collider::attachedRigidbody() const {
    return physics_ ? physics_->AttachedBody(*this) : nullptr;
}

}  // namespace engine
